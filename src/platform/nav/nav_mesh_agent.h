#pragma once
// NavMeshAgent: moves its object along the baked navigation mesh, steered by the crowd.
//
// Agents advance in the navigation module's PhysicsStep (fixed steps, 50 per second): the crowd
// update, then each agent's transform is set to its crowd position and, with updateRotation,
// turned toward its horizontal velocity by at most angularSpeed degrees per second. Moving the
// transform from outside does not move the agent: use Warp. Field edits (speed, acceleration,
// stoppingDistance) reach the crowd at the next step. Radius and height come from the project
// settings.
//
// A path is computed within a step or two of SetDestination (pathPending until then). Arrival:
// see platform/nav/nav_world.h; after it velocity() is exactly zero, remainingDistance() is at
// most stoppingDistance and hasPath() stays true until the next SetDestination or ResetPath.

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/nav/nav_world.h"
#include "platform/reflect/reflector_fwd.h"

namespace engine {

class NavModule;

class NavMeshAgent final : public Component {
public:
    float speed = 3.5f;
    float angularSpeed = 120.0f;  // degrees per second
    float acceleration = 8.0f;
    float stoppingDistance = 0.0f;
    bool updateRotation = true;

    ~NavMeshAgent() override;
    void OnEnable() override;
    void OnDisable() override;

    // False when the agent is not on a mesh or nothing walkable is near the destination.
    bool SetDestination(const glm::vec3& destination);
    glm::vec3 destination() const;
    float remainingDistance() const;
    // remainingDistance() > distance, without finding the path's corners while the straight
    // line to the path's end is already clearly longer (every frame of a walk, for an arrival
    // check).
    bool RemainingDistanceExceeds(float distance) const;
    glm::vec3 velocity() const;
    bool pathPending() const;
    bool hasPath() const;
    bool isStopped() const;
    void SetIsStopped(bool stopped);
    void ResetPath();
    bool Warp(const glm::vec3& position);
    bool isOnNavMesh() const;

    static void Reflect(Reflector<NavMeshAgent>& r);

private:
    friend class NavModule;
    nav::AgentParams Params() const;
    NavModule* _module = nullptr;
    nav::AgentId _agent = nav::kNoAgent;
    nav::AgentParams _applied;
};

}  // namespace engine
