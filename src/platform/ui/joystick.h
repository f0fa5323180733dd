#pragma once
// Joystick: the on-screen movement stick. A press inside its rect starts a drag; the deflection
// is the pointer's offset from the stick's centre divided by handleRange (canvas units, so the
// feel is the same on every screen size), clamped to the unit circle. Floating sticks centre
// where the press began; fixed sticks centre on their rect. While no drag is active and
// useKeyboard is set, WASD and the arrow keys give the direction (diagonals normalised).
// Deflections shorter than deadZone read as zero. Disabling the stick drops the drag.

#include <cstdint>

#include <glm/vec2.hpp>

#include "platform/ui/selectable.h"

namespace engine {

enum class JoystickMode : std::uint8_t { Floating, Fixed };

class Joystick : public PointerHandler {
public:
    // Current deflection, length <= 1.
    glm::vec2 Direction() const;
    float Horizontal() const { return Direction().x; }
    float Vertical() const { return Direction().y; }
    bool IsDragging() const { return _dragging; }
    // Where the stick's centre is while dragging (screen pixels), for drawing the base and knob.
    glm::vec2 DragOrigin() const { return _origin; }

    float HandleRange() const { return _handleRange; }
    void SetHandleRange(float r) { _handleRange = r; }
    float DeadZone() const { return _deadZone; }
    void SetDeadZone(float d) { _deadZone = d; }
    JoystickMode Mode() const { return _mode; }
    void SetMode(JoystickMode m) { _mode = m; }
    bool UseKeyboard() const { return _useKeyboard; }
    void SetUseKeyboard(bool k) { _useKeyboard = k; }

    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnDisable() override;

    static void Reflect(Reflector<Joystick>& r);

    // Pure helpers, shared with tests: the deflection for a pointer offset (pixels) and a radius
    // (pixels), and the keyboard direction.
    static glm::vec2 DeflectionFor(glm::vec2 offsetPixels, float radiusPixels);
    static glm::vec2 KeyboardDirection();

private:
    glm::vec2 ApplyDeadZone(glm::vec2 d) const;
    void UpdateDrag(const PointerEvent& e);

    float _handleRange = 150.0f;
    float _deadZone = 0.0f;
    JoystickMode _mode = JoystickMode::Floating;
    bool _useKeyboard = true;

    bool _dragging = false;
    int _pointerId = 0;
    glm::vec2 _origin{0.0f};
    glm::vec2 _drag{0.0f};
};

}  // namespace engine
