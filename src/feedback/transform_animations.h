/*
 * Three components that each animate one referenced target, with their settings exposed through
 * Reflect. Look and move can be played in two ways: without arguments, taking the point from a
 * second transform, or with the point given directly, which is where the first way ends up too.
 * The punch has a single Play and no easing settings.
 */
#pragma once
// One-off transform tweens played from editor-bound events: turn to look at a point, move to a
// point, punch the scale. The punch is built once, on first use, and restarted on every play.

#include <glm/glm.hpp>

#include "foundation/vector_extensions.h"
#include "platform/core/component.h"
#include "platform/core/transform.h"
#include "platform/math/animation_curve.h"
#include "platform/math/ease.h"
#include "platform/reflect/reflector.h"
#include "platform/tween/tween_handle.h"

namespace game {

// _targetTransform is needed for every turn, _lookAtTransform only for the Play without arguments.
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

    static void Reflect(engine::Reflector<TransformLookAnimation>& r) {
        r.Field("_targetTransform", &TransformLookAnimation::_targetTransform);
        r.Field("_lookAtTransform", &TransformLookAnimation::_lookAtTransform);
        r.Field("_useAnimationCurve", &TransformLookAnimation::_useAnimationCurve);
        r.Field("_easeCurve", &TransformLookAnimation::_easeCurve);
        r.Field("_ease", &TransformLookAnimation::_ease);
        r.Field("_duration", &TransformLookAnimation::_duration);
        r.Field("_axisConstraint", &TransformLookAnimation::_axisConstraint);
        // Play is overloaded, so the cast picks the version without arguments; a bare member
        // pointer would be ambiguous here.
        r.Method("Play", static_cast<void (TransformLookAnimation::*)()>(&TransformLookAnimation::Play));
    }
};

// Moves the target to a point, optionally holding some axes still. A missing _destination is
// reported as an error, whereas the look animation ignores a missing _lookAtTransform silently.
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

    static void Reflect(engine::Reflector<TransformMoveAnimation>& r) {
        r.Field("_targetTransform", &TransformMoveAnimation::_targetTransform);
        r.Field("_destination", &TransformMoveAnimation::_destination);
        r.Field("_useAnimationCurve", &TransformMoveAnimation::_useAnimationCurve);
        r.Field("_easeCurve", &TransformMoveAnimation::_easeCurve);
        r.Field("_ease", &TransformMoveAnimation::_ease);
        r.Field("_duration", &TransformMoveAnimation::_duration);
        r.Field("_ignoredAxis", &TransformMoveAnimation::_ignoredAxis);
        r.Method("Play", static_cast<void (TransformMoveAnimation::*)()>(&TransformMoveAnimation::Play));
    }
};

// Keeps its tween between plays, so the settings are read when the tween is built. Changing _scale
// or _duration after that has no effect until the tween is built again.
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

    static void Reflect(engine::Reflector<TransformPunchScaleAnimation>& r) {
        r.Field("_targetTransform", &TransformPunchScaleAnimation::_targetTransform);
        r.Field("_duration", &TransformPunchScaleAnimation::_duration);
        r.Field("_scale", &TransformPunchScaleAnimation::_scale);
        r.Field("_vibrato", &TransformPunchScaleAnimation::_vibrato);
        r.Field("_elasticity", &TransformPunchScaleAnimation::_elasticity);
        r.Method("Play", &TransformPunchScaleAnimation::Play);
    }

private:
    // Inactive before the first play, which makes Play build it. Auto-kill is turned off so that
    // it stays usable after each punch completes.
    engine::tween::TweenHandle _tween;
};

}  // namespace game
