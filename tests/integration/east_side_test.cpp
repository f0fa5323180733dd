// The east side of the shipped island, headless: the environment level lifts the barrier and
// shows what lies behind it; a pump refill pad filled with wood and iron restarts its pump, which
// powers the coin building; coins pay for a house stage; spare oil sells at the refinery; and the
// stage, the pump's stock and the coin building are all still there after a restart.
//
// The environment level is bought through its upgrade group, and the player is put on the pads by
// hand: the menu and the walking are other parts' business.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "integration/shipped_game.h"
#include "app/session.h"
#include "buildings/passive_income.h"
#include "buildings/production_building.h"
#include "economy/multi_resource_collector.h"
#include "economy/resource.h"
#include "foundation/stat_asset.h"
#include "platform/base/log.h"
#include "platform/core/game_object.h"
#include "progression/stat_upgrade_group.h"
#include "progression/unlockable_manager.h"
#include "progression/upgradable_object.h"
#include "triggers/resource_collectors.h"

namespace game::testing {
namespace {

namespace fs = std::filesystem;

class EastSide : public shipped::GameTest {
protected:
    static void Seconds(app::Session& s, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) s.Step(1.0f / 60.0f);
    }
    // Steps until `done` holds, at most `seconds`; whether it did.
    static bool Until(app::Session& s, float seconds, const std::function<bool()>& done) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            if (done()) return true;
            s.Step(1.0f / 60.0f);
        }
        return done();
    }
    static engine::GameObject* Find(app::Session& s, const std::string& name) {
        engine::GameObject* found = nullptr;
        std::function<void(engine::GameObject&)> walk = [&](engine::GameObject& o) {
            if (!found && o.Name() == name) found = &o;
            for (auto& c : o.children()) walk(*c);
        };
        s.engine().ForEachRoot([&](engine::GameObject& r) { walk(r); });
        return found;
    }
    template <class T>
    static T* FindComponent(app::Session& s, const std::string& name) {
        engine::GameObject* o = Find(s, name);
        return o ? o->GetComponent<T>() : nullptr;
    }
    template <class A>
    static A* Asset(app::Session& s, const std::string& path) {
        return s.content().assets().Load<A>(path);
    }
    // Puts the player on a pad (and leaves again later through the same call).
    static void PlacePlayer(app::Session& s, const glm::vec3& at) {
        engine::GameObject* player = Find(s, "Player");
        ASSERT_NE(player, nullptr);
        player->transform().SetPosition(at + glm::vec3(0.0f, 0.05f, 0.0f));
    }

};

