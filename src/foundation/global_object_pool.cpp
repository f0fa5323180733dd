/*
 * Holds the pools' error lines outside the header templates, which therefore need no logger
 * include.
 */
#include "foundation/global_object_pool.h"

#include "foundation/orvik_logger.h"
#include "platform/reflect/reflector.h"

namespace game::detail {

// [[maybe_unused]]: the log calls vanish in builds without LOGGING_ENABLED.
void ErrorNoPool([[maybe_unused]] const engine::Object& object) {
    ORVIK_ERROR(&object, "Pooled object [", object.Name(), "] has no pool to return to!");
}

void ErrorNoTemplate([[maybe_unused]] const engine::Object& pool) {
    ORVIK_ERROR(&pool, "Object pool [", pool.Name(), "] has no [_pooledObject] to copy!");
}

void ErrorNoPoolInstance(std::type_index pooledType) {
    // A type that is not registered has no info, so the line falls back to the type_index name,
    // which is implementation-defined and may be mangled.
    [[maybe_unused]] const engine::TypeInfo* info = engine::FindType(pooledType);
    ORVIK_ERROR("No object pool for [", info ? info->name.c_str() : pooledType.name(), "] exists!");
}

}  // namespace game::detail
