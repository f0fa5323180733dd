// Frame time of the game in a window at 540x960 (under Xvfb this is Mesa's software renderer):
// the gameplay scene as shipped, and the same scene with a forest of 300 tree models and 300
// stumps (600 renderers), 2000 resource piece models and a few particle bursts and trails added,
// which is what instancing per model is for.
// Each iteration is one whole frame: events, engine step, drawing, swap.
// Counters: mean_frame_ms, p99_frame_ms, draw_calls (last frame), allocs_per_frame (operator new
// calls per frame in steady state; the GL driver's own allocations are not counted).
// Needs a display; scripts/bench starts a virtual one when there is none.
//
// Measured (Release, Xvfb with Mesa's software rasteriser, 540x960, on a 15-core machine that
// other builds kept at a load of 20, so single runs scatter by +-40 %; medians of three runs
// taken in turn): the shipped scene drawn with the generated models, 36 draw calls and a mean
// frame of 7.4 ms (5.2 to 10.5); the same scene drawn with bare primitives, 21 calls and 6.2 ms
// (6.0 to 6.8). The forest scene, all models: 61 calls for 1022 instances, 26 ms.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/window_runner.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/trail_renderer.h"
#include "support/alloc_counter.h"

namespace {

namespace fs = std::filesystem;

struct Stress {
    engine::Material white{"White"}, glass{"Glass"};
    Stress() {
        glass.SetColor({0.6f, 0.8f, 1.0f, 0.5f});
    }
    void Build(engine::Engine& e) {
        auto renderer = [](engine::GameObject* o, const char* mesh, engine::Material* m) {
            auto* r = o->AddComponent<engine::MeshRenderer>();
            r->SetMesh(mesh);
            r->SetSharedMaterial(m);
        };
        static const char* kTrees[] = {"models/trees/broadleaf_full", "models/trees/pine_full", "models/trees/birch_full"};
        static const char* kPieces[] = {"models/pieces/log", "models/pieces/ingot", "models/pieces/coin"};
        for (int i = 0; i < 300; ++i) {
            float x = -18.0f + static_cast<float>(i % 20) * 1.9f, z = -18.0f + static_cast<float>(i / 20) * 2.4f;
            engine::GameObject* tree = e.CreateGameObject("Tree");
            tree->transform().SetPosition({x, 0.0f, z});
            tree->transform().SetLocalScale({1.0f, 3.0f, 1.0f});
            renderer(tree, kTrees[i % 3], &white);
            engine::GameObject* stump = e.CreateGameObject("Stump");
            stump->transform().SetPosition({x + 0.8f, 0.0f, z});
            stump->transform().SetLocalScale({0.5f, 0.4f, 0.5f});
            renderer(stump, "models/trees/pine_stump", &white);
        }
        for (int i = 0; i < 2000; ++i) {
            engine::GameObject* p = e.CreateGameObject("Piece");
            p->transform().SetPosition({-10.0f + static_cast<float>(i % 50) * 0.4f, 0.6f + static_cast<float>(i / 500) * 0.25f,
                                        -6.0f + static_cast<float>((i / 50) % 10) * 0.4f});
            p->transform().SetLocalScale(glm::vec3(0.3f));
            renderer(p, kPieces[i % 3], &white);
        }
        for (int i = 0; i < 20; ++i) {
            engine::GameObject* g = e.CreateGameObject("Glass");
            g->transform().SetPosition({static_cast<float>(i) - 10.0f, 1.0f, 4.0f});
            renderer(g, "Cube", &glass);
        }
        for (int i = 0; i < 4; ++i) {
            engine::GameObject* fx = e.CreateGameObject("Burst");
            fx->transform().SetPosition({static_cast<float>(i) * 3.0f - 4.5f, 1.0f, 2.0f});
            auto* ps = fx->AddComponent<engine::ParticleSystem>();
            ps->SetRateOverTime(120.0f);
            ps->SetStartLifetime(1.5f);
            ps->Play();
            auto* trail = fx->AddComponent<engine::TrailRenderer>();
            trail->SetTime(1.0f);
        }
    }
};

void RunFrames(benchmark::State& state, bool stress) {
    app::Options opts;
    opts.dataDir = (fs::temp_directory_path() / "th_window_bench").string();
    std::string why;
    auto runner = app::WindowRunner::Open(opts, {540, 960}, false, why);
    if (!runner) {
        state.SkipWithError(("no window: " + why).c_str());
        return;
    }
    if (!runner->Boot()) {
        state.SkipWithError("the start scene failed to load");
        return;
    }
    auto& e = runner->session().engine();
    for (int i = 0; i < 600 && e.activeScene().buildIndex() != 1; ++i) runner->Frame(1.0f / 60.0f);
    Stress extra;
    if (stress) extra.Build(e);
    for (int i = 0; i < 60; ++i) runner->Frame(1.0f / 60.0f);  // shaders, buffers, pools warm

    std::vector<double> ms;
    ms.reserve(100000);
    long long allocsBefore = bench::Allocations();
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        runner->Frame(1.0f / 60.0f);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    long long allocs = bench::Allocations() - allocsBefore;
    if (ms.empty()) return;
    double sum = 0;
    for (double v : ms) sum += v;
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    state.counters["mean_frame_ms"] = sum / static_cast<double>(ms.size());
    state.counters["p99_frame_ms"] = sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(0.99 * static_cast<double>(sorted.size())))];
    state.counters["draw_calls"] = runner->window().stats().drawCalls;
    state.counters["mesh_instances"] = runner->window().stats().meshInstances;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(ms.size());
    runner->Finish();
    runner.reset();
    fs::remove_all(opts.dataDir);
}

void BM_WindowGameplayScene(benchmark::State& state) { RunFrames(state, false); }
void BM_WindowForestScene(benchmark::State& state) { RunFrames(state, true); }

BENCHMARK(BM_WindowGameplayScene)->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_WindowForestScene)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
