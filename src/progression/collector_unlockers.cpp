/*
 * Passes a collector's completion on to the unlock registry. Load checks for a completion that has
 * already happened, then subscribes for a later one, and both routes end in UnlockObject.
 */
#include "progression/collector_unlockers.h"

#include "foundation/orvik_logger.h"
#include "platform/reflect/reflector.h"
#include "progression/unlockable_manager.h"

namespace game {

void ResourceCollectorObjectUnlocker::Load() {
    IValueCollector* collector = GetComponent<IValueCollector>();
    _collector.Reset(collector);
    if (!collector) {
        ORVIK_ERROR(this, "[", gameObject().Name(), "] has no collector to unlock [", _unlockableId, "] with!");
        return;
    }
    // A null manager skips only this check: the subscription below is still made, and UnlockObject
    // looks the manager up again when it runs.
    UnlockableManager* manager = UnlockableManager::Instance();
    if (collector->IsCollected() && manager && !manager->IsObjectUnlocked(_unlockableId)) UnlockObject();
    // The flag keeps a repeated Load from adding a second subscription, and tells OnDestroy
    // whether there is one to remove.
    if (!_subscribed) {
        collector->OnCollectCompleted.Subscribe(this, &ResourceCollectorObjectUnlocker::UnlockObject);
        _subscribed = true;
    }
}

void ResourceCollectorObjectUnlocker::OnDestroy() {
    if (IValueCollector* c = _subscribed ? _collector.Get() : nullptr)
        c->OnCollectCompleted.Unsubscribe(this, &ResourceCollectorObjectUnlocker::UnlockObject);
}

void ResourceCollectorObjectUnlocker::UnlockObject() {
    UnlockableManager* manager = UnlockableManager::Instance();
    if (!manager) {
        ORVIK_ERROR(this, "No UnlockableManager is loaded to unlock [", _unlockableId, "]");
        return;
    }
    manager->UnlockObject(_unlockableId);
}

void ResourceCollectorObjectUnlocker::Reflect(engine::Reflector<ResourceCollectorObjectUnlocker>& r) {
    r.Field("_unlockableId", &ResourceCollectorObjectUnlocker::_unlockableId);
}

}  // namespace game
