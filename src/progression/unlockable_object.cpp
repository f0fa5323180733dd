/*
 * Turns the registry's answer for an id into the activation of scene objects. Load asks for the
 * state once and subscribes only while the id is locked, so a load takes either the loaded path
 * or, later, the runtime path, and both meet in SetUnlockState. The lock variant tests its second
 * id first and goes on to the ordinary load only while that id is locked.
 */
#include "progression/unlockable_object.h"

#include "foundation/orvik_logger.h"
#include "progression/unlockable_manager.h"

namespace game {

void UnlockableObject::Load() {
    UnlockableManager* manager = UnlockableManager::Instance();
    if (!manager) {
        OrvikLogger::Error("UnlockableObject [", _unlockableId, "] loaded without an unlockable manager");
        return;
    }
    bool unlockState = manager->IsObjectUnlocked(_unlockableId);
    SetUnlockState(unlockState, true);
    if (!unlockState) manager->SubscribeToUnlockEvent(_unlockableId, this, &UnlockableObject::ApplyUnlockedState);
}

void UnlockableObject::ApplyUnlockedState() { SetUnlockState(true, false); }

void UnlockableObject::HandleObjectActivation(bool unlockState) {
    // With _invertActivateActions off and _invertDeactivateActions on, a locked state skips this
    // block, leaving those objects as the scene has them, while the next block still shows
    // _objectsToDeactivate.
    if (unlockState || _invertActivateActions) {
        if (_activateSelf) gameObject().SetActive(unlockState);
        for (const auto& ref : _objectsToActivate)
            if (engine::GameObject* go = ref.Get()) go->SetActive(unlockState);
    }
    if (unlockState || _invertDeactivateActions) {
        for (const auto& ref : _objectsToDeactivate)
            if (engine::GameObject* go = ref.Get()) go->SetActive(!unlockState);
    }
}

void UnlockableObject::SetUnlockState(bool unlockState, bool loaded) {
    HandleObjectActivation(unlockState);
    if (!unlockState) return;
    if (loaded)
        OnUnlocked_Loaded.Invoke();
    else
        OnUnlocked_Runtime.Invoke();
}

void UnlockableLockObject::Load() {
    UnlockableManager* manager = UnlockableManager::Instance();
    if (!manager) {
        OrvikLogger::Error("UnlockableLockObject [", _unlockableId, "] loaded without an unlockable manager");
        return;
    }
    if (manager->IsObjectUnlocked(_lockedUnlockableId)) {
        HandleObjectActivation(false);
        return;
    }
    // Subscribed before the base load, so an unlock of the second id set off by OnUnlocked_Loaded
    // still reaches RemoveLock.
    manager->SubscribeToUnlockEvent(_lockedUnlockableId, this, &UnlockableLockObject::RemoveLock);
    UnlockableObject::Load();
}

void UnlockableLockObject::RemoveLock() { HandleObjectActivation(false); }

}  // namespace game
