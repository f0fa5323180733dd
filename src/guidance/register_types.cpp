/*
 * Makes the guidance components and one enum known to the type registry, each under a string that
 * spells its C++ name. The entries run from the attention camera and its pointers through the
 * tutorial targets and tutorial pointers to the steps and the manager, with the arrow and target
 * bases ahead of their concrete classes. Nothing is discovered by itself here: a type without a
 * line in this function is not registered by it.
 */
#include "guidance/register_types.h"

#include "guidance/attention_camera.h"
#include "guidance/attention_pointer.h"
#include "guidance/tutorial_manager.h"
#include "guidance/tutorial_pointers.h"
#include "guidance/tutorial_targets.h"
#include "guidance/tutorial_upgrade_button_finder.h"
#include "platform/reflect/reflector.h"

namespace game {

void RegisterGuidanceTypes(engine::TypeRegistry& registry) {
    registry.Component<AttentionCamera>("AttentionCamera");
    registry.Component<AttentionCameraInputBlocker>("AttentionCameraInputBlocker");
    registry.Component<WorldSpaceAttentionPointerBase>("WorldSpaceAttentionPointerBase");
    registry.Component<WorldSpaceAttentionPointer>("WorldSpaceAttentionPointer");
    registry.Component<WorldSpaceAttentionPath>("WorldSpaceAttentionPath");
    registry.Component<AttentionPointer>("AttentionPointer");

    // PointToTarget in TutorialManager picks the pointer by these two values.
    registry.Enum<TutorialTargetType>("TutorialTargetType",
                                      {{"Worldspace", TutorialTargetType::Worldspace}, {"UIElement", TutorialTargetType::UIElement}});
    registry.Component<TutorialTargetBase>("TutorialTargetBase");
    registry.Component<TutorialTargetUIElement>("TutorialTargetUIElement");
    registry.Component<TutorialTargetButtonClick>("TutorialTargetButtonClick");
    registry.Component<TutorialTargetWorldspace>("TutorialTargetWorldspace");
    registry.Component<TutorialTargetEnterTrigger>("TutorialTargetEnterTrigger");

    // A class template is not itself a type that can be registered, so each instantiation is
    // entered: two base templates for two target types make four calls.
    registry.Component<TutorialPointerBase<TutorialTargetUIElement>>("TutorialPointerBase<TutorialTargetUIElement>");
    registry.Component<TutorialPointerBase<TutorialTargetWorldspace>>("TutorialPointerBase<TutorialTargetWorldspace>");
    registry.Component<AnimatedTutorialPointerBase<TutorialTargetUIElement>>("AnimatedTutorialPointerBase<TutorialTargetUIElement>");
    registry.Component<AnimatedTutorialPointerBase<TutorialTargetWorldspace>>(
        "AnimatedTutorialPointerBase<TutorialTargetWorldspace>");
    registry.Component<TutorialPointerUIElement>("TutorialPointerUIElement");
    registry.Component<TutorialPointerWorldspace>("TutorialPointerWorldspace");
    registry.Component<TutorialPointerPath>("TutorialPointerPath");

    registry.Component<TutorialStep>("TutorialStep");
    registry.Component<TutorialManager>("TutorialManager");
    registry.Component<TutorialCompleteListener>("TutorialCompleteListener");
    registry.Component<Tutorial_UpgradeButtonFinder>("Tutorial_UpgradeButtonFinder");
}

}  // namespace game
