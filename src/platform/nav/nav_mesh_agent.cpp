/*
 * Connects the component to the crowd simulation by forwarding calls to the world owned by
 * NavModule, using the agent id kept in _agent. OnEnable registers the object with the module, and
 * both OnDisable and the destructor take it out again. A null _module means unattached: commands
 * then do nothing or return false, and queries give a resting answer. The public fields reach the
 * crowd through Params(), and _applied holds the values SetDestination last compared against.
 */
#include "platform/nav/nav_mesh_agent.h"

#include "platform/core/engine.h"
#include "platform/nav/nav_module.h"
#include "platform/reflect/reflector.h"

namespace engine {

// Without a current engine, radius and height keep the defaults of AgentParams; the other three
// values come from this component's fields.
nav::AgentParams NavMeshAgent::Params() const {
    nav::AgentParams p;
    if (Engine::HasCurrent()) {
        p.radius = Engine::Current().project().navAgentRadius;
        p.height = Engine::Current().project().navAgentHeight;
    }
    p.speed = speed;
    p.acceleration = acceleration;
    p.stoppingDistance = stoppingDistance;
    return p;
}

NavMeshAgent::~NavMeshAgent() {
    // Freed without OnDisable (a tree torn down without callbacks): leave no dangling agent.
    if (_module) _module->RemoveAgent(*this);
}

void NavMeshAgent::OnEnable() {
    if (NavModule* m = Engine::HasCurrent() ? Engine::Current().FindModule<NavModule>() : nullptr) m->AddAgent(*this);
}

void NavMeshAgent::OnDisable() {
    if (_module) _module->RemoveAgent(*this);
}

bool NavMeshAgent::SetDestination(const glm::vec3& destination) {
    if (!_module) return false;
    // Fields edited this frame apply to the new leg at once.
    nav::AgentParams p = Params();
    // Radius and height are not compared, so a change in those alone sends nothing here. The
    // negated equality also counts a NaN field as changed.
    if (!(p.speed == _applied.speed && p.acceleration == _applied.acceleration &&
          p.stoppingDistance == _applied.stoppingDistance)) {
        _module->world().SetParams(_agent, p);
        _applied = p;
    }
    return _module->world().SetDestination(_agent, destination);
}

glm::vec3 NavMeshAgent::destination() const {
    return _module ? _module->world().Destination(_agent) : transform().position();
}
float NavMeshAgent::remainingDistance() const { return _module ? _module->world().RemainingDistance(_agent) : 0.0f; }
bool NavMeshAgent::RemainingDistanceExceeds(float distance) const {
    // Unattached, the remaining distance counts as 0, so the answer is true only for a negative
    // distance.
    return _module ? _module->world().RemainingDistanceExceeds(_agent, distance) : 0.0f > distance;
}
glm::vec3 NavMeshAgent::velocity() const { return _module ? _module->world().Velocity(_agent) : glm::vec3(0.0f); }
bool NavMeshAgent::pathPending() const { return _module && _module->world().PathPending(_agent); }
bool NavMeshAgent::hasPath() const { return _module && _module->world().HasPath(_agent); }
bool NavMeshAgent::isStopped() const { return _module && _module->world().IsStopped(_agent); }
void NavMeshAgent::SetIsStopped(bool stopped) {
    if (_module) _module->world().SetStopped(_agent, stopped);
}
void NavMeshAgent::ResetPath() {
    if (_module) _module->world().ResetPath(_agent);
}
bool NavMeshAgent::isOnNavMesh() const { return _module && _module->world().IsOnMesh(_agent); }

bool NavMeshAgent::Warp(const glm::vec3& position) {
    if (!_module) return false;
    if (!_module->world().Warp(_agent, position)) return false;
    // Takes the position the world reports after the warp, not the argument, so transform and
    // agent agree. A refused warp leaves the transform untouched.
    transform().SetPosition(_module->world().Position(_agent));
    return true;
}

void NavMeshAgent::Reflect(Reflector<NavMeshAgent>& r) {
    r.Field("speed", &NavMeshAgent::speed)
        .Field("angularSpeed", &NavMeshAgent::angularSpeed)
        .Field("acceleration", &NavMeshAgent::acceleration)
        .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .Field("updateRotation", &NavMeshAgent::updateRotation);
}

}  // namespace engine
