#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {

// Pooled effects, shared and one-off transform animations, audio and haptics.
void RegisterFeedbackTypes(engine::TypeRegistry& registry);

}  // namespace game
