// The bot's errands on hand-made sights: each case is a small scene as a player would see it and
// the intent the bot must take from it.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "autoplay/amount_text.h"
#include "autoplay/policy.h"
#include "autoplay/sight.h"

namespace {

using autoplay::Intent;
using autoplay::Kind;
using autoplay::Policy;
using autoplay::Sight;

// The player at the origin, the camera looking along +Z: stick +y is world +Z, stick +x world +X.
Sight At(glm::vec3 player = glm::vec3(0.0f)) {
    Sight s;
    s.hasPlayer = true;
    s.player = player;
    return s;
}
void Hold(Sight& s, Kind k, int amount) { s.wallet[static_cast<std::size_t>(k)] = amount; }

// Where the stick points, as a word.
std::string Heading(const Intent& in) {
    if (!in.move) return "still";
    const glm::vec2 d = in.stick;
    if (d.x > 0.9f) return "+x";
    if (d.x < -0.9f) return "-x";
    if (d.y > 0.9f) return "+z";
    if (d.y < -0.9f) return "-z";
    return "other";
}

struct Case {
    const char* name;
    std::function<Sight()> sight;
    std::string heading;
};

class PolicyCases : public ::testing::TestWithParam<Case> {};

TEST_P(PolicyCases, TakesTheErrandASightCallsFor) {
    Policy policy;
    EXPECT_EQ(Heading(policy.Decide(GetParam().sight())), GetParam().heading);
}

const Case kCases[] = {
    {"NoPlayerMeansNoPush", [] { Sight s; s.pads.push_back({{5, 0, 0}, Kind::Wood, 3}); return s; }, "still"},
    {"ChopsWhatTheGateAsksWhenTheWalletIsShort",
     [] {
         Sight s = At();
         s.pads.push_back({{10, 0, 0}, Kind::Wood, 5});
         s.choppables.push_back({{0, 0, -8}, Kind::Wood, true});
         s.choppables.push_back({{0, 0, 6}, Kind::Iron, true});  // nearer, but not what is asked
         Hold(s, Kind::Wood, 4);
         return s;
     },
     "-z"},
    {"DeliversOnceTheWalletCoversTheSign",
     [] {
         Sight s = At();
         s.pads.push_back({{10, 0, 0}, Kind::Wood, 5});
         s.choppables.push_back({{0, 0, -8}, Kind::Wood, true});
         Hold(s, Kind::Wood, 5);
         return s;
     },
     "+x"},
    {"AFelledTreeIsNotChopped",
     [] {
         Sight s = At();
         s.pads.push_back({{10, 0, 0}, Kind::Wood, 5});
         s.choppables.push_back({{0, 0, 5}, Kind::Wood, false});
         s.choppables.push_back({{0, 0, -8}, Kind::Wood, true});
         return s;
     },
     "-z"},
    {"StandsStillInReachOfTheTree",
     [] {
         Sight s = At();
         s.pads.push_back({{10, 0, 0}, Kind::Wood, 5});
         s.choppables.push_back({{0, 0, 1}, Kind::Wood, true});
         return s;
     },
     "still"},
    {"TheTutorialsWorldArrowLeadsOverAGate",
     [] {
         Sight s = At();
         s.pads.push_back({{10, 0, 0}, Kind::Wood, 1});
         Hold(s, Kind::Wood, 9);
         s.tutorialWorld = true;
         s.tutorialWorldAt = {-7, 0, 0};
         return s;
     },
     "-x"},
    {"AFlyOverLetsGoOfTheStick",
     [] {
         Sight s = At();
         s.pads.push_back({{10, 0, 0}, Kind::Wood, 1});
         Hold(s, Kind::Wood, 9);
         s.attention = true;
         return s;
     },
     "still"},
    {"TheStickTurnsWithTheCamera",
     [] {
         Sight s = At();
         s.pads.push_back({{10, 0, 0}, Kind::Wood, 1});
         Hold(s, Kind::Wood, 9);
         s.cameraYaw = 90.0f;  // the camera looks along +X: +X is ahead on the stick
         return s;
     },
     "+z"},
    {"PaysTheMoneyStandFromTheHudWallet",
     [] {
         Sight s = At();
         s.works.push_back({{0, 0, 9}, Kind::Iron, false});
         s.pads.push_back({{-6, 0, 0}, Kind::Money, 40});
         Hold(s, Kind::Money, 40);
         return s;
     },
     "-x"},
    // A resumed game: the stand is paid, so no money pad is left; the wallet counter alone says
    // there is money for the upgrade the menu priced last.
    {"GoesToTheUpgradePadWhenTheArrowShowsAndMoneyIsHeld",
     [] {
         Sight s = At();
         s.works.push_back({{0, 0, 9}, Kind::Iron, false});
         s.hasMenuPad = true;
         s.menuPad = {8, 0, 0};
         s.menuPadArrow = true;
         Hold(s, Kind::Money, 30);
         return s;
     },
     "+x"},
    {"FeedsTheWorksWithHandsFullOfIron",
     [] {
         Sight s = At();
         s.works.push_back({{0, 0, 9}, Kind::Iron, false});
         s.choppables.push_back({{-5, 0, 0}, Kind::Iron, true});
         Hold(s, Kind::Iron, 9);
         return s;
     },
     "+z"},
    {"MinesMeanwhileWhenTheWorksIsFull",
     [] {
         Sight s = At();
         s.works.push_back({{0, 0, 9}, Kind::Iron, true});
         s.choppables.push_back({{-5, 0, 0}, Kind::Iron, true});
         Hold(s, Kind::Iron, 9);
         return s;
     },
     "-x"},
    {"PicksUpAPileWorthTheWalk",
     [] {
         Sight s = At();
         s.works.push_back({{0, 0, 9}, Kind::Iron, false});
         s.piles.push_back({{0, 0, -4}, 4});
         s.piles.push_back({{7, 0, 0}, 6});
         return s;
     },
     "+x"},
    {"ANearCoinComesFirstOnTheEastSide",
     [] {
         Sight s = At();
         s.coins.push_back({0, 0, 4});
         s.pads.push_back({{-9, 0, 0}, Kind::Coins, 50});
         Hold(s, Kind::Coins, 50);
         return s;
     },
     "+z"},
    {"PaysTheHouseWhenTheCoinsCoverItsSign",
     [] {
         Sight s = At();
         s.coins.push_back({0, 0, 20});
         s.pads.push_back({{-9, 0, 0}, Kind::Coins, 50});
         Hold(s, Kind::Coins, 50);
         return s;
     },
     "-x"},
    {"RefillsADryPumpWithWhatItsSignAsks",
     [] {
         Sight s = At();
         s.pads.push_back({{20, 0, 20}, Kind::Coins, 50});
         Sight::Refill r;
         r.position = {0, 0, -6};
         r.lines[0] = {Kind::Wood, 3};
         r.lines[1] = {Kind::Iron, 2};
         r.lineCount = 2;
         s.refills.push_back(r);
         Hold(s, Kind::Wood, 3);
         Hold(s, Kind::Iron, 2);
         return s;
     },
     "-z"},
    {"ChopsWhatADryPumpStillLacks",
     [] {
         Sight s = At();
         s.pads.push_back({{20, 0, 20}, Kind::Coins, 50});
         Sight::Refill r;
         r.position = {0, 0, -6};
         r.lines[0] = {Kind::Wood, 3};
         r.lines[1] = {Kind::Iron, 2};
         r.lineCount = 2;
         s.refills.push_back(r);
         s.choppables.push_back({{6, 0, 0}, Kind::Iron, true});
         Hold(s, Kind::Wood, 3);
         return s;
     },
     "+x"},
};
INSTANTIATE_TEST_SUITE_P(Errands, PolicyCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

TEST(Policy, ClaimsAQuestWhileWalkingAndTapsTheTutorialArrowOnlyAfterReadingIt) {
    Policy policy;
    Sight s = At();
    s.claimButtons.push_back(3);
    s.tutorialUi = true;
    s.tutorialUiAt = {500, 700};
    s.time = 10.0f;
    const Intent& first = policy.Decide(s);
    EXPECT_EQ(first.clicks, std::vector<autoplay::ButtonId>{3});
    EXPECT_FALSE(first.tap);
    s.claimButtons.clear();
    s.time = 10.0f + Policy::kReadSeconds;
    const Intent& later = policy.Decide(s);
    EXPECT_TRUE(later.clicks.empty());
    ASSERT_TRUE(later.tap);
    EXPECT_EQ(later.tapAt, glm::vec2(500, 700));
    // The arrow moved: read again before tapping.
    s.tutorialUiAt = {100, 100};
    EXPECT_FALSE(policy.Decide(s).tap);
}

// The menu: the cheapest affordable row is pressed for one frame and let go in the next; with
// nothing affordable the menu is closed and its cheapest price remembered, so the bot comes back
// only once the wallet covers it.
TEST(Policy, BuysTheCheapestAffordableUpgradeThenClosesTheMenuAndWaitsForTheNextPrice) {
    Policy policy;
    Sight s = At({8, 0, 0});
    s.works.push_back({{0, 0, 9}, Kind::Iron, false});
    s.hasMenuPad = true;
    s.menuPad = {8, 0, 0};
    s.menuOpen = true;
    s.menuClose = 5;
    s.rows = {{{100, 100}, true, 60}, {{100, 300}, true, 40}, {{100, 500}, false, 20}, {{100, 700}, false, -1}};
    Hold(s, Kind::Money, 70);

    const Intent& press = policy.Decide(s);
    ASSERT_TRUE(press.press);
    EXPECT_EQ(press.pressAt, glm::vec2(100, 300));
    EXPECT_TRUE(policy.Decide(s).release);
    // The menu waits a moment between taps.
    for (int i = 0; i < 11; ++i) EXPECT_FALSE(policy.Decide(s).press) << i;

    s.rows = {{{100, 100}, false, 60}, {{100, 300}, false, 55}, {{100, 500}, false, 20}};
    Hold(s, Kind::Money, 10);
    const Intent* in = &policy.Decide(s);
    for (int i = 0; i < 20 && in->lateClick == autoplay::kNoButton; ++i) in = &policy.Decide(s);
    EXPECT_EQ(in->lateClick, 5);

    // Closed, and stepped off: the pad is wanted again only with 20 in the wallet.
    s.menuOpen = false;
    s.rows.clear();
    s.player = {20, 0, 0};
    s.choppables.push_back({{20, 0, -7}, Kind::Iron, true});
    for (int i = 0; i < 10; ++i) policy.Decide(s);
    Hold(s, Kind::Money, 19);
    EXPECT_EQ(Heading(policy.Decide(s)), "-z") << "mines while short of the price";
    Hold(s, Kind::Money, 20);
    EXPECT_EQ(Heading(policy.Decide(s)), "-x") << "back to the pad";
}

// Pushing without headway steps aside for a moment; stuck again on the same spot (a building
// wider than a step), it steps further.
TEST(Policy, SidestepsAfterPushingWithoutHeadwayAndFurtherWhenStuckAgain) {
    Policy policy;
    Sight s = At();
    s.pads.push_back({{0, 0, 10}, Kind::Wood, 1});
    Hold(s, Kind::Wood, 1);
    std::vector<int> sidesteps;
    std::string last;
    for (int frame = 0; frame < 400; ++frame) {
        const std::string h = Heading(policy.Decide(s));
        ASSERT_TRUE(h == "+z" || h == "-x") << h;
        if (h == "-x") {
            if (last != "-x") sidesteps.push_back(0);
            ++sidesteps.back();
        }
        last = h;
    }
    ASSERT_GE(sidesteps.size(), 3u);
    EXPECT_EQ(sidesteps[0], 30);
    EXPECT_EQ(sidesteps[1], 60);
    EXPECT_EQ(sidesteps[2], 120);
}

struct AmountCase {
    const char* text;
    int fractionDigits;
    std::optional<int> amount;
};

TEST(AmountText, ReadsTheLeastAmountThatShowsSo) {
    const AmountCase cases[] = {
        {"0", 2, 0},          {"120", 0, 120},     {"-3", 2, -3},          {"999", 2, 999},
        {"1K", 2, 1000},      {"1.5K", 2, 1495},   {"12.38K", 2, 12375},   {"2M", 2, 1995000},
        {"1.5K", 0, 1450},    {"", 2, std::nullopt}, {"K", 2, std::nullopt}, {"12x", 2, std::nullopt},
        {"1.5", 2, std::nullopt}, {"1.5KK", 2, std::nullopt}, {"99999999999", 0, std::nullopt},
    };
    for (const AmountCase& c : cases) EXPECT_EQ(autoplay::ReadAmount(c.text, c.fractionDigits), c.amount) << c.text;
    EXPECT_EQ(autoplay::FractionDigits("#.##"), 2);
    EXPECT_EQ(autoplay::FractionDigits("0"), 0);
    EXPECT_EQ(autoplay::FractionDigits("0.0;#"), 1);
}

}  // namespace
