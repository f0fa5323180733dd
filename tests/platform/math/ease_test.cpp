/*
 * Compares EvaluateEase, which turns elapsed time and duration into progress, with a table of
 * reference values and with properties such as exact ends and time scaling. Its fourth argument is
 * the overshoot of Back curves, the amplitude of elastic ones and the number of flashes for Flash;
 * the fifth is the elastic period or the flash damping. The names are also taken through EaseName
 * and EaseFromName and back.
 */
#include "platform/math/ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace engine {
namespace {

// One row of expected values. The overshoot is handed to EvaluateEase for each row, and the
// elastic rows set it to 1 because they read it as an amplitude. Unset has the same numbers as
// OutQuad, so it must behave as that curve.
struct EaseRow {
    Ease ease;
    float at[3];  // at t = 0.25, 0.5, 0.75 of a unit duration
    float overshoot = kDefaultOvershoot;
};

// Reference values of the standard easing curves (elastic rows with amplitude 1, default period).
const EaseRow kRows[] = {
    {Ease::Linear, {0.25f, 0.5f, 0.75f}},
    {Ease::InSine, {0.076120f, 0.292893f, 0.617317f}},
    {Ease::OutSine, {0.382683f, 0.707107f, 0.923880f}},
    {Ease::InOutSine, {0.146447f, 0.500000f, 0.853553f}},
    {Ease::InQuad, {0.062500f, 0.250000f, 0.562500f}},
    {Ease::OutQuad, {0.437500f, 0.750000f, 0.937500f}},
    {Ease::Unset, {0.437500f, 0.750000f, 0.937500f}},
    {Ease::InOutQuad, {0.125000f, 0.500000f, 0.875000f}},
    {Ease::InCubic, {0.015625f, 0.125000f, 0.421875f}},
    {Ease::OutCubic, {0.578125f, 0.875000f, 0.984375f}},
    {Ease::InOutCubic, {0.062500f, 0.500000f, 0.937500f}},
    {Ease::InQuart, {0.003906f, 0.062500f, 0.316406f}},
    {Ease::OutQuart, {0.683594f, 0.937500f, 0.996094f}},
    {Ease::InOutQuart, {0.031250f, 0.500000f, 0.968750f}},
    {Ease::InQuint, {0.000977f, 0.031250f, 0.237305f}},
    {Ease::OutQuint, {0.762695f, 0.968750f, 0.999023f}},
    {Ease::InOutQuint, {0.015625f, 0.500000f, 0.984375f}},
    {Ease::InExpo, {0.005524f, 0.031250f, 0.176777f}},
    {Ease::OutExpo, {0.823223f, 0.968750f, 0.994476f}},
    {Ease::InOutExpo, {0.015625f, 0.500000f, 0.984375f}},
    {Ease::InCirc, {0.031754f, 0.133975f, 0.338562f}},
    {Ease::OutCirc, {0.661438f, 0.866025f, 0.968246f}},
    {Ease::InOutCirc, {0.066987f, 0.500000f, 0.933013f}},
    {Ease::InBack, {-0.064137f, -0.087698f, 0.182590f}},
    {Ease::OutBack, {0.817410f, 1.087697f, 1.064137f}},
    {Ease::InOutBack, {-0.099682f, 0.500000f, 1.099682f}},
    {Ease::InBounce, {0.027344f, 0.234375f, 0.527344f}},
    {Ease::OutBounce, {0.472656f, 0.765625f, 0.972656f}},
    {Ease::InOutBounce, {0.117188f, 0.500000f, 0.882812f}},
    {Ease::InElastic, {-0.005524f, -0.015625f, 0.088388f}, 1.0f},
    {Ease::OutElastic, {0.911612f, 1.015625f, 1.005524f}, 1.0f},
    {Ease::InOutElastic, {0.011969f, 0.500000f, 0.988031f}, 1.0f},
};

TEST(Ease, MatchesReferenceValuesAndHitsBothEndsExactly) {
    for (const EaseRow& row : kRows) {
        SCOPED_TRACE(std::string(EaseName(row.ease)));
        const float times[3] = {0.25f, 0.5f, 0.75f};
        // The table is rounded to six decimals, so the tolerance has to cover that as well as
        // float error. InQuad at 0.25, for example, is 0.25^2 = 0.0625.
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(EvaluateEase(row.ease, times[i], 1.0f, row.overshoot), row.at[i], 2e-5f);
        // Scaling time and duration together changes nothing.
        EXPECT_NEAR(EvaluateEase(row.ease, 1.5f, 4.0f, row.overshoot), EvaluateEase(row.ease, 0.375f, 1.0f, row.overshoot),
                    2e-5f);
        // The ends are compared exactly because some formulas miss them: the exponential 2^(10(t -
        // 1)) gives about 0.001 at t = 0, not 0. Times past the duration count as the end.
        EXPECT_EQ(EvaluateEase(row.ease, 0.0f, 2.0f, row.overshoot), 0.0f);
        EXPECT_EQ(EvaluateEase(row.ease, 2.0f, 2.0f, row.overshoot), 1.0f);
        EXPECT_EQ(EvaluateEase(row.ease, 3.0f, 2.0f, row.overshoot), 1.0f);
    }
}

TEST(Ease, ElasticPeriodIsInTheDurationsUnitAndSmallAmplitudesActAsOne) {
    // Period 0.6 s over a 2 s duration is the default 0.3 of a unit duration.
    EXPECT_NEAR(EvaluateEase(Ease::OutElastic, 1.0f, 2.0f, 1.0f, 0.6f), 1.015625f, 2e-5f);
    // An amplitude below 1 could not reach the end value, so 0.2 is treated as 1 and both calls
    // agree.
    EXPECT_FLOAT_EQ(EvaluateEase(Ease::OutElastic, 0.3f, 1.0f, 0.2f), EvaluateEase(Ease::OutElastic, 0.3f, 1.0f, 1.0f));
    // A larger amplitude swings further past the end.
    EXPECT_GT(EvaluateEase(Ease::OutElastic, 0.1f, 1.0f, 2.0f), EvaluateEase(Ease::OutElastic, 0.1f, 1.0f, 1.0f));
}

TEST(Ease, BackOvershootIsTheParameter) {
    // Without overshoot the curve is 1 - (1 - 0.5)^3 = 0.875.
    EXPECT_NEAR(EvaluateEase(Ease::OutBack, 0.5f, 1.0f, 0.0f), 0.875f, 1e-6f);  // no overshoot: OutCubic
    EXPECT_GT(EvaluateEase(Ease::OutBack, 0.7f, 1.0f, 3.0f), EvaluateEase(Ease::OutBack, 0.7f, 1.0f, 1.70158f));
}

TEST(Ease, FlashSwingsOncePerFlashAndEndsByParity) {
    // Three flashes: 0 -> 1 -> 0 -> 1.
    EXPECT_NEAR(EvaluateEase(Ease::Flash, 1.0f / 6.0f, 1.0f, 3.0f), 0.5f, 1e-5f);
    // Each of three flashes takes a third of the duration, so 1/3 is the first peak and 0.5 lies
    // halfway down the second flash.
    EXPECT_NEAR(EvaluateEase(Ease::Flash, 1.0f / 3.0f, 1.0f, 3.0f), 1.0f, 1e-5f);
    EXPECT_NEAR(EvaluateEase(Ease::Flash, 0.5f, 1.0f, 3.0f), 0.5f, 1e-5f);
    EXPECT_EQ(EvaluateEase(Ease::Flash, 1.0f, 1.0f, 3.0f), 1.0f);
    // An even count finishes on a downward swing, so a finished Flash ease can be at 0. Code that
    // takes 1 as the mark of completion would be wrong here.
    EXPECT_EQ(EvaluateEase(Ease::Flash, 1.0f, 1.0f, 2.0f), 0.0f);
    EXPECT_EQ(EvaluateEase(Ease::InOutFlash, 0.0f, 1.0f, 2.0f), 0.0f);
    // In/Out shapes bend each flash.
    EXPECT_LT(EvaluateEase(Ease::InFlash, 0.25f, 1.0f, 1.0f), 0.25f);
    // A single undamped Flash is a straight rise worth 0.25 here, so the In shape must lie below
    // that and the Out shape above it.
    EXPECT_GT(EvaluateEase(Ease::OutFlash, 0.25f, 1.0f, 1.0f), 0.25f);
    // Damping pulls the flashes towards the end value (1 for an odd count).
    EXPECT_GT(EvaluateEase(Ease::Flash, 2.0f / 3.0f, 1.0f, 3.0f, 1.0f), EvaluateEase(Ease::Flash, 2.0f / 3.0f, 1.0f, 3.0f));
}

TEST(Ease, NamesRoundTripForEveryEase) {
    // Walking the enum by number requires the eases to run without gaps from 0 to kEaseCount - 1.
    for (int i = 0; i < kEaseCount; ++i) {
        auto ease = static_cast<Ease>(i);
        auto back = EaseFromName(EaseName(ease));
        // This has to be an ASSERT, since reading an empty optional on the next line would be
        // undefined.
        ASSERT_TRUE(back.has_value()) << EaseName(ease);
        EXPECT_EQ(*back, ease);
    }
    EXPECT_EQ(EaseFromName("InOutFlash"), Ease::InOutFlash);
    // Matching is case-sensitive, so a lower-case first letter is rejected.
    EXPECT_EQ(EaseFromName("outQuad"), std::nullopt);
    EXPECT_EQ(EaseFromName(""), std::nullopt);
}

}  // namespace
}  // namespace engine
