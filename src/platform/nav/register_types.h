#pragma once

namespace engine {
class TypeRegistry;
// NavMeshSurface, NavMeshObstacle and NavMeshAgent.
void RegisterNavTypes(TypeRegistry& registry);
}  // namespace engine
