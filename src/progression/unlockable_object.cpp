/*
 * Applies unlock state to scene objects at load and again when the manager reports a change. Load
 * reads the state once and lays it out through SetUnlockState; ApplyUnlockedState later takes the
 * same path as a runtime change. The lock variant checks a second id first and runs the base load
 * only while that id is still locked. Without a manager, either Load logs an error and changes
 * nothing.
 */
#include "progression/unlockable_object.h"

#include "foundation/orvik_logger.h"
#include "platform/reflect/reflector.h"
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
    // An unknown id reads as locked and this call then adds no subscription, so the locked layout
    // stays.
    if (!unlockState) manager->SubscribeToUnlockEvent(_unlockableId, this, &UnlockableObject::ApplyUnlockedState);
}

void UnlockableObject::ApplyUnlockedState() { SetUnlockState(true, false); }

// An invert flag that is off leaves its list untouched while locked. With false passed,
// _invertActivateActions off and _invertDeactivateActions on, only _objectsToDeactivate changes,
// to active. An object in both lists ends with the second loop's value.
void UnlockableObject::HandleObjectActivation(bool unlockState) {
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
    // The layout is applied first, so handlers of either event find the objects already switched.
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
    // Subscribed before the base load, so an OnUnlocked_Loaded handler that unlocks this second id
    // still triggers RemoveLock.
    manager->SubscribeToUnlockEvent(_lockedUnlockableId, this, &UnlockableLockObject::RemoveLock);
    UnlockableObject::Load();
}

void UnlockableLockObject::RemoveLock() { HandleObjectActivation(false); }

void UnlockableObject::Reflect(engine::Reflector<UnlockableObject>& r) {
    r.Field("_unlockableId", &UnlockableObject::_unlockableId);
    r.Field("OnUnlocked_Runtime", &UnlockableObject::OnUnlocked_Runtime);
    r.Field("OnUnlocked_Loaded", &UnlockableObject::OnUnlocked_Loaded);
    r.Field("_activateSelf", &UnlockableObject::_activateSelf);
    r.Field("_invertActivateActions", &UnlockableObject::_invertActivateActions);
    r.Field("_objectsToActivate", &UnlockableObject::_objectsToActivate);
    r.Field("_invertDeactivateActions", &UnlockableObject::_invertDeactivateActions);
    r.Field("_objectsToDeactivate", &UnlockableObject::_objectsToDeactivate);
    r.Method("ApplyUnlockedState", &UnlockableObject::ApplyUnlockedState);
}

void UnlockableLockObject::Reflect(engine::Reflector<UnlockableLockObject>& r) {
    r.Base<UnlockableObject>();
    r.Field("_lockedUnlockableId", &UnlockableLockObject::_lockedUnlockableId);
    r.Method("RemoveLock", &UnlockableLockObject::RemoveLock);
}

void BuildingContainerConfigHelper::Reflect(engine::Reflector<BuildingContainerConfigHelper>& r) {
    r.Field("_buildingName", &BuildingContainerConfigHelper::_buildingName);
}

}  // namespace game
