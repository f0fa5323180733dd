/*
 * Holds one static reference to the handler that woke last, and uses it to tear down the
 * persistent objects before build index 0 is loaded.
 */
#include "hud/debug_reload_handler.h"

#include "foundation/orvik_logger.h"
#include "platform/core/engine.h"
#include "platform/base/statics.h"
#include "platform/reflect/reflector.h"

namespace game {

engine::Ref<Debug_ReloadHandler> Debug_ReloadHandler::_instance;

void Debug_ReloadHandler::Awake() {
    // The static local's initializer runs once per process, so handlers waking after later reloads
    // do not register the reset again.
    static const bool registered = [] {
        engine::Statics::Register([] { _instance.Reset(); });
        return true;
    }();
    (void)registered;
    _instance.Reset(this);
    engine::DontDestroyOnLoad(&gameObject());
}

void Debug_ReloadHandler::ForceReloadApplication() {
    Debug_ReloadHandler* self = _instance.Get();
    if (!self) {
        ORVIK_ERROR("ForceReloadApplication: no Debug_ReloadHandler is loaded");
        return;
    }
    // An unset parent is skipped, and the reload still goes ahead.
    if (engine::GameObject* persistent = self->_persistentObjectsParent.Get()) engine::Destroy(persistent);
    engine::Destroy(&self->gameObject());
    engine::SceneManager::LoadScene(0);
}

void Debug_ReloadHandler::Reflect(engine::Reflector<Debug_ReloadHandler>& r) {
    r.Field("_persistentObjectsParent", &Debug_ReloadHandler::_persistentObjectsParent);
}

}  // namespace game
