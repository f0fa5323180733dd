// The driver's event lines: scripts/playthrough and the tests read them, so each wording is fixed.

#include <gtest/gtest.h>

#include <string>

#include "autoplay/driver.h"
#include "support/world.h"

namespace {

using autoplay::Happening;
using W = Happening::What;

// Passes a list of happenings to Driver::Write and compares each stored line with its fixed text.
// The world is stepped before the driver is built, so the clock shows a known time, and since no
// frame runs between the writes all the lines carry the same stamp. The same writes also feed the
// driver's counters, which are checked at the end.
TEST(Driver, WritesEachHappeningAsItsFixedLineStampedWithTheGameTime) {
    engine::testing::World world;
    world.Step(90);  // 1.5 s
    autoplay::Driver driver(world.engine(), nullptr);
    const struct {
        Happening happening;
        const char* line;
    } cases[] = {
        {{W::QuestBegun, "q3", 2}, "quest begun \"q3\" index 2"},
        {{W::QuestClaimed, "q11", 11}, "quest claimed \"q11\" index 11"},
        {{W::UpgradeBought, "axe_damage", 2}, "upgrade bought axe_damage level 2"},
        {{W::Unlocked, "bridge_01", 0}, "unlocked \"bridge_01\""},
        {{W::Level, {}, 3}, "level 3"},
        {{W::TutorialBegun, {}, 0}, "tutorial step 0 begun"},
        {{W::TutorialCompleted, {}, 2}, "tutorial step 2 completed"},
        {{W::PumpRefilled, "OilPumpA", 0}, "pump refilled \"OilPumpA\""},
        {{W::HouseStage, "House", 3}, "house stage 3 \"House\""},
    };
    for (const auto& c : cases) driver.Write(c.happening);
    ASSERT_EQ(driver.events().size(), std::size(cases));
    // The seconds have two decimals and are padded on the left to eight characters.
    const std::string stamp = "[    1.50s] ";
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(driver.events()[i], stamp + cases[i].line);
    EXPECT_EQ(driver.unlocks(), 1);
    EXPECT_FLOAT_EQ(driver.firstUnlockTime(), world.engine().time().time);
    // The count goes by completions, not by step index: the single TutorialCompleted carries index
    // 2 and still gives 1, and TutorialBegun adds nothing.
    EXPECT_EQ(driver.tutorialStepsCompleted(), 1);
}

}  // namespace
