#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {

// Trigger zones, the progress pad and the zone feedback components.
void RegisterTriggersTypes(engine::TypeRegistry& registry);

}  // namespace game
