#pragma once
// The game's pools, one per pooled object family: the money pool, and one per resource kind
// (foundation/resource_kinds.h), named after the kind and holding its piece class (the iron pool
// holds GoldObject).
//
// The pooled object classes belong to the economy; they are only declared here, so this header
// can be included anywhere, but taking from a pool or registering the pools needs the complete
// classes. RegisterObjectPoolTypes is therefore a template, instantiated by the registration code
// that sees them (the economy's).

#include <string>

#include "foundation/global_object_pool.h"
#include "foundation/resource_kinds.h"
#include "platform/reflect/reflector_fwd.h"

namespace game {

class MoneyObject;

class MoneyObjectPool final : public GlobalObjectPool<MoneyObject> {
public:
    static void Reflect(engine::Reflector<MoneyObjectPool>& r);
};

#define GAME_DEFINE_POOL(Kind, Piece)                                          \
    class Kind##ObjectPool final : public ExtendedGlobalObjectPool<Piece> {    \
    public:                                                                    \
        static void Reflect(engine::Reflector<Kind##ObjectPool>& r);           \
    };
GAME_RESOURCE_KINDS(GAME_DEFINE_POOL)
#undef GAME_DEFINE_POOL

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
#define GAME_REGISTER_POOL(Kind, Piece) RegisterGlobalPool<Kind##ObjectPool>(registry, #Kind "ObjectPool", #Piece);
    GAME_RESOURCE_KINDS(GAME_REGISTER_POOL)
#undef GAME_REGISTER_POOL
}

}  // namespace game
