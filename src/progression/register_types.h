/*
 * Declares the one call that registers the progression types.
 */
#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {

void RegisterProgressionTypes(engine::TypeRegistry& registry);

}  // namespace game
