/*
 * Ties a surface component to the navigation module. Enabling registers it, which also queues it
 * for baking, and disabling or destroying it unregisters it. A manual bake works only while it is
 * registered.
 */
#include "platform/nav/nav_mesh_surface.h"

#include "platform/core/engine.h"
#include "platform/nav/nav_module.h"
#include "platform/reflect/reflector.h"
#include "platform/base/log.h"

namespace engine {

NavMeshSurface::~NavMeshSurface() {
    if (_module) _module->RemoveSurface(*this);
}

void NavMeshSurface::OnEnable() {
    if (NavModule* m = Engine::HasCurrent() ? Engine::Current().FindModule<NavModule>() : nullptr) m->AddSurface(*this);
}

void NavMeshSurface::OnDisable() {
    if (_module) _module->RemoveSurface(*this);
}

bool NavMeshSurface::BuildNavMesh() {
    if (!_module) {
        Log::Error("NavMeshSurface.BuildNavMesh: no navigation module (or the surface is not enabled)", this);
        return false;
    }
    return _module->Bake(*this);
}

void NavMeshSurface::Reflect(Reflector<NavMeshSurface>& r) {
    r.Field("layerMask", &NavMeshSurface::layerMask).Field("childrenOnly", &NavMeshSurface::childrenOnly);
}

// There are no fields to register; Bake only tests whether the component is present.
void NavMeshObstacle::Reflect(Reflector<NavMeshObstacle>&) {}

}  // namespace engine
