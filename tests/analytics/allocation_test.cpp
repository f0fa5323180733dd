// Reporting to both loggers and the services' file backends allocates nothing once every kind of
// event has been seen: the debug lines, the events and the written lines reuse their buffers.
// This file replaces the global operator new for the whole test program (counting only inside a
// window).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "analytics/analytics_channel.h"
#include "analytics/analytics_loggers.h"
#include "platform/base/log.h"
#include "platform/storage/files.h"
#include "platform/core/engine.h"

#include "support/allocation_counter.h"

namespace game::OrvikGames::Analytics {
namespace {

// Ids as gameplay holds them (made before counting: a long literal would allocate here).
struct Ids {
    std::string quest = "collect_wood_quest";
    std::string unlock = "lumber_mill_collector_01";
    std::string plainUnlock = "boat";
    std::string setting = "music";
    std::string group = "character_upgrades";
    std::string upgrade = "axe_damage";
};

void ReportOneOfEach(const Ids& ids, int round) {
    AnalyticsChannel::LogGameplayStarted();
    AnalyticsChannel::LogQuestStatus(ids.quest, 6 + round, StepStatus::Started);
    AnalyticsChannel::LogQuestStatus(ids.quest, 6 + round, StepStatus::Completed);
    AnalyticsChannel::LogObjectUnlocked(ids.unlock);
    AnalyticsChannel::LogObjectUnlocked(ids.plainUnlock);
    AnalyticsChannel::LogBooleanSettingChanged(ids.setting, round % 2 == 0);
    AnalyticsChannel::LogPlayTimeReached(10 + round);
    AnalyticsChannel::LogAverageFPS(58 + round);
    AnalyticsChannel::LogStatUpgrade(ids.group, ids.upgrade, 3 + round);
}

TEST(AnalyticsAllocationTest, ReportsAllocateNothingOnceWarm) {
    // A bare engine: the test world captures every log line, which allocates by design.
    engine::Engine engine;
    std::string pattern = (std::filesystem::temp_directory_path() / "th-analytics-alloc-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path root = pattern;
    engine::files::SetDataDirOverride(root);
    engine::Log::SetStderrEnabled(false);
    auto* go = engine.CreateGameObject("analytics");
    go->AddComponent<GameAnalyticsEventsLogger>();
    go->AddComponent<VelmorAnalyticsEventsLogger>();
    engine.Step(1.0f / 60.0f);

    const Ids ids;
    ReportOneOfEach(ids, 0);
    long allocations = 0;
    {
        engine::testing::alloc::CountWindow window;
        ReportOneOfEach(ids, 1);
        allocations = engine::testing::alloc::g_allocations;
    }
    engine::Log::SetStderrEnabled(true);
    EXPECT_EQ(allocations, 0);
    auto written = engine::files::ReadAllText(root / "analytics.jsonl");
    EXPECT_NE(written.text.find("\"p2\":\"lumber\",\"p3\":\"mill_collector_01\""), std::string::npos) << written.text;
    engine::files::SetDataDirOverride({});
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace game::OrvikGames::Analytics
