#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {

// Every game type, folder by folder.
void RegisterGameTypes(engine::TypeRegistry& registry);
void RegisterFoundationTypes(engine::TypeRegistry& registry);

}  // namespace game
