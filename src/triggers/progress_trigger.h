#pragma once
// ProgressTrigger: a pad that fills from 0 to 1 while something is inside its SimpleTrigger (on
// the same object), after an entry delay, at _progressPerSecond of game time.
//
// States: idle (nothing inside, progress 0) -> waiting (delay running) -> filling -> complete
// (held at 1 until the exit, or straight back to 0 with _resetOnComplete, which refills while
// the object stays). Any exit returns to idle at progress 0, also when another object is still
// inside: the zone remembers only "something entered", not who.
//
// It listens to the zone as its BaseEventListener mode says (by default while enabled).
// Every write of Progress that does not stop early raises OnProgressChange, so a write of 0 at 0
// still reports 0.

#include "foundation/event_listener.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/reflect/reflector_fwd.h"

namespace engine {
}

namespace game {

class SimpleTrigger;

class ProgressTrigger : public BaseEventListener, public IProgressEvents {
public:
    engine::Event<>& OnProgressBegin() override { return _onProgressBegin; }
    engine::Event<>& OnProgressComplete() override { return _onProgressComplete; }
    engine::Event<float>& OnProgressChange() override { return _onProgressChange; }
    // With the progress it had before falling back to 0.
    engine::Event<float>& OnProgressCancel() override { return _onProgressCancel; }

    bool _resetOnComplete = false;
    float _delay = 0.0f;
    float _progressPerSecond = 0.0f;

    float ProgressPerSecond() const { return _progressPerSecond; }
    void SetProgressPerSecond(float v) { _progressPerSecond = v; }
    bool ResetOnComplete() const { return _resetOnComplete; }
    void SetResetOnComplete(bool v) { _resetOnComplete = v; }
    float Delay() const { return _delay; }
    void SetDelay(float v) { _delay = v; }

    float Progress() const { return _progress; }
    // The progress rule: cancel when falling to 0 from above, begin when rising from 0, complete
    // on reaching 1 (a write at or above 1 while already complete changes and raises nothing),
    // then the clamped value is stored and OnProgressChange raised.
    void SetProgress(float value);

    bool IsTriggered() const { return _isTriggered; }
    float RemainingDelay() const { return _remainingDelay; }
    SimpleTrigger* Trigger() const { return _trigger.Get(); }

    void HandleTriggerEnter(engine::GameObject* obj);
    void HandleTriggerExit(engine::GameObject* obj);
    void SubscribeToEvents() override;
    void UnsubscribeToEvents() override;

    // Finds the zone first, so a creation-time subscription has it.
    void Awake() override;
    void Update() override;

    static void Reflect(engine::Reflector<ProgressTrigger>& r);

private:
    engine::Event<> _onProgressBegin;
    engine::Event<> _onProgressComplete;
    engine::Event<float> _onProgressChange;
    engine::Event<float> _onProgressCancel;
    engine::Ref<SimpleTrigger> _trigger;
    float _progress = 0.0f;
    float _remainingDelay = 0.0f;
    bool _isTriggered = false;
};

}  // namespace game