TEST_F(EastSide, TheEnvironmentLevelOpensItAndItsPumpCoinsAndHouseKeepTheirStateOverARestart) {
    {
        engine::LogCapture log;
        app::Session first(Config());
        ASSERT_TRUE(first.Boot());
        Seconds(first, 2.0f);
        engine::GameObject* east = Find(first, "EastSide");
        engine::GameObject* barrier = Find(first, "Barrier1");
        ASSERT_NE(east, nullptr);
        ASSERT_NE(barrier, nullptr);
        EXPECT_FALSE(east->activeSelf()) << "the east side is hidden at level 0";
        EXPECT_TRUE(barrier->activeSelf());

        auto* environment = Asset<FloatStatUpgradeSystem>(first, "assets/stats/player_upgrades")->FindUpgrade("environment_level");
        ASSERT_NE(environment, nullptr);
        auto& agent = environment->GetUpgradeAgent();
        ASSERT_TRUE(agent.NextUpgradePrice());
        agent.NextUpgradePrice()->Resource()->SetAmount(agent.NextUpgradePrice()->Amount());
        agent.Upgrade();
        EXPECT_EQ(Asset<FloatStatAsset>(first, "assets/stats/environment_level")->Value(), 1.0f);
        Seconds(first, 3.0f);  // the fly-over's close view, then the barrier's second
        EXPECT_TRUE(east->activeSelf());
        EXPECT_FALSE(barrier->activeSelf());

        // The crystal gate would open the oil field; its pumps start dry, their pads shown.
        UnlockableManager::Instance()->UnlockObject("oil_field");
        Seconds(first, 0.5f);
        auto* pump = FindComponent<PassiveIncome_Oil>(first, "OilPumpA");
        ASSERT_NE(pump, nullptr);
        ASSERT_TRUE(pump->gameObject().activeInHierarchy());
        EXPECT_EQ(pump->CurrentOilAmount(), 0);
        engine::GameObject* pad = pump->_collector.Get() ? &pump->_collector.Get()->gameObject() : nullptr;
        ASSERT_NE(pad, nullptr);
        EXPECT_TRUE(pad->activeInHierarchy());
        engine::GameObject* coinBuilding = Find(first, "CoinBuilding");
        ASSERT_NE(coinBuilding, nullptr);
        EXPECT_FALSE(coinBuilding->activeSelf()) << "the coin building waits for the first refill";

        auto* wood = Asset<Resource>(first, "assets/resources/wood");
        auto* iron = Asset<Resource>(first, "assets/resources/iron");
        auto* coins = Asset<Resource>(first, "assets/resources/coins");
        wood->SetAmount(45);
        iron->SetAmount(20);
        PlacePlayer(first, pad->transform().position());
        ASSERT_TRUE(Until(first, 20.0f, [&] { return pump->CurrentOilAmount() > 0; }))
            << "the filled pad refills its pump";
        EXPECT_EQ(wood->Amount(), 5) << "the pad takes what it asks for and no more";
        EXPECT_EQ(iron->Amount(), 0);
        PlacePlayer(first, glm::vec3(21.0f, 0.0f, -4.0f));
        Seconds(first, 0.5f);
        EXPECT_FALSE(pad->activeSelf()) << "a working pump hides its pad";
        EXPECT_TRUE(coinBuilding->activeSelf());

        // Coins drop by the building while the pump works; walking over them picks them up.
        const int before = coins->Amount();
        Seconds(first, 6.0f);
        PlacePlayer(first, Find(first, "Chute")->transform().position());
        for (int i = 0; i < 8; ++i) {
            Seconds(first, 1.0f);
            PlacePlayer(first, Find(first, "Chute")->transform().position() + glm::vec3(0.0f, 0.0f, 0.5f * (i % 4)));
        }
        EXPECT_GT(coins->Amount(), before) << "coins were dropped and picked up";

        // The house: the oil gate would show it; 100 coins pay its first stage.
        UnlockableManager::Instance()->UnlockObject("east_house");
        Seconds(first, 0.5f);
        auto* house = FindComponent<BasicUpgradableObject>(first, "House");
        ASSERT_NE(house, nullptr);
        ASSERT_TRUE(house->gameObject().activeInHierarchy());
        EXPECT_EQ(house->CurrentUpgradeIndex(), 0);
        coins->SetAmount(105);
        PlacePlayer(first, Find(first, "StageCollector0")->transform().position());
        ASSERT_TRUE(Until(first, 20.0f, [&] { return house->CurrentUpgradeIndex() == 1; }));
        EXPECT_EQ(coins->Amount(), 5);

        // Oil left over sells at the refinery: a car load of four pays a row of bills.
        auto* refinery = FindComponent<NewMainBuilding_Diamond>(first, "OilRefinery");
        ASSERT_NE(refinery, nullptr);
        auto* oil = Asset<Resource>(first, "assets/resources/oil");
        oil->SetAmount(4);
        PlacePlayer(first, refinery->transform().position() + glm::vec3(0.0f, 0.0f, -2.0f));
        ASSERT_TRUE(Until(first, 10.0f, [&] { return refinery->_moneyStack.Get() && refinery->_moneyStack.Get()->ObjectCount() > 0; }));
        EXPECT_EQ(oil->Amount(), 0);
        PlacePlayer(first, glm::vec3(21.0f, 0.0f, -4.0f));
        Seconds(first, 1.5f);  // a pump interval passes, so its stock is stored
        first.Pause();
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    }

    engine::LogCapture log;
    app::Session second(Config());
    ASSERT_TRUE(second.Boot());
    Seconds(second, 3.0f);
    EXPECT_TRUE(Find(second, "EastSide")->activeSelf()) << "the bought level is kept";
    auto* house = FindComponent<BasicUpgradableObject>(second, "House");
    ASSERT_NE(house, nullptr);
    EXPECT_EQ(house->CurrentUpgradeIndex(), 1);
    EXPECT_TRUE(Find(second, "Frame")->activeInHierarchy()) << "the paid stage is shown";
    EXPECT_TRUE(Find(second, "StageCollector1")->activeInHierarchy());
    EXPECT_TRUE(Find(second, "CoinBuilding")->activeSelf());
    auto* pump = FindComponent<PassiveIncome_Oil>(second, "OilPumpA");
    ASSERT_NE(pump, nullptr);
    EXPECT_GT(pump->CurrentOilAmount(), 0) << "the pump keeps its stock";
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
}  // namespace game::testing
