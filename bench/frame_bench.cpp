// Cost of the frame loop itself: 10 000 components stepped frame after frame, on two heaps and
// with two kinds of work.
//
// Heaps: "ordered" creates the objects one after another on a fresh heap, so the pass walks
// memory in order. "churned" creates them the way a level that has run for a while does: between
// objects the heap takes blocks of mixed sizes (16 to 512 bytes), and most of those are freed
// afterwards, so the objects end up spread over a heap many times the size of the cache, among
// holes.
// Work: "spin" is a trivial Update (the pass alone); "move" sets the object's local position and
// rotation and reads its world matrix back, as anything that moves does.
//
// BM_PackedMove is the plain baseline of "move": the same arithmetic over a packed array of
// poses (position, rotation, scale, world matrix), no objects, no virtual calls.
//
// Counters: ns_per_component (per component per frame), allocs_per_frame (heap allocations per
// frame in steady state, counted by support/alloc_counter.h); BM_PackedMove: ns_per_pose.
// The ratio to read is BM_Frame/move/* over BM_PackedMove, on both heaps.
//
// BM_CreateWithComponent: CreateGameObject plus AddComponent of a trivial component, 1000 at a
// time into a running engine (the destruction between rounds is not timed): ns_per_object,
// allocs_per_object. BM_PlainCreateWithComponent is its plain baseline: a heap object with a
// name, a pose and a vector owning one heap component, kept in a vector.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <cstdlib>
#include <random>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "support/alloc_counter.h"

namespace {

using Clock = std::chrono::steady_clock;

class Spinner : public engine::Component {
public:
    void Update() override { _angle += 1.0f; }
    float _angle = 0;
};

// Time and phase stay within one turn: the cost of sin and cos grows with the size of the
// argument, which would otherwise make a run's cost depend on how many frames it ran.
constexpr float kTurn = 6.2831853f;
inline void Tick(float& t) {
    t += 0.01f;
    if (t >= kTurn) t -= kTurn;
}
inline float Phase(int i) { return static_cast<float>(i % 97) * (kTurn / 97.0f); }

// The pose a mover writes for its object at frame time `t`.
inline void Pose(float t, float phase, glm::vec3& p, glm::quat& q) {
    p = glm::vec3(phase + t, 0.5f, phase - t);
    q = glm::angleAxis(t + phase, glm::vec3(0, 1, 0));
}

class Mover : public engine::Component {
public:
    void Update() override {
        Tick(_t);
        glm::vec3 p;
        glm::quat q;
        Pose(_t, _phase, p, q);
        engine::Transform& t = transform();
        t.SetLocalPositionAndRotation(p, q);
        _sum += t.localToWorldMatrix()[3].x;
    }
    float _t = 0, _phase = 0, _sum = 0;
};

// Blocks of mixed sizes taken between object creations; most are freed once the objects stand.
class Churn {
public:
    void Between() {
        for (int i = 0; i < 24; ++i) _blocks.push_back(std::malloc(16 + _rng() % 497));
    }
    void FreeMost() {
        std::shuffle(_blocks.begin(), _blocks.end(), _rng);
        const std::size_t keep = _blocks.size() / 10;
        for (std::size_t i = keep; i < _blocks.size(); ++i) std::free(_blocks[i]);
        _blocks.resize(keep);
    }
    ~Churn() {
        for (void* b : _blocks) std::free(b);
    }

private:
    std::mt19937 _rng{7};
    std::vector<void*> _blocks;
};

template <class T>
void RunFrames(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const bool churned = state.range(1) != 0;
    Churn churn;
    engine::Engine e;
    for (int i = 0; i < count; ++i) {
        if (churned) churn.Between();
        T* c = e.CreateGameObject("thing")->AddComponent<T>();
        if constexpr (std::is_same_v<T, Mover>) c->_phase = Phase(i);
    }
    if (churned) churn.FreeMost();
    for (int i = 0; i < 10; ++i) e.Step(1.0f / 60.0f);  // starts, pass merges, warm caches

    long long frames = 0;
    long long allocsBefore = bench::Allocations();
    auto start = Clock::now();
    for (auto _ : state) {
        e.Step(1.0f / 60.0f);
        ++frames;
    }
    double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    long long allocs = bench::Allocations() - allocsBefore;
    state.counters["ns_per_component"] = frames ? ns / (static_cast<double>(frames) * count) : 0.0;
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
}

void BM_FrameSpin(benchmark::State& state) { RunFrames<Spinner>(state); }
void BM_FrameMove(benchmark::State& state) { RunFrames<Mover>(state); }

struct PackedPose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1.0f};
    glm::mat4 world{1.0f};
    float t = 0, phase = 0;
};

