/*
 * Checks which plays get through the static Haptics front end to its backend, depending on the
 * enabled setting and the backend's own support flag. The setting and the installed backend are
 * shared by the whole process, so the fixture resets all statics on both sides of a test.
 */
#include <gtest/gtest.h>

#include "platform/base/statics.h"
#include "platform/haptics/haptics.h"

namespace engine {
namespace {

class HapticsTest : public ::testing::Test {
protected:
    void SetUp() override { Statics::ResetAll(); }
    void TearDown() override { Statics::ResetAll(); }
};

TEST_F(HapticsTest, DesktopIsUnsupportedAndPlaysNothing) {
    EXPECT_FALSE(Haptics::IsSupported());
    EXPECT_TRUE(Haptics::IsEnabled());
    Haptics::Play(HapticType::HeavyImpact);  // must be a quiet no-op
}

TEST_F(HapticsTest, PlaysReachTheBackendOnlyWhileEnabledAndSupported) {
    auto& rec = Haptics::SetBackend(std::make_unique<RecordingHapticsBackend>());
    Haptics::Play(HapticType::SoftImpact);
    Haptics::SetEnabled(false);
    Haptics::Play(HapticType::Success);
    Haptics::SetEnabled(true);
    Haptics::Play(HapticType::Selection);
    rec.supported = false;
    Haptics::Play(HapticType::Failure);
    // Success is played while disabled and Failure after support is switched off, so the first and
    // third plays alone are recorded.
    EXPECT_EQ(rec.played, (std::vector<HapticType>{HapticType::SoftImpact, HapticType::Selection}));
    // The leading true is the current setting, passed on when the backend is installed; the two
    // SetEnabled calls add false and true.
    EXPECT_EQ(rec.enabledCalls, (std::vector<bool>{true, false, true}));
}

TEST_F(HapticsTest, SettingSurvivesABackendSwapButNotAReset) {
    Haptics::SetEnabled(false);
    auto& rec = Haptics::SetBackend(std::make_unique<RecordingHapticsBackend>());
    EXPECT_EQ(rec.enabledCalls, std::vector<bool>{false});
    Haptics::Play(HapticType::Warning);
    EXPECT_TRUE(rec.played.empty());

    Statics::ResetAll();
    EXPECT_TRUE(Haptics::IsEnabled());
    EXPECT_FALSE(Haptics::IsSupported());
}

}  // namespace
}  // namespace engine
