// Staged objects and the upgrade menu: one stage shown at a time, the saved stage across a
// restart, a stage already complete at load, and menu items that buy steps.

#include <gtest/gtest.h>

#include <string>

#include "economy/resource.h"
#include "foundation/sound_player.h"
#include "hud/upgrade_menu.h"
#include "platform/tween/tweens.h"
#include "platform/ui/selectable.h"
#include "progression/stat_upgrade_group.h"
#include "progression/upgradable_object.h"
#include "progression_world.h"
#include "triggers/resource_collectors.h"

namespace game::testing {
namespace {

// Stages (collector A + model 1), (collector B + model 2), (model 3 alone).
constexpr const char* kStaged = R"(,
  {"id": "a", "components": [{"type": "WoodCollector", "_neededValue": {"useValue": true, "_value": 10}}]},
  {"id": "b", "components": [{"type": "WoodCollector", "_neededValue": {"useValue": true, "_value": 10}}]},
  {"id": "m1"}, {"id": "m2"}, {"id": "m3"},
  {"id": "staged", "components": [{"type": "BasicUpgradableObject", "_upgradableId": "hut", "_upgrades": [
     {"CollectorObject": "#a", "ObjectsToActivate": ["#m1"]},
     {"CollectorObject": "#b", "ObjectsToActivate": ["#m2"]},
     {"ObjectsToActivate": ["#m3"]}]}]})";

class StagedTest : public ProgressionWorld {
protected:
    void BootStaged() {
        // kStaged starts with a comma, so it needs an object in front of it to form a valid list;
        // "none" is there only for that.
        Boot(std::string(R"({"id": "none"})") + kStaged);
        staged = world->Find("staged")->GetComponent<BasicUpgradableObject>();
        // Subscribed before the first Step, so an upgrade made during that step is counted too.
        staged->Upgraded.Subscribe([this] { ++upgrades; });
        Step();
    }
    bool Shown(const char* id) { return world->Find(id)->activeSelf(); }
    WoodCollector* Collector(const char* id) { return world->Find(id)->GetComponent<WoodCollector>(); }
    // Joins the visible ids in a fixed order, such as "a m1". One comparison then proves both what
    // is shown and that everything else is hidden.
    std::string Layout() {
        std::string s;
        for (const char* id : {"a", "b", "m1", "m2", "m3"})
            if (Shown(id)) s += std::string(s.empty() ? "" : " ") + id;
        return s;
    }

