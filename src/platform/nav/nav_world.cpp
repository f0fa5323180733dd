#include "platform/nav/nav_world.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

namespace engine::nav {

namespace {

constexpr int kMaxCrowdAgents = 256;
constexpr float kCrowdMaxRadius = 2.0f;
constexpr float kArriveEpsilon = 0.01f;
constexpr unsigned char kSteeringFlags =
    DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;

glm::vec3 V(const float* p) { return glm::vec3(p[0], p[1], p[2]); }

dtCrowdAgentParams CrowdParams(const AgentParams& p) {
    dtCrowdAgentParams c;
    std::memset(&c, 0, sizeof(c));
    c.radius = std::min(p.radius, kCrowdMaxRadius);
    c.height = p.height;
    c.maxAcceleration = p.acceleration;
    c.maxSpeed = p.speed;
    c.collisionQueryRange = c.radius * 12.0f;
    c.pathOptimizationRange = c.radius * 30.0f;
    c.separationWeight = 2.0f;
    c.updateFlags = kSteeringFlags;
    c.obstacleAvoidanceType = 0;
    c.queryFilterType = 0;
    return c;
}

}  // namespace

NavWorld::NavWorld() : _query(nullptr, dtFreeNavMeshQuery), _crowd(nullptr, dtFreeCrowd) {}

NavWorld::~NavWorld() {
    _crowd.reset();  // before the mesh it points into
    _query.reset();
}

void NavWorld::SetMesh(NavMeshPtr mesh) {
    for (Agent& a : _agents) {
        if (a.used) a.crowdIndex = -1;
        a.destinationRef = 0;  // polygons of the old mesh
    }
    _crowd.reset();
    _query.reset();
    _mesh = std::move(mesh);
    if (!_mesh) return;
    _query.reset(dtAllocNavMeshQuery());
    _crowd.reset(dtAllocCrowd());
    if (dtStatusFailed(_query->init(_mesh.get(), 2048)) || !_crowd->init(kMaxCrowdAgents, kCrowdMaxRadius, _mesh.get())) {
        _crowd.reset();
        _query.reset();
        _mesh.reset();
        return;
    }
    for (Agent& a : _agents) {
        if (!a.used) continue;
        Place(a);
        if (a.hasDestination) {
            a.pathReady = false;
            a.arrived = false;
            if (a.crowdIndex >= 0 && !a.stopped) RequestMove(a);
        }
    }
}

// Expects an agent that is not in the crowd. If no mesh is near, or the crowd is full, crowdIndex
// ends up as -1. The search reaches the agent's height, but at least 1 unit, in each direction.
void NavWorld::Place(Agent& a) {
    if (!_crowd) return;
    glm::vec3 on;
    if (!SamplePosition(a.position, on, std::max(a.params.height, 1.0f))) return;
    a.position = on;
    dtCrowdAgentParams p = CrowdParams(a.params);
    a.crowdIndex = _crowd->addAgent(&on.x, &p);
}

void NavWorld::Unplace(Agent& a) {
    if (_crowd && a.crowdIndex >= 0) _crowd->removeAgent(a.crowdIndex);
    a.crowdIndex = -1;
}

AgentId NavWorld::AddAgent(const glm::vec3& position, const AgentParams& params) {
    AgentId id;
    // The id freed last is reused first: after removing 2 and then 5, the next agent gets 5.
    if (!_free.empty()) {
        id = _free.back();
        _free.pop_back();
    } else {
        id = static_cast<AgentId>(_agents.size());
        _agents.emplace_back();
    }
    Agent& a = _agents[id];
    a = Agent{};
    a.used = true;
    a.params = params;
    a.position = position;
    Place(a);
    return id;
}

void NavWorld::RemoveAgent(AgentId id) {
    Agent& a = _agents[id];
    Unplace(a);
    a = Agent{};
    // An id must be removed only once, or it would be in the free list twice and two agents would
    // share a slot.
    _free.push_back(id);
}

bool NavWorld::IsOnMesh(AgentId id) const { return _agents[id].crowdIndex >= 0; }

void NavWorld::SetParams(AgentId id, const AgentParams& params) {
    Agent& a = _agents[id];
    // Stored even when the agent is off the mesh, so that a later Place uses the new values.
    a.params = params;
    if (a.crowdIndex < 0) return;
    dtCrowdAgentParams p = CrowdParams(params);
    _crowd->updateAgentParameters(a.crowdIndex, &p);
}

bool NavWorld::SamplePosition(const glm::vec3& point, glm::vec3& onMesh, float maxDistance) const {
    if (!_query) return false;
    const float ext[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    // The search can succeed and still find nothing, which shows as a zero reference, so both are
    // checked.
    if (dtStatusFailed(_query->findNearestPoly(&point.x, ext, _crowd->getFilter(0), &ref, nearest)) || !ref)
        return false;
    onMesh = V(nearest);
    return true;
}

const dtCrowdAgent* NavWorld::CrowdAgent(const Agent& a) const {
    // The cast is needed because Detour's getAgent is not const; the result is handed out as
    // const.
    return a.crowdIndex >= 0 ? const_cast<dtCrowd&>(*_crowd).getAgent(a.crowdIndex) : nullptr;
}

void NavWorld::RequestMove(Agent& a) {
    if (a.destinationRef) {
        _crowd->requestMoveTarget(a.crowdIndex, static_cast<dtPolyRef>(a.destinationRef), &a.destination.x);
        return;
    }
    const float ext[3] = {2.0f, 4.0f, 2.0f};
    dtPolyRef ref = 0;
    float nearest[3];
    _query->findNearestPoly(&a.destination.x, ext, _crowd->getFilter(0), &ref, nearest);
    if (ref) _crowd->requestMoveTarget(a.crowdIndex, ref, nearest);
}

void NavWorld::Halt(Agent& a) {
    if (a.crowdIndex < 0) return;
    _crowd->resetMoveTarget(a.crowdIndex);
    dtCrowdAgent* ag = _crowd->getEditableAgent(a.crowdIndex);
    // Dropping the target alone would let the agent coast to rest. Zeroing the velocities stops it
    // at once, and Velocity() then reads exactly zero.
    std::fill(std::begin(ag->vel), std::end(ag->vel), 0.0f);
    std::fill(std::begin(ag->nvel), std::end(ag->nvel), 0.0f);
    std::fill(std::begin(ag->dvel), std::end(ag->dvel), 0.0f);
}

bool NavWorld::SetDestination(AgentId id, const glm::vec3& destination) {
    Agent& a = _agents[id];
    if (a.crowdIndex < 0) return false;
    // The polygon found here is the one the move request uses: one search, not two.
    const float ext[3] = {4.0f, 4.0f, 4.0f};
    dtPolyRef ref = 0;
    glm::vec3 on;
    if (dtStatusFailed(_query->findNearestPoly(&destination.x, ext, _crowd->getFilter(0), &ref, &on.x)) || !ref)
        return false;
    a.destination = on;
    a.destinationRef = ref;
    a.hasDestination = true;
    a.pathReady = false;
    a.arrived = false;
    if (!a.stopped) RequestMove(a);
    return true;
}

void NavWorld::ResetPath(AgentId id) {
    Agent& a = _agents[id];
    a.hasDestination = false;
    a.pathReady = false;
    a.arrived = false;
    Halt(a);
}

void NavWorld::SetStopped(AgentId id, bool stopped) {
    Agent& a = _agents[id];
    if (a.stopped == stopped) return;
    a.stopped = stopped;
    if (stopped)
        Halt(a);
    else if (a.hasDestination && !a.arrived && a.crowdIndex >= 0)
        RequestMove(a);
}

bool NavWorld::Warp(AgentId id, const glm::vec3& position) {
    Agent& a = _agents[id];
    // The agent leaves the crowd and joins again at the new point, which discards its old
    // corridor. The destination is dropped, but the stopped flag is kept.
    Unplace(a);
    a.position = position;
    a.hasDestination = false;
    a.pathReady = false;
    a.arrived = false;
    Place(a);
    return a.crowdIndex >= 0;
}

void NavWorld::Update(float dt) {
    if (!_crowd || dt <= 0) return;
    // Velocity planning samples some 75 candidate velocities against every neighbour and nearby
    // wall: most of the crowd's cost, and all of it spent on an agent walking alone, whose
    // corridor already keeps it on the mesh, or standing with nowhere to go. It runs for agents
    // on the move that had a neighbour within their query range at the last update (a range of
    // a dozen radii, far more than a step).
    for (const Agent& a : _agents) {
        if (!a.used || a.crowdIndex < 0) continue;
        dtCrowdAgent* ag = _crowd->getEditableAgent(a.crowdIndex);
        const bool resting = ag->targetState == DT_CROWDAGENT_TARGET_NONE && dtVlenSqr(ag->vel) == 0.0f &&
                             dtVlenSqr(ag->dvel) == 0.0f;
        const bool plan = ag->nneis > 0 && !resting;
        ag->params.updateFlags = plan ? (kSteeringFlags | DT_CROWD_OBSTACLE_AVOIDANCE) : kSteeringFlags;
    }
    _crowd->update(dt, nullptr);
    for (Agent& a : _agents) {
        if (!a.used || a.crowdIndex < 0) continue;
        dtCrowdAgent* ag = _crowd->getEditableAgent(a.crowdIndex);
        a.position = V(ag->npos);
        if (!a.hasDestination || a.arrived || a.stopped) continue;
        if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
            a.hasDestination = false;
            Halt(a);
            continue;
        }
        if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) continue;
        a.pathReady = true;
        const float arrive = std::max(a.params.stoppingDistance, kArriveEpsilon);
        // The path is no shorter than the straight line to its end (nor than the line to the
        // destination, the measure when there is no path), so while both are clearly longer than
        // the arrival distance the agent walks on without its corners being found. The margin
        // covers the rounding of a sum of segments.
        const float margin = 1e-3f + arrive * 1e-4f;
        const float* target = ag->corridor.getTarget();
        if (glm::length(V(target) - a.position) > arrive + margin &&
            glm::length(a.destination - a.position) > arrive + margin)
            continue;
        float remaining = RemainingDistance(static_cast<AgentId>(&a - _agents.data()));
        if (remaining > arrive) continue;
        a.arrived = true;
        if (a.params.stoppingDistance < kArriveEpsilon) {
            const float* end = ag->corridor.getTarget();
            std::copy(end, end + 3, ag->npos);
            a.position = V(end);
        }
        Halt(a);
    }
}

