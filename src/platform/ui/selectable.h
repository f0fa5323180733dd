#pragma once
// Pointer-driven UI controls: the PointerHandler interface the UI module dispatches to, and the
// selectables built on it (Button, Toggle; InputField lives in input_field.h).
//
// Dispatch (UIModule, once per frame): a press calls OnPointerDown on the handler it hits (see
// hit_test.h), movement calls OnDrag on that same handler while the pointer stays down, and the
// release calls OnPointerUp, then OnPointerClick when the release is over the same handler and it
// is still interactable. ui::Click(handler) reaches OnPointerClick through the same check
// (ui::DispatchClick), so scripted presses and real ones cannot behave differently. Handlers that
// are disabled or on inactive objects receive nothing.

#include <string>

#include <glm/vec2.hpp>

#include "platform/core/component.h"
#include "platform/reflect/editor_event.h"
#include "platform/reflect/reflector_fwd.h"

namespace engine {

class Graphic;

struct PointerEvent {
    int pointerId = 0;                // touch finger id, or kMousePointerId
    glm::vec2 position{0.0f};         // screen pixels
    glm::vec2 pressPosition{0.0f};    // where the press began
    float canvasScale = 1.0f;         // screen pixels per canvas unit of the handler's canvas

    static constexpr int kMousePointerId = -1;
};

class PointerHandler : public Component {
public:
    // Whether presses may reach this handler; the base answers "enabled and active".
    virtual bool IsInteractable() const { return isActiveAndEnabled(); }
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnPointerClick(const PointerEvent&) {}
};

class Selectable : public PointerHandler {
public:
    bool interactable() const { return _interactable; }
    void SetInteractable(bool i) { _interactable = i; }
    bool IsInteractable() const override { return _interactable && isActiveAndEnabled(); }

    static void Reflect(Reflector<Selectable>& r);

protected:
    bool _interactable = true;
};

class Button : public Selectable {
public:
    EditorEvent<> onClick;

    void OnPointerClick(const PointerEvent&) override;

    static void Reflect(Reflector<Button>& r);
};

// A two-state switch. Clicking flips isOn. `graphic` (optional, e.g. a check mark) is enabled
// exactly while the toggle is on.
class Toggle : public Selectable {
public:
    EditorEvent<bool> onValueChanged;

    bool isOn() const { return _isOn; }
    // Raises onValueChanged(value) when the value changes.
    void SetIsOn(bool value);
    // Changes the value (and the graphic) without raising anything.
    void SetIsOnWithoutNotify(bool value);
    Graphic* graphic() const;
    void SetGraphic(Graphic* g);

    void OnEnable() override;
    void OnPointerClick(const PointerEvent&) override;

    static void Reflect(Reflector<Toggle>& r);

private:
    void UpdateGraphic();

    bool _isOn = true;
    Ref<Graphic> _graphic;
};

namespace ui {
// Clicks `handler` through the pointer path's final step: nothing happens (false) unless it is
// alive, enabled, active, under an enabled canvas, and interactable.
bool DispatchClick(PointerHandler& handler, const PointerEvent& event);
// A scripted press of a button or other control (the autoplay bot, tests): a click at the
// centre of its rect. Returns whether the click was delivered.
bool Click(PointerHandler& handler);
inline bool Click(PointerHandler* handler) { return handler && Click(*handler); }
}  // namespace ui

}  // namespace engine
