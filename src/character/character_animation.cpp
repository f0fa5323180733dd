/*
 * Links a character's movement to its animation and to whatever uses its shift intensity. Awake
 * resolves the movement interfaces, and later calls read current values through those references.
 * Footsteps run the other way, from the animation out to code events.
 */
#include "character/character_animation.h"

#include "character/movement_interfaces.h"
#include "foundation/orvik_logger.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/reflect/reflector.h"

namespace game {

void CharacterAnimationController::Awake() {
    engine::GameObject* carrier = _characterControllerObject.Get();
    // A missing carrier object and a carrier without a controller end the same way: an empty
    // reference, one warning, and an Update that does nothing.
    _controller.Reset(carrier ? carrier->GetComponent<ICharacterMovementController>() : nullptr);
    if (!_controller)
        ORVIK_WARNING(this, "No movement controller found for the character animation of [", gameObject().Name(), "]!");
}

// Hashed once, so Update does not handle the string each frame; a later change to
// _speedParameterName has no effect.
void CharacterAnimationController::Start() { _speedParamHash = engine::Animator::StringToHash(_speedParameterName); }

void CharacterAnimationController::Update() {
    engine::Animator* animator = _animator.Get();
    ICharacterMovementController* controller = _controller.Get();
    if (!animator || !controller) return;
    animator->SetFloat(_speedParamHash, controller->CurrentMoveSpeed());
}

void CharacterAnimationController::Reflect(engine::Reflector<CharacterAnimationController>& r) {
    r.Field("_animator", &CharacterAnimationController::_animator)
        .Field("_characterControllerObject", &CharacterAnimationController::_characterControllerObject)
        .Field("_speedParameterName", &CharacterAnimationController::_speedParameterName);
}

// The mover has to sit on this same object, whereas the animation controller above looks on a
// separately assigned one. A missing mover is not logged and shows only as an intensity of 0.
void CharacterMoveIntensityTracker::Awake() { _movementController.Reset(GetComponent<IMovingObject>()); }

float CharacterMoveIntensityTracker::ShiftIntensity() const {
    IMovingObject* mover = _movementController.Get();
    return mover ? mover->MoveIntensity() : 0.0f;
}

void CharacterMoveIntensityTracker::Reflect(engine::Reflector<CharacterMoveIntensityTracker>& r) {
    // Only the base is listed: the mover is found in Awake and is not a reflected field.
    r.Base<ShiftIntensitySource>();
}

void CharacterStepObserver::LeftStep() {
    if (OnLeftStep.HasSubscribers()) OnLeftStep.Raise();
}

void CharacterStepObserver::RightStep() {
    if (OnRightStep.HasSubscribers()) OnRightStep.Raise();
}

void CharacterStepObserver::Reflect(engine::Reflector<CharacterStepObserver>& r) {
    // Registered by name so that the footfall events can reach these methods; renaming one means
    // keeping its string in step with the animation.
    r.Method("LeftStep", &CharacterStepObserver::LeftStep).Method("RightStep", &CharacterStepObserver::RightStep);
}

}  // namespace game
