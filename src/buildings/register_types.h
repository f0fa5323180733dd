/*
 * Declares the buildings' registration function; TypeRegistry is only forward-declared.
 */
#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {

void RegisterBuildingsTypes(engine::TypeRegistry& registry);

}  // namespace game
