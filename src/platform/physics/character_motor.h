#pragma once
// Collision-aware capsule motion for the character controller: sweep, stop a skin width short of
// the obstacle, slide along it, repeat; then push out of anything that moved into the capsule,
// to a skin width clear of it as well. A capsule resting right on the ground would cost a
// contact test against it at every move; a skin width above it, its probe still stands it.
// Standalone on CollisionWorld so it is tested without the engine.
//
// Walkable ground (normal within slopeLimit of up) absorbs the vertical part of the motion, so a
// character pushed down by gravity stands on a slope instead of sliding down it; steeper surfaces
// are walls, along which the motion slides but never climbs; a fall onto a steep face slides
// down and off it.

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/physics/collision_world.h"

namespace engine::physics {

enum CollisionFlags : std::uint8_t {
    kCollidedNone = 0,
    kCollidedSides = 1,
    kCollidedAbove = 2,
    kCollidedBelow = 4,
};

struct MotorParams {
    float slopeLimit = 45.0f;  // degrees
    float stepOffset = 0.3f;
    float skinWidth = 0.08f;
};

struct MotorResult {
    glm::vec3 position{0.0f};  // capsule centre after the move
    std::uint8_t flags = kCollidedNone;
    bool grounded() const { return (flags & kCollidedBelow) != 0; }
};

// Moves body `self` (a capsule, centre at `position`) by `motion`. Leaves the body at the result.
MotorResult MoveCapsule(CollisionWorld& world, BodyId self, const glm::vec3& position, const glm::vec3& motion,
                        const MotorParams& params);

}  // namespace engine::physics
