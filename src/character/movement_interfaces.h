#pragma once
// The two read-only quantities every character mover exposes, so that animation, stack sway and
// followers read a character without knowing which controller moves it. Found on scene objects
// with GetComponent<...>() (dynamic_cast), so both carry a virtual destructor.

namespace game {

class ICharacterMovementController {
public:
    virtual ~ICharacterMovementController() = default;
    // Current speed in world units per second.
    virtual float CurrentMoveSpeed() const = 0;
};

class IMovingObject {
public:
    virtual ~IMovingObject() = default;
    // Current speed factor; 0 when standing.
    virtual float MoveIntensity() const = 0;
};

}  // namespace game
