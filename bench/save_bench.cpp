// The autosave on the real island, late in the game: the shipped content played by the autoplay
// bot (headless, 1/60 s frames) until the document holds what a long playthrough stores, then
// the autosave's own step is measured on the real disk (a temporary data folder) through the
// store's long-lived background writer.
//
// BM_AutoSaveStep/changed: the wallet changes before every save, so each save writes. Timed on
//   the main thread: the upload events (every owner stores its record), the serialisation, the
//   comparison with the last write and the hand-off to the writer; the write itself runs on the
//   writer's thread and is waited for outside the timing. Counters: main_thread_us (mean per
//   save; goal < 60), median_us, p99_us, max_us, allocs_per_save (main thread, steady state;
//   goal 0), writes_per_save, bytes (the save file).
// BM_AutoSaveStep/unchanged: the same with nothing changed since the last write: no write.
// BM_FsyncsPerMinute: minutes of bot play, counting the file and folder syncs the save store and
//   the preferences make; fsyncs_per_minute (goal <= 60), saves_per_minute (upload cycles),
//   writes_per_minute (saves that reached the disk).
//
// Arguments: the game seconds played first (BM_AutoSaveStep), the game seconds measured
// (BM_FsyncsPerMinute).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/session.h"
#include "economy/resource.h"
#include "persistence/internal_save_handler.h"
#include "persistence/save_manager.h"
#include "platform/base/log.h"
#include "platform/storage/file_system.h"
#include "platform/storage/files.h"
#include "support/alloc_counter.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using game::SaveSystem::SaveManager;
using game::SaveSystem::Internal::InternalSaveHandler;

constexpr float kDt = 1.0f / 60.0f;
constexpr int kGameplayScene = 1;

struct DataFolder {
    fs::path path;
    DataFolder() {
        std::string pattern = (fs::temp_directory_path() / "timberhaven-save-bench-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data())) path = made;
    }
    ~DataFolder() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
};

// The real disk, counting every fsync (files and folders) from any thread.
class SyncCountingFileSystem final : public engine::FileSystem {
public:
    std::atomic<long long> syncs{0};

    engine::FileResult Open(const fs::path& path, engine::OpenMode mode,
                            std::unique_ptr<engine::WritableFile>& out) override {
        std::unique_ptr<engine::WritableFile> file;
        auto r = _disk.Open(path, mode, file);
        if (r) out = std::make_unique<File>(std::move(file), syncs);
        return r;
    }
    engine::FileResult Read(const fs::path& p, std::string& out) override { return _disk.Read(p, out); }
    engine::FileResult Rename(const fs::path& a, const fs::path& b) override { return _disk.Rename(a, b); }
    engine::FileResult SyncDirectory(const fs::path& d) override {
        ++syncs;
        return _disk.SyncDirectory(d);
    }
    engine::FileResult Remove(const fs::path& p) override { return _disk.Remove(p); }
    engine::FileResult MakeDirectory(const fs::path& p) override { return _disk.MakeDirectory(p); }
    bool Exists(const fs::path& p) override { return _disk.Exists(p); }
    engine::FileKind Kind(const fs::path& p) override { return _disk.Kind(p); }
    engine::FileResult List(const fs::path& d, std::vector<std::string>& names) override { return _disk.List(d, names); }

private:
    class File final : public engine::WritableFile {
    public:
        File(std::unique_ptr<engine::WritableFile> f, std::atomic<long long>& syncs) : _f(std::move(f)), _syncs(syncs) {}
        engine::FileResult Write(std::string_view data) override { return _f->Write(data); }
        engine::FileResult Sync() override {
            ++_syncs;
            return _f->Sync();
        }
        engine::FileResult Close() override { return _f->Close(); }

    private:
        std::unique_ptr<engine::WritableFile> _f;
        std::atomic<long long>& _syncs;
    };
    engine::PosixFileSystem _disk;
};

// The island, played by the bot for `seconds` of game time.
struct PlayedGame {
    DataFolder data;
    std::shared_ptr<SyncCountingFileSystem> disk = std::make_shared<SyncCountingFileSystem>();
    std::unique_ptr<app::Session> session;
    std::unique_ptr<app::Autoplay> bot;

    bool Start() {
        engine::Log::SetStderrEnabled(false);
        app::SessionConfig config;
        config.contentDir = TH_CONTENT_DIR;
        config.dataDir = data.path;
        config.seed = 1;
        session = std::make_unique<app::Session>(config);
        engine::files::SetFileSystem(disk);
        if (data.path.empty() || !session->ok() || !session->Boot()) return false;
        bot = std::make_unique<app::Autoplay>(session->engine(), nullptr);
        return true;
    }
    void Play(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
            bot->Tick();
            session->Step(kDt);
        }
    }
    bool InGameplay() {
        auto& e = session->engine();
        return !e.lastSceneLoadFailed() && e.activeScene().buildIndex() == kGameplayScene && SaveManager::Instance();
    }
};

