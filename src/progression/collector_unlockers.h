#pragma once
// Unlocks a collector's id in the unlock registry when the collector completes. At load order 2
// (after the collector's saved amount is restored at order 1) a collector that is complete while
// its id is still locked unlocks it at once, so a save written between the two never leaves the
// building locked.

#include <string>

#include "economy/valued_collector.h"
#include "persistence/scene_objects_data_loader.h"
#include "platform/core/component.h"
#include "platform/reflect/reflector_fwd.h"

namespace game {

class ResourceCollectorObjectUnlocker : public engine::Component, public ILoadable {
public:
    std::string _unlockableId;

    int LoadOrder() const override { return 2; }
    void Load() override;
    void OnDestroy() override;
    void UnlockObject();

    static void Reflect(engine::Reflector<ResourceCollectorObjectUnlocker>& r);

private:
    engine::Ref<IValueCollector> _collector;
    bool _subscribed = false;
};

}  // namespace game
