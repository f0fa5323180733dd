// Resource counters, the pop-out menu and the settings toggles of the HUD.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hud/ui_popup_menu.h"
#include "hud/ui_resource_display.h"
#include "hud/ui_settings_toggle_item.h"
#include "hud_world.h"
#include "platform/core/transform.h"
#include "platform/tween/tween_manager.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

namespace game::testing {
namespace {

// Checks three HUD widgets in small JSON scenes: a resource counter, a menu whose items fan out,
// and a toggle bound to a stored setting. Each fixture has a Build that loads its scene, after
// adding any assets the scene names by path, and keeps pointers to the parts under test. Those
// pointers are null until Build has run, so every test calls it first. The tests then change a
// resource, the menu or a setting, and read the widget at once where the update is direct, or
// after stepping frames where a tween carries it.
class ResourceDisplayTest : public HudWorld {
protected:
    void Build(bool hideable) {
        // The amount starts at 0, the default of AddResource, which is why a hideable counter
        // begins hidden.
        wood = AddResource("wood");
        ASSERT_TRUE(world.Loads(std::string(R"({"objects": [{"id": "canvas", "components": [{"type": "Canvas"}],
            "children": [{"id": "counter", "components": [{"type": "RectTransform"},
                {"type": "UI_ResourceDisplay", "_resource": "assets/resources/wood", "_iconImage": "#icon:Image",
                 "_amountText": "#amount:Text", "_isHideable": )") + (hideable ? "true" : "false") + R"(}],
                "children": [{"id": "icon", "components": [{"type": "Image"}]},
                             {"id": "amount", "components": [{"type": "Text"}]}]}]}]})"));
        counter = world.Find("counter");
        label = world.Find("amount")->GetComponent<engine::Text>();
    }

