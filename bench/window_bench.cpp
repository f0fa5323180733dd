// Frame time of the game in a window at 540x960 (under Xvfb this is Mesa's software renderer):
// the gameplay scene as shipped, and the same scene with a forest of 300 tree models and 300
// stumps (600 renderers), 2000 resource piece models and a few particle bursts and trails added,
// which is what instancing per model is for.
// BM_WindowLateGame: a save made by the bot after 1400 s of play (the whole island open), loaded
// and played on by the bot, at 540x960 and at a phone's 1080x1920, with the scene at full
// resolution (scale 100) and at the default render scale (scale 0: at most a million scene
// pixels, 0.71 of each side at 1080x1920; the HUD is drawn at full resolution either way).
// Each iteration is one whole frame: events, engine step, drawing, swap (the bot's tick, where
// there is one, is outside the frame's time).
// Counters: mean_frame_ms, p99_frame_ms, main_thread_cpu_ms (the frame's CPU time on the main
// thread: the game, the drawing calls and the driver's work there; the software rasteriser's
// own threads are not in it), present_ms (from the frame's drawing calls submitted to the swap
// returned: waiting for the rasteriser), draw_calls (last frame), allocs_per_frame (operator new
// calls per frame in steady state; the GL driver's own allocations are not counted).
// Needs a display; scripts/bench starts a virtual one when there is none.
//
// Measured (Release, Xvfb with Mesa's software rasteriser, 540x960, on a 15-core machine that
// other builds kept at a load of 20, so single runs scatter by +-40 %; medians of three runs
// taken in turn): the shipped scene drawn with the generated models, 36 draw calls and a mean
// frame of 7.4 ms (5.2 to 10.5); the same scene drawn with bare primitives, 21 calls and 6.2 ms
// (6.0 to 6.8). The forest scene, all models: 61 calls for 1022 instances, 26 ms.
//
// With the island's sea, sky and fog (a 12 000-triangle height-field ground, a 6 600-triangle
// sea grid with vertex waves, fog in every lit fragment, the sky pass skipped when no part of
// the view looks above the horizon), measured against the commit before it, the two builds'
// runs taken in turn seven times at a load of 11 to 18: the shipped scene 40 draw calls (39
// before), mean frame median 4.0 ms (3.4 to 10.7; before 4.8, 3.6 to 10.2); the late game at
// 540x960 70 calls (69), median 5.2 ms (4.2 to 8.7; before 5.1, 3.3 to 13.2). The one steady
// difference is the main thread's CPU, where the software rasteriser shades vertices: 1.6 to
// 1.8 ms against 1.1 (shipped), 1.9 against 1.3 to 1.5 (late). Forest: 63 calls, 21 to 25 ms.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include <time.h>

#include "app/autoplay.h"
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

double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

// A save of the bot's game after `seconds` of play, made headless in `dataDir`.
bool MakeLateSave(const fs::path& dataDir, int seconds) {
    app::SessionConfig config;
    config.contentDir = TH_CONTENT_DIR;
    config.dataDir = dataDir;
    app::Session session(config);
    if (!session.ok() || !session.Boot()) return false;
    app::Autoplay bot(session.engine(), nullptr);
    for (int i = 0; i < seconds * 60; ++i) {
        bot.Tick();
        session.Step(1.0f / 60.0f);
    }
    session.Pause();
    return session.engine().activeScene().buildIndex() == 1;
}

enum class Scene { Shipped, Forest, LateGame };

void RunFrames(benchmark::State& state, Scene which, glm::ivec2 size, float renderScale = 0.0f) {
    app::Options opts;
    opts.renderScale = renderScale;
    opts.contentDir = TH_CONTENT_DIR;
    opts.dataDir = (fs::temp_directory_path() / "th_window_bench").string();
    fs::remove_all(opts.dataDir);
    if (which == Scene::LateGame && !MakeLateSave(opts.dataDir, 1400)) {
        state.SkipWithError("the late save could not be made");
        return;
    }
    std::string why;
    auto runner = app::WindowRunner::Open(opts, size, false, why);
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
    if (which == Scene::Forest) extra.Build(e);
    std::unique_ptr<app::Autoplay> bot;
    if (which == Scene::LateGame) bot = std::make_unique<app::Autoplay>(e, nullptr);
    for (int i = 0; i < 60; ++i) {  // shaders, buffers, pools warm
        if (bot) bot->Tick();
        runner->Frame(1.0f / 60.0f);
    }

    std::vector<double> ms;
    ms.reserve(100000);
    double cpu = 0, present = 0;
    long long allocs = 0;
    for (auto _ : state) {
        if (bot) bot->Tick();
        const auto botDone = std::chrono::steady_clock::now();
        const double botCpu = ThreadCpuMs();
        const long long a1 = bench::Allocations();
        std::chrono::steady_clock::time_point submitted;
        runner->Frame(1.0f / 60.0f, [&] { submitted = std::chrono::steady_clock::now(); });
        const auto end = std::chrono::steady_clock::now();
        allocs += bench::Allocations() - a1;
        cpu += ThreadCpuMs() - botCpu;
        present += std::chrono::duration<double, std::milli>(end - submitted).count();
        ms.push_back(std::chrono::duration<double, std::milli>(end - botDone).count());
    }
    if (ms.empty()) return;
    double sum = 0;
    for (double v : ms) sum += v;
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    const double n = static_cast<double>(ms.size());
    state.counters["mean_frame_ms"] = sum / n;
    state.counters["p99_frame_ms"] = sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(0.99 * n))];
    state.counters["main_thread_cpu_ms"] = cpu / n;
    state.counters["present_ms"] = present / n;
    state.counters["draw_calls"] = runner->window().stats().drawCalls;
    state.counters["mesh_instances"] = runner->window().stats().meshInstances;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / n;
    state.counters["pixels"] = static_cast<double>(size.x) * size.y;
    state.counters["render_scale"] = runner->window().renderScale();
    runner->Finish();
    runner.reset();
    fs::remove_all(opts.dataDir);
}

void BM_WindowGameplayScene(benchmark::State& state) { RunFrames(state, Scene::Shipped, {540, 960}); }
void BM_WindowForestScene(benchmark::State& state) { RunFrames(state, Scene::Forest, {540, 960}); }
void BM_WindowLateGame(benchmark::State& state) {
    RunFrames(state, Scene::LateGame, {static_cast<int>(state.range(0)), static_cast<int>(state.range(1))},
              static_cast<float>(state.range(2)) / 100.0f);
}

BENCHMARK(BM_WindowGameplayScene)->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_WindowForestScene)->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_WindowLateGame)->ArgNames({"w", "h", "scale"})->Args({540, 960, 0})->Args({1080, 1920, 100})->Args({1080, 1920, 0})->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
