// The experience bar: level number, progress text and fill, their tweens, and the order of the
// editor-bound relays against the display's own updates.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/resource.h"
#include "hud/ui_xp_display.h"
#include "platform/core/transform.h"
#include "platform/ui/graphic.h"
#include "progression/progression_world.h"
#include "progression/unlockable_database.h"
#include "progression/xp_level_data.h"
#include "progression/xp_manager.h"

namespace game::testing {
namespace {

// Runs the experience bar against a level table and checks its level number, progress text, fill
// and punches. BootWith sets the xp and the thresholds before the scene starts, and the tests then
// change the xp. Texts are read at once, while fill and label scale are read after stepping
// frames, since tweens move them. The number shown is the index of the highest threshold reached
// plus one, and below the last level the fill is the xp gained since that threshold divided by the
// distance to the next.
class XpDisplayTest : public ProgressionWorld {
protected:
    void BootWith(int xpAmount, std::vector<int> thresholds) {
        xp = AddAsset<Resource>("test/xp");
        xp->_id = "experience";
        xp->SetAmount(xpAmount);
        auto* levels = AddAsset<XPLevelData>("test/levels");
        levels->_xpResource = xp;
        // A threshold is the total xp at which its level starts. The tests list them in rising
        // order from 0, so each amount they use falls into a level.
        for (int t : thresholds) levels->_levels.push_back({t, {}});
        AddAsset<UnlockableDatabase>("test/unlockables");
        Boot(R"({"id": "unlocks", "components": [{"type": "UnlockableManager", "_unlockableDatabase": "test/unlockables"}]},
            {"id": "xp", "components": [{"type": "XPManager", "_levelData": "test/levels"}]},
            {"id": "canvas", "components": [{"type": "Canvas"}], "children": [{"id": "bar", "components": [
                {"type": "UI_XPDisplay", "_xpResource": "test/xp", "_progressText": "#progress:Text",
                 "_levelText": "#level:Text", "_progressFill": "#fill:Image"}], "children": [
                {"id": "progress", "components": [{"type": "Text"}]},
                {"id": "level", "components": [{"type": "Text"}]},
                {"id": "fill", "components": [{"type": "Image", "imageType": "Filled"}]}]}]})");
        display = world->Find("bar")->GetComponent<UI_XPDisplay>();
        progress = world->Find("progress")->GetComponent<engine::Text>();
        level = world->Find("level")->GetComponent<engine::Text>();
        fill = world->Find("fill")->GetComponent<engine::Image>();
    }

    Resource* xp = nullptr;
    UI_XPDisplay* display = nullptr;
    engine::Text* progress = nullptr;
    engine::Text* level = nullptr;
    engine::Image* fill = nullptr;
};

TEST_F(XpDisplayTest, ShowsTheXpIntoTheLevelOutOfItsSpan) {
    BootWith(150, {0, 100, 300, 600});
    Step();
    EXPECT_EQ(level->text(), "2");
    // 150 lies between the thresholds 100 and 300: 50 into a span of 200, which fills a quarter of
    // the bar.
    EXPECT_EQ(progress->text(), "50/200");
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.25f);

    xp->SetAmount(450);
    EXPECT_EQ(level->text(), "3");
    EXPECT_EQ(progress->text(), "150/300");
    Step(30);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.5f);
}

TEST_F(XpDisplayTest, TheLastLevelShowsTheMaxTextAndFullBarWithoutPunchingTheProgress) {
    BootWith(150, {0, 100, 300, 600, 1000});
    Step();
    // 1200 is past the last threshold, 1000, so there is no next one to measure a span against,
    // and a fixed text and a full bar replace the fraction.
    xp->SetAmount(1200);
    EXPECT_EQ(level->text(), "5") << "level index 4";
    EXPECT_EQ(progress->text(), "Max Level");
    Step(2);
    EXPECT_EQ(progress->transform().localScale(), glm::vec3(1.0f)) << "no punch at the last level";
    EXPECT_NE(level->transform().localScale(), glm::vec3(1.0f)) << "the level label punches";
    Step(30);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 1.0f);
    EXPECT_EQ(level->transform().localScale(), glm::vec3(1.0f));
}

TEST_F(XpDisplayTest, TheBarGrowsQuicklyAndEmptiesSlowlyOnALevelUp) {
    BootWith(190, {0, 100, 200, 300});
    Step();
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.9f);

    xp->SetAmount(210);  // level-up: 0.9 down to 0.1 over 0.25 s
    // Seven frames are enough for the 0.1 s gain further down but not for this 0.25 s fall, so a
    // fill still above 0.15 shows that the slower duration was chosen.
    Step(7);
    EXPECT_GT(fill->fillAmount(), 0.15f);
    Step(10);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.1f);

    xp->SetAmount(230);  // a gain: 0.1 up to 0.3 over 0.1 s
    Step(7);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.3f);
}

TEST_F(XpDisplayTest, EditorRelaysRunBeforeTheDisplayUpdatesAndEndWhenDisabled) {
    BootWith(150, {0, 100, 300, 600});
    Step();
    std::vector<std::string> seen;
    display->_xpChangeEvent.AddListener([&] { seen.push_back("xp relay sees " + progress->text()); });
    display->_levelChangeEvent.AddListener([&] { seen.push_back("level relay sees " + level->text()); });
    // 320 crosses the threshold at 300, so both events fire, the level first. Each relay still
    // reads the old text, and only afterwards does the progress become 20 of 300.
    xp->SetAmount(320);
    EXPECT_EQ(seen, (std::vector<std::string>{"level relay sees 2", "xp relay sees 50/200"}));
    EXPECT_EQ(progress->text(), "20/300");

    world->Find("bar")->SetActive(false);
    // A bar that still listened would now read 30/300 and add to seen.
    xp->SetAmount(330);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(progress->text(), "20/300");
}

}  // namespace
}  // namespace game::testing
