/*
 * Gives the collector the source found on an entering collider's object and clears it on exit or
 * disable. Colliders whose object has no source are ignored both ways, while the events are raised
 * even with no collector assigned.
 */
#include "triggers/multi_resource_collector_trigger_detector.h"

#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/reflect/reflector.h"

namespace game {

void MultiResourceCollectorTriggerDetector::OnTriggerEnter(engine::Collider& other) {
    auto* source = other.gameObject().GetComponent<MultiResourceCollectorSource>();
    if (!source) return;
    // Set before the event, so enter listeners already find the source in place.
    if (MultiResourceCollector* c = _collector.Get()) c->SetResourceSource(source);
    RaiseEnterEvent();
}

void MultiResourceCollectorTriggerDetector::OnTriggerExit(engine::Collider& other) {
    if (!other.gameObject().GetComponent<MultiResourceCollectorSource>()) return;
    if (MultiResourceCollector* c = _collector.Get()) c->SetResourceSource(nullptr);
    RaiseExitEvent();
}

// Raises the exit event even when nothing had entered.
void MultiResourceCollectorTriggerDetector::OnDisable() {
    if (MultiResourceCollector* c = _collector.Get()) c->SetResourceSource(nullptr);
    RaiseExitEvent();
}

void MultiResourceCollectorTriggerDetector::Reflect(engine::Reflector<MultiResourceCollectorTriggerDetector>& r) {
    r.Base<TriggerEventsInvokerBase>();
    r.Field("_collector", &MultiResourceCollectorTriggerDetector::_collector);
}

}  // namespace game
