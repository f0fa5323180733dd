// Navigation against raw Detour, on the gameplay level's stored mesh, with the same agents and the
// same destinations on both sides.
//   BM_SetDestination/ours: NavWorld::SetDestination (nearest mesh point, then the move request).
//   BM_SetDestination/raw:  dtNavMeshQuery::findNearestPoly plus dtCrowd::requestMoveTarget.
//     Counter ns_per_call.
//   BM_AgentsStep/ours: NavWorld::Update for eight walking agents (the crowd step, then each
//     agent's arrival check against the length of its remaining path).
//   BM_AgentsStep/raw:  dtCrowd::update for the same agents, then each agent's arrival check on
//     the corners the crowd found. Counter us_per_step. Both plan velocities (the crowd's
//     obstacle avoidance) only for agents on the move that had a neighbour at the previous
//     update.
// Every agent gets its next destination every five seconds of steps (not timed).
// The ratios to read are ours over raw, on both.

#include <benchmark/benchmark.h>

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/nav/nav_mesh_builder.h"
#include "platform/nav/nav_world.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace nav = engine::nav;

constexpr int kAgents = 8;
constexpr int kDestinations = 256;
constexpr float kDt = 1.0f / 60.0f;
constexpr int kStepsPerLeg = 300;
constexpr float kSampleDistance = 4.0f;  // SetDestination's search around the point
constexpr float kStoppingDistance = 0.5f;

// The level's stored mesh, as the game loads it.
nav::NavMeshPtr LoadLevelMesh() {
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(TH_CONTENT_DIR) / "navmesh")) {
        if (entry.path().extension() != ".navmesh") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        nav::BakedMesh baked;
        std::uint64_t key = 0;
        if (!nav::ParseBakedMesh(bytes, baked, key)) continue;
        if (auto mesh = nav::CreateNavMesh(baked)) return mesh;
    }
    return nullptr;
}

std::mt19937& Rng() {
    static std::mt19937 rng(11);
    return rng;
}
float Random01() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(Rng()); }

// Start points and destinations on the mesh (a fixed seed: the same for every run). The
// destinations are lifted half a metre, as a clicked or computed target is rarely on the mesh.
struct Points {
    std::vector<glm::vec3> starts, destinations;
};
Points PickPoints(const dtNavMesh& mesh) {
    Points out;
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    query->init(&mesh, 2048);
    dtQueryFilter filter;
    Rng().seed(11);
    auto pick = [&](std::vector<glm::vec3>& into, int count, float lift) {
        for (int tries = 0; static_cast<int>(into.size()) < count && tries < count * 100; ++tries) {
            dtPolyRef ref = 0;
            glm::vec3 p;
            if (dtStatusSucceed(query->findRandomPoint(&filter, Random01, &ref, &p.x)) && ref)
                into.push_back(p + glm::vec3(0.0f, lift, 0.0f));
        }
    };
    pick(out.starts, kAgents, 0.0f);
    pick(out.destinations, kDestinations, 0.5f);
    dtFreeNavMeshQuery(query);
    return out;
}

nav::AgentParams Params() {
    nav::AgentParams p;
    p.stoppingDistance = kStoppingDistance;
    return p;
}

constexpr unsigned char kSteeringFlags =
    DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;

// The crowd agent NavWorld makes of Params().
dtCrowdAgentParams RawParams() {
    const nav::AgentParams p = Params();
    dtCrowdAgentParams c;
    std::memset(&c, 0, sizeof(c));
    c.radius = p.radius;
    c.height = p.height;
    c.maxAcceleration = p.acceleration;
    c.maxSpeed = p.speed;
    c.collisionQueryRange = c.radius * 12.0f;
    c.pathOptimizationRange = c.radius * 30.0f;
    c.separationWeight = 2.0f;
    c.updateFlags = kSteeringFlags;
    return c;
}

// The same work through Detour directly.
struct RawNav {
    nav::NavMeshPtr mesh;
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    dtCrowd* crowd = dtAllocCrowd();
    std::vector<int> agents;

