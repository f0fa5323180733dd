#include "foundation/global_object_pool.h"

#include "foundation/orvik_logger.h"

namespace game::detail {

void ErrorNoPool(const engine::Object& object) {
    ORVIK_ERROR(&object, "Pooled object [", object.Name(), "] has no pool to return to!");
}

void ErrorNoTemplate(const engine::Object& pool) {
    ORVIK_ERROR(&pool, "Object pool [", pool.Name(), "] has no [_pooledObject] to copy!");
}

void ErrorNoPoolInstance(const char* typeName) { ORVIK_ERROR("No object pool for [", typeName, "] exists!"); }

}  // namespace game::detail
