/*
 * Declares the foundation folder's registration entry point; the forward declaration of
 * TypeRegistry spares includers the reflection header.
 */
#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {

void RegisterFoundationTypes(engine::TypeRegistry& registry);

}  // namespace game
