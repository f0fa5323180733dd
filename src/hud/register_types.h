#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {

// The HUD displays, the settings toggles and the debug overlay.
void RegisterHudTypes(engine::TypeRegistry& registry);

}  // namespace game
