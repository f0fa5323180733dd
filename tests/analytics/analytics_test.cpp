// The analytics channel and its two loggers: what each event becomes at each service, the guard
// around every service call, and subscriptions that end with the logger.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "analytics/analytics_channel.h"
#include "analytics/analytics_loggers.h"
#include "analytics/no_exception_helper.h"
#include "platform/services/analytics.h"
#include "support/world.h"

namespace game::OrvikGames::Analytics {
namespace {

using engine::LogLevel;

// "design fps:30", "progression Start object_unlock house 01", "tutorial_step_started 6".
std::string Describe(const engine::RecordedAnalyticsEvent& e) {
    // Keys are left out and values follow in the order the field object iterates them. Strings are
    // taken bare because dump() would put quotes round them; numbers and booleans go through
    // dump(), so an index reads 6 and a flag reads false.
    std::string out = e.event;
    for (const auto& [key, value] : e.fields.items()) {
        out += ' ';
        out += value.is_string() ? value.get<std::string>() : value.dump();
    }
    return out;
}

// Keeps the order of the events, so one comparison with a list of strings checks which events were
// sent, how many and in what sequence.
std::vector<std::string> Describe(const std::vector<engine::RecordedAnalyticsEvent>& events) {
    std::vector<std::string> out;
    for (const auto& e : events) out.push_back(Describe(e));
    return out;
}

constexpr const char* kGameTag = "<b><color=#4650F0>[Orvik Game Analytics]</color></b>: ";
constexpr const char* kPublisherTag = "<b><color=#FFCFFD>[Orvik Velmor Analytics]</color></b>: ";

// Members are initialised in declaration order: the world comes first, then both recording
// backends replace the services' own, and a test body runs only after that. A logger added by a
// test therefore reports to the recorders from its creation on.
class AnalyticsTest : public ::testing::Test {
protected:
    // Both loggers, listening from their first frame on; what they sent while starting is dropped.
    void StartLoggers() {
        auto* go = world.Create("analytics");
        gameLogger = go->AddComponent<GameAnalyticsEventsLogger>();
        publisherLogger = go->AddComponent<VelmorAnalyticsEventsLogger>();
        // The loggers subscribe during this frame, not when they are added, so a report made
        // before it would reach nobody. Clearing afterwards also drops the initialize event
        // recorded at creation.
        world.Step();
        game.events.clear();
        publisher.events.clear();
        world.log().Clear();
    }

