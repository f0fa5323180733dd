/*
 * Turns a tween's settings and a factor into a value on its target. ReadStart runs first: it
 * captures the current value and, for most shapes, makes `end` absolute; Apply then blends from
 * `start` to `end` and writes the result. Values travel as a glm::vec4, with rotations packed as
 * x, y, z, w. ReadStart changes `end` in place, so running it twice on a relative tween adds the
 * start twice.
 */
#include <cmath>
#include <numbers>

#include "platform/core/transform.h"
#include "platform/math/rotation.h"
#include "platform/tween/tween_records.h"

namespace engine::tween::detail {
namespace {

glm::vec4 FromQuat(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
// The glm::quat constructor takes w first, while the vec4 keeps it last.
glm::quat ToQuat(const glm::vec4& v) { return glm::quat(v.w, v.x, v.y, v.z); }

glm::vec4 Read(Tweener& t) {
    switch (t.property) {
        // Without a getter the stored start is returned, so ReadStart leaves it as it was.
        case Property::Custom: return t.getter ? t.getter() : t.start;
        case Property::Position: return glm::vec4(t.transform->position(), 0.0f);
        case Property::LocalPosition: return glm::vec4(t.transform->localPosition(), 0.0f);
        case Property::LocalScale: return glm::vec4(t.transform->localScale(), 0.0f);
        case Property::Rotation: return FromQuat(t.transform->rotation());
        case Property::LocalRotation: return FromQuat(t.transform->localRotation());
    }
    return {};
}

void Write(Tweener& t, const glm::vec4& v) {
    switch (t.property) {
        // A Custom tween must have a setter; unlike the getter, it is called without a check.
        case Property::Custom: t.setter(v); return;
        case Property::Position: t.transform->SetPosition(glm::vec3(v)); return;
        case Property::LocalPosition: t.transform->SetLocalPosition(glm::vec3(v)); return;
        case Property::LocalScale: t.transform->SetLocalScale(glm::vec3(v)); return;
        case Property::Rotation: t.transform->SetRotation(ToQuat(v)); return;
        case Property::LocalRotation: t.transform->SetLocalRotation(ToQuat(v)); return;
    }
}

bool IsRotation(Property p) { return p == Property::Rotation || p == Property::LocalRotation; }

// Exact at both ends: f = 0 gives a, f = 1 gives b (a + (b - a) * f would not).
glm::vec4 Mix(const glm::vec4& a, const glm::vec4& b, float f) { return a * (1.0f - f) + b * f; }

glm::quat SlerpExact(const glm::quat& a, const glm::quat& b, float f) {
    if (f == 0.0f) return a;
    if (f == 1.0f) return b;
    return math::SlerpUnclamped(a, b, f);
}

// numJumps arcs of height `power` over the factor range [0, 1]; 0 at both ends of each arc.
float JumpArc(float f, int jumps, float power) {
    // Factors outside the range, as an overshooting ease can give, add no height.
    if (f <= 0.0f || f >= 1.0f) return 0.0f;
    float scaled = f * static_cast<float>(jumps);
    // The fraction is the position within the current arc. With 2 jumps, f = 0.25 gives u = 0.5
    // and the full `power`; f = 0.5 gives u = 0, the landing between the arcs.
    float u = scaled - std::floor(scaled);
    return power * 4.0f * u * (1.0f - u);
}

// Oscillates `vibrato` times, the amplitude decaying linearly to 0 at f = 1; swings to the
// opposite side reach `elasticity` of the amplitude.
float PunchWave(float f, int vibrato, float elasticity) {
    if (f <= 0.0f || f >= 1.0f) return 0.0f;
    // With vibrato 2 and elasticity 0.5, f = 0.125 gives 1 * 0.875 = 0.875, and f = 0.375 gives -1
    // * 0.5 * 0.625 = -0.3125.
    float wave = std::sin(2.0f * std::numbers::pi_v<float> * static_cast<float>(vibrato) * f);
    if (wave < 0.0f) wave *= elasticity;
    return wave * (1.0f - f);
}

}  // namespace

void ReadStart(Tweener& t) {
    glm::vec4 current = Read(t);
    bool relative = t.Has(TweenCore::kRelative);
    switch (t.shape) {
        case Shape::Lerp:
        case Shape::Jump:
            // A start set beforehand is kept, and a relative end is added to that one: start 5 and
            // end 3 give 8.
            if (!t.hasFrom) t.start = current;
            if (relative) t.end += t.start;
            break;
        case Shape::Punch:
            // `end` is the strength of the punch, not a destination, so kRelative does not touch
            // it.
            t.start = current;
            break;
        case Shape::Slerp:
            t.start = current;
            // Multiplying on the right makes the relative turn act about the object's own axes.
            if (relative) t.end = FromQuat(ToQuat(current) * ToQuat(t.end));
            break;
        case Shape::EulerLerp: {
            // Apply blends this shape as Euler angles, so the start is converted to match `end`.
            glm::vec3 euler = math::ToEuler(ToQuat(current));
            t.start = glm::vec4(euler, 0.0f);
            if (relative) t.end += t.start;
            break;
        }
        case Shape::AxisAdd:
            t.start = current;
            break;
        case Shape::LookAt: {
            t.start = current;
            // Until here `end` is a world point. Constraint Y turns an offset of (3, 4, 0) into
            // (3, 0, 0), which keeps the aim level.
            glm::vec3 towards = glm::vec3(t.end) - t.transform->position();
            switch (t.constraint) {
                case AxisConstraint::X: towards.x = 0; break;
                case AxisConstraint::Y: towards.y = 0; break;
                case AxisConstraint::Z: towards.z = 0; break;
                case AxisConstraint::None: break;
            }
            // A zero direction keeps the current rotation (LookRotation would give identity).
            t.end = glm::dot(towards, towards) > 1e-12f ? FromQuat(math::LookRotation(towards, t.aux)) : current;
            // `end` now holds a rotation, so the shape changes too; another ReadStart would
            // otherwise take the quaternion for a point.
            t.shape = Shape::Slerp;
            break;
        }
        case Shape::Follow:
            t.start = current;
            // The slot and generation are checked before the pointer is used, as the pointer alone
            // cannot tell that the object is gone.
            if (t.follow && engine::detail::ObjectTable::IsAlive(t.followSlot, t.followGeneration))
                t.end = glm::vec4(t.follow->position() + t.aux, 0.0f);
            break;
    }
}

void Apply(Tweener& t, float f, int increments) {
    glm::vec4 v;
    switch (t.shape) {
        case Shape::Lerp: {
            glm::vec4 a = t.start, b = t.end;
            if (increments != 0) {
                // Moves both ends by whole spans: start 2, end 5 and increments 2 give an offset
                // of 6, so the value runs from 8 to 11.
                glm::vec4 offset = (t.end - t.start) * static_cast<float>(increments);
                a += offset;
                b += offset;
            }
            v = Mix(a, b, f);
            // Bit i of the mask lets the tween drive component i. The others are read back just
            // before the write, so changes made to them elsewhere survive.
            if (t.axisMask != 0xF) {
                glm::vec4 current = Read(t);
                for (int i = 0; i < 4; ++i)
                    if ((t.axisMask & (1u << i)) == 0) v[i] = current[i];
            }
            break;
        }
        case Shape::Jump: {
            glm::vec4 a = t.start, b = t.end;
            if (increments != 0) {
                glm::vec4 offset = (t.end - t.start) * static_cast<float>(increments);
                a += offset;
                b += offset;
            }
            v = Mix(a, b, f);
            // The arc is added on top of the blend and is 0 at f = 1, so the jump lands exactly on
            // `end`.
            v.y += JumpArc(f, t.jumps, t.power);
            break;
        }
        case Shape::Punch: {
            // For this shape `power` holds the elasticity. The wave is 0 at both ends, so the
            // target returns to its start.
            float w = PunchWave(f, t.vibrato, t.power);
            if (IsRotation(t.property))
                v = FromQuat(ToQuat(t.start) * math::FromEuler(glm::vec3(t.end) * w));
            else
                v = t.start + t.end * w;
            break;
        }
        case Shape::Slerp:
        case Shape::LookAt:
            v = FromQuat(SlerpExact(ToQuat(t.start), ToQuat(t.end), f));
            break;
        case Shape::EulerLerp: {
            glm::vec4 a = t.start, b = t.end;
            if (increments != 0) {
                glm::vec4 offset = (t.end - t.start) * static_cast<float>(increments);
                a += offset;
                b += offset;
            }
            v = FromQuat(math::FromEuler(glm::vec3(Mix(a, b, f))));
            break;
        }
        case Shape::AxisAdd: {
            // Scaling the angles, not a quaternion, allows more than a full turn: 90 with f = 0.5
            // and increments 2 gives 225.
            glm::quat delta = math::FromEuler(glm::vec3(t.end) * (f + static_cast<float>(increments)));
            glm::quat start = ToQuat(t.start);
            v = FromQuat(t.localAxes ? start * delta : delta * start);
            break;
        }
        case Shape::Follow: {
            // The end is refreshed on each call, so the tween chases a moving object; once that
            // object dies it heads for the last known position.
            if (t.follow && engine::detail::ObjectTable::IsAlive(t.followSlot, t.followGeneration))
                t.end = glm::vec4(t.follow->position() + t.aux, 0.0f);
            v = Mix(t.start, t.end, f);
            break;
        }
    }
    Write(t, v);
}

}  // namespace engine::tween::detail
