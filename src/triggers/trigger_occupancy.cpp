/*
 * Passes each freed object on to the registered zones, walking a list whose slots are reused and
 * not erased.
 */
#include "triggers/trigger_occupancy.h"

#include "platform/core/game_object.h"
#include "triggers/simple_trigger.h"

namespace game {

TriggerOccupancyModule& TriggerOccupancyModule::Instance() { return engine::FindOrAddModule<TriggerOccupancyModule>(); }

void TriggerOccupancyModule::Register(SimpleTrigger& zone) {
    // The first hole is taken, so a zone registered during the walk in OnObjectFreed may land
    // behind it and miss that object.
    for (engine::Ref<SimpleTrigger>& slot : _zones)
        if (!slot) {
            slot.Reset(&zone);
            return;
        }
    _zones.emplace_back(&zone);
}

void TriggerOccupancyModule::Unregister(SimpleTrigger& zone) {
    for (engine::Ref<SimpleTrigger>& slot : _zones)
        if (slot.RawUnchecked() == &zone) slot.Reset();
}

void TriggerOccupancyModule::OnObjectFreed(engine::GameObject& object) {
    // Indexed: a zone's exit handlers may wake new zones (growing the list) or end others.
    for (std::size_t i = 0; i < _zones.size(); ++i) {
        SimpleTrigger* zone = _zones[i].Get();
        if (!zone) continue;
        // False still makes the zone drop the object's colliders, just without an exit.
        const bool report = zone->isActiveAndEnabled() && !(_unloading && zone->gameObject().scene() == _unloading);
        zone->ForgetFreed(object, report);
    }
}

}  // namespace game
