#pragma once
// InteractionTriggerAnimation: scales an object up when its zone is entered and down when it is
// left. Each entry or exit first kills the scale tween this component started last, so the
// object always ends at the scale of the latest event. (Left running, a longer scale-up would
// go on writing after a short scale-down ended and leave the object large with nobody inside.)

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/math/ease.h"
#include "platform/reflect/reflector_fwd.h"
#include "platform/tween/tween_handle.h"

namespace engine {
}

namespace game {

class SimpleTrigger;

class InteractionTriggerAnimation : public engine::Component {
public:
    engine::Ref<SimpleTrigger> _simpleTrigger;
    engine::Ref<engine::Transform> _scaleTransform;
    float _upScaleDuration = 0.25f;
    float _downScaleDuration = 0.25f;
    engine::Ease _upScaleEase = engine::Ease::InOutSine;
    engine::Ease _downScaleEase = engine::Ease::InOutSine;
    float _upScale = 4.0f;
    float _downScale = 3.0f;

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(engine::Reflector<InteractionTriggerAnimation>& r);

private:
    void HandleEnter(engine::GameObject* obj);
    void HandleExit(engine::GameObject* obj);
    void ScaleTo(float scale, float duration, engine::Ease ease);

    engine::Ref<SimpleTrigger> _subscribed;
    engine::tween::TweenHandle _scaleTween;
};

}  // namespace game
