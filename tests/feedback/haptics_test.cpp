// Haptics front: the type mapping, None, and devices without haptics.

#include <gtest/gtest.h>

#include "feedback/haptics_manager.h"
#include "platform/haptics/haptics.h"
#include "support/world.h"

namespace game {
namespace {

using HT = HapticsManager::HapticType;

// Installs a new recording backend for each test, so pulses and support flags do not carry over.
class HapticsTest : public ::testing::Test {
protected:
    engine::testing::World world;
    engine::RecordingHapticsBackend& backend =
        engine::Haptics::SetBackend(std::make_unique<engine::RecordingHapticsBackend>());
};

TEST_F(HapticsTest, EveryTypeMapsOntoTheBackendTypeOfTheSameName) {
    using Shortcut = void (*)();
    // The order has to follow the enum, since the loop below takes the index as the expected type.
    const Shortcut shortcuts[] = {
        HapticsManager::SelectionHaptic,   HapticsManager::SuccessHaptic,      HapticsManager::WarningHaptic,
        HapticsManager::FailureHaptic,     HapticsManager::LightImpactHaptic,  HapticsManager::MediumImpactHaptic,
        HapticsManager::HeavyImpactHaptic, HapticsManager::RigidImpactHaptic,  HapticsManager::SoftImpactHaptic,
    };
    for (Shortcut s : shortcuts) s();
    // Relies on SoftImpact being the last of nine consecutive values from 0; None lies outside
    // this range and has its own test.
    for (int i = 0; i <= static_cast<int>(HT::SoftImpact); ++i) HapticsManager::Haptic(static_cast<HT>(i));
    // Nine shortcuts followed by nine calls by value. Index 2 and index 11 must therefore show the
    // same type.
    ASSERT_EQ(backend.played.size(), 18u);
    for (std::size_t i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        const auto expected = static_cast<engine::HapticType>(i);
        EXPECT_EQ(backend.played[i], expected) << engine::HapticTypeName(expected);
        EXPECT_EQ(backend.played[i + 9], expected) << engine::HapticTypeName(expected);
    }
}

TEST_F(HapticsTest, NoneRequestsNoPulse) {
    HapticsManager::Haptic(HT::None);
    EXPECT_TRUE(backend.played.empty());
}

TEST_F(HapticsTest, AnUnsupportedDeviceGetsNoPulseWhateverTheSwitchSays) {
    // Set before the first haptic call, because the answer is cached from then on.
    backend.supported = false;
    HapticsManager::SetHapticsEnabled(true);
    HapticsManager::HeavyImpactHaptic();
    backend.supported = true;  // support is asked once, at the first use
    HapticsManager::HeavyImpactHaptic();
    // Neither pulse got through: the second call still uses the cached answer, although the
    // backend now reports support.
    EXPECT_TRUE(backend.played.empty());
    EXPECT_FALSE(HapticsManager::HapticsSupported());
}

TEST_F(HapticsTest, TheSwitchReachesTheBackend) {
    HapticsManager::SetHapticsEnabled(false);
    HapticsManager::SuccessHaptic();
    EXPECT_TRUE(backend.played.empty());
    // The front does not just drop pulses itself, it also passes the switch on. The last call
    // counts, as earlier ones may have set another state.
    ASSERT_FALSE(backend.enabledCalls.empty());
    EXPECT_FALSE(backend.enabledCalls.back());
}

}  // namespace
}  // namespace game
