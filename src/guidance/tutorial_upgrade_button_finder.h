#pragma once
// Tutorial_UpgradeButtonFinder: points the player at one upgrade button of a menu whose buttons
// exist only once the menu is shown. When its button-click target starts (OnStart), it waits a
// moment of game time for the menu's rows to be made, then takes row _childIndex of
// _buttonsParent: it shows that row's StatUpgradePointer, makes the row's button the target's
// button, so the tutorial's UI arrow points at it too, and listens to the button: a click
// completes the target and hides the row's pointer. Those listeners stay on the button; a row
// found again later is not listened to twice. A menu that has no rows yet (never shown) is
// passed over quietly: the target starts again when the menu opens.

#include "guidance/tutorial_targets.h"
#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/core/transform.h"
#include "platform/reflect/reflector_fwd.h"
#include "platform/ui/selectable.h"
#include "progression/upgradable_object.h"

namespace game {

class Tutorial_UpgradeButtonFinder : public engine::Component {
public:
    engine::Ref<TutorialTargetButtonClick> _tutorial;
    engine::Ref<engine::Transform> _buttonsParent;
    int _childIndex = 0;

    void Start() override;
    void OnDestroy() override;

    // The button last found and listened to (nullptr before the first find).
    engine::Button* FoundButton() const { return _button.Get(); }

    static void Reflect(engine::Reflector<Tutorial_UpgradeButtonFinder>& r);

private:
    void HandleStart();
    engine::Routine FindAfterTheMenuIsBuilt();
    void Find();
    void HandleClick();

    engine::Ref<TutorialTargetButtonClick> _subscribedTarget;
    engine::Ref<engine::Button> _button;
    engine::Ref<StatUpgradePointer> _pointer;
};

}  // namespace game
