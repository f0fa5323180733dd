#pragma once
// The game's pools, one per pooled object family. Each pool is named after its resource family
// and holds the object class of that family (the iron pool holds GoldObject).
//
// The pooled object classes belong to the economy; they are only declared here, so this header
// can be included anywhere, but taking from a pool or registering the pools needs the complete
// classes. RegisterObjectPoolTypes is therefore a template, instantiated by the registration code
// that sees them (the economy's).

#include <string>

#include "foundation/global_object_pool.h"
#include "platform/reflect/reflector_fwd.h"

namespace game {

class MoneyObject;
class WoodObject;
class GoldObject;
class DiamondObject;
class EmeraldObject;
class CoinObject;

class MoneyObjectPool final : public GlobalObjectPool<MoneyObject> {
public:
    static void Reflect(engine::Reflector<MoneyObjectPool>& r);
};
class WoodObjectPool final : public ExtendedGlobalObjectPool<WoodObject> {
public:
    static void Reflect(engine::Reflector<WoodObjectPool>& r);
};
class IronObjectPool final : public ExtendedGlobalObjectPool<GoldObject> {
public:
    static void Reflect(engine::Reflector<IronObjectPool>& r);
};
class OilObjectPool final : public ExtendedGlobalObjectPool<DiamondObject> {
public:
    static void Reflect(engine::Reflector<OilObjectPool>& r);
};
class CrystalObjectPool final : public ExtendedGlobalObjectPool<EmeraldObject> {
public:
    static void Reflect(engine::Reflector<CrystalObjectPool>& r);
};
class CoinObjectPool final : public ExtendedGlobalObjectPool<CoinObject> {
public:
    static void Reflect(engine::Reflector<CoinObjectPool>& r);
};

// Registers a pool with its generic bases ("GlobalObjectPool<WoodObject>", ...), which carry
// the editor-set fields.
template <class Pool, class Registry>
void RegisterGlobalPool(Registry& registry, const std::string& name, const std::string& objectName) {
    using Object = typename Pool::PooledType;
    registry.template Component<GlobalObjectPool<Object>>("GlobalObjectPool<" + objectName + ">");
    if constexpr (std::is_base_of_v<ExtendedGlobalObjectPool<Object>, Pool>)
        registry.template Component<ExtendedGlobalObjectPool<Object>>("ExtendedGlobalObjectPool<" + objectName + ">");
    registry.template Component<Pool>(name);
}

template <class Registry>
void RegisterObjectPoolTypes(Registry& registry) {
    RegisterGlobalPool<MoneyObjectPool>(registry, "MoneyObjectPool", "MoneyObject");
    RegisterGlobalPool<WoodObjectPool>(registry, "WoodObjectPool", "WoodObject");
    RegisterGlobalPool<IronObjectPool>(registry, "IronObjectPool", "GoldObject");
    RegisterGlobalPool<OilObjectPool>(registry, "OilObjectPool", "DiamondObject");
    RegisterGlobalPool<CrystalObjectPool>(registry, "CrystalObjectPool", "EmeraldObject");
    RegisterGlobalPool<CoinObjectPool>(registry, "CoinObjectPool", "CoinObject");
}

}  // namespace game
