#pragma once
// JoystickInputSO: the shared joystick deflection, a data asset so that the on-screen control and
// its readers never know of each other. JoystickInputBinder copies the control's deflection into
// it each frame, and zeroes it whenever the binder is enabled or disabled: deactivating the
// object that carries the joystick (the attention camera's input blocker does) stops the player
// instead of leaving a stale deflection behind.

#include <glm/vec2.hpp>

#include "character/movement_interfaces.h"
#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/reflect/reflector_fwd.h"

namespace engine {
class Joystick;
}  // namespace engine

namespace game {

class JoystickInputSO : public engine::Asset {
public:
    // x = horizontal, y = vertical; zero at rest.
    const glm::vec2& Direction() const { return _direction; }
    void SetDirection(const glm::vec2& direction) { _direction = direction; }
    void UpdateInput(const glm::vec2& input) { _direction = input; }
    float Horizontal() const { return _direction.x; }
    float Vertical() const { return _direction.y; }
    // False when the deflection is a zero vector within 0.00001.
    bool HasInput() const { return _direction.x * _direction.x + _direction.y * _direction.y >= 1e-10f; }

    static void Reflect(engine::Reflector<JoystickInputSO>&);

private:
    glm::vec2 _direction{0.0f};
};

class JoystickInputBinder : public engine::Component {
public:
    static constexpr int kExecutionOrder = MovementExecutionOrder::JoystickBinder;

    engine::Ref<engine::Joystick> _joystick;
    JoystickInputSO* _input = nullptr;

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    static void Reflect(engine::Reflector<JoystickInputBinder>& r);

private:
    void Zero();
};

}  // namespace game
