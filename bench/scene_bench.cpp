// The whole game as a player meets it: the real content folder, the start scene and then the
// gameplay scene, played by the autoplay bot one frame at a time exactly as
// `timberhaven --headless --autoplay` runs it (the bot's tick, then the engine's step of 1/60 s).
// The first seconds are skipped (scene loads, first starts, pools and text buffers filling up);
// then every frame is timed and its heap allocations counted.
//
// Arguments: seconds of play skipped, frames measured: on the beach and in the quarry (20 s,
// 120 s) and ten minutes in, on the east side.
// Counters: mean_frame_us, p99_frame_us, max_frame_us (and max_frame_at_s, the game time of that
// frame), allocs_per_frame (steady state: goal 0),
// allocating_frames (how many of the measured frames allocated at all), and the autosave's share:
// saves (frames in which the save store uploaded), allocs_per_save, and
// allocs_per_frame_between_saves (every other frame). Only the frame's own thread counts; the
// save file's background write is not part of a frame.
//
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

void BM_GameplayScene(benchmark::State& state) {
    const int warmupFrames = static_cast<int>(state.range(0)) * 60;
    const int frames = static_cast<int>(state.range(1));
    const char* trace = std::getenv("TH_TRACE_ALLOCATIONS");

    bench::BulletAllocationsCounted bullet;
    engine::Log::SetStderrEnabled(false);
    DataFolder data;
    app::SessionConfig config;
    config.contentDir = TH_CONTENT_DIR;
    config.dataDir = data.path;
    config.seed = 1;
    config.writesEndWithinAFrame = false;  // frames as a player's window runs them
    app::Session session(config);
    if (data.path.empty() || !session.ok() || !session.Boot()) {
        state.SkipWithError("the content did not load");
        return;
    }
    engine::Engine& e = session.engine();
    app::Autoplay bot(e, nullptr);
    auto frame = [&] {
        bot.Tick();
        session.Step(kDt);
    };
    for (int i = 0; i < warmupFrames; ++i) frame();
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
    std::vector<double> times(static_cast<std::size_t>(frames));
    long long allocations = 0, saveAllocations = 0;
    int allocatingFrames = 0, saves = 0;
    if (trace) bench::TraceAllocations(std::atoi(trace));
    for (auto _ : state) {
        for (int i = 0; i < frames; ++i) {
            uploaded = false;
            const long long before = bench::Allocations();
            const auto t0 = Clock::now();
            frame();
            const auto t1 = Clock::now();
            const long long allocated = bench::Allocations() - before;
            allocations += allocated;
            if (allocated) ++allocatingFrames;
            if (uploaded) ++saves, saveAllocations += allocated;
            times[static_cast<std::size_t>(i)] = std::chrono::duration<double, std::micro>(t1 - t0).count();
        }
    }
    if (trace) bench::PrintTracedAllocations(stderr);
    SaveManager::OnBeforeUpload().Unsubscribe(upload);
    if (e.lastSceneLoadFailed()) state.SkipWithError("a scene failed to load while measuring");

    double sum = 0.0;
    std::size_t slowest = 0;
    for (std::size_t i = 0; i < times.size(); ++i) {
        sum += times[i];
        if (times[i] > times[slowest]) slowest = i;
    }
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t p99 = std::min(sorted.size() - 1, sorted.size() * 99 / 100);
    state.counters["mean_frame_us"] = sum / static_cast<double>(frames);
    state.counters["p99_frame_us"] = sorted[p99];
    state.counters["max_frame_us"] = sorted.back();
    state.counters["max_frame_at_s"] = static_cast<double>(warmupFrames + static_cast<int>(slowest) + 1) * kDt;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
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
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
