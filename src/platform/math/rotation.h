#pragma once
// Rotation conventions of the engine: +Y up, +Z forward, +X right. Euler angles are degrees,
// applied Z, then X, then Y: q = yaw(Y) * pitch(X) * roll(Z). Rotating +Z by yaw +90 gives +X.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine::math {

inline constexpr float kRad2Deg = 57.29578f;
inline constexpr float kDeg2Rad = 0.0174532924f;

glm::quat FromEuler(const glm::vec3& degrees);
// Euler angles in degrees, each in [0, 360).
glm::vec3 ToEuler(const glm::quat& q);
// Rotation whose forward (+Z) is `forward` and whose up is as close to `up` as possible.
// A zero forward gives identity.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));
// Rotates `from` towards `to` by at most maxDegrees.
glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees);
// Spherical interpolation, t clamped to [0, 1], shortest way.
glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t);
glm::quat SlerpUnclamped(const glm::quat& a, const glm::quat& b, float t);
// Angle in degrees between two rotations.
float Angle(const glm::quat& a, const glm::quat& b);
// Angle in degrees between two vectors, in [0, 180].
float Angle(const glm::vec3& a, const glm::vec3& b);
// Axis-angle rotation, angle in degrees.
glm::quat AngleAxis(float degrees, const glm::vec3& axis);
// The rotation that turns direction `from` into direction `to` (identity when either is zero;
// half a turn about an axis perpendicular to `from` when they are opposite).
glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to);
// Spherical interpolation of two vectors as arrows from the origin: the direction turns by the
// fraction t (clamped to [0, 1]) of the angle between them, the length moves linearly. Falls back
// to linear interpolation when either vector is (nearly) zero.
glm::vec3 SlerpVector(const glm::vec3& a, const glm::vec3& b, float t);
// Rotates a vector.
inline glm::vec3 Rotate(const glm::quat& q, const glm::vec3& v) { return q * v; }

float Repeat(float t, float length);
// Shortest signed difference between two angles in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
float MoveTowards(float current, float target, float maxDelta);
glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistance);
inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
float InverseLerp(float a, float b, float v);

}  // namespace engine::math
