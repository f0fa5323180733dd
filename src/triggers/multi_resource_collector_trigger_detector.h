#pragma once
// Sets the multi-resource collector's source while a collider carrying one is inside the
// volume of this object, and raises the enter and exit events.

#include "economy/multi_resource_collector.h"
#include "platform/reflect/reflector_fwd.h"
#include "triggers/trigger_animator.h"

namespace game {

class MultiResourceCollectorTriggerDetector : public TriggerEventsInvokerBase {
public:
    engine::Ref<MultiResourceCollector> _collector;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnDisable() override;

    static void Reflect(engine::Reflector<MultiResourceCollectorTriggerDetector>& r);
};

}  // namespace game
