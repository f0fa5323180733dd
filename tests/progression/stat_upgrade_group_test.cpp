// Stat upgrade groups: buying steps, the agent's affordability, the purchase channel, and the
// indices restored from and written to "gameData".

#include <string>
#include <tuple>
#include <vector>

#include "economy/resource.h"
#include "foundation/stat_asset.h"
#include "persistence/game_database.h"
#include "progression/stat_upgrade_events_channel.h"
#include "progression/stat_upgrade_group.h"
#include "progression_world.h"

namespace game::testing {
namespace {

using Entry = FloatStatUpgradeSystem::StatUpgradeData;

// Builds an upgrade group "axe" with two entries, damage and speed, paid in coins. Tests call
// Make(), then adjust assets where the load should see it, and then BootAndDownload(), because the
// download sets the entries' indices and stats.
class StatUpgrades : public ProgressionWorld {
protected:
    // Coins, a damage stat whose steps are worth `values` at `prices`, and a second entry.
    void Make(std::vector<float> values = {1, 2, 3}, std::vector<int> prices = {0, 10, 25}) {
        coins = AddAsset<Resource>("test/coins");
        coins->_id = "coins";
        damage = AddAsset<FloatStatAsset>("test/damage");
        damage->_id = "damage";
        speed = AddAsset<FloatStatAsset>("test/speed");
        group = AddAsset<FloatStatUpgradeSystem>("test/upgrades");
        group->_groupId = "axe";
        // Sized before the references below are taken; growing the vector later would leave them
        // dangling.
        group->_upgrades.resize(2);
        Entry& d = group->_upgrades[0];
        d._id = "damage";
        d._stat = damage;
        // The loop runs over `values`, so `prices` needs at least as many members.
        for (std::size_t i = 0; i < values.size(); ++i) {
            FloatStatUpgrade step;
            step._upgradeName = "Damage " + std::to_string(i + 1);
            step._upgradeValue = values[i];
            step._price._resource = coins;
            step._price._amount = prices[i];
            d._upgrades.push_back(step);
        }
        Entry& s = group->_upgrades[1];
        s._id = "speed";
        s._stat = speed;
        s._upgrades.resize(2);
        // Speed starts at 0.5 with no price set on its base step; its one purchase costs 5 coins
        // and gives 1.5.
        s._upgrades[0]._upgradeValue = 0.5f;
        s._upgrades[1]._upgradeValue = 1.5f;
        s._upgrades[1]._price = {coins, 5};
    }
    // The save store and a game database serving the group; the download runs in the first frame.
    void BootAndDownload() {
        Boot(R"({"id": "db", "components": [{"type": "GameDatabase", "_databaseSubsystemObjects": ["test/upgrades"]}]})");
        Step();
    }
    // Refers into the current group, so it is valid only after Make(), and a restart needs a new
    // Make() first.
    Entry& Damage() { return group->_upgrades[0]; }