    explicit RawNav(nav::NavMeshPtr m) : mesh(std::move(m)) {
        query->init(mesh.get(), 2048);
        crowd->init(256, 2.0f, mesh.get());
    }
    ~RawNav() {
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
    }
    void Add(const glm::vec3& at) {
        const dtCrowdAgentParams p = RawParams();
        agents.push_back(crowd->addAgent(&at.x, &p));
    }
    bool SetDestination(int agent, const glm::vec3& to) {
        const float ext[3] = {kSampleDistance, kSampleDistance, kSampleDistance};
        dtPolyRef ref = 0;
        float nearest[3];
        if (dtStatusFailed(query->findNearestPoly(&to.x, ext, crowd->getFilter(0), &ref, nearest)) || !ref) return false;
        return crowd->requestMoveTarget(agents[static_cast<std::size_t>(agent)], ref, nearest);
    }
    void Step(float dt) {
        for (int idx : agents) {
            dtCrowdAgent* ag = crowd->getEditableAgent(idx);
            const bool resting = ag->targetState == DT_CROWDAGENT_TARGET_NONE && dtVlenSqr(ag->vel) == 0.0f &&
                                 dtVlenSqr(ag->dvel) == 0.0f;
            ag->params.updateFlags =
                ag->nneis > 0 && !resting ? (kSteeringFlags | DT_CROWD_OBSTACLE_AVOIDANCE) : kSteeringFlags;
        }
        crowd->update(dt, nullptr);
        for (int idx : agents) {
            const dtCrowdAgent* ag = crowd->getAgent(idx);
            if (ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->ncorners == 0) continue;
            const int last = ag->ncorners - 1;
            if (!(ag->cornerFlags[last] & DT_STRAIGHTPATH_END)) continue;
            float remaining = 0.0f;
            const float* prev = ag->npos;
            for (int i = 0; i < ag->ncorners; ++i) {
                remaining += dtVdist(prev, &ag->cornerVerts[i * 3]);
                prev = &ag->cornerVerts[i * 3];
            }
            if (remaining <= kStoppingDistance) crowd->resetMoveTarget(idx);
        }
    }
};

// One side of a comparison: NavWorld, or Detour driven directly, with the same agents placed.
struct Side {
    bool raw = false;
    Points points;
    nav::NavWorld world;
    std::unique_ptr<RawNav> direct;
    std::vector<nav::AgentId> ids;

    bool SetDestination(int agent, const glm::vec3& to) {
        return raw ? direct->SetDestination(agent, to) : world.SetDestination(ids[static_cast<std::size_t>(agent)], to);
    }
    void Step(float dt) {
        if (raw)
            direct->Step(dt);
        else
            world.Update(dt);
    }
};

// The side the benchmark's argument names (raw: 1), or null (the run is marked failed).
std::unique_ptr<Side> MakeSide(benchmark::State& state) {
    nav::NavMeshPtr mesh = LoadLevelMesh();
    if (!mesh) {
        state.SkipWithError("no stored navigation mesh");
        return nullptr;
    }
    auto side = std::make_unique<Side>();
    side->raw = state.range(0) != 0;
    side->points = PickPoints(*mesh);
    if (side->raw) {
        side->direct = std::make_unique<RawNav>(std::move(mesh));
        for (const glm::vec3& p : side->points.starts) side->direct->Add(p);
    } else {
        side->world.SetMesh(std::move(mesh));
        for (const glm::vec3& p : side->points.starts) side->ids.push_back(side->world.AddAgent(p, Params()));
    }
    return side;
}

void BM_SetDestination(benchmark::State& state) {
    std::unique_ptr<Side> side = MakeSide(state);
    if (!side) return;
    const std::vector<glm::vec3>& destinations = side->points.destinations;
    std::size_t n = 0;
    long long failed = 0;
    const auto t0 = Clock::now();
    for (auto _ : state) {
        failed += !side->SetDestination(static_cast<int>(n % kAgents), destinations[n % destinations.size()]);
        ++n;
    }
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
    if (failed) state.SkipWithError("a destination was refused");
    state.counters["ns_per_call"] = ns / static_cast<double>(n);
}
BENCHMARK(BM_SetDestination)->ArgName("raw")->Arg(0)->Arg(1);

void BM_AgentsStep(benchmark::State& state) {
    std::unique_ptr<Side> side = MakeSide(state);
    if (!side) return;
    const std::vector<glm::vec3>& destinations = side->points.destinations;
    std::size_t leg = 0;
    long long steps = 0;
    double ns = 0;
    for (auto _ : state) {
        if (steps % kStepsPerLeg == 0) {
            for (int a = 0; a < kAgents; ++a)
                side->SetDestination(a, destinations[(leg * kAgents + static_cast<std::size_t>(a)) % destinations.size()]);
            ++leg;
        }
        const auto t0 = Clock::now();
        side->Step(kDt);
        ns += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
        ++steps;
    }
    state.counters["us_per_step"] = ns / 1000.0 / static_cast<double>(steps);
}
BENCHMARK(BM_AgentsStep)->ArgName("raw")->Arg(0)->Arg(1)->Iterations(6000);

}  // namespace

BENCHMARK_MAIN();
