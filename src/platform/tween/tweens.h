#pragma once
// The game's tween calls. Each Do* function creates a playing tween (default easing OutQuad, one
// loop, auto-kill) in the current TweenManager and returns its handle for chaining settings:
//   tween::DoLocalJump(t, {0, 0, 0}, 1.5f, 1, 0.4f).SetEase(Ease::Linear).OnComplete(...);
// Start values are read at the tween's first update, not here. Transform tweens target their
// transform: Kill(&transform) stops them and they die silently with it.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <type_traits>
#include <utility>

#include "platform/tween/tween_handle.h"
#include "platform/tween/tween_manager.h"

namespace engine {
class Object;
class Transform;
}

namespace engine::tween {

// World / local position.
TweenHandle DoMove(Transform& t, const glm::vec3& to, float duration);
TweenHandle DoMoveX(Transform& t, float to, float duration);
TweenHandle DoMoveY(Transform& t, float to, float duration);
TweenHandle DoMoveZ(Transform& t, float to, float duration);
TweenHandle DoLocalMove(Transform& t, const glm::vec3& to, float duration);
TweenHandle DoLocalMoveX(Transform& t, float to, float duration);
TweenHandle DoLocalMoveY(Transform& t, float to, float duration);
TweenHandle DoLocalMoveZ(Transform& t, float to, float duration);

// Moves to `to` while hopping `numJumps` parabolic arcs of height `jumpPower` along +Y (world
// or parent space); the easing drives both the travel and the arcs.
TweenHandle DoJump(Transform& t, const glm::vec3& to, float jumpPower, int numJumps, float duration);
TweenHandle DoLocalJump(Transform& t, const glm::vec3& to, float jumpPower, int numJumps, float duration);

// Rotation towards Euler angles (degrees). For the *AxisAdd modes the angles are an offset.
TweenHandle DoRotate(Transform& t, const glm::vec3& eulerDegrees, float duration, RotateMode mode = RotateMode::Fast);
TweenHandle DoLocalRotate(Transform& t, const glm::vec3& eulerDegrees, float duration,
                          RotateMode mode = RotateMode::Fast);
TweenHandle DoRotateQuaternion(Transform& t, const glm::quat& to, float duration);
TweenHandle DoLocalRotateQuaternion(Transform& t, const glm::quat& to, float duration);

// Local scale.
TweenHandle DoScale(Transform& t, const glm::vec3& to, float duration);
TweenHandle DoScale(Transform& t, float uniform, float duration);
TweenHandle DoScaleX(Transform& t, float to, float duration);
TweenHandle DoScaleY(Transform& t, float to, float duration);
TweenHandle DoScaleZ(Transform& t, float to, float duration);

// Punches: oscillate `vibrato` times about the start value with decaying amplitude `punch`;
// swings to the other side reach `elasticity` (0..1) of the amplitude. They end exactly where
// they started.
TweenHandle DoPunchScale(Transform& t, const glm::vec3& punch, float duration, int vibrato = 10, float elasticity = 1.0f);
TweenHandle DoPunchPosition(Transform& t, const glm::vec3& punch, float duration, int vibrato = 10,
                            float elasticity = 1.0f);  // local position
TweenHandle DoPunchRotation(Transform& t, const glm::vec3& punchDegrees, float duration, int vibrato = 10,
                            float elasticity = 1.0f);  // local rotation, about the object's axes

// Turns the world rotation to look at `worldPoint` (direction taken at start). With a
// constraint the object turns only about that axis.
TweenHandle DoLookAt(Transform& t, const glm::vec3& worldPoint, float duration,
                     AxisConstraint constraint = AxisConstraint::None, const glm::vec3& up = glm::vec3(0, 1, 0));

// Moves the world position towards `target`'s position (+ offset) as it is at every update,
// arriving exactly on it. If the target dies on the way, the last position seen is the end.
TweenHandle DoFollow(Transform& t, const Transform& target, float duration, const glm::vec3& offset = glm::vec3(0.0f));

// A new empty sequence (default easing Linear).
SequenceHandle Sequence();

// Kills every tween targeting `target`; returns how many.
int Kill(const Object* target, bool complete = false);
int KillAll(bool complete = false);
bool IsTweening(const Object* target, bool alsoCheckIfPlaying = false);
void SetCapacity(int tweens, int sequences);

namespace detail {
Tweener& NewCustomTweener(int dims, float duration);

template <class V>
constexpr int Dimensions() {
    if constexpr (std::is_arithmetic_v<V>)
        return 1;
    else
        return static_cast<int>(V::length());
}

template <class V>
glm::vec4 ToVec4(const V& v) {
    if constexpr (std::is_arithmetic_v<V>)
        return glm::vec4(static_cast<float>(v), 0, 0, 0);
    else if constexpr (V::length() == 2)
        return glm::vec4(v, 0, 0);
    else if constexpr (V::length() == 3)
        return glm::vec4(v, 0);
    else
        return glm::vec4(v);
}
template <class V>
V FromVec4(const glm::vec4& v) {
    if constexpr (std::is_arithmetic_v<V>)
        return static_cast<V>(v.x);
    else
        return V(v);
}

template <class V, class G, class S>
TweenHandle DoCustom(G&& getter, S&& setter, const V& to, float duration) {
    constexpr int dims = Dimensions<V>();
    Tweener& r = NewCustomTweener(dims, duration);
    r.getter.Emplace([g = std::forward<G>(getter)]() mutable { return ToVec4<V>(static_cast<V>(g())); });
    r.setter.Emplace([s = std::forward<S>(setter)](glm::vec4 v) mutable { s(FromVec4<V>(v)); });
    r.end = ToVec4(to);
    return TweenHandle(r.Id());
}
template <class V, class S>
TweenHandle DoCustomFromTo(const V& from, const V& to, float duration, S&& setter) {
    constexpr int dims = Dimensions<V>();
    Tweener& r = NewCustomTweener(dims, duration);
    r.setter.Emplace([s = std::forward<S>(setter)](glm::vec4 v) mutable { s(FromVec4<V>(v)); });
    r.hasFrom = true;
    r.start = ToVec4(from);
    r.end = ToVec4(to);
    return TweenHandle(r.Id());
}
}  // namespace detail

// A value behind a getter and a setter (fill amounts, alphas, material floats, layer weights,
// anchored positions, colours). The getter is called once, at start; the setter every update.
// Captures up to 24 bytes each are stored without allocating. Give the owning object with
// SetTarget so that the tween dies with it.
template <class G, class S>
TweenHandle DoFloat(G&& getter, S&& setter, float to, float duration) {
    return detail::DoCustom<float>(std::forward<G>(getter), std::forward<S>(setter), to, duration);
}
template <class G, class S>
TweenHandle DoVector2(G&& getter, S&& setter, const glm::vec2& to, float duration) {
    return detail::DoCustom<glm::vec2>(std::forward<G>(getter), std::forward<S>(setter), to, duration);
}
template <class G, class S>
TweenHandle DoVector3(G&& getter, S&& setter, const glm::vec3& to, float duration) {
    return detail::DoCustom<glm::vec3>(std::forward<G>(getter), std::forward<S>(setter), to, duration);
}
template <class G, class S>
TweenHandle DoVector4(G&& getter, S&& setter, const glm::vec4& to, float duration) {
    return detail::DoCustom<glm::vec4>(std::forward<G>(getter), std::forward<S>(setter), to, duration);
}
// The same, owned by `owner` (SetTarget): the tween dies with it, so the getter and setter may
// touch it freely. Prefer these for properties of engine objects (images, materials, animators).
template <class G, class S>
TweenHandle DoFloat(const Object& owner, G&& getter, S&& setter, float to, float duration) {
    return DoFloat(std::forward<G>(getter), std::forward<S>(setter), to, duration).SetTarget(&owner);
}
template <class G, class S>
TweenHandle DoVector2(const Object& owner, G&& getter, S&& setter, const glm::vec2& to, float duration) {
    return DoVector2(std::forward<G>(getter), std::forward<S>(setter), to, duration).SetTarget(&owner);
}
template <class G, class S>
TweenHandle DoVector3(const Object& owner, G&& getter, S&& setter, const glm::vec3& to, float duration) {
    return DoVector3(std::forward<G>(getter), std::forward<S>(setter), to, duration).SetTarget(&owner);
}
template <class G, class S>
TweenHandle DoVector4(const Object& owner, G&& getter, S&& setter, const glm::vec4& to, float duration) {
    return DoVector4(std::forward<G>(getter), std::forward<S>(setter), to, duration).SetTarget(&owner);
}

// From a fixed start value (written at the tween's start) to `to`, with only a setter.
template <class S>
TweenHandle DoFloatFromTo(float from, float to, float duration, S&& setter) {
    return detail::DoCustomFromTo<float>(from, to, duration, std::forward<S>(setter));
}

}  // namespace engine::tween
