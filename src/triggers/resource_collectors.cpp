/*
 * Registers the ResourceCollectorBase instantiations and the final collector classes built on
 * them.
 */
#include "triggers/resource_collectors.h"

namespace game {

void RegisterResourceCollectorTypes(engine::TypeRegistry& registry) {
    // Each piece type makes a separate class out of the template, so each needs an entry of its
    // own.
    registry.Component<ResourceCollectorBase<WoodObject>>("ResourceCollectorBase<WoodObject>");
    registry.Component<ResourceCollectorBase<GoldObject>>("ResourceCollectorBase<GoldObject>");
    registry.Component<ResourceCollectorBase<DiamondObject>>("ResourceCollectorBase<DiamondObject>");
    registry.Component<ResourceCollectorBase<EmeraldObject>>("ResourceCollectorBase<EmeraldObject>");
    registry.Component<ResourceCollectorBase<CoinObject>>("ResourceCollectorBase<CoinObject>");
    registry.Component<ResourceCollectorBase<MoneyObject>>("ResourceCollectorBase<MoneyObject>");
    registry.Component<WoodCollector>("WoodCollector");
    // Class names and piece types differ here: IronCollector takes GoldObject, OilCollector
    // DiamondObject and CrystalCollector EmeraldObject.
    registry.Component<IronCollector>("IronCollector");
    registry.Component<OilCollector>("OilCollector");
    registry.Component<CrystalCollector>("CrystalCollector");
    registry.Component<CoinCollector>("CoinCollector");
    registry.Component<MoneyCollector>("MoneyCollector");
}

}  // namespace game