    BasicUpgradableObject* staged = nullptr;
    int upgrades = 0;
};

TEST_F(StagedTest, CompletingEachStagesCollectorShowsTheNextAndTheStageSurvivesARestart) {
    BootStaged();
    EXPECT_EQ(Layout(), "a m1");
    // Delivers the full 10 the collector needs, which completes stage 0.
    Collector("a")->Initialize(10, false);
    EXPECT_EQ(staged->CurrentUpgradeIndex(), 1);
    // The stage index is saved under the object's _upgradableId, "hut".
    EXPECT_EQ(SaveManager::Download<int>("hut"), 1);
    EXPECT_EQ(Layout(), "b m2");
    EXPECT_EQ(upgrades, 1);

    SaveManager::ForceSave();
    Restart();
    // Restart replaces the scene, so BootStaged must fetch `staged` again. The collectors are
    // authored as at the first start; only the saved index makes the object open on stage 1.
    BootStaged();
    EXPECT_EQ(staged->CurrentUpgradeIndex(), 1);
    EXPECT_EQ(Layout(), "b m2");
    Collector("b")->Initialize(10, false);
    EXPECT_EQ(Layout(), "m3");
    // Stage 2 has a model but no collector, so nothing can complete it and the index ends here.
    EXPECT_EQ(staged->CurrentUpgradeIndex(), 2);
}

TEST_F(StagedTest, AStageAlreadyCompleteAtLoadUpgradesAtOnceAndTheNewStageIsFollowedOnce) {
    Boot(std::string(R"({"id": "none"})") + kStaged);
    staged = world->Find("staged")->GetComponent<BasicUpgradableObject>();
    staged->Upgraded.Subscribe([this] { ++upgrades; });
    // A's delivery was complete before the staged object looked at it.
    Collector("a")->Initialize(10, true);
    // The staged object first looks at its collector in this step, finds it complete and moves on
    // without a completion event to wake it.
    Step();
    EXPECT_EQ(staged->CurrentUpgradeIndex(), 1);
    EXPECT_EQ(Layout(), "b m2") << "only the new stage is shown";
    EXPECT_EQ(upgrades, 1);
    Collector("b")->Initialize(10, false);
    EXPECT_EQ(staged->CurrentUpgradeIndex(), 2) << "B's completion is heard exactly once";
    // One upgrade from A at load and one from B just now.
    EXPECT_EQ(upgrades, 2);
    EXPECT_EQ(Layout(), "m3");
}

class MenuTest : public ProgressionWorld {
protected:
    void BootMenu() {
        money = AddAsset<Resource>("test/money");
        money->_id = "money";
        group = AddAsset<FloatStatUpgradeSystem>("test/upgrades");
        group->_groupId = "tools";
        // Three stats with three steps each. Step values are 0, 1, 2 and prices 100, 200, 300, so
        // a stat or a price seen in a test tells which step it came from.
        for (const char* id : {"damage", "speed", "reach"}) {
            FloatStatUpgradeSystem::StatUpgradeData entry;
            entry._id = id;
            entry._label = std::string(id) + " label";
            entry._stat = AddAsset<FloatStatAsset>(std::string("test/") + id);
            for (int step = 0; step < 3; ++step) {
                FloatStatUpgrade u;
                u._upgradeName = "Lv" + std::to_string(step + 1);
                u._upgradeValue = static_cast<float>(step);
                u._price._resource = money;
                u._price._amount = 100 * (step + 1);
                entry._upgrades.push_back(u);
            }
            group->_upgrades.push_back(std::move(entry));
        }
        // The menu copies the inactive template under "list", once per stat. The template's
        // references to its texts and button must lead to the copy's own children, and the
        // button's onClick to the copy's own Upgrade, or a click would buy for the wrong item.
        Boot(R"({"id": "itemTemplate", "active": false, "components": [
                   {"type": "UI_StatUpgradeItem", "_upgradeInfoText": "#info:Text", "_resourceCostText": "#cost:Text",
                    "_upgradeButton": "#button:Button"}],
                 "children": [{"id": "info", "components": [{"type": "Text"}]},
                              {"id": "cost", "components": [{"type": "Text"}]},
                              {"id": "button", "components": [{"type": "Button", "onClick": [
                                  {"target": "#itemTemplate:UI_StatUpgradeItem", "method": "Upgrade"}]}]}]},
                {"id": "list"},
                {"id": "menu", "components": [{"type": "UI_StatUpgradeMenu", "_upgradeSystem": "test/upgrades",
                   "_item": "#itemTemplate:UI_StatUpgradeItem", "_itemsParent": "#list"}]})");
        Step();
    }
    // Children follow the order of the group's entries: 0 is damage, 1 speed, 2 reach.
    UI_StatUpgradeItem* Item(int i) {
        auto& children = world->Find("list")->transform();
        return children.GetChild(i)->gameObject().GetComponent<UI_StatUpgradeItem>();
    }
    engine::Text* TextOf(UI_StatUpgradeItem* item, engine::Ref<engine::Text> UI_StatUpgradeItem::*field) {
        return (item->*field).Get();
    }

    Resource* money = nullptr;
    FloatStatUpgradeSystem* group = nullptr;
};

