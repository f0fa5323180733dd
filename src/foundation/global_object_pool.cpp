#include "foundation/global_object_pool.h"

#include "foundation/orvik_logger.h"

namespace game::detail {

void ErrorNoPool(const engine::Object& object) {
    ORVIK_ERROR(&object, "Pooled object [", object.Name(), "] has no pool to return to!");
}

void ErrorNoTemplate(const engine::Object& pool) {
    ORVIK_ERROR(&pool, "Object pool [", pool.Name(), "] has no [_pooledObject] to copy!");
}

void ErrorNoPoolInstance(std::type_index pooledType) {
    const engine::TypeInfo* info =
        engine::Engine::HasCurrent() ? engine::Engine::Current().types().Find(pooledType) : nullptr;
    ORVIK_ERROR("No object pool for [", info ? info->name.c_str() : pooledType.name(), "] exists!");
}

}  // namespace game::detail
