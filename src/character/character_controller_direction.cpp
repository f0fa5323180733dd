/*
 * Moves a capsule along a stored direction and turns the object toward it. The setters only store
 * values, which take effect at the next Update; there the walk and the fall are combined into a
 * single Move. Turning is independent of walking: it needs neither a capsule nor a positive
 * intensity, only a direction that is not zero.
 */
#include "character/character_controller_direction.h"

#include <algorithm>

#include "character/turn_step.h"
#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/math/rotation.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics.h"
#include "platform/reflect/reflector.h"

namespace game {

// The direction is a reflected field, so it can be set without passing through SetMoveDirection,
// which otherwise drops the vertical part.
void CharacterControllerDirection::Awake() { _moveDirection.y = 0.0f; }

float CharacterControllerDirection::CurrentMoveSpeed() const { return _moveIntensity * BaseMoveSpeed(); }

void CharacterControllerDirection::SetMoveDirection(const glm::vec3& direction) {
    _moveDirection = glm::vec3(direction.x, 0.0f, direction.z);
}

bool CharacterControllerDirection::HasDirection() const {
    return glm::dot(_moveDirection, _moveDirection) >= 1e-10f;
}

void CharacterControllerDirection::Update() {
    float dt = engine::Time::deltaTime();
    if (engine::CharacterController* controller = _characterController.Get()) {
        const bool walking = _moveIntensity > 0.0f;
        const float gravity = engine::Physics::gravity().y * _gravityMultiplier;
        // Standing on the ground nothing needs a move; a character in the air falls whether or
        // not anyone steers it, so letting go of the stick on a rim does not leave it hanging.
        const bool airborne = !controller->isGrounded() && gravity != 0.0f;
        if (walking || airborne) {
            // A direction of length 1, intensity 0.5, base speed 4 and a 0.02 s frame give a step
            // of 0.04 units.
            glm::vec3 motion = walking ? _moveDirection * (_moveIntensity * BaseMoveSpeed() * dt) : glm::vec3(0.0f);
            if (airborne) {
                // Downward is negative, so max is what caps the fall. From rest with gravity -10
                // and a 0.02 s frame, the speed becomes -0.2 and the step below is -0.004.
                _fallSpeed = std::max(_fallSpeed + gravity * dt, -kMaxFallSpeed);
                motion.y = _fallSpeed * dt;
            } else {
                _fallSpeed = 0.0f;
            }
            controller->Move(motion);
            // Asked again because Move may have just landed the capsule; the next fall must then
            // start from 0.
            if (controller->isGrounded()) _fallSpeed = 0.0f;
        } else {
            _fallSpeed = 0.0f;
        }
    }
    if (_updateRotation && HasDirection()) {
        glm::quat target = engine::math::LookRotation(_moveDirection, glm::vec3(0.0f, 1.0f, 0.0f));
        float step = TurnStepDegrees(_rotationSpeed, dt, _moveSpeedAffectsRotationSpeed, CurrentMoveSpeed());
        transform().SetRotation(TurnTowards(transform().rotation(), target, step));
    }
}

void CharacterControllerDirection::Reflect(engine::Reflector<CharacterControllerDirection>& r) {
    r.Field("_characterController", &CharacterControllerDirection::_characterController)
        .Field("_baseMoveSpeed", &CharacterControllerDirection::_baseMoveSpeed)
        .Field("_gravityMultiplier", &CharacterControllerDirection::_gravityMultiplier)
        .Field("_updateRotation", &CharacterControllerDirection::_updateRotation)
        .Field("_moveSpeedAffectsRotationSpeed", &CharacterControllerDirection::_moveSpeedAffectsRotationSpeed)
        .Field("_rotationSpeed", &CharacterControllerDirection::_rotationSpeed)
        .Field("_moveDirection", &CharacterControllerDirection::_moveDirection)
        .Field("_moveIntensity", &CharacterControllerDirection::_moveIntensity);
}

}  // namespace game
