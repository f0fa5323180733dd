#pragma once
// Debug_ReloadHandler: restarts the game inside the running process, for testing the flow. It
// lives in the start scene, as its own root object kept across scene loads; a reload destroys
// the persistent parent (save store, databases, every manager) and the handler itself, then
// opens the start scene again, so everything is created afresh from the save file.

#include "platform/core/component.h"
#include "platform/reflect/reflector_fwd.h"

namespace game {

class Debug_ReloadHandler : public engine::Component {
public:
    engine::Ref<engine::GameObject> _persistentObjectsParent;

    // Becomes the instance and keeps its object across scene loads.
    void Awake() override;

    // Destroys the persistent parent and the handler's object, then loads build index 0. Without
    // a live handler it logs an error and does nothing.
    static void ForceReloadApplication();

    static Debug_ReloadHandler* Instance() { return _instance.Get(); }

    static void Reflect(engine::Reflector<Debug_ReloadHandler>& r);

private:
    static engine::Ref<Debug_ReloadHandler> _instance;
};

}  // namespace game
