#include "foundation/object_pools.h"

#include "platform/reflect/reflector.h"

namespace game {

void MoneyObjectPool::Reflect(engine::Reflector<MoneyObjectPool>& r) { r.Base<GlobalObjectPool<MoneyObject>>(); }

void WoodObjectPool::Reflect(engine::Reflector<WoodObjectPool>& r) { r.Base<ExtendedGlobalObjectPool<WoodObject>>(); }

void IronObjectPool::Reflect(engine::Reflector<IronObjectPool>& r) { r.Base<ExtendedGlobalObjectPool<GoldObject>>(); }

void OilObjectPool::Reflect(engine::Reflector<OilObjectPool>& r) { r.Base<ExtendedGlobalObjectPool<DiamondObject>>(); }

void CrystalObjectPool::Reflect(engine::Reflector<CrystalObjectPool>& r) {
    r.Base<ExtendedGlobalObjectPool<EmeraldObject>>();
}

void CoinObjectPool::Reflect(engine::Reflector<CoinObjectPool>& r) { r.Base<ExtendedGlobalObjectPool<CoinObject>>(); }

}  // namespace game
