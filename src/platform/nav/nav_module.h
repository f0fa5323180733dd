#pragma once
// NavModule: owns the navigation world (mesh, query, crowd) and runs the agents.
//
// PhysicsStep: bake a surface still waiting for its mesh, push edited agent fields to the
// crowd, advance the crowd by the fixed delta, write agent transforms. Add it before the
// physics module so trigger checks of the same step see where the agents went.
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
    nav::NavWorld _world;
    std::vector<NavMeshSurface*> _surfaces;
    std::vector<NavMeshAgent*> _agents;
    NavMeshSurface* _pending = nullptr;
    NavMeshSurface* _baked = nullptr;
};

}  // namespace engine
