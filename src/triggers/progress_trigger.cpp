/*
 * Turns presence in a SimpleTrigger into a progress value with begin, change, complete and cancel
 * events. The zone handlers set _isTriggered and restart the delay; Update reads both and, once
 * the delay is spent, moves the progress on. Update and the exit handler write through
 * SetProgress, which raises the events.
 */
#include "triggers/progress_trigger.h"

#include <algorithm>

#include "foundation/orvik_logger.h"
#include "platform/core/engine.h"
#include "platform/reflect/reflector.h"
#include "triggers/simple_trigger.h"

namespace game {

// Begin, complete and cancel are raised before _progress is stored, so their listeners still read
// the old value from Progress(). Going from 0.9 to 1.05 with _resetOnComplete raises complete,
// then cancel with 0.9, then change with 0.
void ProgressTrigger::SetProgress(float value) {
    const float previous = _progress;
    if (value <= 0.0f) {
        if (previous > 0.0f) _onProgressCancel.Raise(previous);
    } else {
        if (previous <= 0.0f) _onProgressBegin.Raise();
        if (value >= 1.0f) {
            // Update keeps calling while the pad is held full; without this, complete would be
            // raised again each frame.
            if (previous >= 1.0f) return;
            _onProgressComplete.Raise();
            if (_resetOnComplete) {
                // _progress still holds `previous`, so this reports the cancel from there.
                SetProgress(0.0f);
                // Returning keeps the 0 just stored; falling through would write 1 over it.
                return;
            }
        }
    }
    _progress = std::clamp(value, 0.0f, 1.0f);
    _onProgressChange.Raise(_progress);
}

void ProgressTrigger::HandleTriggerEnter(engine::GameObject*) {
    _isTriggered = true;
    _remainingDelay = _delay;
}

void ProgressTrigger::HandleTriggerExit(engine::GameObject*) {
    SetProgress(0.0f);
    _isTriggered = false;
    _remainingDelay = _delay;
}

void ProgressTrigger::SubscribeToEvents() {
    SimpleTrigger* trigger = _trigger.Get();
    if (!trigger) return;
    trigger->OnEnter.Subscribe(this, &ProgressTrigger::HandleTriggerEnter);
    trigger->OnExit.Subscribe(this, &ProgressTrigger::HandleTriggerExit);
}

void ProgressTrigger::UnsubscribeToEvents() {
    SimpleTrigger* trigger = _trigger.Get();
    if (!trigger) return;
    trigger->OnEnter.Unsubscribe(this, &ProgressTrigger::HandleTriggerEnter);
    trigger->OnExit.Unsubscribe(this, &ProgressTrigger::HandleTriggerExit);
}

void ProgressTrigger::Awake() {
    _trigger = GetComponent<SimpleTrigger>();
    if (!_trigger) ORVIK_ERROR(this, "ProgressTrigger on [", gameObject().Name(), "] has no SimpleTrigger!");
    BaseEventListener::Awake();
}

void ProgressTrigger::Update() {
    if (!_isTriggered) return;
    const float dt = engine::Time::deltaTime();
    if (_remainingDelay > 0.0f) {
        _remainingDelay -= dt;
        if (_remainingDelay > 0.0f) return;
    }
    // The frame that ends the delay fills for its whole dt: with 0.01 of delay left and a dt of
    // 0.02, it adds _progressPerSecond * 0.02.
    SetProgress(Progress() + _progressPerSecond * dt);
}

void ProgressTrigger::Reflect(engine::Reflector<ProgressTrigger>& r) {
    r.Base<BaseEventListener>().Field("_resetOnComplete", &ProgressTrigger::_resetOnComplete)
        .Field("_delay", &ProgressTrigger::_delay)
        .Field("_progressPerSecond", &ProgressTrigger::_progressPerSecond);
}

}  // namespace game
