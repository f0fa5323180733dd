// The whole game as a player meets it: the real content folder, the start scene and then the
// gameplay scene, played by the autoplay bot one frame at a time exactly as
// `timberhaven --headless --autoplay` runs it (the bot's tick, then the engine's step of 1/60 s).
//
// BM_FirstGameplayFrame: a first start, from the session's creation to the first frame of the
// gameplay scene. Counters: boot_ms (session, content and the start scene), load_frame_ms (the
// frame that opens the gameplay scene: its objects, the restore from the save, the navigation
// mesh, first starts), load_frame_allocs, first_gameplay_frame_ms (boot plus every frame up to
// and including the load frame). Argument nav_cache: 1 reads the navigation mesh the content
// ships, 0 bakes it from the colliders as a changed level would (the cost without the cache).
//
// BM_GameplayScene: the first seconds are skipped (scene loads, first starts, pools and text
// buffers filling up); then every frame is timed and its heap allocations counted. The bot and
// the game are timed apart: the bot reads the screen and steers, the game step is what a player's
// device runs.
// Arguments: seconds of play skipped, frames measured: on the beach and in the quarry (20 s,
// 120 s), ten minutes in, on the east side, and late in the game (1400 s, the whole island open).
// Counters: game_step_us and p99_game_step_us (Engine::Step alone), max_game_step_us (and
// max_step_at_s, the game time of that frame), bot_us (the bot's tick, mean: goal under 10 us;
// p99_bot_us; bot_scene_walks, how often its view walked the whole scene meanwhile: goal 0),
// allocs_per_frame (the game step's, steady state: goal 0),
// allocating_frames (how many of the measured frames allocated at all), and the autosave's share:
// saves (frames in which the save store uploaded), allocs_per_save, and
// allocs_per_frame_between_saves (every other frame). Only the frame's own thread counts; the
// save file's background write is not part of a frame.
//
// Set TH_NO_NAV_CACHE=1 to bake the navigation mesh at load in BM_GameplayScene too.
// Set TH_TRACE_ALLOCATIONS=N to print the call stacks of the first N allocations after the
// warm-up (resolve them with addr2line -f -C -i -e scene_bench).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/session.h"
#include "persistence/save_manager.h"
#include "platform/base/log.h"
#include "platform/nav/nav_module.h"
#include "support/alloc_counter.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr float kDt = 1.0f / 60.0f;
constexpr int kGameplayScene = 1;

// A fresh data folder per run: a new game, as a first start.
struct DataFolder {
    fs::path path;
    DataFolder() {
        std::string pattern = (fs::temp_directory_path() / "timberhaven-scene-bench-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data())) path = made;
    }
    ~DataFolder() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
};

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
double Us(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

double Percentile99(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, v.size() * 99 / 100)];
}

app::SessionConfig Config(const DataFolder& data) {
    app::SessionConfig config;
    config.contentDir = TH_CONTENT_DIR;
    config.dataDir = data.path;
    config.seed = 1;
    config.writesEndWithinAFrame = false;  // frames as a player's window runs them
    return config;
}

void UseNavCache(engine::Engine& e, bool use) {
    if (auto* nav = e.FindModule<engine::NavModule>()) nav->SetUseBakeCache(use);
}

