// Haptics front: the type mapping, the vibration switch and unsupported devices.

#include <gtest/gtest.h>

#include "feedback/haptics_manager.h"
#include "platform/haptics/haptics.h"
#include "support/world.h"

namespace game {
namespace {

using HT = HapticsManager::HapticType;

class HapticsTest : public ::testing::Test {
protected:
    engine::testing::World world;
    engine::RecordingHapticsBackend& backend =
        engine::Haptics::SetBackend(std::make_unique<engine::RecordingHapticsBackend>());
};

TEST_F(HapticsTest, EveryTypeMapsOntoTheBackendTypeOfTheSameName) {
    for (int i = 0; i <= static_cast<int>(HT::SoftImpact); ++i) HapticsManager::Haptic(static_cast<HT>(i));
    ASSERT_EQ(backend.played.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(backend.played[static_cast<std::size_t>(i)], static_cast<engine::HapticType>(i));
        EXPECT_EQ(engine::HapticTypeName(backend.played[static_cast<std::size_t>(i)]),
                  engine::HapticTypeName(static_cast<engine::HapticType>(i)));
    }
}

}  // namespace
}  // namespace game
