/*
 * Starts tweens on a component's target transform: a turn toward a point, a move to a point and a
 * scale punch. For the look and the move, the parameterless Play() reads a position from a second
 * transform and hands it to the overload that takes a point, which checks the target, starts the
 * tween and gives it an easing through ApplyEase. Those two keep no handle, so each successful
 * call starts another tween. The punch instead holds its tween in _tween and replays it.
 */
#include "feedback/transform_animations.h"

#include "foundation/orvik_logger.h"
#include "platform/core/transform.h"
#include "platform/reflect/reflector.h"
#include "platform/tween/tweens.h"

namespace game {

namespace tween = engine::tween;

namespace {

// Exactly one of the two easings is applied. With useCurve set, ease is ignored, so the look's
// default InOutSine has no effect once _useAnimationCurve is true.
void ApplyEase(tween::TweenHandle t, bool useCurve, const engine::AnimationCurve& curve, engine::Ease ease) {
    if (useCurve)
        t.SetEase(curve);
    else
        t.SetEase(ease);
}

}  // namespace

void TransformLookAnimation::Play() {
    // The position is copied at the call, so a look-at object that moves during the tween is not
    // followed.
    if (engine::Transform* lookAt = _lookAtTransform.Get()) Play(lookAt->position());
}

void TransformLookAnimation::Play(glm::vec3 lookAtPoint) {
    engine::Transform* target = _targetTransform.Get();
    if (!target) {
        ORVIK_ERROR(this, "TransformLookAnimation [", Name(), "] has no [_targetTransform]");
        return;
    }
    ApplyEase(tween::DoLookAt(*target, lookAtPoint, _duration, _axisConstraint, glm::vec3(0.0f, 1.0f, 0.0f)),
              _useAnimationCurve, _easeCurve, _ease);
}

// A missing destination is logged here, whereas the look animation stays silent without its second
// transform.
void TransformMoveAnimation::Play() {
    engine::Transform* destination = _destination.Get();
    if (!destination) {
        ORVIK_ERROR(this, "TransformMoveAnimation [", Name(), "] has no [_destination]");
        return;
    }
    Play(destination->position());
}

void TransformMoveAnimation::Play(glm::vec3 position) {
    engine::Transform* target = _targetTransform.Get();
    if (!target) {
        ORVIK_ERROR(this, "TransformMoveAnimation [", Name(), "] has no [_targetTransform]");
        return;
    }
    // The kept value is the one read here, as the tween starts. With Y flagged, a target at (1, 2,
    // 3) sent to (10, 20, 30) ends at (10, 2, 30).
    const glm::vec3 end = VectorExtensions::IgnoreAxis(position, _ignoredAxis, target->position());
    ApplyEase(tween::DoMove(*target, end, _duration), _useAnimationCurve, _easeCurve, _ease);
}

void TransformPunchScaleAnimation::Play() {
    engine::Transform* target = _targetTransform.Get();
    if (!target) {
        ORVIK_ERROR(this, "TransformPunchScaleAnimation [", Name(), "] has no [_targetTransform]");
        return;
    }
    // Built once and kept after completion; a handle that reads inactive (its target was
    // replaced and the old one died) is built again.
    if (!_tween.IsActive())
        _tween = tween::DoPunchScale(*target, _scale, _duration, _vibrato, _elasticity).SetAutoKill(false);
    // Runs for a new and a kept tween alike, so a call in the middle of a punch starts it over
    // instead of stacking a second one. A kept tween replays as it was built: changes to _scale,
    // _duration, _vibrato or _elasticity count only when it is built again.
    _tween.Pause();
    _tween.Restart();
    _tween.Play();
}

void TransformLookAnimation::Reflect(engine::Reflector<TransformLookAnimation>& r) {
    r.Field("_targetTransform", &TransformLookAnimation::_targetTransform);
    r.Field("_lookAtTransform", &TransformLookAnimation::_lookAtTransform);
    r.Field("_useAnimationCurve", &TransformLookAnimation::_useAnimationCurve);
    r.Field("_easeCurve", &TransformLookAnimation::_easeCurve);
    r.Field("_ease", &TransformLookAnimation::_ease);
    r.Field("_duration", &TransformLookAnimation::_duration);
    r.Field("_axisConstraint", &TransformLookAnimation::_axisConstraint);
    // The cast picks the parameterless overload; the one that takes a point is not registered.
    r.Method("Play", static_cast<void (TransformLookAnimation::*)()>(&TransformLookAnimation::Play));
}

void TransformMoveAnimation::Reflect(engine::Reflector<TransformMoveAnimation>& r) {
    r.Field("_targetTransform", &TransformMoveAnimation::_targetTransform);
    r.Field("_destination", &TransformMoveAnimation::_destination);
    r.Field("_useAnimationCurve", &TransformMoveAnimation::_useAnimationCurve);
    r.Field("_easeCurve", &TransformMoveAnimation::_easeCurve);
    r.Field("_ease", &TransformMoveAnimation::_ease);
    r.Field("_duration", &TransformMoveAnimation::_duration);
    r.Field("_ignoredAxis", &TransformMoveAnimation::_ignoredAxis);
    r.Method("Play", static_cast<void (TransformMoveAnimation::*)()>(&TransformMoveAnimation::Play));
}

void TransformPunchScaleAnimation::Reflect(engine::Reflector<TransformPunchScaleAnimation>& r) {
    r.Field("_targetTransform", &TransformPunchScaleAnimation::_targetTransform);
    r.Field("_duration", &TransformPunchScaleAnimation::_duration);
    r.Field("_scale", &TransformPunchScaleAnimation::_scale);
    r.Field("_vibrato", &TransformPunchScaleAnimation::_vibrato);
    r.Field("_elasticity", &TransformPunchScaleAnimation::_elasticity);
    r.Method("Play", &TransformPunchScaleAnimation::Play);
}

}  // namespace game
