#pragma once
// DirectionalMovementInputProvider: each frame turns the shared joystick deflection into the move
// direction and intensity of the player's CharacterControllerDirection. Stick right walks world
// +x and stick up world +z, both turned by the main camera's heading (its yaw; pitch and roll
// ignored). The intensity is the raw deflection length: not clamped and not rescaled past the
// dead zone, so the walking speed is the deflection times the base speed, and a deflection
// below the dead zone stops the character and its turning at once.

#include <glm/glm.hpp>

#include "character/movement_interfaces.h"
#include "platform/core/component.h"
#include "platform/reflect/reflector_fwd.h"

namespace engine {
}  // namespace engine

namespace game {

class JoystickInputSO;
class CharacterControllerDirection;

class DirectionalMovementInputProvider : public engine::Component {
public:
    static constexpr int kExecutionOrder = MovementExecutionOrder::InputProvider;

    JoystickInputSO* _input = nullptr;
    engine::Ref<CharacterControllerDirection> _target;
    bool _accountForCameraRotation = true;
    float _inputThreshold = 0.1f;  // a deflection of exactly this length counts

    void Update() override;

    // The world direction and intensity for a deflection under a camera heading (degrees of
    // yaw); with no camera rotation applied when accountForCameraRotation is false.
    static void Evaluate(const glm::vec2& deflection, float inputThreshold, bool accountForCameraRotation,
                         float cameraYawDegrees, glm::vec3& direction, float& intensity);

    static void Reflect(engine::Reflector<DirectionalMovementInputProvider>& r);
};

}  // namespace game
