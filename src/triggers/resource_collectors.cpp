#include "triggers/resource_collectors.h"

#include "platform/reflect/reflector.h"

namespace game {

void RegisterResourceCollectorTypes(engine::TypeRegistry& registry) {
    registry.Component<ResourceCollectorBase<WoodObject>>("ResourceCollectorBase<WoodObject>");
    registry.Component<ResourceCollectorBase<GoldObject>>("ResourceCollectorBase<GoldObject>");
    registry.Component<ResourceCollectorBase<DiamondObject>>("ResourceCollectorBase<DiamondObject>");
    registry.Component<ResourceCollectorBase<EmeraldObject>>("ResourceCollectorBase<EmeraldObject>");
    registry.Component<ResourceCollectorBase<CoinObject>>("ResourceCollectorBase<CoinObject>");
    registry.Component<ResourceCollectorBase<MoneyObject>>("ResourceCollectorBase<MoneyObject>");
    registry.Component<WoodCollector>("WoodCollector");
    registry.Component<IronCollector>("IronCollector");
    registry.Component<OilCollector>("OilCollector");
    registry.Component<CrystalCollector>("CrystalCollector");
    registry.Component<CoinCollector>("CoinCollector");
    registry.Component<MoneyCollector>("MoneyCollector");
}

void WoodCollector::Reflect(engine::Reflector<WoodCollector>& r) { r.Base<ResourceCollectorBase<WoodObject>>(); }

void IronCollector::Reflect(engine::Reflector<IronCollector>& r) { r.Base<ResourceCollectorBase<GoldObject>>(); }

void OilCollector::Reflect(engine::Reflector<OilCollector>& r) { r.Base<ResourceCollectorBase<DiamondObject>>(); }

void CrystalCollector::Reflect(engine::Reflector<CrystalCollector>& r) {
    r.Base<ResourceCollectorBase<EmeraldObject>>();
}

void CoinCollector::Reflect(engine::Reflector<CoinCollector>& r) { r.Base<ResourceCollectorBase<CoinObject>>(); }

void MoneyCollector::Reflect(engine::Reflector<MoneyCollector>& r) { r.Base<ResourceCollectorBase<MoneyObject>>(); }

}  // namespace game
