/*
 * Drives one boolean animator parameter from the enter and exit events of a trigger. Two parallel
 * components do this, differing in the trigger type they accept and in whether their handlers
 * receive an object. Awake hashes the parameter name, OnEnable subscribes the handlers, and an
 * event then goes straight to SetBool with that hash. OnEnable and OnDisable share the _subscribed
 * reference, which names the trigger being listened to.
 */
#include "triggers/trigger_animator.h"

#include "foundation/orvik_logger.h"
#include "platform/anim/animator.h"
#include "platform/reflect/reflector.h"
#include "triggers/simple_trigger.h"

namespace game {

// Pure virtual in the header, yet a body is still needed because the destructors of derived
// classes call it.
TriggerEventsInvokerBase::~TriggerEventsInvokerBase() = default;

// The hash is taken once, so changing _triggerParameterName after Awake does not change which
// parameter is set.
void TriggerAnimator::Awake() { _triggerParameterHash = engine::Animator::StringToHash(_triggerParameterName); }

void TriggerAnimator::OnEnable() {
    _subscribed = _trigger;
    SimpleTrigger* trigger = _subscribed.Get();
    if (!trigger) {
        ORVIK_ERROR(this, "TriggerAnimator on [", gameObject().Name(), "] has no trigger!");
        return;
    }
    trigger->OnEnter.Subscribe(this, &TriggerAnimator::HandleEnter);
    trigger->OnExit.Subscribe(this, &TriggerAnimator::HandleExit);
}

void TriggerAnimator::OnDisable() {
    // Null when OnEnable found no trigger; there is then nothing to unsubscribe from.
    if (SimpleTrigger* trigger = _subscribed.Get()) {
        trigger->OnEnter.Unsubscribe(this, &TriggerAnimator::HandleEnter);
        trigger->OnExit.Unsubscribe(this, &TriggerAnimator::HandleExit);
    }
    _subscribed.Reset();
}

void TriggerAnimator::HandleEnter(engine::GameObject*) {
    // Without an animator the event is dropped silently, unlike a missing trigger, which OnEnable
    // logs.
    if (engine::Animator* animator = _animator.Get()) animator->SetBool(_triggerParameterHash, true);
}

void TriggerAnimator::HandleExit(engine::GameObject*) {
    if (engine::Animator* animator = _animator.Get()) animator->SetBool(_triggerParameterHash, false);
}

void TriggerAnimator::Reflect(engine::Reflector<TriggerAnimator>& r) {
    r.Field("_animator", &TriggerAnimator::_animator)
        .Field("_trigger", &TriggerAnimator::_trigger)
        .Field("_triggerParameterName", &TriggerAnimator::_triggerParameterName);
}

void TriggerAnimatorManual::Awake() {
    _triggerParameterHash = engine::Animator::StringToHash(_triggerParameterName);
}

void TriggerAnimatorManual::OnEnable() {
    // A new _trigger assigned while enabled is picked up only by the next OnEnable.
    _subscribed = _trigger;
    TriggerEventsInvokerBase* trigger = _subscribed.Get();
    if (!trigger) {
        ORVIK_ERROR(this, "TriggerAnimatorManual on [", gameObject().Name(), "] has no trigger!");
        return;
    }
    trigger->OnEnter.Subscribe(this, &TriggerAnimatorManual::HandleEnter);
    trigger->OnExit.Subscribe(this, &TriggerAnimatorManual::HandleExit);
}

void TriggerAnimatorManual::OnDisable() {
    if (TriggerEventsInvokerBase* trigger = _subscribed.Get()) {
        trigger->OnEnter.Unsubscribe(this, &TriggerAnimatorManual::HandleEnter);
        trigger->OnExit.Unsubscribe(this, &TriggerAnimatorManual::HandleExit);
    }
    _subscribed.Reset();
}

void TriggerAnimatorManual::HandleEnter() {
    if (engine::Animator* animator = _animator.Get()) animator->SetBool(_triggerParameterHash, true);
}

void TriggerAnimatorManual::HandleExit() {
    if (engine::Animator* animator = _animator.Get()) animator->SetBool(_triggerParameterHash, false);
}

void TriggerAnimatorManual::Reflect(engine::Reflector<TriggerAnimatorManual>& r) {
    r.Field("_trigger", &TriggerAnimatorManual::_trigger)
        .Field("_animator", &TriggerAnimatorManual::_animator)
        .Field("_triggerParameterName", &TriggerAnimatorManual::_triggerParameterName);
}

}  // namespace game