void BM_PackedMove(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<PackedPose> poses(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) poses[static_cast<std::size_t>(i)].phase = Phase(i);
    float sum = 0;
    long long frames = 0;
    auto start = Clock::now();
    for (auto _ : state) {
        for (PackedPose& p : poses) {
            Tick(p.t);
            glm::quat q;
            Pose(p.t, p.phase, p.position, q);
            p.rotation = glm::normalize(q);
            p.world = glm::translate(glm::mat4(1.0f), p.position) * glm::mat4_cast(p.rotation) *
                      glm::scale(glm::mat4(1.0f), p.scale);
            sum += p.world[3].x;
        }
        benchmark::DoNotOptimize(sum);
        ++frames;
    }
    double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    state.counters["ns_per_pose"] = frames ? ns / (static_cast<double>(frames) * count) : 0.0;
}

constexpr int kCreatedPerRound = 1000;

void BM_CreateWithComponent(benchmark::State& state) {
    engine::Engine e;
    std::vector<engine::GameObject*> made;
    made.reserve(kCreatedPerRound);
    double ns = 0;
    long long objects = 0, allocs = 0;
    for (auto _ : state) {
        const long long a0 = bench::Allocations();
        const auto t0 = Clock::now();
        for (int i = 0; i < kCreatedPerRound; ++i) made.push_back(e.CreateGameObject("thing"));
        for (engine::GameObject* o : made) o->AddComponent<Spinner>();
        ns += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
        allocs += bench::Allocations() - a0;
        objects += kCreatedPerRound;
        for (engine::GameObject* o : made) e.Destroy(o);
        made.clear();
        e.Step(1.0f / 60.0f);
    }
    state.counters["ns_per_object"] = ns / static_cast<double>(objects);
    state.counters["allocs_per_object"] = static_cast<double>(allocs) / static_cast<double>(objects);
}

struct PlainComponent {
    virtual ~PlainComponent() = default;
    virtual void Update() { angle += 1.0f; }
    float angle = 0;
};

struct PlainObject {
    std::string name;
    glm::vec3 position{0.0f};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1.0f};
    std::vector<std::unique_ptr<PlainComponent>> components;
};

void BM_PlainCreateWithComponent(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainObject>> made;
    made.reserve(kCreatedPerRound);
    double ns = 0;
    long long objects = 0, allocs = 0;
    for (auto _ : state) {
        const long long a0 = bench::Allocations();
        const auto t0 = Clock::now();
        for (int i = 0; i < kCreatedPerRound; ++i) {
            auto o = std::make_unique<PlainObject>();
            o->name = "thing";
            made.push_back(std::move(o));
        }
        for (auto& o : made) o->components.push_back(std::make_unique<PlainComponent>());
        ns += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
        allocs += bench::Allocations() - a0;
        objects += kCreatedPerRound;
        benchmark::DoNotOptimize(made.data());
        made.clear();
    }
    state.counters["ns_per_object"] = ns / static_cast<double>(objects);
    state.counters["allocs_per_object"] = static_cast<double>(allocs) / static_cast<double>(objects);
}

BENCHMARK(BM_CreateWithComponent)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainCreateWithComponent)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameSpin)->ArgNames({"n", "churned"})->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameMove)->ArgNames({"n", "churned"})->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PackedMove)->ArgName("n")->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
