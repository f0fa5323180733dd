#pragma once
// CharacterControllerDirection: walks a character capsule along the direction a provider writes
// each frame (joystick input, followers, path followers), at _moveIntensity x the base speed.
//
// Neither the direction nor the intensity is normalised or clamped: providers hand in lengths of
// 1 or less and intensities of their own choosing. A character standing on the ground (intensity
// 0 or less) is not moved at all.
//
// Off the ground the character falls: its fall speed grows by the physics gravity's y x
// _gravityMultiplier each second (up to kMaxFallSpeed) and it moves by that speed x the frame
// time, steered or not, until the capsule controller reports ground again. A multiplier of 0
// keeps a flier at its height.

#include <glm/glm.hpp>

#include "character/movement_interfaces.h"
#include "foundation/value_reference.h"
#include "platform/core/component.h"
#include "platform/reflect/reflector_fwd.h"

namespace engine {
class CharacterController;
}  // namespace engine

namespace game {

class CharacterControllerDirection : public engine::Component,
                                     public ICharacterMovementController,
                                     public IMovingObject {
public:
    static constexpr int kExecutionOrder = MovementExecutionOrder::Mover;

    engine::Ref<engine::CharacterController> _characterController;
    FloatReference _baseMoveSpeed;
    float _gravityMultiplier = 1.0f;
    bool _updateRotation = true;
    bool _moveSpeedAffectsRotationSpeed = true;
    float _rotationSpeed = 360.0f;
    glm::vec3 _moveDirection{0.0f};  // y is always 0
    float _moveIntensity = 0.0f;

    // Metres per second; a fall from any height the island has lands well below it.
    static constexpr float kMaxFallSpeed = 50.0f;

    void Awake() override;
    void Update() override;

    // _moveIntensity x BaseMoveSpeed.
    float CurrentMoveSpeed() const override;
    float MoveIntensity() const override { return _moveIntensity; }
    void SetMoveIntensity(float intensity) { _moveIntensity = intensity; }
    float BaseMoveSpeed() const { return _baseMoveSpeed.Value(); }
    // Writes through the reference (an asset-mode reference refuses and warns).
    void SetBaseMoveSpeed(float speed) { _baseMoveSpeed.SetValue(speed); }
    const glm::vec3& MoveDirection() const { return _moveDirection; }
    // Stores the vector with its vertical part dropped; the rest is not rescaled.
    void SetMoveDirection(const glm::vec3& direction);
    // False when the direction is a zero vector within 0.00001.
    bool HasDirection() const;
    // Downward speed while airborne (negative while falling, 0 on the ground).
    float FallSpeed() const { return _fallSpeed; }

    static void Reflect(engine::Reflector<CharacterControllerDirection>& r);

private:
    float _fallSpeed = 0.0f;
};

}  // namespace game
