// Tween engine against tweeny on the same workload, plus creation cost and allocations.
//
// Update workload: N float tweens (or N 3-vector tweens) with OutQuad easing writing into plain
// arrays, advanced for 600 frames of 1/60 s; every tween stays active the whole run. Both
// engines run inside the same benchmark iteration, so the ratio compares like with like.
// Counters:
//   ns_per_update_ours / ns_per_update_tweeny  nanoseconds per tween per frame
//   ratio                                      ours / tweeny (goal: <= 1)
//   allocs_per_frame                           heap allocations per frame of ours (goal: 0)
// Creation (BM_TweenCreate): ns_per_create and allocs_per_tween after the pools are warm
// (goal: < 50 ns and 0 allocations), for a float tween with an easing and a completion callback;
// BM_SequenceCreate the same for a small sequence (two tweens, a curve ease, two callbacks).

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <tweeny/tweeny.h>
#include <vector>

#include "platform/tween/tweens.h"
#include "support/alloc_counter.h"

namespace {

using Clock = std::chrono::steady_clock;
using engine::tween::TweenManager;

constexpr int kFrames = 600;
constexpr float kDt = 1.0f / 60.0f;
constexpr float kDuration = 20.0f;  // longer than the run: nothing completes

double Nanoseconds(Clock::duration d) { return std::chrono::duration<double, std::nano>(d).count(); }

struct Figures {
    double ours = 0;
    double tweeny = 0;
    double allocations = 0;
};

template <bool Vector>
Figures RunOnce(int n) {
    Figures f;
    {
        TweenManager manager(n, 16);
        std::vector<float> floats(static_cast<std::size_t>(n), 0.0f);
        std::vector<glm::vec3> vectors(static_cast<std::size_t>(n), glm::vec3(0.0f));
        for (int i = 0; i < n; ++i) {
            float to = 1.0f + static_cast<float>(i % 7);
            if constexpr (Vector) {
                glm::vec3* p = &vectors[static_cast<std::size_t>(i)];
                engine::tween::DoVector3([p] { return *p; }, [p](const glm::vec3& v) { *p = v; }, glm::vec3(to, -to, 2 * to),
                                         kDuration)
                    .SetEase(engine::Ease::OutQuad);
            } else {
                float* p = &floats[static_cast<std::size_t>(i)];
                engine::tween::DoFloat([p] { return *p; }, [p](float v) { *p = v; }, to, kDuration)
                    .SetEase(engine::Ease::OutQuad);
            }
        }
        manager.Update(0.0f, 0.0f);  // every tween reads its start: the timed frames are steady state
        const long long before = bench::Allocations();
        auto t0 = Clock::now();
        for (int frame = 0; frame < kFrames; ++frame) manager.Update(kDt, kDt);
        f.ours = Nanoseconds(Clock::now() - t0);
        f.allocations = static_cast<double>(bench::Allocations() - before);
        benchmark::DoNotOptimize(floats.data());
        benchmark::DoNotOptimize(vectors.data());
    }
    {
        if constexpr (Vector) {
            std::vector<glm::vec3> vectors(static_cast<std::size_t>(n), glm::vec3(0.0f));
            std::vector<tweeny::tween<float, float, float>> tweens;
            tweens.reserve(static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i) {
                float to = 1.0f + static_cast<float>(i % 7);
                tweens.push_back(tweeny::from(0.0f, 0.0f, 0.0f)
                                     .to(to, -to, 2 * to)
                                     .during(static_cast<int>(kDuration * 1000))
                                     .via(tweeny::easing::quadraticOut));
            }
            auto t0 = Clock::now();
            for (int frame = 0; frame < kFrames; ++frame) {
                for (std::size_t i = 0; i < tweens.size(); ++i) {
                    const auto& v = tweens[i].step(kDt / kDuration);
                    vectors[i] = glm::vec3(v[0], v[1], v[2]);
                }
            }
            f.tweeny = Nanoseconds(Clock::now() - t0);
            benchmark::DoNotOptimize(vectors.data());
        } else {
            std::vector<float> floats(static_cast<std::size_t>(n), 0.0f);
            std::vector<tweeny::tween<float>> tweens;
            tweens.reserve(static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i) {
                float to = 1.0f + static_cast<float>(i % 7);
                tweens.push_back(tweeny::from(0.0f)
                                     .to(to)
                                     .during(static_cast<int>(kDuration * 1000))
                                     .via(tweeny::easing::quadraticOut));
            }
            auto t0 = Clock::now();
            for (int frame = 0; frame < kFrames; ++frame)
                for (std::size_t i = 0; i < tweens.size(); ++i) floats[i] = tweens[i].step(kDt / kDuration);
            f.tweeny = Nanoseconds(Clock::now() - t0);
            benchmark::DoNotOptimize(floats.data());
        }
    }
    return f;
}

template <bool Vector>
void BM_TweenUpdate(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    Figures total;
    for (auto _ : state) {
        Figures f = RunOnce<Vector>(n);
        total.ours += f.ours;
        total.tweeny += f.tweeny;
        total.allocations += f.allocations;
    }
    double updates = static_cast<double>(state.iterations()) * kFrames * n;
    state.counters["ns_per_update_ours"] = total.ours / updates;
    state.counters["ns_per_update_tweeny"] = total.tweeny / updates;
    state.counters["ratio"] = total.ours / total.tweeny;
    state.counters["allocs_per_frame"] = total.allocations / (static_cast<double>(state.iterations()) * kFrames);
}
BENCHMARK_TEMPLATE(BM_TweenUpdate, false)->Name("TweenUpdate/float")->Arg(1000)->Arg(10000)->Arg(64000)->Arg(100000)
    ->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_TEMPLATE(BM_TweenUpdate, true)->Name("TweenUpdate/vec3")->Arg(1000)->Arg(10000)->Arg(64000)->Arg(100000)
    ->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TweenCreate(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    TweenManager manager(n, 16);
    std::vector<float> values(static_cast<std::size_t>(n), 0.0f);
    int completions = 0;
    auto createAll = [&] {
        for (int i = 0; i < n; ++i) {
            float* p = &values[static_cast<std::size_t>(i)];
            engine::tween::DoFloat([p] { return *p; }, [p](float v) { *p = v; }, 1.0f, 1.0f)
                .SetEase(engine::Ease::OutBack)
                .OnComplete([&completions] { ++completions; });
        }
    };
    // Warm-up: fill the pools once, then free every slot again.
    createAll();
    manager.KillAll();
    manager.Update(0.0f, 0.0f);

    double ns = 0, allocations = 0;
    for (auto _ : state) {
        const long long before = bench::Allocations();
        auto t0 = Clock::now();
        createAll();
        ns += Nanoseconds(Clock::now() - t0);
        allocations += static_cast<double>(bench::Allocations() - before);
        state.PauseTiming();
        manager.KillAll();
        manager.Update(0.0f, 0.0f);
        state.ResumeTiming();
    }
    double created = static_cast<double>(state.iterations()) * n;
    state.counters["ns_per_create"] = ns / created;
    state.counters["allocs_per_tween"] = allocations / created;
    benchmark::DoNotOptimize(completions);
}
BENCHMARK(BM_TweenCreate)->Arg(64000)->Unit(benchmark::kMillisecond)->Iterations(20);

// The shape of the game's arrival animations: a sequence joining two tweens, one with a curve
// ease, plus completion and kill callbacks. Counters are per sequence (three records each).
void BM_SequenceCreate(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    TweenManager manager(2 * n, n);
    std::vector<glm::vec2> values(static_cast<std::size_t>(n), glm::vec2(0.0f));
    engine::AnimationCurve curve({{0, 0, 0, 2}, {0.5f, 1.2f, 0, 0}, {1, 1, 0, 0}});
    int events = 0;
    auto createAll = [&] {
        for (int i = 0; i < n; ++i) {
            glm::vec2* p = &values[static_cast<std::size_t>(i)];
            engine::tween::Sequence()
                .Append(engine::tween::DoFloat([p] { return p->x; }, [p](float v) { p->x = v; }, 1.0f, 0.5f))
                .Join(engine::tween::DoFloat([p] { return p->y; }, [p](float v) { p->y = v; }, 2.0f, 0.4f).SetEase(curve))
                .OnComplete([&events] { ++events; })
                .OnKill([&events] { ++events; });
        }
    };
    createAll();
    manager.KillAll();
    manager.Update(0.0f, 0.0f);

    double ns = 0, allocations = 0;
    for (auto _ : state) {
        const long long before = bench::Allocations();
        auto t0 = Clock::now();
        createAll();
        ns += Nanoseconds(Clock::now() - t0);
        allocations += static_cast<double>(bench::Allocations() - before);
        state.PauseTiming();
        manager.KillAll();
        manager.Update(0.0f, 0.0f);
        state.ResumeTiming();
    }
    double created = static_cast<double>(state.iterations()) * n;
    state.counters["ns_per_sequence"] = ns / created;
    state.counters["allocs_per_sequence"] = allocations / created;
    benchmark::DoNotOptimize(events);
}
BENCHMARK(BM_SequenceCreate)->Arg(16000)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
