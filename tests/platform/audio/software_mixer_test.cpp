/*
 * Plays small made-up clips through the software mixer and compares the rendered samples with
 * values worked out by hand, with no engine or audio device involved. A test builds a clip from
 * PCM data, starts voices under integer keys, then renders or advances a number of output frames.
 * Each render moves the voices forward, so the order of play, parameter and render calls decides
 * what is heard. Decibel groups enter as plain gains, either passed to a voice or checked
 * directly. Most clips hold one constant level, which makes a sample equal to the level times the
 * gains.
 */
#include "platform/audio/software_mixer.h"

#include <gtest/gtest.h>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"

namespace engine::audio {
namespace {

// The vector holds frames x channels values, because PCM data is interleaved.
std::unique_ptr<AudioClip> Constant(float value, std::size_t frames, int rate = 48000, int channels = 1) {
    PcmData pcm{rate, channels, std::vector<float>(frames * static_cast<std::size_t>(channels), value)};
    return AudioClip::FromPcm("constant", std::move(pcm));
}

struct Rendered {
    std::vector<float> samples;
    float L(std::size_t f) const { return samples[2 * f]; }
    float R(std::size_t f) const { return samples[2 * f + 1]; }
    // Frames up to and including the last non-silent one.
    std::size_t AudibleFrames() const {
        // The test reads f before lowering it, so the loop reaches frame 0 and then stops without
        // using a wrapped unsigned value. The result is a count: if frame 99 is the last one
        // heard, it returns 100.
        for (std::size_t f = samples.size() / 2; f-- > 0;)
            if (L(f) != 0.0f || R(f) != 0.0f) return f + 1;
        return 0;
    }
};

Rendered Render(SoftwareMixer& m, std::size_t frames) {
    Rendered r{std::vector<float>(frames * 2, 123.0f)};  // Render must overwrite, not add
    m.Render(r.samples.data(), frames);
    return r;
}

TEST(SoftwareMixer, OverlappingOneShotsSumAndEndIndependently) {
    auto a = Constant(0.25f, 100);
    auto b = Constant(0.5f, 40);
    SoftwareMixer m;
    m.Play(*a, 1, 1.0f, false, false, {});
    m.Play(*b, 1, 0.5f, false, false, {});  // same source: overlaps, does not cut the first
    EXPECT_EQ(m.voiceCount(), 2u);
    Rendered r = Render(m, 150);
    EXPECT_FLOAT_EQ(r.L(0), 0.25f + 0.25f);
    // Frame 39 is the last of the shorter clip, so both voices still add up here; from frame 40
    // the first is alone.
    EXPECT_FLOAT_EQ(r.R(39), 0.5f);
    EXPECT_FLOAT_EQ(r.L(40), 0.25f);
    EXPECT_EQ(r.AudibleFrames(), 100u);
    EXPECT_EQ(m.voiceCount(), 0u);
    EXPECT_FALSE(m.IsPlaying(1));
}

TEST(SoftwareMixer, GroupDecibelsScaleTheVoice) {
    AudioMixer mixer;
    mixer.AddGroup("Master");
    mixer.AddGroup("SFX", "Master", "SFX");
    const int sfx = mixer.FindGroup("SFX");
    auto clip = Constant(0.5f, 10);
    struct Case {
        float db;
        float expected;
    };
    // -6.0206 dB halves the amplitude, taking 0.5 to 0.25. -200 is below the floor and is held at
    // -80, which is silent.
    for (Case c : {Case{0.0f, 0.5f}, Case{-80.0f, 0.0f}, Case{-6.0206f, 0.25f}, Case{-200.0f, 0.0f}}) {
        ASSERT_TRUE(mixer.SetFloat("SFX", c.db));
        SoftwareMixer m;
        m.Play(*clip, 7, 1.0f, false, false, VoiceParams{mixer.GroupGain(sfx)});
        Rendered r = Render(m, 10);
        EXPECT_NEAR(r.L(5), c.expected, 1e-5) << c.db << " dB";
        EXPECT_NEAR(r.R(5), c.expected, 1e-5) << c.db << " dB";
    }
    // Starts at a value the parameter does not hold, so the check below shows that GetFloat wrote
    // to it. The loop's last case left -200 as the requested value.
    float db = 1;
    EXPECT_TRUE(mixer.GetFloat("SFX", db));
    EXPECT_EQ(db, -80.0f);  // clamped
    EXPECT_FALSE(mixer.SetFloat("BGM", 0.0f));
}

TEST(SoftwareMixer, ParentGroupAttenuatesChildren) {
    AudioMixer mixer;
    mixer.AddGroup("Master", "", "Master");
    mixer.AddGroup("BGM", "Master", "BGM");
    mixer.SetFloat("Master", -80.0f);
    // "BGM" itself stands at 0 dB, so the zero comes from its parent: gains multiply up the chain.
    EXPECT_EQ(mixer.GroupGain(mixer.FindGroup("BGM")), 0.0f);
    mixer.SetFloat("Master", 0.0f);
    EXPECT_EQ(mixer.GroupGain(mixer.FindGroup("BGM")), 1.0f);
    EXPECT_EQ(mixer.GroupGain(-1), 1.0f);
}

TEST(SoftwareMixer, PitchResamples) {
    struct Case {
        float pitch;
        int clipRate;
        std::size_t audible;
    };
    // Audible frames are 1000 / (pitch x clip rate / 48000). A 24000 Hz clip at pitch 1 is read
    // half a frame at a time and lasts 2000; 96000 Hz at pitch 2 is read four at a time and lasts
    // 250.
    const Case cases[] = {
        {2.0f, 48000, 500}, {1.0f, 48000, 1000}, {0.5f, 48000, 2000}, {1.0f, 24000, 2000}, {2.0f, 96000, 250},
    };
    for (const Case& c : cases) {
        auto clip = Constant(0.5f, 1000, c.clipRate);
        SoftwareMixer m;
        m.Play(*clip, 1, 1.0f, false, false, VoiceParams{1.0f, c.pitch});
        // Longer than the longest case of 2000 frames, so every voice has ended by the check
        // below.
        Rendered r = Render(m, 3000);
        EXPECT_EQ(r.AudibleFrames(), c.audible) << "pitch " << c.pitch << " rate " << c.clipRate;
        EXPECT_FALSE(m.IsPlaying(1));
    }
}

TEST(SoftwareMixer, LinearInterpolationBetweenFrames) {
    PcmData pcm{48000, 1, {0.0f, 1.0f, 0.0f, -1.0f}};
    auto clip = AudioClip::FromPcm("ramp", pcm);
    SoftwareMixer m;
    m.Play(*clip, 1, 1.0f, false, false, VoiceParams{1.0f, 0.5f});
    Rendered r = Render(m, 8);
    // Half pitch reads positions 0, 0.5, 1 and so on, with odd outputs halfway between neighbours.
    // Position 3.5 has no following frame to blend with, so the last sample is held and -1 appears
    // twice.
    const float expected[] = {0.0f, 0.5f, 1.0f, 0.5f, 0.0f, -0.5f, -1.0f, -1.0f};
    for (std::size_t f = 0; f < 8; ++f) EXPECT_FLOAT_EQ(r.L(f), expected[f]) << f;
}

TEST(SoftwareMixer, SourceWideParamsApplyToEverythingStillSounding) {
    auto clip = Constant(0.5f, 1000);
    SoftwareMixer m;
    m.Play(*clip, 1, 1.0f, false, false, VoiceParams{1.0f});
    m.Play(*clip, 1, 1.0f, false, false, VoiceParams{1.0f});
    m.Play(*clip, 2, 1.0f, false, false, VoiceParams{1.0f});
    // Replaces the parameters of both voices already started under key 1, each now giving 0.5 x
    // 0.2 = 0.1. The voice under key 2 keeps its own.
    m.SetParams(1, VoiceParams{0.2f, 1.0f, 1.0f});  // quieter, panned hard right
    Rendered r = Render(m, 4);
    EXPECT_FLOAT_EQ(r.L(0), 0.5f);               // only key 2 on the left
    EXPECT_FLOAT_EQ(r.R(0), 0.5f + 0.2f);        // 2 x 0.1 from key 1 plus 0.5
}

TEST(SoftwareMixer, MainVoiceRestartsLoopsAndStops) {
    auto clip = Constant(0.5f, 10);
    SoftwareMixer m;
    m.Play(*clip, 3, 1.0f, true, true, {});
    m.Play(*clip, 3, 1.0f, true, true, {});  // Play again replaces the main voice
    m.Play(*clip, 3, 1.0f, false, false, {});
    // Three plays but two voices: the repeated main voice took the place of the first, while the
    // one-shot under the same key was added beside it.
    EXPECT_EQ(m.voiceCount(), 2u);
    // Three and a half passes of the 10-frame clip, so the loop has wrapped several times and the
    // one-shot is long over.
    Render(m, 35);
    EXPECT_TRUE(m.IsMainPlaying(3));
    EXPECT_EQ(m.voiceCount(), 1u);  // the one-shot ended, the loop goes on
    m.Stop(3);
    EXPECT_FALSE(m.IsPlaying(3));
}

TEST(SoftwareMixer, FullPoolReplacesOldestVoice) {
    auto clip = Constant(0.1f, 1000);
    // A pool of two voices, so the third play below has to take a slot in use. It takes the one
    // started first, under key 1.
    SoftwareMixer m(2);
    m.Play(*clip, 1, 1.0f, false, false, {});
    m.Play(*clip, 2, 1.0f, false, false, {});
    m.Play(*clip, 3, 1.0f, false, false, {});
    EXPECT_EQ(m.voiceCount(), 2u);
    EXPECT_FALSE(m.IsPlaying(1));
    EXPECT_TRUE(m.IsPlaying(3));
}

TEST(SoftwareMixer, AdvanceWithoutMixingEndsVoicesOnTime) {
    auto clip = Constant(0.5f, 1000);
    SoftwareMixer m;
    m.Play(*clip, 1, 1.0f, false, false, VoiceParams{1.0f, 2.0f});
    // At pitch 2 the 1000 clip frames last 500 output frames, so 499 leaves the voice one frame
    // short of its end.
    m.Advance(499);
    EXPECT_TRUE(m.IsPlaying(1));
    m.Advance(1);
    EXPECT_FALSE(m.IsPlaying(1));
}

TEST(SoftwareMixer, SumIsClampedAndNonFiniteParamsAreSilent) {
    auto clip = Constant(0.9f, 10);
    SoftwareMixer m;
    m.Play(*clip, 1, 1.0f, false, false, {});
    m.Play(*clip, 1, 1.0f, false, false, {});
    // A NaN gain that reached the sum would turn the whole sample into NaN. The voice has to add
    // nothing, leaving 0.9 + 0.9 = 1.8, which is clamped to 1.
    m.Play(*clip, 2, 1.0f, false, false, VoiceParams{std::numeric_limits<float>::quiet_NaN()});
    Rendered r = Render(m, 2);
    EXPECT_EQ(r.L(0), 1.0f);
    auto empty = AudioClip::FromPcm("empty", PcmData{48000, 1, {}});
    // A clip with no frames starts no voice, and Play reports that by returning false.
    EXPECT_FALSE(m.Play(*empty, 1, 1.0f, false, false, {}));
}

}  // namespace
}  // namespace engine::audio
