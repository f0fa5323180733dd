/*
 * Defines reflection for the concrete pools, which register only their generic base.
 */
#include "foundation/object_pools.h"

#include "platform/reflect/reflector.h"

namespace game {

void MoneyObjectPool::Reflect(engine::Reflector<MoneyObjectPool>& r) { r.Base<GlobalObjectPool<MoneyObject>>(); }

// Expands over the same kind list that declares the classes, so each has its definition.
#define GAME_REFLECT_POOL(Kind, Piece) \
    void Kind##ObjectPool::Reflect(engine::Reflector<Kind##ObjectPool>& r) { r.Base<ExtendedGlobalObjectPool<Piece>>(); }
GAME_RESOURCE_KINDS(GAME_REFLECT_POOL)
#undef GAME_REFLECT_POOL

}  // namespace game