    engine::testing::World world;
    // The service takes the backend over through the unique_ptr and hands back a reference; the
    // fixture owns neither recorder.
    engine::RecordingAnalyticsBackend& game =
        engine::GameAnalyticsService::SetBackend(std::make_unique<engine::RecordingAnalyticsBackend>());
    engine::RecordingAnalyticsBackend& publisher =
        engine::PublisherAnalyticsFacade::SetBackend(std::make_unique<engine::RecordingAnalyticsBackend>());
    GameAnalyticsEventsLogger* gameLogger = nullptr;
    VelmorAnalyticsEventsLogger* publisherLogger = nullptr;
};

// No frame is stepped, so the event has to come from adding the component itself. The identifier
// must be set before that, as it is sent with the call.
TEST_F(AnalyticsTest, TheGameLoggerInitialisesItsServiceOnCreation) {
    world.engine().project().applicationIdentifier = "games.example.test";
    world.Create("analytics")->AddComponent<GameAnalyticsEventsLogger>();
    EXPECT_EQ(Describe(game.events), (std::vector<std::string>{"initialize games.example.test false"}));
}

// Each row makes one channel call and lists what each service must then receive; an empty list
// means the service must hear nothing. For example, "area_2_dock" is cut at its first underscore
// into "area" and "2_dock", so the recorded progression ends in two separate values.
TEST_F(AnalyticsTest, EachEventBecomesItsServiceCalls) {
    StartLoggers();
    struct Case {
        const char* name;
        std::function<void()> report;
        std::vector<std::string> game;
        std::vector<std::string> publisher;
        const char* gameLine;  // the game logger's debug line after its tag, "" for none
    };
    // In order: the facade's completion refers to the step started in the row before.
    const std::vector<Case> cases = {
        {"gameplay started", [] { AnalyticsChannel::LogGameplayStarted(); }, {"design GameplayStarted"},
         {"gameplay_started"}, "Gameplay Started"},
        {"quest started", [] { AnalyticsChannel::LogQuestStatus("q7", 6, StepStatus::Started); },
         {"progression Start quest 6 q7"}, {"tutorial_step_started 6"}, "Quest q7 Started"},
        {"quest completed", [] { AnalyticsChannel::LogQuestStatus("q7", 6, StepStatus::Completed); },
         {"progression Complete quest 6 q7"}, {"tutorial_step_completed 6"}, "Quest q7 Completed"},
        {"quest with an unknown status", [] { AnalyticsChannel::LogQuestStatus("q7", 6, static_cast<StepStatus>(5)); },
         {}, {}, "Quest q7 5"},
        {"unlock with one underscore", [] { AnalyticsChannel::LogObjectUnlocked("house_01"); },
         {"progression Start object_unlock house 01"}, {}, "Object Unlocked house_01"},
        {"unlock without underscore", [] { AnalyticsChannel::LogObjectUnlocked("boat"); },
         {"progression Start object_unlock boat"}, {}, "Object Unlocked boat"},
        {"unlock split at the first underscore only", [] { AnalyticsChannel::LogObjectUnlocked("area_2_dock"); },
         {"progression Start object_unlock area 2_dock"}, {}, "Object Unlocked area_2_dock"},
        {"setting off", [] { AnalyticsChannel::LogBooleanSettingChanged("music", false); },
         {"design setting:music:off"}, {}, "Setting music changed to off"},
        {"setting on", [] { AnalyticsChannel::LogBooleanSettingChanged("sfx", true); }, {"design setting:sfx:on"}, {},
         "Setting sfx changed to on"},
        {"play time", [] { AnalyticsChannel::LogPlayTimeReached(3); }, {"design play_time_reached:3"}, {},
         "Play Time Reached: 3"},
        {"average fps", [] { AnalyticsChannel::LogAverageFPS(30); }, {"design fps:30"}, {}, "Average FPS: 30"},
        {"stat upgrade", [] { AnalyticsChannel::LogStatUpgrade("tools", "axe_damage", 2); },
         {"progression Complete tools axe_damage 2"}, {}, "Stat Upgrade: tools axe_damage 2"},
        {"level up goes to no service", [] { AnalyticsChannel::LogLevelUpEvent(4); }, {}, {}, ""},
    };
    // The recorders and the log are emptied per row, so a row sees only its own events, while the
    // world, the loggers and the services carry on from row to row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.events.clear();
        publisher.events.clear();
        world.log().Clear();
        c.report();
        EXPECT_EQ(Describe(game.events), c.game);
        EXPECT_EQ(Describe(publisher.events), c.publisher);
        // An empty gameLine skips this check, so the level-up row says nothing about debug lines.
        if (*c.gameLine) {
            EXPECT_TRUE(world.log().Contains(LogLevel::Info, std::string(kGameTag) + c.gameLine));
        }
        // Holds for the unknown status too: value 5 is printed as a number in the debug line,
        // reaches neither service and is not an error.
        EXPECT_EQ(world.log().Count(LogLevel::Error), 0);
    }
}

// Reported with index 0, so the first quest counts like any later one.
TEST_F(AnalyticsTest, ThePublisherLoggerWritesItsOwnDebugLines) {
    StartLoggers();
    AnalyticsChannel::LogQuestStatus("q1", 0, StepStatus::Started);
    EXPECT_TRUE(world.log().Contains(LogLevel::Info, std::string(kPublisherTag) + "Quest q1 Started"));
}

TEST_F(AnalyticsTest, AFailingServiceLogsOneLineAndTheOtherLoggerStillHearsTheEvent) {
    StartLoggers();
    // Swapped in only after the loggers have started, so initialisation still met a working
    // backend and the attempts counted below come from the two reports alone.
    auto& failing = engine::GameAnalyticsService::SetBackend(std::make_unique<engine::FailingAnalyticsBackend>("sdk down"));

    // The failing logger subscribed first; the caller and the second logger carry on.
    AnalyticsChannel::LogGameplayStarted();
    // A second report shows that the failing logger stays subscribed after its first failure:
    // attempts reaches 2, with one error line for each.
    AnalyticsChannel::LogQuestStatus("q2", 1, StepStatus::Started);

    EXPECT_EQ(failing.attempts, 2);
    EXPECT_EQ(Describe(publisher.events), (std::vector<std::string>{"gameplay_started", "tutorial_step_started 1"}));
    EXPECT_EQ(world.log().Count(LogLevel::Error), 2);
    // The line joins the failing logger's tag, without its markup, to the text the backend was
    // created with.
    EXPECT_TRUE(world.log().Contains(
        LogLevel::Error, "Exception inside NoExceptionHelper: TAG: [Orvik Game Analytics] | MESSAGE: [sdk down]"));
}

TEST_F(AnalyticsTest, TheGuardSwallowsAnythingThrown) {
    // An int has no what() to quote, so the message falls back to a fixed text.
    NoExceptionHelper::ExecuteAction([] { throw 42; }, "tag");
    EXPECT_TRUE(world.log().Contains(LogLevel::Error,
                                     "Exception inside NoExceptionHelper: TAG: [tag] | MESSAGE: [unknown exception]"));
    // The action runs before ExecuteAction returns, and a run that throws nothing adds no line:
    // the error count stays at the 1 from the throw above.
    bool ran = false;
    NoExceptionHelper::ExecuteAction([&] { ran = true; }, "tag");
    EXPECT_TRUE(ran);
    EXPECT_EQ(world.log().Count(LogLevel::Error), 1);
}

// Follows the subscriptions through a logger's life: none after AddComponent, present after one
// frame, none again after Destroy and a further frame.
TEST_F(AnalyticsTest, LoggersHearNothingBeforeTheirFirstFrameAndNothingOnceDestroyed) {
    auto* go = world.Create("analytics");
    go->AddComponent<GameAnalyticsEventsLogger>();
    go->AddComponent<VelmorAnalyticsEventsLogger>();
    // Removes the initialize event sent at creation, so the recorders found empty at the end prove
    // that no report got through, including the early one, which is not replayed once the loggers
    // subscribe.
    game.events.clear();
    AnalyticsChannel::LogGameplayStarted();  // before Start: nobody listens yet
    EXPECT_FALSE(AnalyticsChannel::GameplayStartedEvent().HasSubscribers());

    world.Step();
    // Two subscribers where both loggers forward the event, one for stat upgrades, which only the
    // game logger listens to.
    EXPECT_EQ(AnalyticsChannel::GameplayStartedEvent().SubscriberCount(), 2u);
    EXPECT_EQ(AnalyticsChannel::QuestStatusEvent().SubscriberCount(), 2u);
    EXPECT_EQ(AnalyticsChannel::StatUpgradeEvent().SubscriberCount(), 1u);

    engine::Destroy(go);
    // The subscriptions are checked only after this frame, not straight after Destroy.
    world.Step();
    for (bool heard : {AnalyticsChannel::GameplayStartedEvent().HasSubscribers(),
                       AnalyticsChannel::QuestStatusEvent().HasSubscribers(),
                       AnalyticsChannel::ObjectUnlockedEvent().HasSubscribers(),
                       AnalyticsChannel::BooleanSettingChangedEvent().HasSubscribers(),
                       AnalyticsChannel::PlayTimeReachedEvent().HasSubscribers(),
                       AnalyticsChannel::AverageFPSEvent().HasSubscribers(),
                       AnalyticsChannel::StatUpgradeEvent().HasSubscribers()})
        EXPECT_FALSE(heard);
    // With both loggers gone, reporting must still be harmless to the caller and leave the
    // recorders, which outlive the loggers, untouched.
    AnalyticsChannel::LogGameplayStarted();
    AnalyticsChannel::LogAverageFPS(60);
    EXPECT_TRUE(game.events.empty());
    EXPECT_TRUE(publisher.events.empty());
}

}  // namespace
}  // namespace game::OrvikGames::Analytics
