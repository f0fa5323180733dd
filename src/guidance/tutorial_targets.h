#pragma once
// Tutorial targets: what a tutorial step points at, one at a time, and how each reports that it
// is done. A target is active exactly while a tutorial pointer points at it (the pointer calls
// Activate and Deactivate); Complete() raises Completed whether or not it is active, and the
// step that is current at that moment moves on.
//
//   TutorialTargetUIElement     a UI element; completed by a call of Complete()
//   TutorialTargetButtonClick   a button; OnStart on each activation, completed by a click while
//                               active (a click while not pointed at does nothing)
//   TutorialTargetWorldspace    a place in the world; completed by a call of Complete()
//   TutorialTargetEnterTrigger  a trigger zone; completed by anything entering it while active
//
// The button and trigger kinds replace the base activation, so they raise neither Activated
// nor Deactivated.

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/transform.h"
#include "platform/reflect/editor_event.h"
#include "platform/reflect/reflector_fwd.h"
#include "platform/ui/selectable.h"
#include "triggers/simple_trigger.h"

namespace game {

enum class TutorialTargetType : std::int32_t { Worldspace = 0, UIElement = 1 };

class TutorialTargetBase : public engine::Component {
public:
    // What is pointed at; its own transform when left empty.
    engine::Ref<engine::Transform> _target;
    engine::EditorEvent<> Completed;
    engine::EditorEvent<> Activated;
    engine::EditorEvent<> Deactivated;

    virtual TutorialTargetType Type() const = 0;
    // World position of _target (of this object when it has none).
    virtual glm::vec3 Position() const;
    bool IsActive() const { return _isActive; }
    void SetIsActive(bool active) { _isActive = active; }

    virtual void Activate();
    virtual void Deactivate();
    void Complete() { Completed.Invoke(); }

    void Awake() override;

    static void Reflect(engine::Reflector<TutorialTargetBase>& r);

protected:
    virtual void OnActivate() { Activated.Invoke(); }
    virtual void OnDeactivate() { Deactivated.Invoke(); }

private:
    bool _isActive = false;
};

class TutorialTargetUIElement : public TutorialTargetBase {
public:
    // Canvas units when the element is laid out under a canvas (scaled with it), else world units.
    glm::vec3 PointerPositionOffset{0.0f};

    TutorialTargetType Type() const override { return TutorialTargetType::UIElement; }
    // An element laid out under a canvas is where it shows: its pivot on screen (pixels from the
    // bottom-left, z 0), since its Transform takes no part in UI layout. Anything else: its
    // world position.
    glm::vec3 Position() const override;
    bool IsOnScreen() const;
    // The pointed element is active in the hierarchy (a closed menu's button is not).
    bool IsShown() const;

    static void Reflect(engine::Reflector<TutorialTargetUIElement>& r);
};

class TutorialTargetButtonClick : public TutorialTargetUIElement {
public:
    engine::Ref<engine::Button> _button;
    engine::EditorEvent<> OnStart;

    void OnDestroy() override;

    static void Reflect(engine::Reflector<TutorialTargetButtonClick>& r);

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    void HandleClick() { Complete(); }
    engine::Ref<engine::Button> _listenedButton;
};

class TutorialTargetWorldspace : public TutorialTargetBase {
public:
    float CloseDistance = 5.0f;
    glm::vec3 CloseDistanceOffset{0.0f, 3.0f, 0.0f};

    TutorialTargetType Type() const override { return TutorialTargetType::Worldspace; }

    static void Reflect(engine::Reflector<TutorialTargetWorldspace>& r);
};

class TutorialTargetEnterTrigger : public TutorialTargetWorldspace {
public:
    engine::Ref<SimpleTrigger> _trigger;

    void OnDestroy() override;

    static void Reflect(engine::Reflector<TutorialTargetEnterTrigger>& r);

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    void HandleEnter(engine::GameObject*) { Complete(); }
    engine::Ref<SimpleTrigger> _listenedTrigger;
};

}  // namespace game
