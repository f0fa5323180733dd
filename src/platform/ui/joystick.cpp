/*
 * Turns a pointer drag or held keys into a direction of length at most 1. OnPointerDown fixes the
 * centre and claims one pointer, OnDrag refreshes the stored deflection for that pointer, and
 * OnPointerUp or OnDisable clears it. Direction applies the dead zone on reading, so the stored
 * drag stays raw.
 */
#include "platform/ui/joystick.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/reflect/reflector.h"
#include "platform/ui/rect_transform.h"

namespace engine {

glm::vec2 Joystick::DeflectionFor(glm::vec2 offset, float radius) {
    // Written as a negation so that a NaN radius is refused along with zero and negative ones.
    if (!(radius > 0.0f)) return glm::vec2(0.0f);
    glm::vec2 d = offset / radius;
    const float len = glm::length(d);
    if (!std::isfinite(len)) return glm::vec2(0.0f);
    // An offset of (300, 0) with radius 150 gives (2, 0), cut to (1, 0); shorter deflections keep
    // their length.
    return len > 1.0f ? d / len : d;
}

glm::vec2 Joystick::KeyboardDirection() {
    auto held = [](KeyCode a, KeyCode b) { return Input::GetKey(a) || Input::GetKey(b); };
    glm::vec2 d{0.0f};
    if (held(KeyCode::D, KeyCode::RightArrow)) d.x += 1;
    if (held(KeyCode::A, KeyCode::LeftArrow)) d.x -= 1;
    if (held(KeyCode::W, KeyCode::UpArrow)) d.y += 1;
    if (held(KeyCode::S, KeyCode::DownArrow)) d.y -= 1;
    const float len = glm::length(d);
    return len > 1.0f ? d / len : d;
}

glm::vec2 Joystick::ApplyDeadZone(glm::vec2 d) const { return glm::length(d) < _deadZone ? glm::vec2(0.0f) : d; }

glm::vec2 Joystick::Direction() const {
    if (!isActiveAndEnabled()) return glm::vec2(0.0f);
    // A drag resting inside the dead zone gives zero and still overrides the keyboard.
    if (_dragging) return ApplyDeadZone(_drag);
    return _useKeyboard ? ApplyDeadZone(KeyboardDirection()) : glm::vec2(0.0f);
}

void Joystick::UpdateDrag(const PointerEvent& e) {
    // Positions are in pixels, so the range is scaled too: 150 units at scale 2 is 300 pixels.
    _drag = DeflectionFor(e.position - _origin, _handleRange * e.canvasScale);
}

void Joystick::OnPointerDown(const PointerEvent& e) {
    if (_dragging) return;  // a second finger does not steal the stick
    _dragging = true;
    _pointerId = e.pointerId;
    _origin = _mode == JoystickMode::Floating ? e.position : ui::FrameOf(gameObject()).ScreenRect().center();
    UpdateDrag(e);
}

void Joystick::OnDrag(const PointerEvent& e) {
    if (_dragging && e.pointerId == _pointerId) UpdateDrag(e);
}

void Joystick::OnPointerUp(const PointerEvent& e) {
    if (!_dragging || e.pointerId != _pointerId) return;
    _dragging = false;
    _drag = glm::vec2(0.0f);
}

void Joystick::OnDisable() {
    // A drag left open here could make OnPointerDown ignore new presses once the stick is enabled
    // again.
    _dragging = false;
    _drag = glm::vec2(0.0f);
}

void Joystick::Reflect(Reflector<Joystick>& r) {
    r.Base<PointerHandler>();
    r.Field("handleRange", &Joystick::_handleRange);
    r.Field("deadZone", &Joystick::_deadZone);
    r.Field("mode", &Joystick::_mode);
    r.Field("useKeyboard", &Joystick::_useKeyboard);
}

}  // namespace engine