glm::vec3 NavWorld::Velocity(AgentId id) const {
    const dtCrowdAgent* ag = CrowdAgent(_agents[id]);
    return ag ? V(ag->vel) : glm::vec3(0.0f);
}

bool NavWorld::PathPending(AgentId id) const {
    const Agent& a = _agents[id];
    return a.hasDestination && !a.pathReady && !a.stopped && a.crowdIndex >= 0;
}

bool NavWorld::HasPath(AgentId id) const {
    const Agent& a = _agents[id];
    return a.hasDestination && a.pathReady;
}

bool NavWorld::RemainingDistanceExceeds(AgentId id, float distance) const {
    const Agent& a = _agents[id];
    const dtCrowdAgent* ag = a.hasDestination && a.pathReady && !a.arrived ? CrowdAgent(a) : nullptr;
    if (ag && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
        // As in Update: the margin covers the rounding of a sum of segments, and the line to the
        // destination is the answer when no corners are found.
        const float margin = 1e-3f + std::abs(distance) * 1e-4f;
        if (glm::length(V(ag->corridor.getTarget()) - V(ag->npos)) > distance + margin &&
            glm::length(a.destination - a.position) > distance + margin)
            return true;
    }
    return RemainingDistance(id) > distance;
}

float NavWorld::RemainingDistance(AgentId id) const {
    const Agent& a = _agents[id];
    if (!a.hasDestination) return 0.0f;
    const dtCrowdAgent* ag = CrowdAgent(a);
    // After arrival Halt has cleared the crowd target, so the straight line is all that is left to
    // measure.
    if (!ag || !a.pathReady || a.arrived || ag->targetState != DT_CROWDAGENT_TARGET_VALID)
        return glm::length(a.destination - a.position);
    const dtPathCorridor& c = ag->corridor;
    int n = 0;
    // The corners go into member buffers, so each call overwrites those of the one before.
    if (dtStatusFailed(_query->findStraightPath(ag->npos, c.getTarget(), c.getPath(), c.getPathCount(), _cornerVerts,
                                                _cornerFlags, nullptr, &n, kMaxCorners)) ||
        n == 0)
        return glm::length(a.destination - a.position);
    float sum = 0.0f;
    glm::vec3 prev = V(ag->npos);
    // From (0,0,0) with corners (0,0,0), (3,0,0) and (3,0,4) the sum is 0 + 3 + 4 = 7, where the
    // straight line would give 5.
    for (int i = 0; i < n; ++i) {
        glm::vec3 p = V(&_cornerVerts[i * 3]);
        sum += glm::length(p - prev);
        prev = p;
    }
    // A truncated corner list ends short of the target: finish in a straight line.
    return sum + glm::length(V(c.getTarget()) - prev);
}

}  // namespace engine::nav
