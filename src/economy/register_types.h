#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {

// Resources, the wallet and prices.
void RegisterEconomyTypes(engine::TypeRegistry& registry);

}  // namespace game
