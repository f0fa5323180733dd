#pragma once
// NavWorld: the baked navigation mesh, its query object and a DetourCrowd of agents, with the
// bookkeeping agents need on top of the crowd: the requested destination, arrival within a
// stopping distance, stopping and resuming, and the remaining path length.
//
// Agents are stable records; a record is placed in the crowd while a mesh exists and its
// position is on (or near) it. Replacing the mesh re-places every record at its last position.
//
// Arrival: once the remaining path length is at most the stopping distance (or 1 cm when that
// is 0, the agent then being put exactly on the end point) the crowd target is dropped and the
// velocity zeroed in the same update; the path stays (hasPath) until a new destination or
// ResetPath. Crowd steering alone would only creep toward the end point.

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/nav/nav_mesh_builder.h"

class dtCrowd;
class dtNavMeshQuery;
struct dtCrowdAgent;

namespace engine::nav {

using AgentId = int;
inline constexpr AgentId kNoAgent = -1;

struct AgentParams {
    float radius = 0.5f;
    float height = 2.0f;
    float speed = 3.5f;
    float acceleration = 8.0f;
    float stoppingDistance = 0.0f;
};

class NavWorld {
public:
    NavWorld();
    ~NavWorld();
    NavWorld(const NavWorld&) = delete;
    NavWorld& operator=(const NavWorld&) = delete;

    // Takes the mesh (null clears it) and re-places every agent.
    void SetMesh(NavMeshPtr mesh);
    bool HasMesh() const { return _mesh != nullptr; }

    AgentId AddAgent(const glm::vec3& position, const AgentParams& params);
    void RemoveAgent(AgentId id);
    // True while the agent stands on the mesh (it moves only then).
    bool IsOnMesh(AgentId id) const;
    void SetParams(AgentId id, const AgentParams& params);

    // Nearest mesh point within a few metres of `point`; false when there is none.
    bool SamplePosition(const glm::vec3& point, glm::vec3& onMesh, float maxDistance = 2.0f) const;

    // False when the agent is off the mesh or no mesh point is near the destination.
    bool SetDestination(AgentId id, const glm::vec3& destination);
    void ResetPath(AgentId id);
    void SetStopped(AgentId id, bool stopped);
    bool IsStopped(AgentId id) const { return _agents[id].stopped; }
    // Moves the agent to the mesh point nearest `position`, dropping its path.
    bool Warp(AgentId id, const glm::vec3& position);

    // Advances the crowd by dt and applies arrivals. An agent steers around the others (the
    // crowd's obstacle avoidance) only while one was near at the previous update; alone it
    // walks its corridor as planned. Allocates nothing.
    void Update(float dt);

    glm::vec3 Position(AgentId id) const { return _agents[id].position; }
    glm::vec3 Velocity(AgentId id) const;
    glm::vec3 Destination(AgentId id) const { return _agents[id].destination; }
    bool PathPending(AgentId id) const;
    bool HasPath(AgentId id) const;
    // Length of the path still to walk; 0 without a destination; the straight-line distance to
    // the destination while the path is being computed.
    float RemainingDistance(AgentId id) const;
    // RemainingDistance(id) > distance, answered from the straight lines to the path's end (which
    // the path is no shorter than) and to the destination while both are clearly longer.
    bool RemainingDistanceExceeds(AgentId id, float distance) const;

private:
    struct Agent {
        bool used = false;
        int crowdIndex = -1;
        AgentParams params;
        glm::vec3 position{0.0f};
        glm::vec3 destination{0.0f};
        std::uint64_t destinationRef = 0;  // the mesh polygon under destination, 0 when unknown
        bool hasDestination = false;
        bool pathReady = false;
        bool arrived = false;
        bool stopped = false;
    };
    void Place(Agent& a);
    void Unplace(Agent& a);
    void RequestMove(Agent& a);
    void Halt(Agent& a);
    const dtCrowdAgent* CrowdAgent(const Agent& a) const;

    NavMeshPtr _mesh;
    std::unique_ptr<dtNavMeshQuery, void (*)(dtNavMeshQuery*)> _query;
    std::unique_ptr<dtCrowd, void (*)(dtCrowd*)> _crowd;
    std::vector<Agent> _agents;
    std::vector<AgentId> _free;
    static constexpr int kMaxCorners = 128;
    mutable float _cornerVerts[kMaxCorners * 3];
    mutable unsigned char _cornerFlags[kMaxCorners];
};

}  // namespace engine::nav
