#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {

// Character movers, movement input and follow providers, character animation and steps.
void RegisterCharacterTypes(engine::TypeRegistry& registry);

}  // namespace game
