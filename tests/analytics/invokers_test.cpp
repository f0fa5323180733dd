// The event invokers that measure (frame rate, play time) or translate (settings, gameplay start)
// into the analytics channel.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analytics/analytics_channel.h"
#include "analytics/analytics_invokers.h"
#include "analytics/analytics_loggers.h"
#include "persistence/settings_database.h"
#include "persistence/settings_default_values_asset.h"
#include "platform/services/analytics.h"
#include "progression/stat_upgrade_events_channel.h"
#include "support/world.h"

namespace game::OrvikGames::Analytics::EventInvokers {
namespace {

// Listens to the channel directly and records what the invokers publish, so most tests here need
// neither loggers nor services.
class InvokersTest : public ::testing::Test {
protected:
    InvokersTest() {
        // The constructor body runs after the members below are built, so the world already exists
        // and the lists are ready to be filled through this.
        AnalyticsChannel::AverageFPSEvent().Subscribe([this](int fps) { averages.push_back(fps); });
        AnalyticsChannel::PlayTimeReachedEvent().Subscribe([this](int minutes) { minutesReported.push_back(minutes); });
        AnalyticsChannel::StatUpgradeEvent().Subscribe([this](const std::string& group, const std::string& id, int index) {
            upgrades.push_back(group + " " + id + " " + std::to_string(index));
        });
        AnalyticsChannel::BooleanSettingChangedEvent().Subscribe(
            [this](const std::string& key, bool value) { settings.emplace_back(key, value); });
    }

