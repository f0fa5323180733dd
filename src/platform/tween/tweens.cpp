/*
 * Creates tweens by filling pooled tweener records and handing back small handles made of the
 * record's index and generation. The transform functions choose a property and a shape, then go
 * through a shared builder that ties the record to its transform; getter/setter tweens have a
 * builder of their own. The transform's current pose is not read here: start values, and ends that
 * depend on them, are worked out when the tween starts. Creation goes through Instance(), while
 * the kill and query functions use Current() and report nothing when it is null.
 */
#include "platform/tween/tweens.h"

#include <algorithm>

#include "platform/core/transform.h"
#include "platform/math/rotation.h"

namespace engine::tween {

using detail::Property;
using detail::Shape;
using detail::Tweener;

namespace {
// Copies by component name because glm's usual quat constructor takes w first, while Slerp records
// hold x, y, z, w.
glm::vec4 FromQuat(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }

// Fills in what all transform tweens share; the caller sets the end value and shape parameters.
// The reference stays usable while it does so because pool chunks never move.
Tweener& NewTransformTweener(Transform& t, Property property, Shape shape, float duration) {
    TweenManager& m = TweenManager::Instance();
    Tweener& r = m.CreateTweener();
    r.property = property;
    r.shape = shape;
    r.duration = std::max(duration, 0.0f);
    r.transform = &t;
    // The pointer alone cannot tell whether the object still exists, so its slot and generation
    // are kept for the liveness check before a write.
    r.transformSlot = t.Slot();
    r.transformGeneration = t.Generation();
    // The transform is also the tween's target, which is what Kill(target) and IsTweening(target)
    // match on.
    m.SetTargetOf(r, &t);
    return r;
}

TweenHandle Vector(Transform& t, Property property, const glm::vec3& to, float duration) {
    Tweener& r = NewTransformTweener(t, property, Shape::Lerp, duration);
    r.end = glm::vec4(to, 0.0f);
    return TweenHandle(r.Id());
}

TweenHandle Axis(Transform& t, Property property, int axis, float to, float duration) {
    Tweener& r = NewTransformTweener(t, property, Shape::Lerp, duration);
    r.end[axis] = to;
    // One bit per component: axis 1 gives 1 << 1 = 2, so only y is written. Separate x and y
    // tweens can therefore run on one transform without overwriting each other.
    r.axisMask = static_cast<std::uint8_t>(1u << axis);
    return TweenHandle(r.Id());
}

TweenHandle Jump(Transform& t, Property property, const glm::vec3& to, float power, int jumps, float duration) {
    Tweener& r = NewTransformTweener(t, property, Shape::Jump, duration);
    r.end = glm::vec4(to, 0.0f);
    r.power = power;
    // Zero or negative counts become a single arc.
    r.jumps = std::max(jumps, 1);
    return TweenHandle(r.Id());
}

TweenHandle Rotate(Transform& t, Property property, const glm::vec3& euler, float duration, RotateMode mode) {
    Shape shape = Shape::Slerp;
    switch (mode) {
        case RotateMode::Fast: shape = Shape::Slerp; break;
        case RotateMode::FastBeyond360: shape = Shape::EulerLerp; break;
        case RotateMode::WorldAxisAdd:
        case RotateMode::LocalAxisAdd: shape = Shape::AxisAdd; break;
    }
    Tweener& r = NewTransformTweener(t, property, shape, duration);
    // Slerp stores an orientation, which drops whole turns: 370 degrees about one axis ends like
    // 10 and is reached the short way. The other shapes keep the raw angles, so a turn beyond 360
    // survives.
    r.end = shape == Shape::Slerp ? FromQuat(math::FromEuler(euler)) : glm::vec4(euler, 0.0f);
    // Both axis-add modes share one shape, and this flag alone tells them apart.
    r.localAxes = mode == RotateMode::LocalAxisAdd;
    return TweenHandle(r.Id());
}

// Here the end field holds the offset to swing by, not a destination, since the value oscillates
// about its start. Elasticity is limited to 0..1 and shares the power field with the jump height.
TweenHandle Punch(Transform& t, Property property, const glm::vec3& punch, float duration, int vibrato, float elasticity) {
    Tweener& r = NewTransformTweener(t, property, Shape::Punch, duration);
    r.end = glm::vec4(punch, 0.0f);
    r.vibrato = std::max(vibrato, 1);
    r.power = std::clamp(elasticity, 0.0f, 1.0f);
    return TweenHandle(r.Id());
}
}  // namespace

namespace detail {
// The caller must still supply the getter and setter, and dims must be 1 to 4. No target is set
// here, so Kill(target) cannot match the tween until it is given one.
Tweener& NewCustomTweener(int dims, float duration) {
    Tweener& r = TweenManager::Instance().CreateTweener();
    r.property = Property::Custom;
    r.shape = Shape::Lerp;
    r.Set(detail::TweenCore::kCustomLerp, true);
    r.dims = static_cast<std::uint8_t>(dims);
    r.duration = std::max(duration, 0.0f);
    return r;
}
}  // namespace detail

TweenHandle DoMove(Transform& t, const glm::vec3& to, float d) { return Vector(t, Property::Position, to, d); }
TweenHandle DoMoveX(Transform& t, float to, float d) { return Axis(t, Property::Position, 0, to, d); }
TweenHandle DoMoveY(Transform& t, float to, float d) { return Axis(t, Property::Position, 1, to, d); }
TweenHandle DoMoveZ(Transform& t, float to, float d) { return Axis(t, Property::Position, 2, to, d); }
TweenHandle DoLocalMove(Transform& t, const glm::vec3& to, float d) { return Vector(t, Property::LocalPosition, to, d); }
TweenHandle DoLocalMoveX(Transform& t, float to, float d) { return Axis(t, Property::LocalPosition, 0, to, d); }
TweenHandle DoLocalMoveY(Transform& t, float to, float d) { return Axis(t, Property::LocalPosition, 1, to, d); }
TweenHandle DoLocalMoveZ(Transform& t, float to, float d) { return Axis(t, Property::LocalPosition, 2, to, d); }

TweenHandle DoJump(Transform& t, const glm::vec3& to, float power, int jumps, float d) {
    return Jump(t, Property::Position, to, power, jumps, d);
}
TweenHandle DoLocalJump(Transform& t, const glm::vec3& to, float power, int jumps, float d) {
    return Jump(t, Property::LocalPosition, to, power, jumps, d);
}

TweenHandle DoRotate(Transform& t, const glm::vec3& euler, float d, RotateMode mode) {
    return Rotate(t, Property::Rotation, euler, d, mode);
}
TweenHandle DoLocalRotate(Transform& t, const glm::vec3& euler, float d, RotateMode mode) {
    return Rotate(t, Property::LocalRotation, euler, d, mode);
}
TweenHandle DoRotateQuaternion(Transform& t, const glm::quat& to, float d) {
    Tweener& r = NewTransformTweener(t, Property::Rotation, Shape::Slerp, d);
    r.end = FromQuat(to);
    return TweenHandle(r.Id());
}
TweenHandle DoLocalRotateQuaternion(Transform& t, const glm::quat& to, float d) {
    Tweener& r = NewTransformTweener(t, Property::LocalRotation, Shape::Slerp, d);
    r.end = FromQuat(to);
    return TweenHandle(r.Id());
}

TweenHandle DoScale(Transform& t, const glm::vec3& to, float d) { return Vector(t, Property::LocalScale, to, d); }
// Every axis heads for the same value, so proportions are not kept: (1, 2, 4) scaled to 2 ends at
// (2, 2, 2).
TweenHandle DoScale(Transform& t, float uniform, float d) { return Vector(t, Property::LocalScale, glm::vec3(uniform), d); }
TweenHandle DoScaleX(Transform& t, float to, float d) { return Axis(t, Property::LocalScale, 0, to, d); }
TweenHandle DoScaleY(Transform& t, float to, float d) { return Axis(t, Property::LocalScale, 1, to, d); }
TweenHandle DoScaleZ(Transform& t, float to, float d) { return Axis(t, Property::LocalScale, 2, to, d); }

TweenHandle DoPunchScale(Transform& t, const glm::vec3& punch, float d, int vibrato, float elasticity) {
    return Punch(t, Property::LocalScale, punch, d, vibrato, elasticity);
}
TweenHandle DoPunchPosition(Transform& t, const glm::vec3& punch, float d, int vibrato, float elasticity) {
    return Punch(t, Property::LocalPosition, punch, d, vibrato, elasticity);
}
TweenHandle DoPunchRotation(Transform& t, const glm::vec3& punch, float d, int vibrato, float elasticity) {
    return Punch(t, Property::LocalRotation, punch, d, vibrato, elasticity);
}

TweenHandle DoLookAt(Transform& t, const glm::vec3& point, float d, AxisConstraint constraint, const glm::vec3& up) {
    Tweener& r = NewTransformTweener(t, Property::Rotation, Shape::LookAt, d);
    // Holds the point for now; the look rotation is computed at start, so after a delay or inside
    // a sequence it is aimed from where the object is by then.
    r.end = glm::vec4(point, 0.0f);
    r.aux = up;
    r.constraint = constraint;
    return TweenHandle(r.Id());
}

TweenHandle DoFollow(Transform& t, const Transform& target, float d, const glm::vec3& offset) {
    Tweener& r = NewTransformTweener(t, Property::Position, Shape::Follow, d);
    // The destination is read from the followed transform as it moves, so no end value is set. Its
    // slot and generation are stored separately because it can die independently of the moving
    // one, which remains the target for Kill.
    r.follow = &target;
    r.followSlot = target.Slot();
    r.followGeneration = target.Generation();
    r.aux = offset;
    return TweenHandle(r.Id());
}

SequenceHandle Sequence() { return SequenceHandle(TweenManager::Instance().CreateSequence().Id()); }

// Tweens nested in a sequence are skipped and not counted; they end with the sequence that drives
// them or through their own handle.
int Kill(const Object* target, bool complete) {
    TweenManager* m = TweenManager::Current();
    return m ? m->Kill(target, complete) : 0;
}
int KillAll(bool complete) {
    TweenManager* m = TweenManager::Current();
    return m ? m->KillAll(complete) : 0;
}
// A paused tween still counts unless alsoCheckIfPlaying is set, which also rules out completed
// ones.
bool IsTweening(const Object* target, bool alsoCheckIfPlaying) {
    const TweenManager* m = TweenManager::Current();
    return m && m->IsTweening(target, alsoCheckIfPlaying);
}
void SetCapacity(int tweens, int sequences) { TweenManager::Instance().SetCapacity(tweens, sequences); }

}  // namespace engine::tween