    Resource* wood = nullptr;
    engine::GameObject* counter = nullptr;
    engine::Text* label = nullptr;
};

TEST_F(ResourceDisplayTest, ShowsTheIconAndTheShortAmount) {
    Build(false);
    world.Step();
    EXPECT_EQ(world.Find("icon")->GetComponent<engine::Image>()->sprite(), wood->Icon());
    EXPECT_EQ(label->text(), "0");
    struct Case {
        int amount;
        const char* text;
    };
    // The text keeps at most two decimals and no trailing zeros: 1234567 is 1.234567 million and
    // reads 1.23M, while 1500 reads 1.5K and 1000 just 1K. No frame is stepped in the loop, so the
    // text has to change within SetAmount itself.
    for (const Case& c : {Case{999, "999"}, Case{1000, "1K"}, Case{1500, "1.5K"}, Case{2500000, "2.5M"},
                          Case{1234567, "1.23M"}, Case{2000000000, "2B"}}) {
        wood->SetAmount(c.amount);
        EXPECT_EQ(label->text(), c.text) << c.amount;
    }
}

TEST_F(ResourceDisplayTest, EachChangeReplaysOnePreparedPunch) {
    Build(false);
    wood->SetAmount(5);  // before the first frame: shown, not punched
    EXPECT_EQ(label->text(), "5");
    world.Step();
    engine::Transform& t = label->transform();
    // Taken after the first frame, when the punch already exists. Six changes follow, two in each
    // of three rounds, and an equal count at the end shows that none of them left an extra tween
    // behind.
    const int tweens = engine::tween::TweenManager::Current()->tweenCount();
    world.Step(10);
    EXPECT_EQ(t.localScale(), glm::vec3(1.0f)) << "the prepared punch waits";

    for (int change = 0; change < 3; ++change) {
        wood->SetAmount(wood->Amount() + 1);
        world.Step(2);
        EXPECT_NE(t.localScale(), glm::vec3(1.0f)) << "mid-punch";
        wood->SetAmount(wood->Amount() + 1);  // restarted mid-flight: from the start again, no drift
        // Thirty frames let the restarted punch run out. Had the restart taken the half-punched
        // scale as its base, the label would not settle at exactly 1.
        world.Step(30);
        EXPECT_EQ(t.localScale(), glm::vec3(1.0f));
    }
    EXPECT_EQ(engine::tween::TweenManager::Current()->tweenCount(), tweens);
}

TEST_F(ResourceDisplayTest, AHideableCounterShowsOnlyWhileTheAmountIsAboveZero) {
    Build(true);
    world.Step();
    EXPECT_FALSE(counter->activeSelf());

    // The counter is inactive at this point, so it must still hear the resource while hidden, or
    // nothing would bring it back.
    wood->SetAmount(10);
    EXPECT_TRUE(counter->activeSelf());
    EXPECT_EQ(label->text(), "10");
    world.Step();
    wood->SetAmount(12);
    EXPECT_EQ(label->text(), "12");

    wood->SetAmount(0);
    EXPECT_FALSE(counter->activeSelf());
    // The change to 0 still reached the label as it hid the counter. This one arrives while hidden
    // and must leave the text at 0 rather than -3.
    wood->SetAmount(-3);
    EXPECT_FALSE(counter->activeSelf());
    EXPECT_EQ(label->text(), "0") << "a hidden counter stops displaying";
    wood->SetAmount(1500);
    EXPECT_TRUE(counter->activeSelf());
    EXPECT_EQ(label->text(), "1.5K");
}

TEST_F(ResourceDisplayTest, AFixedCounterStaysVisibleAtZero) {
    Build(false);
    world.Step();
    wood->SetAmount(0);
    EXPECT_TRUE(counter->activeSelf());
}

// Builds a menu of three items, where item i, counted from 0, opens at the collapse point plus i +
// 1 spacings. From [10, 20] with spacing [0, 120] that gives y 140, 260 and 380, so the first item
// also clears the collapse point.
class PopupMenuTest : public HudWorld {
protected:
    void Build(bool animate) {
        ASSERT_TRUE(world.Loads(std::string(R"({"objects": [{"id": "canvas", "components": [{"type": "Canvas"}],
            "children": [
                {"id": "point", "components": [{"type": "RectTransform", "anchoredPosition": [10, 20]}]},
                {"id": "items", "components": [{"type": "RectTransform"}], "children": [
                    {"id": "a", "components": [{"type": "RectTransform", "anchoredPosition": [500, 500]}]},
                    {"id": "b", "components": [{"type": "RectTransform"}]},
                    {"id": "c", "components": [{"type": "RectTransform"}]}]},
                {"id": "menu", "components": [{"type": "UI_PopupMenu", "_itemSpacing": [0, 120],
                    "_expandDuration": 0.25, "_expandEase": "OutBack", "_collapseDuration": 0.2,
                    "_collapseEase": "InQuad", "_collapsePoint": "#point:RectTransform",
                    "_itemsParent": "#items:RectTransform", "_animate": )") +
                                (animate ? "true" : "false") + R"(}]}]}]})"));
        menu = world.Find("menu")->GetComponent<UI_PopupMenu>();
    }
    std::vector<glm::vec2> Positions() const {
        std::vector<glm::vec2> out;
        for (const char* id : {"a", "b", "c"})
            out.push_back(world.Find(id)->GetComponent<engine::RectTransform>()->anchoredPosition());
        return out;
    }
    const std::vector<glm::vec2> collapsed{{10, 20}, {10, 20}, {10, 20}};
    const std::vector<glm::vec2> expanded{{10, 140}, {10, 260}, {10, 380}};
    UI_PopupMenu* menu = nullptr;
};

TEST_F(PopupMenuTest, ItemsFanOutFromTheCollapsePointByTheSpacing) {
    Build(false);
    // Item a was laid out at [500, 500] and no frame has been stepped, so the menu itself must
    // have gathered its items while the scene loaded.
    EXPECT_EQ(Positions(), collapsed) << "collapsed on creation";
    EXPECT_FALSE(menu->IsExpanded());
    menu->ToggleState();
    EXPECT_TRUE(menu->IsExpanded());
    EXPECT_EQ(Positions(), expanded);
    menu->ToggleState();
    EXPECT_EQ(Positions(), collapsed);
}

TEST_F(PopupMenuTest, AnimatedTogglesArriveAndAReversalMidWayWins) {
    Build(true);
    world.Step();
    menu->ToggleState();
    world.Step(3);
    EXPECT_NE(Positions(), expanded);
    // 0.3 s covers the 0.25 s expansion, and the items must then sit exactly on their targets
    // although OutBack overshoots on the way.
    world.StepSeconds(0.3f);
    EXPECT_EQ(Positions(), expanded);

    menu->ToggleState();  // collapse, then open again before it lands
    world.Step(3);
    menu->ToggleState();
    // 0.5 s outlasts both the 0.2 s collapse and the 0.25 s expansion, so a collapse left running
    // would have had time to pull the items back.
    world.StepSeconds(0.5f);
    EXPECT_EQ(Positions(), expanded);
}

// Binds one toggle to the boolean setting music. The scene says isOn false while the stored
// default is true, so a toggle that reads on must have taken its state from the database.
class SettingsToggleTest : public HudWorld {
protected:
    void Build() {
        // The database is filled before the scene loads, so the item finds a value when it is
        // first enabled.
        BootSettings({{"music", true}});
        on = AddSprite("on");
        off = AddSprite("off");
        ASSERT_TRUE(world.Loads(R"({"objects": [{"id": "canvas", "components": [{"type": "Canvas"}],
            "children": [{"id": "panel", "children": [{"id": "music", "components": [
                {"type": "RectTransform"}, {"type": "Image"}, {"type": "Toggle", "isOn": false},
                {"type": "UI_SettingsToggleItem", "_toggle": "#music:Toggle", "_displayImage": "#music:Image",
                 "_onSprite": "sprites/on", "_offSprite": "sprites/off", "_settingsKey": "music"}]}]}]}]})"));
        toggle = world.Find("music")->GetComponent<engine::Toggle>();
        image = world.Find("music")->GetComponent<engine::Image>();
        // Added after the scene has loaded, so writes holds only the changes made from then on.
        // The listener belongs to an object of its own, not to the panel that the tests switch
        // off.
        SettingsDatabase::AddBooleanChangeListener(world.Create("listener"), [this](const std::string& key, bool v) {
            writes.push_back(key + (v ? " on" : " off"));
        });
    }

    engine::Sprite* on = nullptr;
    engine::Sprite* off = nullptr;
    engine::Toggle* toggle = nullptr;
    engine::Image* image = nullptr;
    std::vector<std::string> writes;
};

TEST_F(SettingsToggleTest, ShowsTheSettingAndWritesItOncePerPressHoweverOftenThePanelOpened) {
    Build();
    world.Step();
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(image->sprite(), on);

    engine::GameObject* panel = world.Find("panel");
    // Each round disables and enables the item again. A click subscription added on enable but not
    // dropped on disable would pile up here, which the single write after the click is meant to
    // rule out.
    for (int i = 0; i < 3; ++i) {
        panel->SetActive(false);
        panel->SetActive(true);
    }
    EXPECT_TRUE(writes.empty()) << "opening the panel writes nothing";
    ASSERT_TRUE(engine::ui::Click(toggle));
    EXPECT_EQ(writes, (std::vector<std::string>{"music off"}));
    EXPECT_FALSE(SettingsDatabase::GetBool("music"));
    EXPECT_EQ(image->sprite(), off);
}

TEST_F(SettingsToggleTest, FollowsChangesMadeElsewhereOnlyWhileEnabled) {
    Build();
    world.Step();
    SettingsDatabase::SetBool("music", false);
    EXPECT_EQ(image->sprite(), off);

    world.Find("panel")->SetActive(false);
    SettingsDatabase::SetBool("music", true);
    EXPECT_EQ(image->sprite(), off) << "a closed panel does not listen";
    // The change made while the panel was closed went unheard, so on enable the item has to read
    // the current value instead of waiting for the next change.
    world.Find("panel")->SetActive(true);
    EXPECT_EQ(image->sprite(), on);
    EXPECT_TRUE(toggle->isOn());
}

}  // namespace
}  // namespace game::testing
