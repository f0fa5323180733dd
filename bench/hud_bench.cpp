// The HUD and analytics at run time.
//   BM_HudFrame:         one frame of six wallet counters, the frame counter and the measuring
//                        invokers, nothing changing. Counters us_frame, allocs_per_frame (goal 0).
//   BM_HudWalletChanges: all six amounts change (short texts, punches restarted), then a frame.
//                        Counters us_iteration, allocs_per_iteration, tweens_added (must stay flat).
//   BM_AnalyticsReport:  one object unlock through the channel to both loggers and the service
//                        (debug line, id split, guarded call). Counters ns_report, allocs_per_report
//                        (goal 0: the debug line, the event and its fields reuse their buffers).
//   BM_AnalyticsReportToFile: the same report written by the service's own file backend to
//                        analytics.jsonl in a temporary data folder (one append per report).

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analytics/analytics_channel.h"
#include "analytics/analytics_invokers.h"
#include "analytics/analytics_loggers.h"
#include "economy/resource.h"
#include "hud/debug_views.h"
#include "hud/ui_resource_display.h"
#include "platform/core/engine.h"
#include "platform/runtime/runtime.h"
#include "platform/services/analytics.h"
#include "platform/storage/files.h"
#include "platform/base/log.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "support/alloc_counter.h"

namespace {

class CountingBackend final : public engine::AnalyticsBackend {
public:
    void Send(const engine::AnalyticsEvent&) override { ++sent; }
    long sent = 0;
};

struct Hud {
    // The counters' resources outlive the engine: its teardown disables the counters, which
    // unsubscribe from them.
    std::vector<std::unique_ptr<game::Resource>> resources;
    engine::Engine engine;
    engine::Text* fps = nullptr;

    Hud() {
        engine::Log::SetStderrEnabled(false);
        engine::InstallStandardModules(engine);
        engine::GameObject* canvas = engine.CreateGameObject("canvas");
        canvas->AddComponent<engine::Canvas>();
        for (int i = 0; i < 6; ++i) {
            auto resource = std::make_unique<game::Resource>();
            resource->_id = fmt::format("resource{}", i);
            resource->InitializeValue(i + 1);
            engine::GameObject* go = engine.CreateGameObject("counter", &canvas->transform());
            go->SetActive(false);
            auto* counter = go->AddComponent<game::UI_ResourceDisplay>();
            counter->_resource = resource.get();
            counter->_amountText = engine.CreateGameObject("amount", &go->transform())->AddComponent<engine::Text>();
            counter->_iconImage = engine.CreateGameObject("icon", &go->transform())->AddComponent<engine::Image>();
            go->SetActive(true);
            resources.push_back(std::move(resource));
        }
        engine::GameObject* fpsObject = engine.CreateGameObject("fps", &canvas->transform());
        fps = fpsObject->AddComponent<engine::Text>();
        fpsObject->AddComponent<game::Debug_UI_FPSView>();
        engine::GameObject* invokers = engine.CreateGameObject("invokers");
        invokers->AddComponent<game::OrvikGames::Analytics::EventInvokers::AnalyticsInvoker_AverageFps>();
        invokers->AddComponent<game::OrvikGames::Analytics::EventInvokers::AnalyticsInvoker_PlayTime>();
        for (int i = 0; i < 120; ++i) engine.Step(1.0f / 60.0f);  // warm: starts, pools, text capacities
    }
};

void BM_HudFrame(benchmark::State& state) {
    Hud hud;
    long frames = 0;
    const long long before = bench::Allocations();
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        hud.engine.Step(1.0f / 60.0f);
        ++frames;
    }
    const auto t1 = std::chrono::steady_clock::now();
    // The frame counter's text changes every half second; "FPS: 60" fits a short string.
    state.counters["allocs_per_frame"] = static_cast<double>(bench::Allocations() - before) / static_cast<double>(frames);
    state.counters["us_frame"] = std::chrono::duration<double, std::micro>(t1 - t0).count() / static_cast<double>(frames);
}
BENCHMARK(BM_HudFrame);

void BM_HudWalletChanges(benchmark::State& state) {
    Hud hud;
    int amount = 0;
    for (int warm = 0; warm < 60; ++warm) {
        for (auto& r : hud.resources) r->SetAmount(100 + (++amount % 800));
        hud.engine.Step(1.0f / 60.0f);
    }
    const int tweensBefore = engine::tween::TweenManager::Current()->tweenCount();
    long iterations = 0;
    const long long before = bench::Allocations();
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (auto& r : hud.resources) r->SetAmount(100 + (++amount % 800));  // plain three-digit texts
        hud.engine.Step(1.0f / 60.0f);
        ++iterations;
    }
    const auto t1 = std::chrono::steady_clock::now();
    state.counters["allocs_per_iteration"] =
        static_cast<double>(bench::Allocations() - before) / static_cast<double>(iterations);
    state.counters["us_iteration"] =
        std::chrono::duration<double, std::micro>(t1 - t0).count() / static_cast<double>(iterations);
    state.counters["tweens_added"] = engine::tween::TweenManager::Current()->tweenCount() - tweensBefore;
}
BENCHMARK(BM_HudWalletChanges);

// Both report benchmarks: the two loggers on an object, one warm-up report (buffers; the file
// backend creates its file), then one object unlock per iteration. Sets ns_report and
// allocs_per_report; returns the reports timed.
long TimeReports(benchmark::State& state, engine::Engine& engine) {
    engine::GameObject* loggers = engine.CreateGameObject("loggers");
    loggers->AddComponent<game::OrvikGames::Analytics::GameAnalyticsEventsLogger>();
    loggers->AddComponent<game::OrvikGames::Analytics::VelmorAnalyticsEventsLogger>();
    engine.Step(1.0f / 60.0f);
    const std::string id = "house_01";
    game::OrvikGames::Analytics::AnalyticsChannel::LogObjectUnlocked(id);
    long reports = 0;
    const long long before = bench::Allocations();
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        game::OrvikGames::Analytics::AnalyticsChannel::LogObjectUnlocked(id);
        ++reports;
    }
    const auto t1 = std::chrono::steady_clock::now();
    state.counters["allocs_per_report"] = static_cast<double>(bench::Allocations() - before) / static_cast<double>(reports);
    state.counters["ns_report"] = std::chrono::duration<double, std::nano>(t1 - t0).count() / static_cast<double>(reports);
    return reports;
}

void BM_AnalyticsReport(benchmark::State& state) {
    engine::Engine engine;
    engine::Log::SetStderrEnabled(false);
    auto& game = engine::GameAnalyticsService::SetBackend(std::make_unique<CountingBackend>());
    engine::PublisherAnalyticsFacade::SetBackend(std::make_unique<CountingBackend>());
    const long reports = TimeReports(state, engine);
    if (game.sent < reports) state.SkipWithError("the service did not receive every report");
}
BENCHMARK(BM_AnalyticsReport);

void BM_AnalyticsReportToFile(benchmark::State& state) {
    engine::Engine engine;
    engine::Log::SetStderrEnabled(false);
    std::string pattern = (std::filesystem::temp_directory_path() / "th-bench-analytics-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::filesystem::path root = pattern;
    engine::files::SetDataDirOverride(root);
    TimeReports(state, engine);
    engine::files::SetDataDirOverride({});
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_AnalyticsReportToFile);

}  // namespace

BENCHMARK_MAIN();
