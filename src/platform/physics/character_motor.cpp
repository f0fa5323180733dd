#include "platform/physics/character_motor.h"

#include <algorithm>
#include <optional>
#include <cmath>

namespace engine::physics {

namespace {

constexpr int kMaxSlides = 5;
constexpr int kDepenetrationIterations = 4;
constexpr float kMinMove = 1e-5f;
constexpr float kCeilingNormalY = -0.7f;

// Tries to climb onto a ledge no higher than stepOffset: up, across, down onto walkable ground.
// Returns false (and leaves `pos` alone) when the ledge is too high or the landing not walkable.
bool TryStep(CollisionWorld& world, BodyId self, glm::vec3& pos, const glm::vec3& horizontal, float stepOffset,
             float skin, float cosSlope) {
    SweepHit h;
    float up = stepOffset;
    if (world.Sweep(self, pos, glm::vec3(0, stepOffset, 0), h)) up = std::max(0.0f, h.fraction * stepOffset - skin);
    if (up <= skin) return false;
    glm::vec3 raised = pos + glm::vec3(0, up, 0);
    float len = glm::length(horizontal);
    glm::vec3 across = horizontal;
    if (world.Sweep(self, raised, horizontal, h)) {
        float travel = std::max(0.0f, h.fraction * len - skin);
        if (travel <= skin) return false;  // still blocked: a wall, not a step
        across = horizontal * (travel / len);
    }
    glm::vec3 over = raised + across;
    float drop = up + skin;
    if (!world.Sweep(self, over, glm::vec3(0, -drop, 0), h) || h.normal.y < cosSlope) return false;
    pos = over + glm::vec3(0, -std::max(0.0f, h.fraction * drop - skin), 0);
    return true;
}

}  // namespace

MotorResult MoveCapsule(CollisionWorld& world, BodyId self, const glm::vec3& position, const glm::vec3& motion,
                        const MotorParams& params) {
    const float cosSlope = std::cos(glm::radians(std::clamp(params.slopeLimit, 0.0f, 90.0f)));
    const float skin = std::max(0.0f, params.skinWidth);
    MotorResult r;
    std::optional<float> groundY;
    // Something may have moved into the capsule since the last move.
    glm::vec3 pos = position + world.Depenetrate(self, position, groundY, kDepenetrationIterations, skin);
    const float probe = 2.0f * skin + 0.01f;
    // Walking on flat ground leaves a skin-width gap under the capsule; it still stands. Only a
    // step up asks, so the probe (a sweep, which changes nothing in the world) waits until then.
    const glm::vec3 start = pos;
    const std::optional<float> startGroundY = groundY;
    std::optional<bool> startGrounded;
    auto startedGrounded = [&] {
        if (!startGrounded)
            startGrounded = (startGroundY && *startGroundY >= cosSlope) ||
                            (motion.y <= 0 && world.GroundBelow(self, start, probe, cosSlope));
        return *startGrounded;
    };

    glm::vec3 remaining = motion;
    bool stepped = false;
    for (int i = 0; i < kMaxSlides; ++i) {
        float len = glm::length(remaining);
        if (len < kMinMove) break;
        glm::vec3 dir = remaining / len;
        SweepHit h;
        if (!world.Sweep(self, pos, remaining, h)) {
            pos += remaining;
            break;
        }
        float travel = std::max(0.0f, h.fraction * len - skin);
        pos += dir * travel;
        remaining -= dir * travel;
        const glm::vec3& n = h.normal;
        if (n.y >= cosSlope) {
            r.flags |= kCollidedBelow;
            // Standing on walkable ground: the vertical part is spent, the rest follows the slope.
            remaining.y = 0;
            remaining -= n * glm::dot(remaining, n);
            continue;
        }
        if (n.y <= kCeilingNormalY) {
            r.flags |= kCollidedAbove;
            remaining -= n * glm::dot(remaining, n);
            continue;
        }
        r.flags |= kCollidedSides;
        glm::vec3 horizontal(remaining.x, 0, remaining.z);
        if (!stepped && params.stepOffset > 0 && ((r.flags & kCollidedBelow) || startedGrounded()) &&
            glm::length(horizontal) > kMinMove &&
            TryStep(world, self, pos, horizontal, params.stepOffset, skin, cosSlope)) {
            stepped = true;
            r.flags |= kCollidedBelow;
            remaining = glm::vec3(0.0f);  // the step used up the horizontal motion
            continue;
        }
        // A wall or a slope too steep to stand on. The horizontal motion slides along it (the
        // part into it is dropped, so it is never reversed). A fall onto an upward-facing steep
        // face (a rim, a rock's shoulder) slides down it, which moves the character off it:
        // otherwise a capsule resting on an edge past the slope limit would hang there for good.
        // Nothing lifts the character: a rise against a face that overhangs stops.
        glm::vec3 across(n.x, 0, n.z);
        float acrossLen = glm::length(across);
        if (acrossLen > 1e-6f) {
            across /= acrossLen;
            float into = glm::dot(horizontal, across);
            if (into < 0) horizontal -= across * into;
        }
        float vertical = remaining.y;
        if (vertical > 0 && n.y < 0) vertical = 0;
        if (vertical < 0 && n.y > 0 && acrossLen > 1e-6f) {
            // The fall projected onto the face: slower down, plus a push along the face's outward
            // horizontal, never into it, and at least a skin width, so a capsule that slid past
            // a rim does not go on grazing the wall below it.
            horizontal += across * std::max(-vertical * n.y * acrossLen, skin);
            vertical *= 1.0f - n.y * n.y;
        }
        remaining = horizontal + glm::vec3(0, vertical, 0);
    }

    pos += world.Depenetrate(self, pos, groundY, kDepenetrationIterations, skin);
    if (groundY && *groundY >= cosSlope) r.flags |= kCollidedBelow;
    if (!(r.flags & kCollidedBelow) && motion.y <= 0) {
        if (world.GroundBelow(self, pos, probe, cosSlope)) r.flags |= kCollidedBelow;
    }
    r.position = pos;
    return r;
}

}  // namespace engine::physics
