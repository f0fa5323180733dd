/*
 * Builds, converts, measures and interpolates rotations, and steps angles and vectors towards
 * targets. Angles are degrees at the interface and become radians just around the trigonometric
 * calls. The pieces build on each other: RotateTowards measures with Angle and moves with
 * SlerpUnclamped, while ToEuler and DeltaAngle wrap through Repeat. Functions that divide by a
 * length or a sine mostly branch first on degenerate input such as zero, parallel or opposite
 * vectors. Nothing is stored between calls.
 */
#include "platform/math/rotation.h"

#include <algorithm>
#include <cmath>

namespace engine::math {

// The axis may have any length except zero, which cannot be normalized.
glm::quat AngleAxis(float degrees, const glm::vec3& axis) {
    return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
}

glm::quat FromEuler(const glm::vec3& d) {
    glm::quat yaw = glm::angleAxis(d.y * kDeg2Rad, glm::vec3(0, 1, 0));
    glm::quat pitch = glm::angleAxis(d.x * kDeg2Rad, glm::vec3(1, 0, 0));
    glm::quat roll = glm::angleAxis(d.z * kDeg2Rad, glm::vec3(0, 0, 1));
    // The rightmost factor acts first, so roll is applied before pitch and yaw. ToEuler relies on
    // this order.
    return yaw * pitch * roll;
}

// floor, unlike truncation, wraps negatives upward: Repeat(-90, 360) is -90 + 360 = 270. Rounding
// can still produce length itself, and the clamp lets it through. length must be positive.
float Repeat(float t, float length) {
    return std::clamp(t - std::floor(t / length) * length, 0.0f, length);
}

glm::vec3 ToEuler(const glm::quat& qIn) {
    // Decompose R = Ry(y) * Rx(x) * Rz(z). With that order the matrix entry m[2][1] (row 1, col 2)
    // is -sin(x); the others follow from the product.
    glm::quat q = glm::normalize(qIn);
    glm::mat3 m = glm::mat3_cast(q);  // column-major: m[col][row]
    float sx = -m[2][1];
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x, y, z;
    if (std::fabs(sx) < 0.9999f) {
        x = std::asin(sx);
        // Both arguments carry the factor cos(x), positive in this branch, so it cancels out of
        // the angle; the same holds for z.
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put everything into yaw.
        x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        // Near the poles yaw and roll turn about the same axis, so only y - z (looking down) or y
        // + z (looking up) can be recovered.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    glm::vec3 e(x * kRad2Deg, y * kRad2Deg, z * kRad2Deg);
    for (int i = 0; i < 3; ++i) {
        e[i] = Repeat(e[i], 360.0f);
        // A tiny negative angle can round to 360 in Repeat; this keeps the range half-open.
        if (e[i] >= 360.0f) e[i] -= 360.0f;
    }
    return e;
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    float len = glm::length(forward);
    if (len < 1e-6f) return glm::quat(1, 0, 0, 0);
    glm::vec3 f = forward / len;
    // up need be neither unit length nor perpendicular to forward: r is normalized below and the
    // true up is rebuilt from f and r.
    glm::vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Forward parallel to up: pick any right axis perpendicular to forward.
        r = glm::cross(std::fabs(f.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0), f);
    }
    r = glm::normalize(r);
    glm::vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

glm::quat SlerpUnclamped(const glm::quat& a, const glm::quat& bIn, float t) {
    glm::quat b = bIn;
    float d = glm::dot(a, b);
    // q and -q are the same rotation; flipping one takes the shorter arc.
    if (d < 0) {
        b = -b;
        d = -d;
    }
    // For nearly equal rotations s approaches 0, so a normalized linear blend replaces the
    // division.
    if (d > 0.9995f) return glm::normalize(glm::quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t,
                                                     a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t));
    float theta = std::acos(std::clamp(d, -1.0f, 1.0f));
    float s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s;
    float wb = std::sin(t * theta) / s;
    return glm::normalize(glm::quat(a.w * wa + b.w * wb, a.x * wa + b.x * wb, a.y * wa + b.y * wb,
                                    a.z * wa + b.z * wb));
}

glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }

float Angle(const glm::quat& a, const glm::quat& b) {
    // The dot product is the cosine of half the angle, hence the doubling below; fabs treats q and
    // -q as equal. A dot of 0.7071 means 90 degrees.
    float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    d = std::min(d, 1.0f);
    return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

float Angle(const glm::vec3& a, const glm::vec3& b) {
    float den = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (den < 1e-15f) return 0;
    return std::acos(std::clamp(glm::dot(a, b) / den, -1.0f, 1.0f)) * kRad2Deg;
}

glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) {
    float angle = Angle(from, to);
    // Angle reports 0 for differences under roughly 0.16 degrees, so those snap to the target and
    // the division stays defined.
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    // From 350 to 10: -340 wraps to 20. From 10 to 350: 340 becomes -20.
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float MoveTowards(float current, float target, float maxDelta) {
    // Landing on the target exactly prevents overshoot and jitter around it.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistance) {
    glm::vec3 d = target - current;
    float len = glm::length(d);
    if (len <= maxDistance || len == 0.0f) return target;
    return current + d / len * maxDistance;
}

glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to) {
    const float lf = glm::length(from);
    const float lt = glm::length(to);
    if (lf < 1e-6f || lt < 1e-6f) return glm::quat(1, 0, 0, 0);
    const glm::vec3 f = from / lf;
    const glm::vec3 t = to / lt;
    const float d = glm::dot(f, t);
    // Opposite directions make both 1 + d and the cross product vanish, so an axis is chosen here;
    // Y takes over when f lies along X.
    if (d < -0.999999f) {
        glm::vec3 axis = glm::cross(glm::vec3(1, 0, 0), f);
        if (glm::length(axis) < 1e-6f) axis = glm::cross(glm::vec3(0, 1, 0), f);
        return glm::angleAxis(3.14159265f, glm::normalize(axis));
    }
    const glm::vec3 c = glm::cross(f, t);
    // With w = 1 + cos and a vector part of length sin, normalizing gives the half-angle
    // quaternion without trigonometry.
    return glm::normalize(glm::quat(1.0f + d, c.x, c.y, c.z));
}

glm::vec3 SlerpVector(const glm::vec3& a, const glm::vec3& b, float t) {
    t = Clamp01(t);
    const float la = glm::length(a);
    const float lb = glm::length(b);
    if (la < 1e-6f || lb < 1e-6f) return a + (b - a) * t;
    const glm::vec3 da = a / la;
    const glm::vec3 db = b / lb;
    const float angle = std::acos(std::clamp(glm::dot(da, db), -1.0f, 1.0f));
    const float length = la + (lb - la) * t;
    // Nearly parallel directions give no usable axis; blend them and rescale to the interpolated
    // length.
    if (angle < 1e-5f) return (da + (db - da) * t) * length / std::max(glm::length(da + (db - da) * t), 1e-6f);
    glm::vec3 axis = glm::cross(da, db);
    if (glm::length(axis) < 1e-6f) {
        // Opposite: turn about any axis perpendicular to a.
        axis = glm::cross(glm::vec3(1, 0, 0), da);
        if (glm::length(axis) < 1e-6f) axis = glm::cross(glm::vec3(0, 1, 0), da);
    }
    return glm::angleAxis(angle * t, glm::normalize(axis)) * da * length;
}

// Also works for a > b: InverseLerp(10, 0, 2.5) is -7.5 / -10 = 0.75.
float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }

}  // namespace engine::math
