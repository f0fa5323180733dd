/*
 * Plays a scale tween on _scaleTransform in answer to the enter and exit events of a
 * SimpleTrigger. OnEnable copies the configured reference into _subscribed and hooks both events;
 * OnDisable unhooks from that copy and clears it. The two handlers differ only in the scale,
 * duration and ease they pass to ScaleTo.
 */
#include "triggers/interaction_trigger_animation.h"

#include "foundation/orvik_logger.h"
#include "platform/core/game_object.h"
#include "platform/reflect/reflector.h"
#include "platform/tween/tweens.h"
#include "triggers/simple_trigger.h"

namespace game {

void InteractionTriggerAnimation::OnEnable() {
    // Remember the trigger actually subscribed to. _simpleTrigger is public and may be pointed
    // elsewhere while enabled, but OnDisable must unhook from the one taken here.
    _subscribed = _simpleTrigger;
    SimpleTrigger* trigger = _subscribed.Get();
    if (!trigger) {
        ORVIK_ERROR(this, "InteractionTriggerAnimation on [", gameObject().Name(), "] has no trigger!");
        return;
    }
    trigger->OnEnter.Subscribe(this, &InteractionTriggerAnimation::HandleEnter);
    trigger->OnExit.Subscribe(this, &InteractionTriggerAnimation::HandleExit);
}

void InteractionTriggerAnimation::OnDisable() {
    if (SimpleTrigger* trigger = _subscribed.Get()) {
        trigger->OnEnter.Unsubscribe(this, &InteractionTriggerAnimation::HandleEnter);
        trigger->OnExit.Unsubscribe(this, &InteractionTriggerAnimation::HandleExit);
    }
    _subscribed.Reset();
}

void InteractionTriggerAnimation::HandleEnter(engine::GameObject*) { ScaleTo(_upScale, _upScaleDuration, _upScaleEase); }

void InteractionTriggerAnimation::HandleExit(engine::GameObject*) {
    ScaleTo(_downScale, _downScaleDuration, _downScaleEase);
}

void InteractionTriggerAnimation::ScaleTo(float scale, float duration, engine::Ease ease) {
    engine::Transform* target = _scaleTransform.Get();
    if (!target) return;
    _scaleTween.Kill();
    // With the default fields an entry tweens to 4 and an exit to 3, each over 0.25. The handle is
    // kept so that the next call can kill this tween.
    _scaleTween = engine::tween::DoScale(*target, scale, duration).SetEase(ease);
}

void InteractionTriggerAnimation::Reflect(engine::Reflector<InteractionTriggerAnimation>& r) {
    r.Field("_simpleTrigger", &InteractionTriggerAnimation::_simpleTrigger)
        .Field("_scaleTransform", &InteractionTriggerAnimation::_scaleTransform)
        .Field("_upScaleDuration", &InteractionTriggerAnimation::_upScaleDuration)
        .Field("_downScaleDuration", &InteractionTriggerAnimation::_downScaleDuration)
        .Field("_upScaleEase", &InteractionTriggerAnimation::_upScaleEase)
        .Field("_downScaleEase", &InteractionTriggerAnimation::_downScaleEase)
        .Field("_upScale", &InteractionTriggerAnimation::_upScale)
        .Field("_downScale", &InteractionTriggerAnimation::_downScale);
}

}  // namespace game
