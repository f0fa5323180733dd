// The economy under load: pieces pulled out of wallets by collectors, jumping into them and
// going back to their pool, with about 500 pieces in flight at any time. Counters:
// us_per_frame (one engine frame) and allocs_per_frame (heap allocations per frame once the
// pools are warm, counted by the replaced global allocator below).

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "economy/register_types.h"
#include "economy/resource_object.h"
#include "economy/valued_collector.h"
#include "foundation/object_pools.h"
#include "foundation/register_types.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/reflect/content.h"
#include "platform/runtime/runtime.h"

namespace {
std::atomic<long long> g_allocations{0};
}

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using game::ValuedPooledObjectCollector;
using game::WoodObject;

constexpr float kDt = 1.0f / 60.0f;

template <class T>
T* Inactive(engine::Engine& e, const char* name) {
    engine::GameObject* go = e.CreateGameObject(name);
    go->SetActive(false);
    return go->AddComponent<T>();
}

// `sources` players each hand a piece to one of the collectors every frame; a flight lasts
// `flight` seconds, so about sources x flight x 60 pieces are in the air.
void BM_PiecesInFlight(benchmark::State& state) {
    const int sources = static_cast<int>(state.range(0));
    const float flight = 1.0f;
    engine::Engine e;
    engine::RegisterPlatformTypes(e.types());
    game::RegisterFoundationTypes(e.types());
    game::RegisterEconomyTypes(e.types());
    engine::InstallStandardModules(e);
    // Pool copies are made by the content layer's cloner, as in the game.
    e.SetCloner([](const engine::GameObject& original, engine::Transform* parent) {
        return engine::CloneObjectTree(original, parent);
    });
    auto wood = std::make_unique<game::Resource>();
    wood->InitializeValue(2'000'000'000);

    WoodObject* templ = Inactive<WoodObject>(e, "piece");
    auto* pool = Inactive<game::WoodObjectPool>(e, "pool");
    pool->_pooledObject = templ;
    pool->gameObject().SetActive(true);

    std::vector<ValuedPooledObjectCollector<WoodObject>*> collectors;
    for (int c = 0; c < 4; ++c) {
        auto* collector = Inactive<ValuedPooledObjectCollector<WoodObject>>(e, "collector");
        collector->_neededValue._value = 2'000'000'000;
        collector->_collectIntervalPerSource = 0.0f;
        collector->_collectDelayPerSource = 0.0f;
        collector->_desiredValueByTime = engine::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
        collector->_duration = flight;
        collector->_rotationDuration = flight;
        collector->_endRotation = {0.0f, 360.0f, 0.0f};
        collector->_downscale = true;
        collector->_receivePoints = {&collector->transform()};
        collector->transform().SetPosition({10.0f * c, 0.0f, 5.0f});
        collector->gameObject().SetActive(true);
        collectors.push_back(collector);
    }
    for (int s = 0; s < sources; ++s) {
        auto* source = Inactive<game::WoodSource>(e, "player");
        source->_resource = wood.get();
        source->transform().SetPosition({0.5f * s, 0.0f, 0.0f});
        source->gameObject().SetActive(true);
        collectors[static_cast<std::size_t>(s) % collectors.size()]->BeginCollecting(source);
    }
    for (int i = 0; i < 240; ++i) e.Step(kDt);  // pools, tween slots and event lists warm

    long long frames = 0;
    const long long allocsBefore = g_allocations.load();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        e.Step(kDt);
        ++frames;
    }
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    const long long allocs = g_allocations.load() - allocsBefore;
    state.counters["us_per_frame"] = frames ? us / static_cast<double>(frames) : 0.0;
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
    state.counters["in_flight"] = pool->store()->CountActive();
}

BENCHMARK(BM_PiecesInFlight)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
