#pragma once
// NavModule: owns the navigation world (mesh, query, crowd) and runs the agents.
//
// PhysicsStep: bake a surface still waiting for its mesh, push edited agent fields to the
// crowd, advance the crowd by the fixed delta, write agent transforms. Installed after the
// physics module, colliders on agents reach the trigger check one step later than the move.
// OnSceneLoaded: bake the scene's surface before the first frame.
//
// Find it with Engine::Current().FindModule<NavModule>().

#include <vector>

#include "platform/core/engine.h"
#include "platform/nav/nav_world.h"

namespace engine {

class NavMeshAgent;
class NavMeshSurface;

class NavModule final : public EngineModule {
public:
    NavModule() = default;
    ~NavModule() override;

    void PhysicsStep(float fixedDelta) override;
    void OnSceneLoaded(Scene& scene) override;

    nav::NavWorld& world() { return _world; }
    // Bakes `surface` now (see NavMeshSurface for what goes in).
    bool Bake(NavMeshSurface& surface);

    void AddSurface(NavMeshSurface& s);
    void RemoveSurface(NavMeshSurface& s);
    void AddAgent(NavMeshAgent& a);
    void RemoveAgent(NavMeshAgent& a);

private:
    nav::BuildSettings Settings() const;
    void WarnOffMesh(const NavMeshAgent& a) const;
    nav::NavWorld _world;
    std::vector<NavMeshSurface*> _surfaces;
    std::vector<NavMeshAgent*> _agents;
    NavMeshSurface* _pending = nullptr;
    NavMeshSurface* _baked = nullptr;
};

}  // namespace engine