TEST_F(MenuTest, ItemsInListOrderBuyStepsFollowTheWalletAndShowMaxAtTheEnd) {
    BootMenu();
    ASSERT_EQ(world->Find("list")->transform().childCount(), 3);
    EXPECT_EQ(Item(0)->Agent()->UpgradeLabel(), "damage label");
    EXPECT_EQ(Item(2)->Agent()->UpgradeLabel(), "reach label");
    UI_StatUpgradeItem* item = Item(0);
    engine::Button* button = item->_upgradeButton.Get();
    EXPECT_EQ(item->_upgradeInfoText.Get()->text(), "Lv1 > Lv2");
    // A step's price is what it costs to reach that step. The item starts on Lv1, so it asks Lv2's
    // 200, and the first step's 100 is never charged.
    EXPECT_EQ(item->_resourceCostText.Get()->text(), "200");
    EXPECT_FALSE(button->interactable());

    // The wallet crossing the price enables and disables the button.
    money->SetAmount(250);
    EXPECT_TRUE(button->interactable());
    money->SetAmount(150);
    EXPECT_FALSE(button->interactable());

    money->SetAmount(1000);
    EXPECT_TRUE(engine::ui::Click(button));
    EXPECT_EQ(money->Amount(), 800);
    // Lv2's value, the second step's 1.
    EXPECT_EQ(group->_upgrades[0]._stat->Value(), 1.0f);
    EXPECT_EQ(item->_upgradeInfoText.Get()->text(), "Lv2 > Lv3");
    EXPECT_EQ(item->_resourceCostText.Get()->text(), "300");

    EXPECT_TRUE(engine::ui::Click(button));
    EXPECT_EQ(money->Amount(), 500);
    // Three steps allow two purchases: 1000 - 200 - 300 leaves 500, and there is no next step to
    // name or price.
    EXPECT_EQ(item->_upgradeInfoText.Get()->text(), "MAX");
    EXPECT_FALSE(item->_resourceCostText.Get()->gameObject().activeSelf());
    EXPECT_FALSE(button->interactable()) << "at max whatever the wallet holds";
    // A wallet change normally refreshes the button, so this checks that the refresh respects the
    // maximum as well.
    money->SetAmount(100000);
    EXPECT_FALSE(button->interactable());
}

// Being a component, the recorder belongs to the scene object it is added to, and the test holds
// only a plain pointer to it.
class SoundRecorder : public engine::Component, public ISoundPlayer {
public:
    std::vector<std::string> played;
    void PlaySound(const std::string& id) override { played.push_back(id); }
};

TEST_F(MenuTest, ThePriceShowsWhetherTheWalletCoversItAndAPurchaseAnswers) {
    BootMenu();
    UI_StatUpgradeItem* item = Item(0);
    item->_purchaseSoundId = "cash";
    auto* sounds = world->Find("menu")->AddComponent<SoundRecorder>();
    // Installed before any purchase, so that the item's sound reaches the recorder.
    Sounds::Install(sounds);
    engine::Text* cost = item->_resourceCostText.Get();
    EXPECT_EQ(cost->color(), item->_unaffordableColor) << "200 with an empty wallet";
    money->SetAmount(250);
    EXPECT_EQ(cost->color(), item->_affordableColor);
    money->SetAmount(150);
    EXPECT_EQ(cost->color(), item->_unaffordableColor);

    // A tap that buys nothing answers with nothing.
    item->Upgrade();
    // Upgrade was called directly, past the disabled button, so the refusal is its own: 150 does
    // not cover 200.
    EXPECT_TRUE(sounds->played.empty());
    EXPECT_FALSE(engine::tween::IsTweening(&item->transform()));

    // A purchase: a sound and a punch that ends at the item's own size; the next price is
    // shown as the wallet now stands.
    money->SetAmount(450);
    // 450 is chosen to cover this price but not the next: 450 - 200 leaves 250, short of 300. The
    // price must therefore turn to the unaffordable colour right after a successful purchase.
    ASSERT_TRUE(engine::ui::Click(item->_upgradeButton.Get()));
    EXPECT_EQ(money->Amount(), 250);
    EXPECT_EQ(sounds->played, (std::vector<std::string>{"cash"}));
    // The punch starts within the click itself, with no step in between.
    EXPECT_TRUE(engine::tween::IsTweening(&item->transform()));
    EXPECT_EQ(cost->text(), "300");
    EXPECT_EQ(cost->color(), item->_unaffordableColor);
    world->StepSeconds(0.1f);
    EXPECT_NE(item->transform().localScale(), glm::vec3(1.0f)) << "mid-punch";
    world->StepSeconds(1.0f);
    // An exact comparison: the punch must restore the scale completely, or repeated purchases
    // would slowly change the item's size.
    EXPECT_EQ(item->transform().localScale(), glm::vec3(1.0f));
}

}  // namespace
}  // namespace game::testing
