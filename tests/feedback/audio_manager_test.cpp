// Audio manager: sounds by id through the flat or the positioned source, volume and pitch
// overrides, the pulse bound to each sound, and the three setting switches.

#include <gtest/gtest.h>

#include "feedback_world.h"

namespace game::testing {
namespace {

// Plays sounds by id through the audio manager and checks what reaches the recorded audio and
// haptic devices. An entry gives a sound its clip, volume, pitch, source and pulse, and the
// manager applies the three saved switches on top. The settings are booted before the manager is
// made, because it reads them when it is enabled and then follows their changes. Tests flip a
// setting or start a sound and read the recorded plays, the mixer levels in decibels and the
// pulses.
class AudioManagerTest : public FeedbackWorld {
protected:
    void SetUp() override {
        BootSettings();
        // After the clip come the default volume, the default pitch, whether the positioned source
        // is used, and the pulse.
        manager = MakeAudioManager({
            {"pop", Clip("pop"), 0.8f, 1.2f, false, HT::LightImpact},
            {"chop", Clip("chop"), 0.6f, 0.9f, true, HT::None},
        });
    }
    AudioManager* manager = nullptr;
};

TEST_F(AudioManagerTest, PlaysThroughTheEntrysSourceWithItsDefaultsAndPulse) {
    AudioManager::Play("pop");
    AudioManager::PlayAtPosition("chop", {3.0f, 0.0f, 4.0f});
    ASSERT_EQ(Plays().size(), 2u);
    EXPECT_EQ(Plays()[0].source, "source 2D");
    EXPECT_FLOAT_EQ(Plays()[0].volume, 0.8f);
    EXPECT_FLOAT_EQ(Plays()[0].pitch, 1.2f);
    EXPECT_TRUE(Plays()[0].oneShot);
    EXPECT_EQ(Plays()[1].source, "source 3D");
    EXPECT_EQ(Plays()[1].position, glm::vec3(3.0f, 0.0f, 4.0f)) << "the positioned source moves first";
    EXPECT_FLOAT_EQ(Plays()[1].volume, 0.6f);
    EXPECT_EQ(haptics.played, (std::vector<engine::HapticType>{engine::HapticType::LightImpact}))
        << "the pop pulses, the chop (None) does not";
}

TEST_F(AudioManagerTest, AGivenVolumeOrPitchLastsOnlyForThatPlay) {
    // An empty optional keeps the entry's own value, so each of these plays overrides just one of
    // the two.
    AudioManager::Play("pop", 0.5f, std::nullopt);
    AudioManager::Play("pop", std::nullopt, 2.0f);
    AudioManager::Play("pop");
    ASSERT_EQ(Plays().size(), 3u);
    EXPECT_FLOAT_EQ(Plays()[0].volume, 0.5f);
    EXPECT_FLOAT_EQ(Plays()[0].pitch, 1.2f);
    EXPECT_FLOAT_EQ(Plays()[1].volume, 0.8f);
    EXPECT_FLOAT_EQ(Plays()[1].pitch, 2.0f);
    // The third play is back at 0.8 and 1.2. The defaults have to be written again on every play,
    // or the pitch of 2.0 would carry over.
    EXPECT_FLOAT_EQ(Plays()[2].volume, 0.8f);
    EXPECT_FLOAT_EQ(Plays()[2].pitch, 1.2f);
    EXPECT_FLOAT_EQ(source2D->volume(), 0.8f) << "source-wide: the latest play's values stay on the source";
}

TEST_F(AudioManagerTest, AnUnknownIdIsReportedAndPlaysNothing) {
    AudioManager::Play("missing");
    EXPECT_TRUE(Plays().empty());
    EXPECT_TRUE(haptics.played.empty());
    EXPECT_TRUE(world.log().Contains(engine::LogLevel::Error, "Audio clip with id:[missing] was not found!"));
}

// Pairs a setting key with the mixer parameter it drives. The names differ: "music" drives "BGM".
struct SwitchCase {
    const char* key;
    const char* parameter;  // nullptr: the vibration switch
};

// This builds on AudioManagerTest, so every parameter runs with a freshly booted manager whose
// switches start on.
class AudioSwitchTest : public AudioManagerTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(AudioSwitchTest, FollowsItsSettingAtOnceBothWays) {
    const SwitchCase c = GetParam();
    // The state is read again on each call, so the same lambda serves before and after every
    // change.
    auto state = [&] {
        if (std::string(c.key) == "sfx") return manager->SFXEnabled();
        if (std::string(c.key) == "music") return manager->MusicEnabled();
        return manager->VibrationEnabled();
    };
    EXPECT_TRUE(state());
    SettingsDatabase::SetBool(c.key, false);
    EXPECT_FALSE(state());
    if (c.parameter) {
        // A group that is switched off sits at -80 dB, and one that is on sits at 0 dB.
        EXPECT_FLOAT_EQ(Decibels(c.parameter), -80.0f);
    } else {
        // Vibration has no mixer parameter, so its effect is checked on the global haptics switch.
        EXPECT_FALSE(engine::Haptics::IsEnabled());
    }
    SettingsDatabase::SetBool(c.key, true);
    EXPECT_TRUE(state());
    if (c.parameter) {
        EXPECT_FLOAT_EQ(Decibels(c.parameter), 0.0f);
    } else {
        EXPECT_TRUE(engine::Haptics::IsEnabled());
    }
}

// The setting key becomes the suffix of the test name, so a failure shows which switch broke.
INSTANTIATE_TEST_SUITE_P(Switches, AudioSwitchTest,
                         ::testing::Values(SwitchCase{"sfx", "SFX"}, SwitchCase{"music", "BGM"},
                                           SwitchCase{"vibration", nullptr}),
                         [](const auto& info) { return std::string(info.param.key); });

TEST_F(AudioManagerTest, SwitchesTouchOnlyTheirOwnGroup) {
    SettingsDatabase::SetBool("sfx", false);
    EXPECT_FLOAT_EQ(Decibels("SFX"), -80.0f);
    EXPECT_FLOAT_EQ(Decibels("BGM"), 0.0f);
}

TEST_F(AudioManagerTest, VibrationOffSilencesSoundPulsesAndStandAloneOnes) {
    SettingsDatabase::SetBool("vibration", false);
    AudioManager::Play("pop");
    // This pulse does not come from a sound, so it shows that the switch acts on haptics as a
    // whole.
    HapticsManager::SoftImpactHaptic();
    EXPECT_TRUE(haptics.played.empty());
    EXPECT_EQ(Plays().size(), 1u) << "the sound still plays";

    SettingsDatabase::SetBool("vibration", true);
    HapticsManager::SoftImpactHaptic();
    // Only the new pulse is recorded. Those requested while vibration was off are dropped, not
    // kept for later.
    EXPECT_EQ(haptics.played, (std::vector<engine::HapticType>{engine::HapticType::SoftImpact}));
}

TEST_F(AudioManagerTest, ADisabledManagerStopsFollowingAndReappliesTheSavedValuesWhenEnabled) {
    // A disabled manager misses the change, so its flag and the mixer keep their old values until
    // it is enabled again and reads the saved setting.
    manager->SetEnabled(false);
    SettingsDatabase::SetBool("sfx", false);
    EXPECT_TRUE(manager->SFXEnabled()) << "unsubscribed while disabled";
    EXPECT_FLOAT_EQ(Decibels("SFX"), 0.0f);
    manager->SetEnabled(true);
    EXPECT_FALSE(manager->SFXEnabled());
    EXPECT_FLOAT_EQ(Decibels("SFX"), -80.0f);
}

// A separate fixture is needed because AudioManagerTest boots the settings and builds its manager
// in SetUp, before a test could save the switches as off.
class AudioManagerSavedOffTest : public FeedbackWorld {};

TEST_F(AudioManagerSavedOffTest, SwitchesSavedOffApplyWhenTheManagerIsEnabled) {
    // All three switches are saved as off before the manager exists, so no change event can be
    // what applies them.
    BootSettings(false, false, false);
    AudioManager* manager = MakeAudioManager({{"pop", Clip("pop"), 1.0f, 1.0f, false, HT::Success}});
    EXPECT_FALSE(manager->SFXEnabled());
    EXPECT_FLOAT_EQ(Decibels("SFX"), -80.0f);
    EXPECT_FLOAT_EQ(Decibels("BGM"), -80.0f);
    AudioManager::Play("pop");
    EXPECT_TRUE(haptics.played.empty());
    // The last value passed to the haptics device has to be off, even if it was set more than once
    // during start-up.
    EXPECT_EQ(haptics.enabledCalls.back(), false);
}

}  // namespace
}  // namespace game::testing
