/*
 * Feeds the shared deflection asset: Update writes the stick's value, and enabling or disabling
 * goes through Zero.
 */
#include "character/joystick_input.h"

#include "platform/reflect/reflector.h"
#include "platform/ui/joystick.h"

namespace game {

void JoystickInputBinder::OnEnable() { Zero(); }
void JoystickInputBinder::OnDisable() { Zero(); }

void JoystickInputBinder::Update() {
    if (!_input) return;
    engine::Joystick* joystick = _joystick.Get();
    // A missing joystick writes zero instead of skipping the write, so its readers stop too.
    _input->SetDirection(joystick ? joystick->Direction() : glm::vec2(0.0f));
}

void JoystickInputBinder::Zero() {
    if (_input) _input->SetDirection(glm::vec2(0.0f));
}

void JoystickInputBinder::Reflect(engine::Reflector<JoystickInputBinder>& r) {
    r.Field("_joystick", &JoystickInputBinder::_joystick).Field("_input", &JoystickInputBinder::_input);
}

void JoystickInputSO::Reflect(engine::Reflector<JoystickInputSO>&) {}

}  // namespace game