void BM_AutoSaveStep(benchmark::State& state, bool changed) {
    PlayedGame game;
    if (!game.Start()) {
        state.SkipWithError("the content did not load");
        return;
    }
    game.Play(static_cast<float>(state.range(0)));
    if (!game.InGameplay()) {
        state.SkipWithError("the gameplay scene is not running after the warm-up");
        return;
    }
    SaveManager* manager = SaveManager::Instance();
    game::Resource* wood = game.session->content().assets().Load<game::Resource>("assets/resources/wood");
    if (!wood) {
        state.SkipWithError("no wood resource");
        return;
    }
    // What the routine does with a finished write, so the next save finds the writer idle.
    auto settle = [] { InternalSaveHandler::WaitForBackgroundWrite(); };
    // Warm-up saves: buffers grow to the document's size, the writer's thread starts.
    for (int i = 0; i < 4; ++i) {
        wood->Add(1);
        (void)manager->UploadDataAndSaveToStorageAsync();
        settle();
    }

    long long saves = 0, allocations = 0, wrote = 0;
    double totalUs = 0.0, maxUs = 0.0;
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(state.max_iterations));
    const std::uint64_t writesBefore = InternalSaveHandler::WritesStarted();
    for (auto _ : state) {
        if (changed) wood->Add(1);  // the HUD's own work stays outside
        const long long before = bench::Allocations();
        const auto t0 = Clock::now();
        const auto start = manager->UploadDataAndSaveToStorageAsync();
        const auto t1 = Clock::now();
        allocations += bench::Allocations() - before;
        benchmark::DoNotOptimize(start);
        const double us = std::chrono::duration<double, std::micro>(t1 - t0).count();
        totalUs += us;
        if (us > maxUs) maxUs = us;
        times.push_back(us);
        ++saves;
        state.PauseTiming();
        settle();
        state.ResumeTiming();
    }
    wrote = static_cast<long long>(InternalSaveHandler::WritesStarted() - writesBefore);
    state.counters["main_thread_us"] = saves ? totalUs / static_cast<double>(saves) : 0.0;
    std::sort(times.begin(), times.end());
    if (!times.empty()) {
        state.counters["median_us"] = times[times.size() / 2];
        state.counters["p99_us"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
    }
    state.counters["max_us"] = maxUs;
    state.counters["allocs_per_save"] = saves ? static_cast<double>(allocations) / static_cast<double>(saves) : 0.0;
    state.counters["writes_per_save"] = saves ? static_cast<double>(wrote) / static_cast<double>(saves) : 0.0;
    std::error_code ec;
    state.counters["bytes"] = static_cast<double>(fs::file_size(game.data.path / "SaveData", ec));
    state.counters["game_time_s"] = game.session->engine().time().time;
}
BENCHMARK_CAPTURE(BM_AutoSaveStep, changed, true)
    ->ArgName("played_s")
    ->Arg(1500)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(2000);
BENCHMARK_CAPTURE(BM_AutoSaveStep, unchanged, false)
    ->ArgName("played_s")
    ->Arg(1500)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(2000);

void BM_FsyncsPerMinute(benchmark::State& state) {
    const float seconds = static_cast<float>(state.range(0));
    long long syncs = 0, cycles = 0;
    std::uint64_t writes = 0;
    for (auto _ : state) {
        PlayedGame game;
        if (!game.Start()) {
            state.SkipWithError("the content did not load");
            return;
        }
        bool uploaded = false;
        game.Play(1.0f);  // into the gameplay scene
        if (!game.InGameplay()) {
            state.SkipWithError("the gameplay scene is not running");
            return;
        }
        const engine::Connection watch =
            SaveManager::OnBeforeUpload().Subscribe(SaveManager::Instance(), [&uploaded] { uploaded = true; });
        const long long syncsBefore = game.disk->syncs.load();
        const std::uint64_t writesBefore = InternalSaveHandler::WritesStarted();
        for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
            uploaded = false;
            game.bot->Tick();
            game.session->Step(kDt);
            cycles += uploaded ? 1 : 0;
        }
        InternalSaveHandler::WaitForBackgroundWrite();
        SaveManager::OnBeforeUpload().Unsubscribe(watch);
        syncs += game.disk->syncs.load() - syncsBefore;
        writes += InternalSaveHandler::WritesStarted() - writesBefore;
    }
    const double minutes = static_cast<double>(seconds) / 60.0 * static_cast<double>(state.iterations());
    state.counters["fsyncs_per_minute"] = static_cast<double>(syncs) / minutes;
    state.counters["saves_per_minute"] = static_cast<double>(cycles) / minutes;
    state.counters["writes_per_minute"] = static_cast<double>(writes) / minutes;
}
BENCHMARK(BM_FsyncsPerMinute)->ArgName("game_s")->Arg(1500)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