void BM_FirstGameplayFrame(benchmark::State& state) {
    const bool cache = state.range(0) != 0;
    engine::Log::SetStderrEnabled(false);
    std::vector<double> boot, load, first;
    long long loadAllocs = 0;
    for (auto _ : state) {
        DataFolder data;
        const auto t0 = Clock::now();
        app::Session session(Config(data));
        if (data.path.empty() || !session.ok()) {
            state.SkipWithError("the content did not load");
            return;
        }
        engine::Engine& e = session.engine();
        UseNavCache(e, cache);
        if (!session.Boot()) {
            state.SkipWithError("the start scene did not load");
            return;
        }
        const auto t1 = Clock::now();
        double loadFrame = 0.0;
        for (int i = 0; i < 600 && e.activeScene().buildIndex() != kGameplayScene; ++i) {
            const long long before = bench::Allocations();
            const auto f0 = Clock::now();
            session.Step(kDt);
            loadFrame = Ms(Clock::now() - f0);
            loadAllocs = bench::Allocations() - before;
        }
        const auto t2 = Clock::now();
        if (e.activeScene().buildIndex() != kGameplayScene) {
            state.SkipWithError("the gameplay scene did not open");
            return;
        }
        boot.push_back(Ms(t1 - t0));
        load.push_back(loadFrame);
        first.push_back(Ms(t2 - t0));
    }
    auto mean = [](const std::vector<double>& v) {
        double sum = 0.0;
        for (double x : v) sum += x;
        return v.empty() ? 0.0 : sum / static_cast<double>(v.size());
    };
    state.counters["boot_ms"] = mean(boot);
    state.counters["load_frame_ms"] = mean(load);
    state.counters["max_load_frame_ms"] = load.empty() ? 0.0 : *std::max_element(load.begin(), load.end());
    state.counters["load_frame_allocs"] = static_cast<double>(loadAllocs);
    state.counters["first_gameplay_frame_ms"] = mean(first);
}
BENCHMARK(BM_FirstGameplayFrame)->ArgName("nav_cache")->Arg(0)->Arg(1)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_GameplayScene(benchmark::State& state) {
    const int warmupFrames = static_cast<int>(state.range(0)) * 60;
    const int frames = static_cast<int>(state.range(1));
    const char* trace = std::getenv("TH_TRACE_ALLOCATIONS");
    const char* noCache = std::getenv("TH_NO_NAV_CACHE");

    bench::BulletAllocationsCounted bullet;
    engine::Log::SetStderrEnabled(false);
    DataFolder data;
    app::Session session(Config(data));
    if (data.path.empty() || !session.ok()) {
        state.SkipWithError("the content did not load");
        return;
    }
    engine::Engine& e = session.engine();
    UseNavCache(e, !(noCache && *noCache == '1'));
    if (!session.Boot()) {
        state.SkipWithError("the start scene did not load");
        return;
    }
    app::Autoplay bot(e, nullptr);
    for (int i = 0; i < warmupFrames; ++i) {
        bot.Tick();
        session.Step(kDt);
    }
    if (e.lastSceneLoadFailed() || e.activeScene().buildIndex() != kGameplayScene) {
        state.SkipWithError("the gameplay scene is not running after the warm-up");
        return;
    }

    using game::SaveSystem::SaveManager;
    if (!SaveManager::Instance()) {
        state.SkipWithError("the start scene holds no save store");
        return;
    }
    bool uploaded = false;
    const engine::Connection upload =
        SaveManager::OnBeforeUpload().Subscribe(SaveManager::Instance(), [&uploaded] { uploaded = true; });
    std::vector<double> steps(static_cast<std::size_t>(frames)), bots(static_cast<std::size_t>(frames));
    long long allocations = 0, saveAllocations = 0, botAllocations = 0;
    int allocatingFrames = 0, saves = 0;
    const int walksBefore = bot.sceneWalks();
    if (trace) bench::TraceAllocations(std::atoi(trace));
    for (auto _ : state) {
        for (int i = 0; i < frames; ++i) {
            uploaded = false;
            const long long b0 = bench::Allocations();
            const auto t0 = Clock::now();
            bot.Tick();
            const auto t1 = Clock::now();
            const long long before = bench::Allocations();
            session.Step(kDt);
            const auto t2 = Clock::now();
            const long long allocated = bench::Allocations() - before;
            botAllocations += before - b0;
            allocations += allocated;
            if (allocated) ++allocatingFrames;
            if (uploaded) ++saves, saveAllocations += allocated;
            bots[static_cast<std::size_t>(i)] = Us(t1 - t0);
            steps[static_cast<std::size_t>(i)] = Us(t2 - t1);
        }
    }
    if (trace) bench::PrintTracedAllocations(stderr);
    SaveManager::OnBeforeUpload().Unsubscribe(upload);
    if (e.lastSceneLoadFailed()) state.SkipWithError("a scene failed to load while measuring");

    double stepSum = 0.0, botSum = 0.0;
    std::size_t slowest = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        stepSum += steps[i];
        botSum += bots[i];
        if (steps[i] > steps[slowest]) slowest = i;
    }
    state.counters["game_step_us"] = stepSum / static_cast<double>(frames);
    state.counters["p99_game_step_us"] = Percentile99(steps);
    state.counters["max_game_step_us"] = steps[slowest];
    state.counters["max_step_at_s"] = static_cast<double>(warmupFrames + static_cast<int>(slowest) + 1) * kDt;
    state.counters["bot_us"] = botSum / static_cast<double>(frames);
    state.counters["p99_bot_us"] = Percentile99(bots);
    state.counters["bot_scene_walks"] = bot.sceneWalks() - walksBefore;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["bot_allocs_per_frame"] = static_cast<double>(botAllocations) / static_cast<double>(frames);
    state.counters["allocating_frames"] = allocatingFrames;
    state.counters["saves"] = saves;
    state.counters["allocs_per_save"] = saves ? static_cast<double>(saveAllocations) / saves : 0.0;
    state.counters["allocs_per_frame_between_saves"] =
        frames > saves ? static_cast<double>(allocations - saveAllocations) / (frames - saves) : 0.0;
    state.counters["game_time_s"] = e.time().time;
}
BENCHMARK(BM_GameplayScene)
    ->ArgNames({"skip_s", "frames"})
    ->Args({20, 3000})
    ->Args({120, 3000})
    ->Args({600, 3000})
    ->Args({1400, 3000})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
