#pragma once
// UIModule: turns this frame's pointer input (touches and the left mouse button) into presses,
// drags, releases and clicks on UI handlers, and feeds typed text to the focused input field.
//
// Phase: pointer input is processed in the EarlyUpdate hook, before Start and Update, so a
// click's handlers and a drag's new joystick deflection are seen by the same frame's game code.
// ProcessPointers() runs at most once per frame, so calling it again does nothing.
//
// The module also owns the input frame boundary: its Render hook calls Input::BeginFrame(), so
// events injected before a frame live exactly through that frame.
//
// Every touch is its own pointer (by finger id); the mouse is pointer kMousePointerId. The
// window backend must not also inject the mouse events its platform synthesises from touches.

#include <array>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/ui/hit_test.h"
#include "platform/ui/selectable.h"

namespace engine {

class Canvas;

class UIModule : public EngineModule {
public:
    UIModule();

    // Pointers are handled at the start of the frame, so a drag reaches game code the same frame.
    void EarlyUpdate() override { ProcessPointers(); }
    // Ends the frame's input: Input::BeginFrame() (see platform/input/input.h).
    void Render() override;

    void ProcessPointers();
    // The handler a press at `screenPoint` would reach (nullptr: nothing, or blocked).
    PointerHandler* Raycast(glm::vec2 screenPoint);
    // The handler pressed by pointer `id`, while it is down.
    PointerHandler* PressedBy(int pointerId) const;

private:
    struct Pointer {
        int id = 0;
        bool down = false;
        Ref<PointerHandler> pressed;
        glm::vec2 pressPosition{0.0f};
        glm::vec2 lastPosition{0.0f};
    };

    Pointer* Find(int id);
    Pointer* Acquire(int id);
    void Press(Pointer& p, glm::vec2 position);
    void Drag(Pointer& p, glm::vec2 position);
    void Release(Pointer& p, glm::vec2 position, bool canceled);
    PointerEvent EventFor(const Pointer& p, glm::vec2 position, PointerHandler* handler) const;

    void BuildEntries();
    void Collect(const GameObject& o, const UIFrame& parentFrame, const Canvas& root);

    std::array<Pointer, Input::kMaxTouches + 1> _pointers{};
    std::vector<ui::HitEntry> _entries;
    std::vector<Canvas*> _canvases;
    int _lastFrame = -1;
};

}  // namespace engine
