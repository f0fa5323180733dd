/*
 * Works as a chain of callbacks: Start hooks the target's OnStart, HandleStart launches a short
 * routine, the routine calls Find, and Find hooks the button whose click ends in HandleClick. Find
 * may run many times, so _button and _pointer hold the result of the last successful search and
 * let the next one move the click listener. OnDestroy removes whichever of the two listeners are
 * still reachable.
 */
#include "guidance/tutorial_upgrade_button_finder.h"

#include "foundation/orvik_logger.h"
#include "platform/core/game_object.h"
#include "platform/reflect/reflector.h"

namespace game {

void Tutorial_UpgradeButtonFinder::Start() {
    TutorialTargetButtonClick* target = _tutorial.Get();
    if (!target) {
        ORVIK_ERROR(this, "Tutorial_UpgradeButtonFinder has no [_tutorial]: it points at nothing");
        return;
    }
    target->OnStart.AddListener(this, &Tutorial_UpgradeButtonFinder::HandleStart);
    // Kept apart from _tutorial, so OnDestroy unsubscribes from the target that was really hooked
    // even if _tutorial is pointed elsewhere later.
    _subscribedTarget.Reset(target);
}

void Tutorial_UpgradeButtonFinder::OnDestroy() {
    if (TutorialTargetButtonClick* target = _subscribedTarget.Get())
        target->OnStart.RemoveListener(this, &Tutorial_UpgradeButtonFinder::HandleStart);
    _subscribedTarget.Reset();
    if (engine::Button* button = _button.Get()) button->onClick.RemoveListener(this, &Tutorial_UpgradeButtonFinder::HandleClick);
}

void Tutorial_UpgradeButtonFinder::HandleStart() {
    // A routine needs an active object; an inactive finder finds nothing.
    if (!isActiveAndEnabled()) return;
    StartRoutine(FindAfterTheMenuIsBuilt());
}

engine::Routine Tutorial_UpgradeButtonFinder::FindAfterTheMenuIsBuilt() {
    // The menu makes its rows before its first frame, which is the frame after it is shown.
    co_await engine::WaitForSeconds(0.001f);
    Find();
}

void Tutorial_UpgradeButtonFinder::Find() {
    const engine::Transform* parent = _buttonsParent.Get();
    if (!parent) {
        ORVIK_ERROR(this, "Tutorial_UpgradeButtonFinder has no [_buttonsParent]");
        return;
    }
    // A menu that was never shown has made no rows yet: nothing to point at until it is.
    if (parent->childCount() == 0) return;
    // With 3 children, indices 0 to 2 pass, while -1 and 3 are logged. The empty case has to
    // return first, or an unshown menu would log an error for index 0.
    if (_childIndex < 0 || _childIndex >= parent->childCount()) {
        ORVIK_ERROR(this, "Tutorial_UpgradeButtonFinder: [_buttonsParent] has no child ", _childIndex, " (it has ",
                    parent->childCount(), ")");
        return;
    }
    engine::GameObject& row = parent->GetChild(_childIndex)->gameObject();
    auto* button = row.GetComponentInChildren<engine::Button>(true);
    auto* pointer = row.GetComponentInChildren<StatUpgradePointer>(true);
    // Both parts are checked before anything is changed, so an incomplete row leaves the previous
    // button, pointer and listener as they were. If both are missing, the message names Button.
    if (!button || !pointer) {
        ORVIK_ERROR(this, "Tutorial_UpgradeButtonFinder: row ", _childIndex, " of [_buttonsParent] has no ",
                    button ? "StatUpgradePointer" : "Button");
        return;
    }
    pointer->PointToUpgrade(true);
    _pointer.Reset(pointer);
    // Done ahead of the early return below, so the target gets its transform on each successful
    // find, even when the button is the same one.
    if (TutorialTargetButtonClick* target = _tutorial.Get()) target->_target.Reset(&button->transform());
    if (_button.Get() == button) return;
    // The old button must be released before _button is overwritten; afterwards nothing here could
    // reach it, and its clicks would still complete the target.
    if (engine::Button* old = _button.Get()) old->onClick.RemoveListener(this, &Tutorial_UpgradeButtonFinder::HandleClick);
    button->onClick.AddListener(this, &Tutorial_UpgradeButtonFinder::HandleClick);
    _button.Reset(button);
}

void Tutorial_UpgradeButtonFinder::HandleClick() {
    if (TutorialTargetButtonClick* target = _tutorial.Get()) target->Complete();
    if (StatUpgradePointer* pointer = _pointer.Get()) pointer->PointToUpgrade(false);
}

void Tutorial_UpgradeButtonFinder::Reflect(engine::Reflector<Tutorial_UpgradeButtonFinder>& r) {
    r.Field("_tutorial", &Tutorial_UpgradeButtonFinder::_tutorial)
        .Field("_buttonsParent", &Tutorial_UpgradeButtonFinder::_buttonsParent)
        .Field("_childIndex", &Tutorial_UpgradeButtonFinder::_childIndex);
}

}  // namespace game
