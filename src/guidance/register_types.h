/*
 * Declares the call that adds the guidance types to a registry.
 */
#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {

void RegisterGuidanceTypes(engine::TypeRegistry& registry);

}  // namespace game
