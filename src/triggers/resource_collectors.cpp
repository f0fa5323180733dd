/*
 * Expands the GAME_RESOURCE_KINDS list into the registration and reflection of each kind's
 * collector, so a new kind in the list gets both. Money is written out by hand beside each
 * expansion.
 */
#include "triggers/resource_collectors.h"

#include "foundation/resource_kinds.h"
#include "platform/reflect/reflector.h"

namespace game {

void RegisterResourceCollectorTypes(engine::TypeRegistry& registry) {
#define GAME_REGISTER_COLLECTOR_BASE(Kind, Piece) \
    registry.Component<ResourceCollectorBase<Piece>>("ResourceCollectorBase<" #Piece ">");
    GAME_RESOURCE_KINDS(GAME_REGISTER_COLLECTOR_BASE)
#undef GAME_REGISTER_COLLECTOR_BASE
    registry.Component<ResourceCollectorBase<MoneyObject>>("ResourceCollectorBase<MoneyObject>");
// For the kind Wood this registers the class WoodCollector under the string "WoodCollector",
// joined from two adjacent literals.
#define GAME_REGISTER_COLLECTOR(Kind, Piece) registry.Component<Kind##Collector>(#Kind "Collector");
    GAME_RESOURCE_KINDS(GAME_REGISTER_COLLECTOR)
#undef GAME_REGISTER_COLLECTOR
    registry.Component<MoneyCollector>("MoneyCollector");
}

// The concrete collectors add no fields, so reflecting the base is enough.
#define GAME_REFLECT_COLLECTOR(Kind, Piece) \
    void Kind##Collector::Reflect(engine::Reflector<Kind##Collector>& r) { r.Base<ResourceCollectorBase<Piece>>(); }
GAME_RESOURCE_KINDS(GAME_REFLECT_COLLECTOR)
#undef GAME_REFLECT_COLLECTOR

void MoneyCollector::Reflect(engine::Reflector<MoneyCollector>& r) { r.Base<ResourceCollectorBase<MoneyObject>>(); }

}  // namespace game
