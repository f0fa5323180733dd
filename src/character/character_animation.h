#pragma once
// What reacts to a character's motion, reading its mover only through the movement interfaces
// (any controller kind serves):
//   CharacterAnimationController  feeds the current speed (world units per second) into a float
//                                 parameter of the animator every frame;
//   CharacterMoveIntensityTracker hands the mover's intensity to stacks as their shift intensity;
//   CharacterStepObserver         relays the walk animation's footfall events as code events.
//
// The movers are looked up once, on creation: a mover added later is not seen.

#include <cstdint>
#include <string>

#include "character/shift_intensity_source.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/reflect/reflector_fwd.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

namespace game {

class ICharacterMovementController;
class IMovingObject;

class CharacterAnimationController : public engine::Component {
public:
    engine::Ref<engine::Animator> _animator;
    engine::Ref<engine::GameObject> _characterControllerObject;
    std::string _speedParameterName;

    // Finds the movement controller on _characterControllerObject.
    void Awake() override;
    // Hashes the parameter name.
    void Start() override;
    void Update() override;

    ICharacterMovementController* Controller() const { return _controller.Get(); }

    static void Reflect(engine::Reflector<CharacterAnimationController>& r);

protected:
    engine::Ref<ICharacterMovementController> _controller;
    // The hash of _speedParameterName. (Not spelled with a leading double underscore: such names
    // are reserved to the implementation in C++.)
    std::int32_t _speedParamHash = 0;
};

class CharacterMoveIntensityTracker : public ShiftIntensitySource {
public:
    // Finds the mover on this object.
    void Awake() override;
    // The mover's MoveIntensity; 0 without one.
    float ShiftIntensity() const override;

    static void Reflect(engine::Reflector<CharacterMoveIntensityTracker>& r);

private:
    engine::Ref<IMovingObject> _movementController;
};

class CharacterStepObserver : public engine::Component {
public:
    engine::Event<> OnLeftStep;
    engine::Event<> OnRightStep;

    // Called by the walk animation's footfall events.
    void LeftStep();
    void RightStep();

    static void Reflect(engine::Reflector<CharacterStepObserver>& r);
};

}  // namespace game
