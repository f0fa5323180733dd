#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {

// Choppables, the targeter and the tools.
void RegisterHarvestingTypes(engine::TypeRegistry& registry);

}  // namespace game
