#pragma once
// One-off transform tweens played from editor-bound events: turn to look at a point, move to a
// point, punch the scale. The punch is built once, on first use, and restarted on every play.

#include <glm/glm.hpp>

#include "foundation/vector_extensions.h"
#include "platform/core/component.h"
#include "platform/core/transform.h"
#include "platform/math/animation_curve.h"
#include "platform/math/ease.h"
#include "platform/reflect/reflector_fwd.h"
#include "platform/tween/tween_handle.h"

namespace game {

class TransformLookAnimation : public engine::Component {
public:
    engine::Ref<engine::Transform> _targetTransform;
    engine::Ref<engine::Transform> _lookAtTransform;
    // Chooses the easing: true uses _easeCurve, false uses _ease, and the one not chosen has no
    // effect.
    bool _useAnimationCurve = false;
    engine::AnimationCurve _easeCurve;
    engine::Ease _ease = engine::Ease::InOutSine;
    float _duration = 1.0f;
    // Passed to the look tween together with (0, 1, 0) as the up direction.
    engine::tween::AxisConstraint _axisConstraint = engine::tween::AxisConstraint::None;

    // Looks at _lookAtTransform; nothing without one.
    void Play();
    void Play(glm::vec3 lookAtPoint);

    static void Reflect(engine::Reflector<TransformLookAnimation>& r);
};

class TransformMoveAnimation : public engine::Component {
public:
    engine::Ref<engine::Transform> _targetTransform;
    engine::Ref<engine::Transform> _destination;
    bool _useAnimationCurve = false;
    engine::AnimationCurve _easeCurve;
    engine::Ease _ease = engine::Ease::Unset;
    float _duration = 0.0f;
    Axis _ignoredAxis = Axis::None;

    void Play();
    // Axes flagged in _ignoredAxis keep the target's current value.
    void Play(glm::vec3 position);

    static void Reflect(engine::Reflector<TransformMoveAnimation>& r);
};

class TransformPunchScaleAnimation : public engine::Component {
public:
    engine::Ref<engine::Transform> _targetTransform;
    float _duration = 0.0f;
    // The punch amount per axis. At the default of zero a punch leaves the scale visibly
    // unchanged.
    glm::vec3 _scale{0.0f};
    int _vibrato = 1;
    float _elasticity = 0.0f;

    void Play();

    static void Reflect(engine::Reflector<TransformPunchScaleAnimation>& r);

private:
    // Inactive before the first play, which makes Play build it. Auto-kill is turned off so that
    // it stays usable after each punch completes.
    engine::tween::TweenHandle _tween;
};

}  // namespace game
