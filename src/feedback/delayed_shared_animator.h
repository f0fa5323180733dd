#pragma once
// DelayedSharedAnimator: lets a scene object pulse itself through a shared animation, `_delay`
// seconds of game time after Animate() is called (from an editor-bound event). Registered with
// the animation while enabled.

#include <optional>

#include "feedback/shared_animation.h"
#include "feedback/transform_holder.h"
#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/core/transform.h"
#include "platform/reflect/reflector_fwd.h"

namespace game {

class DelayedSharedAnimator : public engine::Component, public ITransformHolder {
public:
    SharedAnimationBase* _animation = nullptr;
    engine::Ref<engine::Transform> _animatedTransform;
    float _delay = 0.0f;

    // _animatedTransform, or this object's own transform when none is set.
    engine::Transform& Transform() override;

    void Animate();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(engine::Reflector<DelayedSharedAnimator>& r);

private:
    engine::Routine AnimateAfterDelay();

    std::optional<engine::WaitForSeconds> _waitDuration;
};

}  // namespace game
