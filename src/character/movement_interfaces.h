#pragma once
// The two read-only quantities every character mover exposes, so that animation, stack sway and
// followers read a character without knowing which controller moves it. Found on scene objects
// with GetComponent<...>() (dynamic_cast), so both carry a virtual destructor.

namespace game {

// The joystick chain runs in this order within a frame, so that a drag moves the player in the
// very frame it is read, whichever way round the components are listed in content: the binder
// copies the stick into the shared value, the provider turns that into a direction, the mover
// walks along it. (Passes otherwise run in creation order, and with the mover first the player
// would lag one frame behind the stick, two behind the finger.) All three run after the
// singletons (-200) and before ordinary components (0), so the rest of the frame (the targeter,
// animation, followers) sees where the player now stands.
struct MovementExecutionOrder {
    static constexpr int JoystickBinder = -30;
    static constexpr int InputProvider = -20;
    static constexpr int Mover = -10;
};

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
