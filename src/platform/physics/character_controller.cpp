/*
 * Turns a requested motion into a capsule sweep and records the outcome. Move brings the collision
 * world up to date with this collider, sweeps from the capsule's world centre, writes the result
 * back to the transform and syncs again. Flags, grounding and velocity are then derived from that
 * result.
 */
#include "platform/physics/character_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/physics/physics_module.h"
#include "platform/reflect/reflector.h"

namespace engine {

// Must match the offset WorldShape adds: Move subtracts it to turn a capsule centre back into a
// transform position.
glm::vec3 CharacterController::CenterOffset() const { return _center * transform().lossyScale(); }

physics::ShapeDesc CharacterController::WorldShape(glm::vec3& position, glm::quat& rotation) const {
    const Transform& t = transform();
    glm::vec3 s = t.lossyScale();
    position = t.position() + _center * s;
    rotation = glm::quat(1, 0, 0, 0);
    physics::ShapeDesc d;
    d.type = physics::ShapeType::Capsule;
    d.axis = 1;
    // The wider horizontal scale wins, so the capsule stays round: radius 0.5 under scale (2, 1,
    // -3) gives 1.5.
    d.radius = std::abs(_radius) * std::max(std::abs(s.x), std::abs(s.z));
    d.height = std::abs(_height * s.y);
    return d;
}

Collider::Applied CharacterController::CurrentFields() const {
    Applied a;
    a.isTrigger = false;  // always solid
    a.center = _center;
    a.radius = _radius;
    a.height = _height;
    return a;
}

std::uint8_t CharacterController::Move(const glm::vec3& motion) {
    Transform& t = transform();
    const glm::vec3 before = t.position();
    PhysicsModule* module = physicsModule();
    if (!module) {
        t.SetPosition(before + motion);
        _flags = physics::kCollidedNone;
    } else {
        // Pick up a teleport or field edit since the last step before sweeping from here.
        module->SyncAdded();
        module->SyncCollider(*this);
        glm::quat q;
        glm::vec3 c;
        WorldShape(c, q);
        // A move shorter than minMoveDistance still resolves penetration and grounding.
        glm::vec3 step = glm::length(motion) < minMoveDistance ? glm::vec3(0.0f) : motion;
        // Positional initialisation of three floats: the order must follow MotorParams, since a
        // swap would still compile.
        physics::MotorParams p{slopeLimit, stepOffset, skinWidth};
        physics::MotorResult r = physics::MoveCapsule(module->world(), body(), c, step, p);
        t.SetPosition(r.position - CenterOffset());
        module->SyncCollider(*this);
        _flags = r.flags;
    }
    _grounded = (_flags & physics::kCollidedBelow) != 0;
    float dt = 0.0f;
    if (Engine::HasCurrent()) {
        const TimeState& time = Engine::Current().time();
        dt = time.inFixedStep ? time.fixedDeltaTime : time.deltaTime;
    }
    // Uses the distance actually covered, including any push out of an overlap: 0.1 units in 0.02
    // s gives 5. A zero delta yields zero velocity instead of a division by zero.
    _velocity = dt > 0 ? (t.position() - before) / dt : glm::vec3(0.0f);
    return _flags;
}

void CharacterController::Reflect(Reflector<CharacterController>& r) {
    r.Base<Collider>()
        .Field("radius", &CharacterController::_radius)
        .Field("height", &CharacterController::_height)
        .Field("slopeLimit", &CharacterController::slopeLimit)
        .Field("stepOffset", &CharacterController::stepOffset)
        .Field("skinWidth", &CharacterController::skinWidth)
        .Field("minMoveDistance", &CharacterController::minMoveDistance);
}

}  // namespace engine
