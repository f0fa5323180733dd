/*
 * Exercises AnimationCurve: Hermite evaluation between keys, clamping outside them, sorted
 * insertion, and the JSON form. Keyframes are written as time, value, in tangent, out tangent.
 * ParseAnimationCurve signals failure by its return value, explains it in the error string and
 * leaves the output curve as it was.
 */
#include "platform/math/animation_curve.h"

#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

TEST(AnimationCurve, HermiteSegmentsUseOutAndInTangents) {
    // Flat tangents: the classic smoothstep between the keys.
    AnimationCurve smooth({{0, 0, 0, 0}, {2, 10, 0, 0}});
    EXPECT_FLOAT_EQ(smooth.Evaluate(1.0f), 5.0f);
    // Time 0.5 in a 2 s segment is u = 0.25, so 3u^2 - 2u^3 = 0.1875 - 0.03125 = 0.15625, and the
    // value is 1.5625.
    EXPECT_NEAR(smooth.Evaluate(0.5f), 10.0f * (3 * 0.0625f - 2 * 0.015625f), 1e-5f);

    // Tangents are slopes per unit time: a 2 s segment with slope 5 at both ends is a line.
    AnimationCurve line({{0, 0, 0, 5}, {2, 10, 5, 0}});
    EXPECT_NEAR(line.Evaluate(0.5f), 2.5f, 1e-5f);
    EXPECT_NEAR(line.Evaluate(1.5f), 7.5f, 1e-5f);

    // The left key's outTangent shapes the start of a segment, not its inTangent.
    AnimationCurve steepStart({{0, 0, -100, 20}, {1, 1, 0, 0}});
    // At u = 0.1 the out tangent adds 20 * 0.1 * 0.9^2 = 1.62. Using the in tangent of -100
    // instead would pull the value far below zero.
    EXPECT_GT(steepStart.Evaluate(0.1f), 0.5f);
}

TEST(AnimationCurve, ClampsOutsideItsKeysAndHitsKeysExactly) {
    AnimationCurve c({{1, 3, 0, 0}, {2, 7, 1, -1}, {4, -1, 0, 0}});
    EXPECT_EQ(c.Evaluate(-5.0f), 3.0f);
    EXPECT_EQ(c.Evaluate(1.0f), 3.0f);
    // Time 2 belongs to two segments, yet the stored value must come back without rounding, hence
    // the exact comparison.
    EXPECT_EQ(c.Evaluate(2.0f), 7.0f);
    EXPECT_EQ(c.Evaluate(4.0f), -1.0f);
    EXPECT_EQ(c.Evaluate(100.0f), -1.0f);
    EXPECT_EQ(AnimationCurve().Evaluate(1.0f), 0.0f);
    // A single key forms no segment, so its value holds before it too.
    EXPECT_EQ(AnimationCurve({{0.5f, 9, 0, 0}}).Evaluate(0.0f), 9.0f);
}

TEST(AnimationCurve, HelpersAndKeyOrder) {
    AnimationCurve line = AnimationCurve::Linear(1, 10, 3, 20);
    EXPECT_NEAR(line.Evaluate(2.0f), 15.0f, 1e-5f);
    // The slope is (20 - 10) / (3 - 1) = 5, so 1.5 past the first key gives 10 + 7.5.
    EXPECT_NEAR(line.Evaluate(2.5f), 17.5f, 1e-5f);
    AnimationCurve flat = AnimationCurve::Constant(0, 1, 4);
    EXPECT_EQ(flat.Evaluate(0.3f), 4.0f);

    AnimationCurve c;
    c.AddKey(2, 1);
    c.AddKey(0, 0);
    // AddKey returns the index where the key landed in time order, here between 0 and 2.
    EXPECT_EQ(c.AddKey(1, 5), 1);
    ASSERT_EQ(c.length(), 3);
    EXPECT_EQ(c.keys()[0].time, 0.0f);
    EXPECT_EQ(c.keys()[2].time, 2.0f);
    EXPECT_EQ(c.endTime(), 2.0f);

    // An infinite tangent holds the left value over the segment.
    AnimationCurve step({{0, 1, 0, std::numeric_limits<float>::infinity()}, {1, 2, 0, 0}});
    // Feeding infinity into the Hermite formula would not give a finite value, so this case has to
    // bypass it.
    EXPECT_EQ(step.Evaluate(0.9f), 1.0f);
}

TEST(AnimationCurve, ReadsAndWritesTheContentForm) {
    auto j = nlohmann::json::parse(R"({"keys":[{"time":1,"value":4,"inTangent":0,"outTangent":2},
                                               {"time":0,"value":10}]})");
    AnimationCurve c;
    std::string error;
    ASSERT_TRUE(ParseAnimationCurve(j, c, error)) << error;
    ASSERT_EQ(c.length(), 2);
    EXPECT_EQ(c.keys()[0], (Keyframe{0, 10, 0, 0}));  // sorted by time, tangents default to 0
    EXPECT_EQ(c.keys()[1], (Keyframe{1, 4, 0, 2}));

    nlohmann::json written;
    WriteAnimationCurve(written, c);
    AnimationCurve again;
    ASSERT_TRUE(ParseAnimationCurve(written, again, error)) << error;
    EXPECT_EQ(again, c);
}

TEST(AnimationCurve, RejectsMalformedContentWithAPath) {
    struct Case {
        const char* json;
        const char* error;
    };
    const Case cases[] = {
        {R"([1, 2])", "expected an object"},
        {R"({"keys": 3})", "keys: expected an array"},
        {R"({"keys": [], "extra": 1})", "extra: unknown member"},
        {R"({"keys": [{"time": 0, "value": "a"}]})", "keys[0].value: expected a number"},
        {R"({"keys": [{"time": 0, "value": 1}, {"value": 1}]})", "keys[1].time: missing"},
        {R"({"keys": [{"time": 0, "value": 1, "tangent": 1}]})", "keys[0].tangent: unknown member"},
    };
    for (const Case& k : cases) {
        // Starting from a recognisable curve lets the last check show that a failed parse changed
        // nothing, even when an earlier key in the array was valid.
        AnimationCurve c = AnimationCurve::Constant(0, 1, 7);
        std::string error;
        EXPECT_FALSE(ParseAnimationCurve(nlohmann::json::parse(k.json), c, error)) << k.json;
        EXPECT_NE(error.find(k.error), std::string::npos) << error;
        EXPECT_EQ(c, AnimationCurve::Constant(0, 1, 7));
    }
}

}  // namespace
}  // namespace engine
