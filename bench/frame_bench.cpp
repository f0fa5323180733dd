// Cost of the frame loop itself: 10 000 components with a trivial Update, stepped frame after
// frame. Counters: ns_per_component (per component per frame) and allocs_per_frame (heap
// allocations per frame in steady state, counted by support/alloc_counter.h).
// BM_FrameUpdate allocates the components one after another, so the pass walks memory in order;
// BM_FrameUpdateScattered places them at random slots of an arena four times their size, as a
// level that has spawned and freed objects for a while does. The scattered figure is the one a
// player feels.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <new>
#include <random>
#include <vector>

#include "platform/core/engine.h"
#include "support/alloc_counter.h"

// The replacement pairs malloc with free on purpose; GCC cannot see that new and delete below
// are a matched pair.
namespace {

class Spinner : public engine::Component {
public:
    void Update() override { _angle += 1.0f; }
    float _angle = 0;
};

// Hands out the slots of an arena in a shuffled order (one cache line apart at least).
class ScatterArena {
public:
    static constexpr std::size_t kSlot = 256;
    explicit ScatterArena(std::size_t count) : _memory(count * 4 * kSlot / sizeof(Block) + 1) {
        _order.resize(count * 4);
        for (std::size_t i = 0; i < _order.size(); ++i) _order[i] = i;
        std::mt19937 rng(7);
        std::shuffle(_order.begin(), _order.end(), rng);
        _order.resize(count);
    }
    void* Next() {
        std::size_t slot = _order[_next++ % _order.size()];
        return reinterpret_cast<unsigned char*>(_memory.data()) + slot * kSlot;
    }
    static ScatterArena*& Current() {
        static ScatterArena* current = nullptr;
        return current;
    }

private:
    struct alignas(64) Block {
        unsigned char bytes[64];
    };
    std::vector<Block> _memory;
    std::vector<std::size_t> _order;
    std::size_t _next = 0;
};

class ScatteredSpinner : public engine::Component {
public:
    void Update() override { _angle += 1.0f; }
    static void* operator new(std::size_t n) {
        if (n > ScatterArena::kSlot) throw std::bad_alloc();
        return ScatterArena::Current()->Next();
    }
    static void operator delete(void*) {}  // the arena is freed as a whole
    float _angle = 0;
};

template <class T>
void RunFrames(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    engine::Engine e;
    for (int i = 0; i < count; ++i) e.CreateGameObject("spinner")->AddComponent<T>();
    for (int i = 0; i < 10; ++i) e.Step(1.0f / 60.0f);  // starts, pass merges, warm caches

    long long frames = 0;
    long long allocsBefore = bench::Allocations();
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        e.Step(1.0f / 60.0f);
        ++frames;
    }
    double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    long long allocs = bench::Allocations() - allocsBefore;
    state.counters["ns_per_component"] = frames ? ns / (static_cast<double>(frames) * count) : 0.0;
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
}

void BM_FrameUpdate(benchmark::State& state) { RunFrames<Spinner>(state); }
void BM_FrameUpdateScattered(benchmark::State& state) {
    ScatterArena arena(static_cast<std::size_t>(state.range(0)));
    ScatterArena::Current() = &arena;
    RunFrames<ScatteredSpinner>(state);
    ScatterArena::Current() = nullptr;
}

BENCHMARK(BM_FrameUpdate)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameUpdateScattered)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