    engine::testing::World world;
    std::vector<int> averages;
    std::vector<int> minutesReported;
    std::vector<std::pair<std::string, bool>> settings;
    std::vector<std::string> upgrades;
};

TEST_F(InvokersTest, AverageFpsOverTheDefaultWindowAtSteadyThirtyFrames) {
    auto* fps = world.Create("fps")->AddComponent<AnalyticsInvoker_AverageFps>();
    // The default window is 60 seconds, which is 1800 frames at 1/30 s. After 1799 frames the
    // timer is at about 59.97, so nothing may be reported yet.
    world.Step(1799, 1.0f / 30.0f);
    EXPECT_TRUE(averages.empty());
    world.Step(1, 1.0f / 30.0f);
    EXPECT_EQ(averages, (std::vector<int>{30}));
    EXPECT_EQ(fps->_frames, 0);
    // Exactly zero: the small excess from adding up 1/30 as a float is dropped when the window
    // closes.
    EXPECT_EQ(fps->_timer, 0.0);

    // Scaled time: at time scale 2 the window closes after half the frames, and the rate halves.
    engine::Time::SetTimeScale(2.0f);
    // Each frame now adds 2/30 s, so 900 frames fill the 60 seconds and 900 / 60 gives 15.
    world.Step(900, 1.0f / 30.0f);
    EXPECT_EQ(averages, (std::vector<int>{30, 15}));
}

TEST_F(InvokersTest, AverageFpsRoundsHalvesToTheEvenNeighbour) {
    auto* fps = world.Create("fps")->AddComponent<AnalyticsInvoker_AverageFps>();
    fps->_logIntervalSeconds = 2.0f;
    world.Step(1, 0.0f);  // Start, and a frame of no time
    averages.clear();
    // Frames counted before the closing frame (of no time) over a 2-second timer.
    struct Case {
        int framesBefore;
        int expected;
    };
    // The closing frame counts too, so 58 means 59 / 2 = 29.5. Rounding halves upwards would give
    // 31 for 30.5 and 33 for 32.5, so the second and fourth rows tell the two rules apart.
    for (const Case& c : {Case{58, 30} /* 29.5 */, Case{60, 30} /* 30.5 */, Case{62, 32} /* 31.5 */,
                          Case{64, 32} /* 32.5 */, Case{59, 30} /* 30 */}) {
        // Setting the counters directly and stepping by no time closes the window with a timer of
        // exactly 2, so the halves are exact.
        fps->_frames = c.framesBefore;
        fps->_timer = 2.0;
        world.Step(1, 0.0f);
        // An assertion that stops the test, because back() on an empty list would be undefined.
        ASSERT_EQ(averages.size(), 1u);
        EXPECT_EQ(averages.back(), c.expected) << (c.framesBefore + 1) << " frames in 2 s";
        averages.clear();
    }
}

TEST_F(InvokersTest, AverageFpsSurvivesAWindowOfNoTime) {
    auto* fps = world.Create("fps")->AddComponent<AnalyticsInvoker_AverageFps>();
    // With a zero interval the first frame closes the window while the timer is still 0, so the
    // rate is one frame divided by zero.
    fps->_logIntervalSeconds = 0.0f;
    world.Step(1, 0.0f);
    ASSERT_EQ(averages.size(), 1u);  // an infinite rate, reported at the int limit instead of overflowing
    // A loose lower bound is enough: a conversion that wrapped to a negative number or fell to
    // zero would fail it.
    EXPECT_GT(averages[0], 1000000);
}

TEST_F(InvokersTest, PlayTimeReportsEachFullMinuteWithoutCarryingTheOvershoot) {
    world.Create("play time")->AddComponent<AnalyticsInvoker_PlayTime>();
    constexpr float dt = 0.28125f;  // 9/32 s: exact sums, 213.3 frames per minute
    // 213 frames make 59.90625 s, just short of the minute.
    world.Step(213, dt);
    EXPECT_TRUE(minutesReported.empty());
    world.Step(1, dt);  // 60.1875 s
    EXPECT_EQ(minutesReported, (std::vector<int>{1}));
    // Carrying the 0.1875 s over would make 60.09375 s here; starting again from zero leaves
    // 59.90625 s.
    world.Step(213, dt);  // with the overshoot carried, this would already be the second minute
    EXPECT_EQ(minutesReported, (std::vector<int>{1}));
    world.Step(1, dt);
    EXPECT_EQ(minutesReported, (std::vector<int>{1, 2}));
}

TEST_F(InvokersTest, EverySettingWriteIsReportedUntilTheInvokerIsDestroyed) {
    auto defaults = std::make_unique<SettingsDefaultValuesAsset>();
    defaults->Booleans = {{"music", true}, {"sfx", true}};
    auto* asset = static_cast<SettingsDefaultValuesAsset*>(
        world.content().assets().Add("assets/settings_defaults", std::move(defaults)));
    engine::GameObject* settingsObject = world.Create("settings");
    // Inactive while the component is added, so that the mapping is assigned before the database
    // wakes.
    settingsObject->SetActive(false);
    auto* database = settingsObject->AddComponent<SettingsDatabase>();
    database->_keyToBooleanMapping = asset;
    settingsObject->SetActive(true);
    database->Download();

    engine::GameObject* invoker = world.Create("invoker");
    invoker->AddComponent<AnalyticsInvoker_SettingsChanged>();
    SettingsDatabase::SetBool("music", false);  // before its first frame: not heard
    world.Step();
    SettingsDatabase::SetBool("music", false);
    SettingsDatabase::SetBool("music", false);  // the same value again still counts
    SettingsDatabase::SetBool("sfx", true);
    // Four writes were made and three are reported; the missing one is the write before the
    // invoker's first frame.
    EXPECT_EQ(settings, (std::vector<std::pair<std::string, bool>>{{"music", false}, {"music", false}, {"sfx", true}}));

    engine::Destroy(invoker);
    world.Step();
    SettingsDatabase::SetBool("music", true);
    // The write after destruction adds nothing to the three already recorded.
    EXPECT_EQ(settings.size(), 3u);
}

TEST_F(InvokersTest, StatPurchasesAreReportedFromCreationUntilDestroyed) {
    engine::GameObject* invoker = world.Create("invoker");
    invoker->AddComponent<AnalyticsInvoker_UpgradeEvents>();
    // Unlike the settings invoker, this one subscribes on creation, so a purchase made before the
    // first frame is not lost.
    StatUpgradeEventsChannel::InvokeUpgradeEvent("tools", "axe_damage", 2);  // before its first frame: heard
    world.Step();
    StatUpgradeEventsChannel::InvokeUpgradeEvent("world", "environment", 1);
    EXPECT_EQ(upgrades, (std::vector<std::string>{"tools axe_damage 2", "world environment 1"}));

    engine::Destroy(invoker);
    world.Step();
    // Checks the subscription itself as well as its effect, so a handler left behind that happens
    // to do nothing would still be noticed.
    EXPECT_FALSE(StatUpgradeEventsChannel::UpgradeEvent().HasSubscribers());
    StatUpgradeEventsChannel::InvokeUpgradeEvent("tools", "axe_damage", 3);
    EXPECT_EQ(upgrades.size(), 2u);
}

TEST_F(InvokersTest, GameplayStartReachesTheLoggersPlacedBeforeTheInvoker) {
    // Both backends go in before the scene is loaded, because the game logger initialises its
    // service on creation and that event is counted below.
    auto& game = engine::GameAnalyticsService::SetBackend(std::make_unique<engine::RecordingAnalyticsBackend>());
    auto& publisher = engine::PublisherAnalyticsFacade::SetBackend(std::make_unique<engine::RecordingAnalyticsBackend>());
    // The order of the objects matters: the loggers subscribe in their first frame and must do so
    // before the invoker announces the start.
    ASSERT_TRUE(world.Loads(R"({"objects": [
        {"id": "loggers", "components": [{"type": "GameAnalyticsEventsLogger"}, {"type": "VelmorAnalyticsEventsLogger"}]},
        {"id": "invoker", "components": [{"type": "AnalyticsInvoker_ApplicationState"}]}
    ]})"));
    // More frames than the announcement needs, so a start repeated every frame would show up in
    // the counts.
    world.Step(3);
    ASSERT_EQ(game.events.size(), 2u);  // initialise, then the one design event
    EXPECT_EQ(game.events[1].fields["eventId"], "GameplayStarted");
    // A single event: the publisher logger records no initialisation of its own.
    ASSERT_EQ(publisher.events.size(), 1u);
    EXPECT_EQ(publisher.events[0].event, "gameplay_started");
}

}  // namespace
}  // namespace game::OrvikGames::Analytics::EventInvokers
