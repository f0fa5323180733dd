// The debug overlay: remembered add amounts, adding resources, the time-scale field, the frame
// counter and the toggle picture.

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "hud/debug_menu.h"
#include "hud/debug_reload_handler.h"
#include "hud/debug_views.h"
#include "hud_world.h"
#include "economy/resource_system.h"
#include "platform/core/engine.h"
#include "platform/storage/fault_file_system.h"
#include "platform/storage/files.h"
#include "platform/storage/prefs.h"
#include "platform/ui/input_field.h"
#include "platform/ui/selectable.h"

namespace game::testing {
namespace {

using engine::LogLevel;

// Runs the debug menu and its small views in scenes loaded from JSON. The constructor installs the
// test disk and a resource system holding wood and iron before any scene exists, and BuildMenu
// then loads the menu on top of them. A test types into a field with SetText and reads back the
// wallet, the preference string or the global time scale. A stored record has to be set before
// BuildMenu, because the rows already show its amounts when the load returns. The view tests at
// the end need no menu; they load one small scene and step the clock by hand.
class DebugMenuTest : public HudWorld {
protected:
    // The initializer of disk runs before this body, so there is a file system to install. The
    // order in the resource list is also the row order: row 0 is wood, which starts at 40, and row
    // 1 is iron, which starts at 0.
    DebugMenuTest() {
        engine::files::SetFileSystem(disk);
        engine::files::SetDataDirOverride("/data");
        wood = AddResource("wood", 40);
        iron = AddResource("iron");
        auto system = std::make_unique<ResourceSystem>();
        system->resources = {wood, iron};
        world.content().assets().Add("assets/resource_system", std::move(system));
    }

    // The menu with its time-scale field and the row template (kept under an inactive holder).
    void BuildMenu() {
        // Ids starting with '#' are wired to objects of this same scene, so an id renamed here
        // must be renamed in its references and in the Find calls too. A failed load ends only
        // this helper, not the test that called it.
        ASSERT_TRUE(world.Loads(R"({"objects": [
            {"id": "templates", "active": false, "children": [{"id": "row", "components": [
                {"type": "Image"}, {"type": "InputField", "contentType": "IntegerNumber"},
                {"type": "Debug_UI_ResourceView", "_resourceIcon": "#row:Image", "_amountInput": "#row:InputField"}]}]},
            {"id": "canvas", "components": [{"type": "Canvas"}], "children": [
                {"id": "time_scale", "components": [{"type": "InputField", "contentType": "DecimalNumber"}]},
                {"id": "rows"},
                {"id": "menu", "components": [{"type": "Debug_UI_Menu", "_defaultResourceAddAmount": 100,
                    "_resourceSystem": "assets/resource_system", "_resourceView": "#row:Debug_UI_ResourceView",
                    "_resourceViewContainer": "#rows", "_timeScaleInputField": "#time_scale:InputField"}]}]}
        ]})"));
        menu = world.Find("menu")->GetComponent<Debug_UI_Menu>();
        timeScale = world.Find("time_scale")->GetComponent<engine::InputField>();
    }
    // Null past the last row lets a test check how many rows there are.
    Debug_UI_ResourceView* Row(int index) const {
        engine::Transform& rows = world.Find("rows")->transform();
        return index < rows.childCount() ? rows.GetChild(index)->gameObject().GetComponent<Debug_UI_ResourceView>()
                                         : nullptr;
    }
    // Has no null check of its own, so the row must exist.
    engine::InputField* RowInput(int index) const { return Row(index)->_amountInput.Get(); }
    // A file that was never written reads as empty, so a search in it fails as an ordinary
    // expectation.
    std::string StoredFile() const { return disk->Content("/data/prefs.json").value_or(""); }

