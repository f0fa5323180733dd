/*
 * Registers the navigation components with the type registry, pairing each class with the name
 * string passed along with it.
 */
#include "platform/nav/register_types.h"

#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/reflect/reflector.h"

namespace engine {

void RegisterNavTypes(TypeRegistry& registry) {
    registry.Component<NavMeshSurface>("NavMeshSurface");
    registry.Component<NavMeshObstacle>("NavMeshObstacle");
    registry.Component<NavMeshAgent>("NavMeshAgent");
}

}  // namespace engine