    Resource* coins = nullptr;
    FloatStatAsset* damage = nullptr;
    FloatStatAsset* speed = nullptr;
    FloatStatUpgradeSystem* group = nullptr;
};

TEST_F(StatUpgrades, PurchasesBuyStepsInOrderWhileAffordable) {
    Make();
    BootAndDownload();
    coins->SetAmount(30);
    std::vector<std::string> calls;
    // Three listeners write to one list, which fixes the order of a purchase: the stat changes,
    // the entry reports, then the channel announces group, entry and the new index.
    damage->ValueChanged.Subscribe([&](float v) { calls.push_back("stat " + std::to_string(static_cast<int>(v))); });
    Damage().OnUpgrade.Subscribe([&] { calls.push_back("upgraded"); });
    StatUpgradeEventsChannel::UpgradeEvent().Subscribe([&](const std::string& g, const std::string& id, int index) {
        calls.push_back("channel " + g + "/" + id + "/" + std::to_string(index));
    });
    auto& agent = Damage().GetUpgradeAgent();
    // The level shown is the index plus one: 1 at the base step and 3 at index 2, the last of
    // three steps.
    EXPECT_EQ(agent.CurrentUpgradeLevel(), 1);
    ASSERT_TRUE(agent.NextUpgradePrice());
    EXPECT_EQ(agent.NextUpgradePrice()->Amount(), 10);

    // Takes 10 of the 30 coins. The 20 that remain don't reach the next price of 25, so the
    // following attempt must change nothing.
    agent.Upgrade();
    EXPECT_EQ(damage->Value(), 2.0f);
    EXPECT_EQ(coins->Amount(), 20);
    EXPECT_EQ(calls, (std::vector<std::string>{"stat 2", "upgraded", "channel axe/damage/1"}));

    calls.clear();
    agent.Upgrade();  // 20 < 25
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(Damage().CurrentUpgradeIndex(), 1);

    // Exactly the price is enough, and the wallet ends at 0.
    coins->SetAmount(25);
    agent.Upgrade();
    EXPECT_EQ(coins->Amount(), 0);
    EXPECT_EQ(damage->Value(), 3.0f);
    EXPECT_TRUE(agent.IsMaxLevel());
    EXPECT_EQ(agent.CurrentUpgradeLevel(), 3);
    EXPECT_FALSE(agent.NextUpgradePrice());
    EXPECT_FALSE(agent.NextUpgradeName());
    EXPECT_FALSE(agent.CanAffordUpgrade());
    coins->SetAmount(1000);
    agent.Upgrade();
    EXPECT_EQ(coins->Amount(), 1000) << "nothing to buy at max";
}

TEST_F(StatUpgrades, EqualStepValuesBuyWithoutAStatChange) {
    // Both steps are worth 4, so the purchase moves the index while the stat keeps its value and
    // raises no change.
    Make({4, 4}, {0, 1});
    BootAndDownload();
    coins->SetAmount(1);
    int changes = 0;
    damage->ValueChanged.Subscribe([&](float) { ++changes; });
    Damage().GetUpgradeAgent().Upgrade();
    EXPECT_EQ(Damage().CurrentUpgradeIndex(), 1);
    EXPECT_EQ(changes, 0);
}

TEST_F(StatUpgrades, AffordabilityIsAnnouncedOnlyWhenTheWalletCrossesThePrice) {
    Make();
    BootAndDownload();
    coins->SetAmount(3);
    auto& agent = Damage().GetUpgradeAgent();
    std::vector<bool> heard;
    agent.OnAffordabilityChanged.Subscribe([&](bool can) { heard.push_back(can); });
    int agentUpgrades = 0;
    agent.OnUpgrade.Subscribe([&] { ++agentUpgrades; });
    // Against a price of 10, the amounts 5 and 9 are silent, 10 announces true, 40 and 12 are
    // silent, 9 announces false, 8 is silent and 10 announces true again.
    for (int amount : {5, 9, 10, 40, 12, 9, 8, 10}) coins->SetAmount(amount);
    EXPECT_EQ(heard, (std::vector<bool>{true, false, true}));

    heard.clear();
    agent.Upgrade();  // 10 -> 0; the agent now follows the next price, 25
    EXPECT_EQ(agentUpgrades, 1);
    EXPECT_EQ(heard, (std::vector<bool>{false})) << "paying left the wallet below the next price";
    heard.clear();
    // The next price is 25, so 10 and 24 stay silent, 25 announces true and 30 adds nothing.
    for (int amount : {10, 24, 25, 30}) coins->SetAmount(amount);
    EXPECT_EQ(heard, (std::vector<bool>{true}));
    agent.Upgrade();
    // Buying the last step leaves 5 coins. What was heard during the purchase is dropped, so that
    // the check covers the wallet change alone.
    heard.clear();
    coins->SetAmount(0);
    EXPECT_TRUE(heard.empty()) << "an agent at max no longer follows the wallet";
}

TEST_F(StatUpgrades, LoadRestoresClampedIndicesAndSavingWritesThemBack) {
    SetSaveFile(R"({"gameData": {"statUpgradeData": {"Upgrades": {"axe": {"damage": 7, "stale": 1}}}}})");
    Make();
    // Values that no step has, so the 3.0 and 0.5 checked below must have been written by the
    // load.
    damage->SetValue(99);
    speed->SetValue(99);
    BootAndDownload();
    EXPECT_EQ(Damage().CurrentUpgradeIndex(), 2) << "7 clamps to the last step";
    EXPECT_EQ(damage->Value(), 3.0f);
    EXPECT_EQ(group->_upgrades[1].CurrentUpgradeIndex(), 0) << "not saved: the base step";
    EXPECT_EQ(speed->Value(), 0.5f);

    coins->SetAmount(5);
    // Cleared first, so that a dirty flag afterwards can only come from the purchase.
    SaveManager::Instance()->SetDirty(false);
    group->_upgrades[1].GetUpgradeAgent().Upgrade();
    EXPECT_TRUE(SaveManager::Instance()->IsDirty()) << "a purchase marks the save dirty";
    SaveManager::ForceSave();
    // The clamped index 2 replaces the stored 7 in its place, the unknown "stale" entry is kept as
    // it was, and speed is added at the end. The text comparison therefore also depends on the
    // order of the keys.
    EXPECT_EQ(SavedDocument()["gameData"]["statUpgradeData"]["Upgrades"]["axe"].dump(),
              R"({"damage":2,"stale":1,"speed":1})");

    // Only the disk survives, so the group is built anew and the index 1 read below comes from the
    // file.
    Restart();
    Make();
    BootAndDownload();
    EXPECT_EQ(group->_upgrades[1].CurrentUpgradeIndex(), 1);
    EXPECT_EQ(speed->Value(), 1.5f);
    EXPECT_EQ(log().Count(engine::LogLevel::Error), 0);
}

TEST_F(StatUpgrades, GroupAbsentFromTheSaveStartsEveryEntryAtTheBaseStep) {
    // The other group has an entry with the same id, "damage". Its index of 2 must not reach the
    // "axe" group.
    SetSaveFile(R"({"gameData": {"statUpgradeData": {"Upgrades": {"other": {"damage": 2}}}}})");
    Make();
    Damage()._currentUpgradeIndex = 2;  // an editor default is overridden by the load
    BootAndDownload();
    EXPECT_EQ(Damage().CurrentUpgradeIndex(), 0);
    EXPECT_EQ(damage->Value(), 1.0f);
    EXPECT_EQ(speed->Value(), 0.5f);
}

TEST_F(StatUpgrades, AnEntryWithoutStepsHasNothingToBuy) {
    Make();
    group->_upgrades[1]._upgrades.clear();
    BootAndDownload();
    Entry& empty = group->_upgrades[1];
    // Plenty of coins, so the refusal comes from having no step to buy and not from the price.
    coins->SetAmount(100);
    EXPECT_TRUE(empty.IsMaxLevel());
    EXPECT_FALSE(empty.GetUpgradeAgent().NextUpgradePrice());
    empty.GetUpgradeAgent().Upgrade();
    EXPECT_EQ(coins->Amount(), 100);
}

}  // namespace
}  // namespace game::testing
