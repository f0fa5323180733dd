#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {

// The analytics loggers and the event invokers.
void RegisterAnalyticsTypes(engine::TypeRegistry& registry);

}  // namespace game
