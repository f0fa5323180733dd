// The engine under the patterns a real level leans on: pooled pieces that take and return
// colliders among thousands of static ones, a scene load of 10 000 colliders, idle static level
// geometry, components switched on and off, many roots destroyed at once, subscribers that come
// and go, and tweens killed by target. Every per-operation counter is run at a small and a large
// size, so a cost that grows with the level shows as a difference between the two.
//
// Counters:
//   BM_PooledChurn       p99_step_ms, max_step_ms, allocs_per_step (32 respawns per step among
//                        10 000 static colliders, steady state)
//   BM_SceneLoad         ms_scene_load_10k, ms_scene_load_30k (activation of the staged scene plus its first step)
//   BM_IdleStep          us_per_step_idle_10k_guard (nothing moved: the early-out that skips the
//                        world, not a step's work) and us_per_step_one_moving_10k (one body moves
//                        among the 10 000 every step)
//   BM_ToggleRenderer/Animator   ns_per_toggle
//   BM_DestroyRoots      ns_per_destroy (all roots destroyed in one frame)
//   BM_Unsubscribe       ns_per_unsubscribe
//   BM_KillTarget        ns_per_kill_target

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/event.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_module.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/tween/tween_manager.h"
#include "platform/tween/tweens.h"
#include "support/alloc_counter.h"

namespace {

using engine::BoxCollider;
using engine::Engine;
using engine::GameObject;
using engine::PhysicsModule;
using engine::SphereCollider;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
double Ns(Clock::duration d) { return std::chrono::duration<double, std::nano>(d).count(); }

struct Lcg {
    std::uint32_t s = 12345;
    float Next() {
        s = s * 1664525u + 1013904223u;
        return float(s >> 8) / float(1u << 24);
    }
};

// 10 000 static boxes on a 100 x 100 grid, 2 m apart (trees, rocks, fences of a level).
void AddStaticField(Engine& e, int count) {
    for (int i = 0; i < count; ++i) {
        GameObject* o = e.CreateGameObject("Static");
        o->transform().SetPosition({float(i % 100) * 2.0f, 0.5f, float(i / 100) * 2.0f});
        o->AddComponent<BoxCollider>()->SetSize({1.0f, 1.0f, 1.0f});
    }
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(p * double(v.size() - 1) + 0.5));
    return v[i];
}

void BM_PooledChurn(benchmark::State& state) {
    bench::BulletAllocationsCounted counting;
    Engine e;
    PhysicsModule& physics = e.AddModule<PhysicsModule>();
    AddStaticField(e, 10000);
    // A pool of 32 pieces (a moving body with a sphere): every step each is switched off and
    // comes back somewhere else, as a pooled drop does.
    std::vector<GameObject*> pool;
    for (int i = 0; i < 32; ++i) {
        GameObject* o = e.CreateGameObject("Piece");
        o->AddComponent<engine::Rigidbody>();
        o->AddComponent<SphereCollider>()->SetRadius(0.3f);
        pool.push_back(o);
    }
    Lcg rng;
    auto respawnAll = [&] {
        for (GameObject* o : pool) {
            o->SetActive(false);
            o->transform().SetPosition({rng.Next() * 198.0f, 0.5f, rng.Next() * 198.0f});
            o->SetActive(true);
        }
    };
    for (int i = 0; i < 300; ++i) {
        respawnAll();
        physics.PhysicsStep(0.02f);
    }
    std::vector<double> steps;
    steps.reserve(4096);
    long allocations = 0;
    for (auto _ : state) {
        long long before = bench::Allocations();
        auto t0 = Clock::now();
        respawnAll();
        physics.PhysicsStep(0.02f);
        auto t1 = Clock::now();
        allocations += bench::Allocations() - before;
        steps.push_back(Ms(t1 - t0));
    }
    state.counters["p99_step_ms"] = Percentile(steps, 0.99);
    state.counters["max_step_ms"] = *std::max_element(steps.begin(), steps.end());
    state.counters["allocs_per_step"] = double(allocations) / double(state.iterations());
}
BENCHMARK(BM_PooledChurn)->Iterations(3000)->Unit(benchmark::kMicrosecond);

