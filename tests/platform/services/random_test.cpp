/*
 * Pins down the random generator's sequence, its range ends and its distributions, and ends with a
 * test of the replaceable clock. Boundary tests load hand-made states whose next raw output is
 * known, so exact results can be expected. Distribution tests use fixed seeds, which makes their
 * outcome repeatable. Generator and clock are both static state, hence the resets.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/base/statics.h"
#include "platform/services/clock.h"
#include "platform/services/random.h"

namespace engine {
namespace {

class RandomTest : public ::testing::Test {
protected:
    void SetUp() override { Statics::ResetAll(); }
    void TearDown() override { Statics::ResetAll(); }

    static std::vector<std::uint32_t> Draw(int n) {
        std::vector<std::uint32_t> out;
        for (int i = 0; i < n; ++i) out.push_back(Random::NextUInt());
        return out;
    }
};

// States whose next raw output is known: with x = 0 the step reduces to w ^ (w >> 19).
constexpr Random::State kNextIsZero{0, 1, 0, 0};
// 0xFFFFE000 >> 19 is 0x1FFF, which fills exactly the 13 low zero bits, so the raw output is
// 0xFFFFFFFF.
constexpr Random::State kNextIsAllOnes{0, 1, 0, 0xFFFFE000u};
// 0x007FFFF0 >> 19 is 0xF, which fills the low four bits and gives 0x007FFFFF: the low 23 bits set
// and the upper nine clear.
constexpr Random::State kNextHasLow23Set{0, 1, 0, 0x007FFFF0u};

TEST_F(RandomTest, SeedReproducesTheSequenceAndResetIsSeedZero) {
    Random::InitState(42);
    auto first = Draw(8);
    Random::InitState(42);
    EXPECT_EQ(Draw(8), first);
    Random::InitState(43);
    EXPECT_NE(Draw(8), first) << "neighbouring seeds must not share a sequence";

    Random::InitState(0);
    auto zero = Draw(4);
    // Moves the generator away from seed zero first; otherwise the comparison after ResetAll would
    // prove nothing.
    Random::InitState(7);
    (void)Draw(3);
    Statics::ResetAll();
    EXPECT_EQ(Draw(4), zero);

    Random::InitState(-5);
    (void)Draw(5);
    // The state is taken in mid-sequence, so restoring it has to resume at that point and not at
    // the seed.
    auto saved = Random::GetState();
    auto next = Draw(4);
    Random::SetState(saved);
    EXPECT_EQ(Draw(4), next);

    Random::SetState({0, 0, 0, 0});
    EXPECT_NE(Random::NextUInt(), 0u) << "the all-zero state would stick at zero";
}

TEST_F(RandomTest, FloatDrawsIncludeBothEnds) {
    Random::SetState(kNextIsZero);
    EXPECT_EQ(Random::value(), 0.0f);
    Random::SetState(kNextHasLow23Set);
    EXPECT_EQ(Random::value(), 1.0f);

    Random::SetState(kNextIsZero);
    EXPECT_EQ(Random::Range(2.5f, 7.25f), 2.5f);
    Random::SetState(kNextHasLow23Set);
    EXPECT_EQ(Random::Range(2.5f, 7.25f), 7.25f);
    Random::SetState(kNextHasLow23Set);
    EXPECT_EQ(Random::Range(-0.1f, -0.3f), -0.3f) << "reversed bounds draw from the same interval";

    Random::InitState(3);
    for (int i = 0; i < 10000; ++i) {
        float v = Random::Range(-0.1f, 0.3f);
        ASSERT_GE(v, -0.1f);
        ASSERT_LE(v, 0.3f);
    }
}

// Expected results for the two extremes of the raw output. An empty or reversed range gives min
// for both.
struct IntCase {
    int min, max;
    int whenRawZero, whenRawAllOnes;
};

// The all-ones column also fixes how raw values are scaled. For 0..10 it must give 9, whereas a
// plain remainder of 4294967295 by 10 would give 5. The widest ranges have a span that does not
// fit in an int: from INT_MIN to INT_MAX it is 2^32 - 1, and the largest offset, 2^32 - 2, lands
// on INT_MAX - 1.
TEST_F(RandomTest, IntRangeExcludesMaxAndHandlesEmptyAndFullRanges) {
    const IntCase cases[] = {
        {0, 10, 0, 9},
        {-3, 3, -3, 2},
        {5, 6, 5, 5},
        {5, 5, 5, 5},
        {5, -2, 5, 5},
        {INT_MIN, INT_MAX, INT_MIN, INT_MAX - 1},
        {-1, INT_MAX, -1, INT_MAX - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.min << ".." << c.max);
        Random::SetState(kNextIsZero);
        EXPECT_EQ(Random::Range(c.min, c.max), c.whenRawZero);
        Random::SetState(kNextIsAllOnes);
        EXPECT_EQ(Random::Range(c.min, c.max), c.whenRawAllOnes);
    }
}

TEST_F(RandomTest, IntRangeIsUniform) {
    Random::InitState(11);
    std::array<int, 10> counts{};
    constexpr int kDraws = 100000;
    for (int i = 0; i < kDraws; ++i) ++counts[static_cast<std::size_t>(Random::Range(0, 10))];
    // Each bucket expects 10000 hits and may be off by 1000, roughly ten standard deviations, so
    // only a real bias would fail.
    for (int c : counts) EXPECT_NEAR(c, kDraws / 10, kDraws / 100);
}

TEST_F(RandomTest, CircleAndSphereDraws) {
    Random::InitState(5);
    glm::vec2 sum(0.0f);
    int outerRing = 0;
    constexpr int kDraws = 20000;
    for (int i = 0; i < kDraws; ++i) {
        auto p = Random::insideUnitCircle();
        ASSERT_LE(glm::dot(p, p), 1.0f);
        sum += p;
        outerRing += glm::length(p) > 0.9f;
        auto d = Random::onUnitSphere();
        ASSERT_NEAR(glm::length(d), 1.0f, 1e-5f);
    }
    EXPECT_NEAR(sum.x / kDraws, 0.0f, 0.02f);
    EXPECT_NEAR(sum.y / kDraws, 0.0f, 0.02f);
    // Uniform over the area: the ring beyond 0.9 holds 19% of it (a radius-uniform draw: 10%).
    EXPECT_NEAR(static_cast<double>(outerRing) / kDraws, 0.19, 0.02);
}

TEST(ClockTest, SourceIsReplaceableAndResets) {
    Statics::ResetAll();
    auto a = Clock::TickCount();
    EXPECT_GE(Clock::TickCount(), a);

    std::int64_t now = 1000;
    // The lambda refers to the local now, so the source must be reset before this function
    // returns.
    Clock::SetSource([&] { return now; });
    EXPECT_EQ(Clock::TickCount(), 1000);
    now += 16;
    EXPECT_EQ(Clock::TickCount(), 1016);
    Statics::ResetAll();
    EXPECT_GE(Clock::TickCount(), a) << "back on the monotonic clock";
}

}  // namespace
}  // namespace engine
