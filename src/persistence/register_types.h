#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {

// The save store, the databases, the settings and the ordered scene loader.
void RegisterPersistenceTypes(engine::TypeRegistry& registry);

}  // namespace game
