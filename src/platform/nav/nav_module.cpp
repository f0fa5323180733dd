/*
 * Keeps the registered surfaces and agents in step with one navigation world. Adding a surface
 * marks it as pending, and the next scene load or physics step bakes it from the scene's
 * colliders. Each step then pushes changed agent settings into the crowd, advances it and copies
 * the results back to the transforms. The lists hold plain pointers, so components must unregister
 * before they are freed.
 */
#include "platform/nav/nav_module.h"

#include <algorithm>
#include <string>

#include "platform/math/rotation.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/base/log.h"

namespace engine {

// Components may outlive the module. Clearing their back pointers turns their later OnDisable and
// destructor calls into no-ops.
NavModule::~NavModule() {
    for (NavMeshAgent* a : _agents) {
        a->_module = nullptr;
        a->_agent = nav::kNoAgent;
    }
    for (NavMeshSurface* s : _surfaces) s->_module = nullptr;
}

nav::BuildSettings NavModule::Settings() const {
    nav::BuildSettings s;
    if (!Engine::HasCurrent()) return s;
    const ProjectSettings& p = Engine::Current().project();
    s.cellSize = p.navCellSize;
    s.cellHeight = p.navCellSize * 0.5f;
    s.agentRadius = p.navAgentRadius;
    s.agentHeight = p.navAgentHeight;
    s.maxSlope = p.navMaxSlope;
    s.stepHeight = p.navStepHeight;
    return s;
}

void NavModule::AddSurface(NavMeshSurface& s) {
    if (s._module) return;
    s._module = this;
    _surfaces.push_back(&s);
    // A surface added later replaces one still waiting, so only the latest gets baked.
    _pending = &s;
}

void NavModule::RemoveSurface(NavMeshSurface& s) {
    if (s._module != this) return;
    std::erase(_surfaces, &s);
    s._module = nullptr;
    if (_pending == &s) _pending = nullptr;
    // Taking away the baked surface drops the mesh. Agents stay registered with valid ids but are
    // off the mesh until another bake.
    if (_baked == &s) {
        _baked = nullptr;
        _world.SetMesh(nullptr);
    }
}

void NavModule::AddAgent(NavMeshAgent& a) {
    if (a._module) return;
    a._applied = a.Params();
    a._agent = _world.AddAgent(a.transform().position(), a._applied);
    a._module = this;
    _agents.push_back(&a);
    // Agents added before the first bake do not warn here; Bake checks them once a mesh exists.
    if (_world.HasMesh() && !_world.IsOnMesh(a._agent)) WarnOffMesh(a);
}

void NavModule::WarnOffMesh(const NavMeshAgent& a) const {
    Log::Warning("NavMeshAgent: not placed on the navigation mesh (too far from it, or the crowd is full)", &a);
}

void NavModule::RemoveAgent(NavMeshAgent& a) {
    if (a._module != this) return;
    _world.RemoveAgent(a._agent);
    std::erase(_agents, &a);
    a._module = nullptr;
    a._agent = nav::kNoAgent;
}

bool NavModule::Bake(NavMeshSurface& surface) {
    // Cleared before the work starts, so a failed bake is not repeated at every physics step.
    if (_pending == &surface) _pending = nullptr;
    nav::TriangleSoup soup;
    for (Collider* c : Engine::Current().FindObjectsOfType<Collider>(false)) {
        if (c->isTrigger() || dynamic_cast<CharacterController*>(c)) continue;
        const GameObject& go = c->gameObject();
        if (!surface.layerMask.Contains(go.layer()) || go.GetComponentInParent<NavMeshAgent>()) continue;
        if (surface.childrenOnly && !c->transform().IsChildOf(surface.transform())) continue;
        glm::vec3 pos;
        glm::quat rot;
        physics::ShapeDesc d = c->WorldShape(pos, rot);
        glm::vec3 half = d.halfExtents;
        if (d.type == physics::ShapeType::Sphere) half = glm::vec3(d.radius);
        if (d.type == physics::ShapeType::Capsule) {
            // The half height is at least the radius. Radius 0.5 and height 2 on axis 1 give (0.5,
            // 1, 0.5); with height 0.6 the box stays at 0.5 on all axes.
            half = glm::vec3(d.radius);
            half[d.axis] = std::max(d.radius, d.height * 0.5f);
        }
        soup.AddBox(pos, half, rot, go.GetComponentInParent<NavMeshObstacle>() == nullptr);
    }
    std::string error;
    nav::NavMeshPtr mesh = nav::BuildNavMesh(soup, Settings(), &error);
    // Returning here leaves the previous mesh and its agents untouched.
    if (!mesh) {
        Log::Error("NavMeshSurface: bake failed: " + error, &surface);
        return false;
    }
    // Agents are placed afresh where their objects stand now.
    for (NavMeshAgent* a : _agents) _world.RemoveAgent(a->_agent);
    // The agents were removed first, so SetMesh has none to carry over. Adding them again starts
    // from empty state: destinations and stopped flags are lost, and the ids may change.
    _world.SetMesh(std::move(mesh));
    for (NavMeshAgent* a : _agents) {
        a->_agent = _world.AddAgent(a->transform().position(), a->_applied);
        if (!_world.IsOnMesh(a->_agent)) WarnOffMesh(*a);
    }
    _baked = &surface;
    return true;
}

void NavModule::OnSceneLoaded(Scene&) {
    if (_pending) Bake(*_pending);
}

void NavModule::PhysicsStep(float fixedDelta) {
    if (_pending) Bake(*_pending);
    if (!_world.HasMesh()) return;
    for (NavMeshAgent* a : _agents) {
        nav::AgentParams p = a->Params();
        // Unlike SetDestination, this also compares radius and height, so changed project settings
        // reach the agents.
        if (!(p.speed == a->_applied.speed && p.acceleration == a->_applied.acceleration &&
              p.stoppingDistance == a->_applied.stoppingDistance && p.radius == a->_applied.radius &&
              p.height == a->_applied.height)) {
            _world.SetParams(a->_agent, p);
            a->_applied = p;
        }
    }
    _world.Update(fixedDelta);
    for (NavMeshAgent* a : _agents) {
        if (!_world.IsOnMesh(a->_agent)) continue;
        Transform& t = a->transform();
        glm::vec3 p = _world.Position(a->_agent);
        // Skips the write when the agent has not moved.
        if (p != t.position()) t.SetPosition(p);
        if (!a->updateRotation) continue;
        glm::vec3 v = _world.Velocity(a->_agent);
        // Only the horizontal part counts, so agents stay upright on slopes. Below about 0.001
        // units per second the direction means little and the rotation is kept.
        v.y = 0;
        if (glm::dot(v, v) <= 1e-6f) continue;
        // At 120 degrees per second and a step of 0.02 s, this turns at most 2.4 degrees.
        t.SetRotation(math::RotateTowards(t.rotation(), math::LookRotation(v), a->angularSpeed * fixedDelta));
    }
}

}  // namespace engine
