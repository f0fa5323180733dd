// Unlocks reach the game-analytics service as progression starts, from the registry's own event.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analytics/analytics_channel.h"
#include "platform/services/analytics.h"
#include "progression/progression_world.h"
#include "progression/unlockable_database.h"
#include "progression/unlockable_manager.h"

namespace game::testing {
namespace {

using OrvikGames::Analytics::AnalyticsChannel;

// Holds both ends of the path: `reported` collects the ids seen on the channel, `game` records
// what the logger makes of them.
class UnlockInvokerTest : public ProgressionWorld {
protected:
    // The database has to be registered under its path before Boot, because the UnlockableManager
    // in the scene refers to it by that path.
    void BootScene() {
        auto* db = AddAsset<UnlockableDatabase>("test/unlockables");
        // house_02 depends on house_01 alone: the cascade unlocks it, but only house_01 is announced.
        db->_unlockables.push_back({"house_01", false, {}});
        db->_unlockables.push_back({"house_02", false, {{{"house_01"}}}});
        db->_unlockables.push_back({"boat", false, {}});
        Boot(R"({"id": "unlocks", "components": [{"type": "UnlockableManager", "_unlockableDatabase": "test/unlockables"}]},
            {"id": "loggers", "components": [{"type": "GameAnalyticsEventsLogger"}]},
            {"id": "invoker", "components": [{"type": "AnalyticsInvoker_ObjectUnlock"}]})");
        // Listens on the channel itself, so it hears what the invoker forwards, not the manager's
        // own event.
        AnalyticsChannel::ObjectUnlockedEvent().Subscribe([this](const std::string& id) { reported.push_back(id); });
    }

    // Installed as the fixture is built, before Boot creates the logger, which makes the logger's
    // initialisation the first recorded event.
    engine::RecordingAnalyticsBackend& game =
        engine::GameAnalyticsService::SetBackend(std::make_unique<engine::RecordingAnalyticsBackend>());
    std::vector<std::string> reported;
};

TEST_F(UnlockInvokerTest, EveryUnlockCallIsReportedWithItsIdFromTheFirstFrameOn) {
    BootScene();
    // The invoker is not yet listening, so this unlock appears neither in `reported` nor among the
    // recorded events.
    UnlockableManager::Instance()->UnlockObject("boat");  // before the invoker's first frame
    Step();
    UnlockableManager::Instance()->UnlockObject("house_01");
    UnlockableManager::Instance()->UnlockObject("house_01");  // again: announced again
    // The dependent object is unlocked as well, but `reported` holds house_01 twice and no
    // house_02: only the id passed to UnlockObject is announced.
    EXPECT_TRUE(UnlockableManager::Instance()->IsObjectUnlocked("house_02"));
    EXPECT_EQ(reported, (std::vector<std::string>{"house_01", "house_01"}));
    ASSERT_EQ(game.events.size(), 3u);  // initialise, then the two unlocks
    // Index 1 is the first unlock, after the initialisation at index 0; "house_01" is split at its
    // underscore into p2 and p3.
    EXPECT_EQ(game.events[1].fields.dump(), R"({"status":"Start","p1":"object_unlock","p2":"house","p3":"01"})");

    // After the invoker is destroyed and a frame has passed, an unlock still works on the manager
    // but reaches nobody, so the count stays at 2.
    engine::Destroy(world->Find("invoker"));
    Step();
    UnlockableManager::Instance()->UnlockObject("boat");
    EXPECT_EQ(reported.size(), 2u);
    EXPECT_FALSE(UnlockableManager::Instance()->ObjectUnlocked.HasSubscribers());
}

}  // namespace
}  // namespace game::testing