    std::shared_ptr<engine::FaultFileSystem> disk = std::make_shared<engine::FaultFileSystem>();
    Resource* wood = nullptr;
    Resource* iron = nullptr;
    Debug_UI_Menu* menu = nullptr;
    engine::InputField* timeScale = nullptr;
};

TEST_F(DebugMenuTest, FirstStartStoresTheDefaultAmountForEveryResource) {
    BuildMenu();
    // The amounts are stored as strings, the way the input fields hold them, and not as JSON
    // numbers.
    EXPECT_EQ(engine::Prefs::GetString("Debug_SaveData"), R"({"ResourcesAddAmounts":{"wood":"100","iron":"100"}})");
    EXPECT_NE(StoredFile().find("Debug_SaveData"), std::string::npos) << "written to the preference file";
    // A row at 1 and none at 2 together mean exactly one row for each of the two resources.
    ASSERT_NE(Row(1), nullptr);
    EXPECT_EQ(Row(2), nullptr);
    EXPECT_EQ(Row(0)->_resource, wood);
    EXPECT_EQ(Row(1)->_resourceIcon->sprite(), iron->Icon());
    EXPECT_EQ(RowInput(0)->text(), "100");
}

TEST_F(DebugMenuTest, TypedAmountsAreAddedAndRememberedForTheNextMenu) {
    BuildMenu();
    world.Step();
    RowInput(0)->SetText("250");
    Row(0)->AddResource();
    // 40 at the start plus the typed 250. Iron was not touched and keeps its default of 100 in the
    // record below.
    EXPECT_EQ(wood->Amount(), 290);
    EXPECT_EQ(engine::Prefs::GetString("Debug_SaveData"), R"({"ResourcesAddAmounts":{"wood":"250","iron":"100"}})");

    // A new menu (as after a reload) shows what was typed.
    engine::Destroy(world.Find("canvas"));
    world.Step();
    BuildMenu();
    EXPECT_EQ(RowInput(0)->text(), "250");
}

TEST_F(DebugMenuTest, AStoredRecordIsUsedAsItIs) {
    // "gone" matches no resource and iron has no entry, so this record differs from the resource
    // list in both directions. The last check shows that neither difference is repaired in
    // storage.
    engine::Prefs::SetString("Debug_SaveData", R"({"ResourcesAddAmounts":{"wood":"7","gone":"3"}})");
    BuildMenu();
    EXPECT_EQ(RowInput(0)->text(), "7");
    EXPECT_EQ(RowInput(1)->text(), "") << "a resource added since gets no entry";
    EXPECT_EQ(engine::Prefs::GetString("Debug_SaveData"), R"({"ResourcesAddAmounts":{"wood":"7","gone":"3"}})");
}

TEST_F(DebugMenuTest, AnUnreadableRecordIsReportedAndReplacedByTheDefaults) {
    // Three depths of damage: text that is not JSON, JSON whose root is not an object, and an
    // object whose amounts are not a map.
    for (const char* stored : {"not json", R"([1, 2])", R"({"ResourcesAddAmounts": 5})"}) {
        SCOPED_TRACE(stored);
        engine::Prefs::SetString("Debug_SaveData", stored);
        // Without this, the error of an earlier round would satisfy the check for a later one.
        world.log().Clear();
        BuildMenu();
        EXPECT_TRUE(world.log().Contains(LogLevel::Error, "Preference [Debug_SaveData]"));
        EXPECT_EQ(RowInput(0)->text(), "100");
        engine::Destroy(world.Find("canvas"));
        engine::Destroy(world.Find("templates"));
        world.Step();
    }
}

TEST_F(DebugMenuTest, AddingTakesOnlyWholeIntegersAndKeepsTheWalletInRange) {
    BuildMenu();
    world.Step();
    struct Case {
        const char* typed;
        int before;
        int after;
    };
    // Refused texts leave the 40 alone; "99999999999" is refused because it does not fit an int.
    // Spaces around the number and one sign are accepted, so " +12 " gives 52. Accepted sums stop
    // at the ends of the range: 40 - 1000 gives 0, and 5 + 2147483647 gives INT_MAX instead of
    // wrapping around.
    for (const Case& c : {Case{"abc", 40, 40}, Case{"", 40, 40}, Case{"1.5", 40, 40}, Case{"99999999999", 40, 40},
                          Case{"+-5", 40, 40},
                          Case{" +12 ", 40, 52}, Case{"-30", 40, 10}, Case{"-1000", 40, 0},
                          Case{"2147483647", 5, INT_MAX}}) {
        // Resets the wallet for each case, so no result depends on the case before it.
        wood->SetAmount(c.before);
        RowInput(0)->SetText(c.typed);
        Row(0)->AddResource();
        EXPECT_EQ(wood->Amount(), c.after) << '"' << c.typed << '"';
    }
}

TEST_F(DebugMenuTest, TheTimeScaleFieldSetsTheTimeScaleWhenItHoldsAUsableNumber) {
    BuildMenu();
    EXPECT_EQ(timeScale->text(), "1");
    // No frame is stepped in this test: setting the text is enough to change the time scale.
    timeScale->SetText("2.5");
    EXPECT_EQ(engine::Time::timeScale(), 2.5f);
    // Every refused text must leave the last good value, 2.5, in force. "nan", "inf", "-1" and
    // "1e9" are here because a plain float parser would accept them.
    for (const char* ignored : {"fast", "", "nan", "inf", "-1", "1e9"}) {
        timeScale->SetText(ignored);
        EXPECT_EQ(engine::Time::timeScale(), 2.5f) << ignored;
    }
    timeScale->SetText("0.5");
    // The step is added to the number in the field, 0.5 + 1 = 1.5, and reaches both the field and
    // the time scale.
    menu->IncrementTimeScale();
    EXPECT_EQ(timeScale->text(), "1.5");
    EXPECT_EQ(engine::Time::timeScale(), 1.5f);
    timeScale->SetText("x");
    // With no number to add to, the typed text stays instead of being replaced by a default.
    menu->IncrementTimeScale();
    EXPECT_EQ(timeScale->text(), "x");
}

TEST_F(DebugMenuTest, ReloadingWithoutAHandlerSaysSoAndChangesNothing) {
    Debug_ReloadHandler::ForceReloadApplication();
    EXPECT_TRUE(world.log().Contains(LogLevel::Error, "no Debug_ReloadHandler"));
    // The frame gives a scene load, had one been requested, the chance to run and be seen failing.
    world.Step();
    EXPECT_FALSE(world.engine().lastSceneLoadFailed());
}

class DebugViewsTest : public HudWorld {};

TEST_F(DebugViewsTest, TheFrameCounterShowsFramesOverTheTimeTheyTook) {
    ASSERT_TRUE(world.Loads(R"({"objects": [{"id": "fps", "components": [{"type": "Text", "text": "-"},
        {"type": "Debug_UI_FPSView"}]}]})"));
    auto* text = world.Find("fps")->GetComponent<engine::Text>();
    // 30 / 64 s is still short of the half second after which the text is refreshed, so the
    // placeholder stays. Steps that are powers of two add up exactly in a float, which lets the
    // next frame land on 0.5 s.
    world.Step(30, 1.0f / 64.0f);  // 0.46875 s
    EXPECT_EQ(text->text(), "-");
    world.Step(1, 1.0f / 32.0f);  // 31 frames in exactly 0.5 s
    EXPECT_EQ(text->text(), "FPS: 62");
    auto* view = world.Find("fps")->GetComponent<Debug_UI_FPSView>();
    // Both sums start again after a refresh, so the next figure covers only its own frames.
    EXPECT_EQ(view->_frameCount, 0);
    EXPECT_EQ(view->_deltaTimeSum, 0.0f);

    // A faster game does not draw more frames: the time scale leaves the count alone.
    engine::Time::SetTimeScale(4.0f);
    // 32 frames in 0.5 s of real time give 64. Measured in scaled time, the same frames would last
    // 2 s and give 16.
    world.Step(32, 1.0f / 64.0f);
    EXPECT_EQ(text->text(), "FPS: 64");
}