// The staged scene is built by the scene builder (untimed); the load figure is the activation
// (Awake/OnEnable of every collider, which puts it in the world) plus the first physics step.
void BM_SceneLoad(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<double> loads;
    for (auto _ : state) {
        Engine e;
        PhysicsModule& physics = e.AddModule<PhysicsModule>();
        Clock::time_point built;
        e.SetSceneBuilder([&](int, engine::Scene& scene) {
            for (int i = 0; i < count; ++i) {
                auto o = std::make_unique<GameObject>("Static");
                o->transform().SetPosition({float(i % 100) * 2.0f, 0.5f, float(i / 100) * 2.0f});
                o->AddComponent<BoxCollider>();
                scene.AddRoot(std::move(o));
            }
            built = Clock::now();
            return true;
        });
        e.LoadScene(0);
        e.ApplyPendingSceneLoad();
        physics.PhysicsStep(0.02f);
        loads.push_back(Ms(Clock::now() - built));
    }
    state.counters[count == 10000 ? "ms_scene_load_10k" : "ms_scene_load_30k"] = *std::max_element(loads.begin(), loads.end());
}
BENCHMARK(BM_SceneLoad)->Arg(10000)->Arg(30000)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_IdleStep(benchmark::State& state) {
    bench::BulletAllocationsCounted counting;
    Engine e;
    PhysicsModule& physics = e.AddModule<PhysicsModule>();
    AddStaticField(e, 10000);
    for (int i = 0; i < 10; ++i) physics.PhysicsStep(0.02f);
    long long before = bench::Allocations();
    auto t0 = Clock::now();
    for (auto _ : state) physics.PhysicsStep(0.02f);
    state.counters["us_per_step_idle_10k_guard"] =
        Ns(Clock::now() - t0) / 1000.0 / double(state.iterations());
    state.counters["allocs_per_step"] = double(bench::Allocations() - before) / double(state.iterations());
    GameObject* mover = e.CreateGameObject("Mover");
    mover->AddComponent<engine::Rigidbody>();
    mover->AddComponent<SphereCollider>()->SetRadius(0.3f);
    for (int i = 0; i < 10; ++i) physics.PhysicsStep(0.02f);
    Lcg rng;
    const int moves = 2000;
    before = bench::Allocations();
    t0 = Clock::now();
    for (int i = 0; i < moves; ++i) {
        mover->transform().SetPosition({rng.Next() * 198.0f, 0.5f, rng.Next() * 198.0f});
        physics.PhysicsStep(0.02f);
    }
    state.counters["us_per_step_one_moving_10k"] = Ns(Clock::now() - t0) / 1000.0 / moves;
    state.counters["allocs_per_step_one_moving"] = double(bench::Allocations() - before) / moves;
}
BENCHMARK(BM_IdleStep)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// Every component switched off and on again, in creation order (the order a level hides and
// shows a district).
template <class T>
void ToggleBench(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine e;
    std::vector<T*> items;
    for (int i = 0; i < count; ++i) items.push_back(e.CreateGameObject("Thing")->AddComponent<T>());
    e.Step(1.0f / 60.0f);
    double ns = 0;
    long toggles = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (T* t : items) t->SetEnabled(false);
        for (T* t : items) t->SetEnabled(true);
        ns += Ns(Clock::now() - t0);
        toggles += 2L * count;
    }
    state.counters["ns_per_toggle"] = ns / double(toggles);
}
void BM_ToggleRenderer(benchmark::State& state) { ToggleBench<engine::MeshRenderer>(state); }
void BM_ToggleAnimator(benchmark::State& state) { ToggleBench<engine::Animator>(state); }
BENCHMARK(BM_ToggleRenderer)->Arg(1000)->Arg(16000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToggleAnimator)->Arg(1000)->Arg(16000)->Iterations(5)->Unit(benchmark::kMillisecond);

// Every root of the scene destroyed in one frame, oldest first (a pool cleared, a district
// unloaded by hand); the figure is the end-of-frame destruction divided by the count.
void BM_DestroyRoots(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    double ns = 0;
    for (auto _ : state) {
        Engine e;
        std::vector<GameObject*> roots;
        for (int i = 0; i < count; ++i) roots.push_back(e.CreateGameObject("Copy"));
        e.Step(1.0f / 60.0f);
        for (GameObject* o : roots) engine::Destroy(o);
        auto t0 = Clock::now();
        e.Step(1.0f / 60.0f);
        ns += Ns(Clock::now() - t0);
    }
    state.counters["ns_per_destroy"] = ns / double(state.iterations()) / double(count);
}
BENCHMARK(BM_DestroyRoots)->Arg(1000)->Arg(16000)->Iterations(5)->Unit(benchmark::kMillisecond);

class Listener : public engine::Component {
public:
    void OnValue(int v) { _sum += v; }
    int _sum = 0;
};

// Every subscriber leaves, in the order it subscribed.
void BM_Unsubscribe(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine e;
    std::vector<Listener*> listeners;
    for (int i = 0; i < count; ++i) listeners.push_back(e.CreateGameObject("L")->AddComponent<Listener>());
    engine::Event<int> event;
    double ns = 0;
    for (auto _ : state) {
        for (Listener* l : listeners) event.Subscribe(l, &Listener::OnValue);
        event.Raise(1);
        auto t0 = Clock::now();
        for (Listener* l : listeners) event.Unsubscribe(l, &Listener::OnValue);
        ns += Ns(Clock::now() - t0);
    }
    state.counters["ns_per_unsubscribe"] = ns / double(state.iterations()) / double(count);
}
BENCHMARK(BM_Unsubscribe)->Arg(500)->Arg(5000)->Iterations(10)->Unit(benchmark::kMillisecond);

// One running tween per object; each object's tweens are killed by target.
void BM_KillTarget(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine e;
    auto& tweens = e.AddModule<engine::tween::TweenManager>(count + 64, 16);
    std::vector<GameObject*> objects;
    for (int i = 0; i < count; ++i) objects.push_back(e.CreateGameObject("T"));
    double ns = 0;
    for (auto _ : state) {
        for (GameObject* o : objects) engine::tween::DoMoveX(o->transform(), 10.0f, 5.0f);
        e.Step(1.0f / 60.0f);
        auto t0 = Clock::now();
        for (GameObject* o : objects) tweens.Kill(&o->transform());
        ns += Ns(Clock::now() - t0);
        e.Step(1.0f / 60.0f);
    }
    state.counters["ns_per_kill_target"] = ns / double(state.iterations()) / double(count);
}
BENCHMARK(BM_KillTarget)->Arg(500)->Arg(5000)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
