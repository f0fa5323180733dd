// Cost of the frame loop itself: 10 000 components with a trivial Update, stepped frame after
// frame. Counters: ns_per_component (per component per frame) and allocs_per_frame (heap
// allocations per frame in steady state, counted by the replaced global allocator below).

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>

#include "platform/core/engine.h"

namespace {
std::atomic<long long> g_allocations{0};
}

// The replacement pairs malloc with free on purpose; GCC cannot see that new and delete below
// are a matched pair.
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

class Spinner : public engine::Component {
public:
    void Update() override { _angle += 1.0f; }
    float _angle = 0;
};

void BM_FrameUpdate(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    engine::Engine e;
    for (int i = 0; i < count; ++i) e.CreateGameObject("spinner")->AddComponent<Spinner>();
    for (int i = 0; i < 10; ++i) e.Step(1.0f / 60.0f);  // starts, pass merges, warm caches

    long long frames = 0;
    long long allocsBefore = g_allocations.load();
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        e.Step(1.0f / 60.0f);
        ++frames;
    }
    double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    long long allocs = g_allocations.load() - allocsBefore;
    state.counters["ns_per_component"] = frames ? ns / (static_cast<double>(frames) * count) : 0.0;
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
}

BENCHMARK(BM_FrameUpdate)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