TEST_F(DebugViewsTest, ABrokenFrameCounterFormatIsShownAsItIsAndReportedOnce) {
    ASSERT_TRUE(world.Loads(R"({"objects": [{"id": "fps", "components": [{"type": "Text"},
        {"type": "Debug_UI_FPSView", "_fpsTextFormat": "FPS: {1}"}]}]})"));
    // Long enough for several half-second refreshes, so a count of one error shows that later
    // refreshes stay quiet.
    world.StepSeconds(2.0f);
    EXPECT_EQ(world.Find("fps")->GetComponent<engine::Text>()->text(), "FPS: {1}");
    EXPECT_EQ(world.log().Count(LogLevel::Error), 1);
}

TEST_F(DebugViewsTest, TheTogglePictureFollowsTheToggle) {
    AddSprite("on");
    AddSprite("off");
    ASSERT_TRUE(world.Loads(R"({"objects": [{"id": "canvas", "components": [{"type": "Canvas"}], "children": [
        {"id": "toggle", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Toggle", "isOn": false},
            {"type": "Debug_UI_ToggleSpriteSetter", "_image": "#toggle:Image", "_onSprite": "sprites/on",
             "_offSprite": "sprites/off"}]}]}]})"));
    auto* image = world.Find("toggle")->GetComponent<engine::Image>();
    world.Step();
    EXPECT_EQ(image->sprite()->Name(), "off");
    // No frame follows the click, so the picture has to change during the click itself.
    ASSERT_TRUE(engine::ui::Click(world.Find("toggle")->GetComponent<engine::Toggle>()));
    EXPECT_EQ(image->sprite()->Name(), "on");
}

}  // namespace
}  // namespace game::testing
