#pragma once

namespace engine {
class TypeRegistry;
// The KeyCode enum, so content can name keys ("Space", "W").
void RegisterInputTypes(TypeRegistry& registry);
}  // namespace engine
