/*
 * Makes the character code's interfaces, enums, components and one asset type known to the
 * engine's type registry, each under a fixed string name. The one function runs straight through
 * with no branches and no state of its own, so a call repeats the full set on the registry it is
 * handed. The strings stand apart from the C++ identifiers: renaming a class leaves its registered
 * name as it was until the string is edited too.
 */
#include "character/register_types.h"

#include "character/character_animation.h"
#include "character/camera_lead.h"
#include "character/character_controller_destination.h"
#include "character/character_controller_direction.h"
#include "character/directional_movement_input_provider.h"
#include "character/follow_target_provider.h"
#include "character/ground_click_destination_provider.h"
#include "character/joystick_input.h"
#include "character/movement_interfaces.h"
#include "character/object_stack_shift_source.h"
#include "platform/reflect/reflector.h"
#include "platform/reflect/reflector.h"

namespace game {

void RegisterCharacterTypes(engine::TypeRegistry& registry) {
    registry.Interface<ICharacterMovementController>("ICharacterMovementController");
    registry.Interface<IMovingObject>("IMovingObject");

    using RotationUpdater = CharacterControllerDestination::RotationUpdater;
    // The enum is nested in its component, so its registered name carries the component as a
    // prefix. Each enumerator is paired with its text by hand, and a new one has no name here
    // until it is added to the list.
    registry.Enum<RotationUpdater>("CharacterControllerDestination.RotationUpdater",
                                   {{"None", RotationUpdater::None},
                                    {"Controller", RotationUpdater::Controller},
                                    {"NavigationAgent", RotationUpdater::NavigationAgent}});
    registry.Component<CharacterControllerDestination>("CharacterControllerDestination");
    registry.Component<CharacterControllerDirection>("CharacterControllerDirection");
    registry.Component<CameraLead>("CameraLead");

    registry.Asset<JoystickInputSO>("JoystickInputSO");
    registry.Component<JoystickInputBinder>("JoystickInputBinder");
    registry.Component<DirectionalMovementInputProvider>("DirectionalMovementInputProvider");

    using TargetUpdateMode = FollowTargetProviderBase::TargetUpdateMode;
    registry.Enum<TargetUpdateMode>("FollowTargetProviderBase.TargetUpdateMode",
                                    {{"OnUpdate", TargetUpdateMode::OnUpdate},
                                     {"OnFixedUpdate", TargetUpdateMode::OnFixedUpdate},
                                     {"PerInterval", TargetUpdateMode::PerInterval}});
    registry.Component<FollowTargetProviderBase>("FollowTargetProviderBase");
    registry.Component<FollowTargetDestinationProvider>("FollowTargetDestinationProvider");
    registry.Component<FollowTargetDirectionProvider>("FollowTargetDirectionProvider");
    registry.Component<GroundClickDestinationProvider>("GroundClickDestinationProvider");

    registry.Component<CharacterAnimationController>("CharacterAnimationController");
    // ShiftIntensity is pure virtual, so this type cannot be created by itself;
    // ObjectStackShiftSource refers to the concrete source through it.
    registry.Component<ShiftIntensitySource>("ShiftIntensitySource");
    registry.Component<CharacterMoveIntensityTracker>("CharacterMoveIntensityTracker");
    registry.Component<CharacterStepObserver>("CharacterStepObserver");
    registry.Component<ObjectStackShiftSource>("ObjectStackShiftSource");
}

}  // namespace game
