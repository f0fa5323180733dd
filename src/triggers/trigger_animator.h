#pragma once
// Zone feedback through an animation state machine: a boolean parameter set true on every entry
// and false on every exit, so it reads false after any exit even while something else is still
// inside. TriggerAnimator listens to a SimpleTrigger, TriggerAnimatorManual to a component that
// announces entry and exit itself (a TriggerEventsInvokerBase).

#include <string>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/reflect/reflector_fwd.h"

namespace engine {
class Animator;
}  // namespace engine

namespace game {

class SimpleTrigger;

// Base of components that announce "something entered / left" without saying what.
class TriggerEventsInvokerBase : public engine::Component {
public:
    ~TriggerEventsInvokerBase() override = 0;

    engine::Event<> OnEnter;
    engine::Event<> OnExit;

protected:
    void RaiseEnterEvent() {
        if (OnEnter.HasSubscribers()) OnEnter.Raise();
    }
    void RaiseExitEvent() {
        if (OnExit.HasSubscribers()) OnExit.Raise();
    }
};

class TriggerAnimator : public engine::Component {
public:
    engine::Ref<engine::Animator> _animator;
    engine::Ref<SimpleTrigger> _trigger;
    std::string _triggerParameterName;

    int TriggerParameterHash() const { return _triggerParameterHash; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(engine::Reflector<TriggerAnimator>& r);

private:
    void HandleEnter(engine::GameObject* obj);
    void HandleExit(engine::GameObject* obj);

    int _triggerParameterHash = 0;
    // The zone subscribed to in OnEnable, so OnDisable leaves the same one even if _trigger
    // was reassigned in between.
    engine::Ref<SimpleTrigger> _subscribed;
};

class TriggerAnimatorManual : public engine::Component {
public:
    engine::Ref<TriggerEventsInvokerBase> _trigger;
    engine::Ref<engine::Animator> _animator;
    std::string _triggerParameterName;

    int TriggerParameterHash() const { return _triggerParameterHash; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(engine::Reflector<TriggerAnimatorManual>& r);

private:
    void HandleEnter();
    void HandleExit();

    int _triggerParameterHash = 0;
    engine::Ref<TriggerEventsInvokerBase> _subscribed;
};

}  // namespace game
