#pragma once
// Scene objects that show unlock state.
//
// UnlockableObject (load order 0) shows its object and _objectsToActivate and hides
// _objectsToDeactivate once its id is unlocked. At load an already unlocked id raises
// OnUnlocked_Loaded (the quiet appearance: no reveal animation or sound is bound to it); a
// locked one lays out the locked state, where each invert flag allows, and waits for the id's
// unlock callback, which raises OnUnlocked_Runtime (the reveal). The subscription is made even
// when the load has just deactivated the component's own object: the callback still arrives.
//
// UnlockableLockObject is lifted for good when a second id unlocks: it then takes the locked
// layout. If that id is unlocked at load it is hidden at once and its own id is ignored.
//
// Neither unsubscribes: the unlock registry lives as long as the gameplay scene, and its
// callbacks skip destroyed objects.

#include <string>
#include <vector>

#include "persistence/scene_objects_data_loader.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/reflect/editor_event.h"
#include "platform/reflect/reflector_fwd.h"

namespace game {

class UnlockableObject : public engine::Component, public ILoadable {
public:
    std::string _unlockableId;
    engine::EditorEvent<> OnUnlocked_Runtime;
    engine::EditorEvent<> OnUnlocked_Loaded;
    bool _activateSelf = true;
    bool _invertActivateActions = true;
    std::vector<engine::Ref<engine::GameObject>> _objectsToActivate;
    bool _invertDeactivateActions = true;
    std::vector<engine::Ref<engine::GameObject>> _objectsToDeactivate;

    const std::string& UnlockableId() const { return _unlockableId; }

    int LoadOrder() const override { return 0; }
    void Load() override;
    virtual void ApplyUnlockedState();
    virtual void HandleObjectActivation(bool unlockState);
    virtual void SetUnlockState(bool unlockState, bool loaded);

    static void Reflect(engine::Reflector<UnlockableObject>& r);
};

class UnlockableLockObject : public UnlockableObject {
public:
    std::string _lockedUnlockableId;

    void Load() override;
    void RemoveLock();

    static void Reflect(engine::Reflector<UnlockableLockObject>& r);
};

// Carries a name for authoring only.
class BuildingContainerConfigHelper : public engine::Component {
public:
    std::string _buildingName = "Default Building Name";

    static void Reflect(engine::Reflector<BuildingContainerConfigHelper>& r);
};

}  // namespace game
