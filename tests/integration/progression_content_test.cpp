// The game's own content, headless: the unlock registry and the upgrade group live with the
// save store, the XP track in the gameplay scene; a level reached and an upgrade bought survive
// a restart.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "integration/shipped_game.h"
#include "app/session.h"
#include "economy/resource.h"
#include "foundation/stat_asset.h"
#include "platform/base/log.h"
#include "progression/stat_upgrade_group.h"
#include "progression/unlockable_manager.h"
#include "progression/xp_manager.h"

namespace game::testing {
namespace {

// Plays one save through two sessions that share the test's data folder. The first boots a new
// game, lifts the experience resource to the next level's threshold, buys one axe upgrade and
// pauses. Its block then ends, so it is destroyed before the second session is built. The second
// changes nothing: it boots and checks that level, unlock and stat came back. Managers are reached
// through their Instance(), so they can be asked for only after Boot() and a few frames.
class ProgressionContent : public shipped::GameTest {
protected:
    static void Frames(app::Session& s, int n) {
        for (int i = 0; i < n; ++i) s.Step(1.0f / 60.0f);
    }
    template <class A>
    static A* Asset(app::Session& s, const std::string& path) {
        return s.content().assets().Load<A>(path);
    }

};

TEST_F(ProgressionContent, LevelsUnlocksAndUpgradesSurviveARestart) {
    {
        engine::LogCapture log;
        app::Session first(Config());
        ASSERT_TRUE(first.Boot());
        Frames(first, 3);
        ASSERT_NE(UnlockableManager::Instance(), nullptr);
        ASSERT_NE(XPManager::Instance(), nullptr) << "the XP track is in the gameplay scene";
        EXPECT_TRUE(UnlockableManager::Instance()->IsObjectUnlocked("area_start"));
        EXPECT_FALSE(UnlockableManager::Instance()->IsObjectUnlocked("iron_mine"));

        auto* xp = Asset<Resource>(first, "assets/resources/experience");
        // Read from the content before the amount changes, so the test holds when the threshold is
        // tuned.
        const int threshold = XPManager::Instance()->GetNextLevelData().XpThreshold;
        // No frame is stepped before the checks below, so level and unlock have to follow within
        // this call.
        xp->SetAmount(threshold);
        EXPECT_EQ(XPManager::Instance()->CurrentLevelIndex(), 1);
        EXPECT_TRUE(UnlockableManager::Instance()->IsObjectUnlocked("iron_mine"));

        auto* group = Asset<FloatStatUpgradeSystem>(first, "assets/stats/player_upgrades");
        auto* axe = group->FindUpgrade("axe_damage");
        ASSERT_NE(axe, nullptr);
        auto& agent = axe->GetUpgradeAgent();
        ASSERT_TRUE(agent.NextUpgradePrice());
        Resource* coins = agent.NextUpgradePrice()->Resource();
        // The wallet gets exactly the price, so the purchase must leave 0.
        coins->SetAmount(agent.NextUpgradePrice()->Amount());
        agent.Upgrade();
        // The level reads one above the index: one purchase gives level 2 here and
        // CurrentUpgradeIndex() 1 in the second run.
        EXPECT_EQ(agent.CurrentUpgradeLevel(), 2);
        EXPECT_EQ(coins->Amount(), 0);
        Frames(first, 2);
        first.Pause();
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    }

    // Opened before the session, so errors logged while it is built and booted count too.
    engine::LogCapture log;
    app::Session second(Config());
    ASSERT_TRUE(second.Boot());
    Frames(second, 3);
    ASSERT_NE(XPManager::Instance(), nullptr);
    EXPECT_EQ(XPManager::Instance()->CurrentLevelIndex(), 1);
    EXPECT_TRUE(UnlockableManager::Instance()->IsObjectUnlocked("iron_mine"));
    auto* axe = Asset<FloatStatUpgradeSystem>(second, "assets/stats/player_upgrades")->FindUpgrade("axe_damage");
    ASSERT_NE(axe, nullptr);
    EXPECT_EQ(axe->CurrentUpgradeIndex(), 1);
    EXPECT_EQ(Asset<FloatStatAsset>(second, "assets/stats/axe_damage")->Value(), axe->CurrentUpgrade()->UpgradeValue())
        << "the stat holds the reached step's value";
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
}  // namespace game::testing
