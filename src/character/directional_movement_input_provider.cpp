/*
 * Reads the shared joystick deflection each frame, converts it in Evaluate to a flat world
 * direction and an intensity, and writes both to the target controller. Evaluate works only on its
 * arguments, so the conversion does not depend on a camera or a component. Update supplies the
 * camera's yaw and does nothing without an input or a target.
 */
#include "character/directional_movement_input_provider.h"

#include "character/character_controller_direction.h"
#include "character/joystick_input.h"
#include "platform/camera/camera.h"
#include "platform/core/transform.h"
#include "platform/math/rotation.h"
#include "platform/reflect/reflector.h"

namespace game {

void DirectionalMovementInputProvider::Evaluate(const glm::vec2& deflection, float inputThreshold,
                                                bool accountForCameraRotation, float cameraYawDegrees,
                                                glm::vec3& direction, float& intensity) {
    glm::vec2 d = deflection;
    float m = glm::length(d);
    // Example with a threshold of 0.1: a length of 0.05 becomes 0, while (0.3, 0.4) has length 0.5
    // and gives direction (0.6, 0.8) with intensity 0.5.
    if (m < inputThreshold) {
        d = glm::vec2(0.0f);
        m = 0.0f;
    }
    // The second limit still matters when the threshold is 0: it prevents a division by zero for a
    // centred stick.
    glm::vec2 n = m > 0.00001f ? d / m : glm::vec2(0.0f);
    glm::vec3 w(n.x, 0.0f, n.y);
    // Example: with a yaw of 90 degrees, stick up, (0, 0, 1), becomes world (1, 0, 0).
    if (accountForCameraRotation) w = engine::math::AngleAxis(cameraYawDegrees, glm::vec3(0.0f, 1.0f, 0.0f)) * w;
    // Removes any rounding residue of the rotation.
    w.y = 0.0f;
    direction = w;
    intensity = m;
}

void DirectionalMovementInputProvider::Update() {
    CharacterControllerDirection* target = _target.Get();
    if (!_input || !target) return;
    float yaw = 0.0f;
    // Without a main camera the input stays unturned rather than failing every frame.
    if (_accountForCameraRotation)
        if (engine::Camera* camera = engine::Camera::main())
            yaw = engine::math::ToEuler(camera->transform().rotation()).y;
    glm::vec3 direction;
    float intensity;
    Evaluate(_input->Direction(), _inputThreshold, _accountForCameraRotation, yaw, direction, intensity);
    target->SetMoveIntensity(intensity);
    target->SetMoveDirection(direction);
}

void DirectionalMovementInputProvider::Reflect(engine::Reflector<DirectionalMovementInputProvider>& r) {
    r.Field("_input", &DirectionalMovementInputProvider::_input)
        .Field("_target", &DirectionalMovementInputProvider::_target)
        .Field("_accountForCameraRotation", &DirectionalMovementInputProvider::_accountForCameraRotation)
        .Field("_inputThreshold", &DirectionalMovementInputProvider::_inputThreshold);
}

}  // namespace game
