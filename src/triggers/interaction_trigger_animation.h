#pragma once
// InteractionTriggerAnimation: scales an object up when its zone is entered and down when it is
// left. Each entry or exit starts a new scale tween without stopping the one running; the
// newer tween is advanced after the older, so it wins where both write the scale.

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/math/ease.h"

namespace engine {
template <class T>
class Reflector;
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
};

}  // namespace game
