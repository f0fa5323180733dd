#pragma once
// CharacterController: an upright capsule moved by Move(motion), which sweeps it through the
// solid colliders whose layers collide with its own, sliding along them, climbing ledges up to
// stepOffset and standing on ground no steeper than slopeLimit (see physics/character_motor.h).
// The capsule is also a solid collider of the world, so walking into trigger volumes gives
// enter/exit callbacks like any other collider. It ignores the transform's rotation; `center`
// is an unrotated offset scaled by the lossy scale.
//
// Move writes the transform's world position at once. Without a physics module the motion is
// applied unchecked.

#include <cstdint>

#include "platform/physics/character_motor.h"
#include "platform/physics/collider.h"

namespace engine {

class CharacterController : public Collider {
public:
    float radius() const { return _radius; }
    void SetRadius(float radius) { Edit(_radius, radius); }
    float height() const { return _height; }
    void SetHeight(float height) { Edit(_height, height); }
    // Motion parameters: read at each Move, no world update needed.
    float slopeLimit = 45.0f;
    float stepOffset = 0.3f;
    float skinWidth = 0.08f;
    float minMoveDistance = 0.001f;

    // Returns the CollisionFlags (physics::kCollidedSides/Above/Below) of the move.
    std::uint8_t Move(const glm::vec3& motion);
    // The ground was touched during the last move (or it ended standing on it).
    bool isGrounded() const { return _grounded; }
    std::uint8_t collisionFlags() const { return _flags; }
    // Displacement of the last move divided by the frame's delta time (fixed delta inside a
    // fixed step).
    glm::vec3 velocity() const { return _velocity; }

    // The colliders left on the object (and below) stop being one moving body.
    void OnDestroy() override;
    physics::ShapeDesc WorldShape(glm::vec3& position, glm::quat& rotation) const override;
    static void Reflect(Reflector<CharacterController>& r);

protected:
    Applied CurrentFields() const override;

private:
    glm::vec3 CenterOffset() const;
    float _radius = 0.5f;
    float _height = 2.0f;
    bool _grounded = false;
    std::uint8_t _flags = 0;
    glm::vec3 _velocity{0.0f};
};

}  // namespace engine
