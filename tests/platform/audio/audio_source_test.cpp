// Sources, listener and mixer groups through the audio module, as the game drives them.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_module.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/base/log.h"

namespace engine {
namespace {

// Keeps every rendered sample.
class CaptureDevice : public AudioDevice {
public:
    bool wantsSamples() const override { return true; }
    // Samples are interleaved stereo, hence two floats per frame. An engine frame of 800 output
    // frames adds 1600 floats, so engine frame n, counted from zero, starts at index 1600 x n.
    void Submit(const float* s, std::size_t frames) override { samples.insert(samples.end(), s, s + frames * 2); }
    std::vector<float> samples;
};

// A mono clip holding one level throughout, so an output sample is simply that level times the
// gains, whatever the playback position.
std::unique_ptr<AudioClip> Constant(const char* name, float value, float seconds) {
    audio::PcmData pcm{48000, 1, std::vector<float>(static_cast<std::size_t>(seconds * 48000), value)};
    return AudioClip::FromPcm(name, std::move(pcm));
}

class AudioTest : public ::testing::Test {
protected:
    // The device moves into the module. Every test calls this before playing anything, since
    // module is null until then.
    void Use(std::unique_ptr<AudioDevice> device) { module = &engine.AddModule<AudioModule>(std::move(device)); }
    AudioSource* MakeSource(const char* name) { return engine.CreateGameObject(name)->AddComponent<AudioSource>(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(1.0f / 60.0f);  // 800 output frames each
    }

    Engine engine;
    AudioModule* module = nullptr;
    std::unique_ptr<AudioClip> pop = Constant("pop", 0.5f, 0.1f);    // 4800 frames: 6 engine frames
    // 2400 frames, or three engine frames.
    std::unique_ptr<AudioClip> chop = Constant("chop", 0.25f, 0.05f);
};

TEST_F(AudioTest, NullDeviceRecordsPlaysAndVoicesEndOnTime) {
    Use(std::make_unique<NullAudioDevice>());
    AudioMixer mixer;
    mixer.AddGroup("SFX", "", "SFX");
    AudioSource* s = MakeSource("Sfx3D");
    s->transform().SetPosition({1, 2, 3});
    s->SetOutput(&mixer, "SFX");
    s->SetVolume(0.7f);
    s->SetPitch(1.2f);
    s->PlayOneShot(pop.get(), 0.5f);

    // Read before any engine step, so a play has to be recorded at the moment of the call.
    const auto& plays = module->nullDevice()->plays();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].clip, pop.get());
    EXPECT_EQ(plays[0].clipName, "pop");
    EXPECT_EQ(plays[0].source, "Sfx3D");
    EXPECT_FLOAT_EQ(plays[0].volume, 0.7f);
    EXPECT_FLOAT_EQ(plays[0].volumeScale, 0.5f);
    EXPECT_FLOAT_EQ(plays[0].pitch, 1.2f);
    EXPECT_EQ(plays[0].group, "SFX");
    EXPECT_EQ(plays[0].position, glm::vec3(1, 2, 3));
    EXPECT_TRUE(plays[0].oneShot);

    // At pitch 1.2 the 4800 frames would be used up in 4000, exactly five engine frames. Back at
    // 1.0 they last six, so still playing after five shows that the change reached the running
    // voice.
    s->SetPitch(1.0f);  // source-wide: the sounding one-shot follows
    Frames(5);
    EXPECT_TRUE(s->isPlaying());
    Frames(1);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, OverlappingOneShotsAndSourceWideVolume) {
    auto capture = std::make_unique<CaptureDevice>();
    // Taken before the move, because the unique_ptr is empty afterwards. The module keeps the
    // device alive for the rest of the test.
    CaptureDevice* out = capture.get();
    Use(std::move(capture));
    AudioSource* s = MakeSource("Sfx2D");
    s->PlayOneShot(pop.get());
    s->PlayOneShot(chop.get());
    Frames(1);
    ASSERT_EQ(out->samples.size(), 1600u);
    EXPECT_FLOAT_EQ(out->samples[0], 0.75f);

    s->SetVolume(0.5f);  // applies to both voices still sounding
    Frames(1);
    // Index 1600 opens the second engine frame: (0.5 + 0.25) x 0.5 = 0.375.
    EXPECT_FLOAT_EQ(out->samples[1600], 0.375f);
    Frames(2);  // the 0.05 s clip has ended
    // Index 4800 opens the fourth engine frame. The shorter clip ended after three, which leaves
    // 0.5 x 0.5.
    EXPECT_FLOAT_EQ(out->samples[4800], 0.25f);
}

TEST_F(AudioTest, MixerGroupSwitchesBetweenUnityAndSilence) {
    auto capture = std::make_unique<CaptureDevice>();
    CaptureDevice* out = capture.get();
    Use(std::move(capture));
    AudioMixer mixer;
    mixer.AddGroup("Master");
    mixer.AddGroup("SFX", "Master", "SFX");
    mixer.AddGroup("BGM", "Master", "BGM");
    AudioSource* sfx = MakeSource("Sfx");
    sfx->SetOutput(&mixer, "SFX");
    AudioSource* bgm = MakeSource("Music");
    bgm->SetOutput(&mixer, "BGM");
    bgm->SetClip(chop.get());
    bgm->SetLoop(true);

    bgm->Play();
    sfx->PlayOneShot(pop.get());
    Frames(1);
    EXPECT_FLOAT_EQ(out->samples[0], 0.75f);
    ASSERT_TRUE(mixer.SetFloat("SFX", -80.0f));
    Frames(1);
    // The one-shot is silenced and the looping clip alone remains, at 0.25.
    EXPECT_FLOAT_EQ(out->samples[1600], 0.25f);
    ASSERT_TRUE(mixer.SetFloat("BGM", -80.0f));
    Frames(1);
    EXPECT_FLOAT_EQ(out->samples[3200], 0.0f);
    ASSERT_TRUE(mixer.SetFloat("SFX", 0.0f));
    Frames(1);
    // The one-shot kept advancing while its group was silent and is now in the fourth of its six
    // frames, so it is heard again at 0.5. The music group is still at -80 dB.
    EXPECT_FLOAT_EQ(out->samples[4800], 0.5f);

    Frames(10);
    EXPECT_TRUE(bgm->isPlaying());  // the loop goes on silently
    bgm->Stop();
    EXPECT_FALSE(bgm->isPlaying());
}

TEST_F(AudioTest, DisablingOrDestroyingASourceStopsItsVoices) {
    Use(std::make_unique<NullAudioDevice>());
    AudioSource* a = MakeSource("A");
    AudioSource* b = MakeSource("B");
    a->PlayOneShot(pop.get());
    b->PlayOneShot(pop.get());
    a->SetEnabled(false);
    EXPECT_FALSE(a->isPlaying());
    a->PlayOneShot(pop.get());  // a disabled source plays nothing
    EXPECT_FALSE(a->isPlaying());
    engine.Destroy(&b->gameObject());
    Frames(1);
    EXPECT_EQ(module->mixer().voiceCount(), 0u);
    // Two of the three PlayOneShot calls are counted; the one on the disabled source leaves no
    // record.
    EXPECT_EQ(module->nullDevice()->playCount(), 2u);
}

TEST_F(AudioTest, SpatialAttenuationAndPan) {
    Use(std::make_unique<NullAudioDevice>());
    // Nothing moves the listener, so it stays at the origin and each position in the table is also
    // the offset from it.
    engine.CreateGameObject("Camera")->AddComponent<AudioListener>();
    AudioSource* s = MakeSource("Spatial");
    s->SetMinDistance(2);
    s->SetMaxDistance(12);
    struct Case {
        glm::vec3 position;
        float blend;
        float gain;
        float pan;
    };
    // Gain falls in a straight line between the two distances: at 7 it is (12 - 7) / (12 - 2) =
    // 0.5. The blend mixes that with the flat value of 1: at distance 4 the gain is 0.8, and half
    // blend gives 0.9. Pan is scaled the same way, so full left becomes -0.5.
    const Case cases[] = {
        {{0, 0, 1}, 1, 1, 0},      {{0, 0, 7}, 1, 0.5f, 0},     {{0, 0, 20}, 1, 0, 0},
        {{0, 0, 20}, 0, 1, 0},     {{0, 0, 20}, 0.5f, 0.5f, 0}, {{7, 0, 0}, 1, 0.5f, 1},
        {{-4, 0, 0}, 0.5f, 0.9f, -0.5f},
    };
    for (const Case& c : cases) {
        s->transform().SetPosition(c.position);
        s->SetSpatialBlend(c.blend);
        // Works the values out from the source's current settings, so no voice has to be playing.
        audio::VoiceParams p = AudioModule::ParamsFor(*s);
        EXPECT_NEAR(p.gain, c.gain, 1e-5) << c.position.x << "," << c.position.z << " blend " << c.blend;
        EXPECT_NEAR(p.pan, c.pan, 1e-5) << c.position.x << "," << c.position.z << " blend " << c.blend;
    }
    s->SetMute(true);
    EXPECT_EQ(AudioModule::ParamsFor(*s).gain, 0.0f);
}

TEST_F(AudioTest, UnknownGroupIsReportedOnceAndPlaysAtUnity) {
    Use(std::make_unique<NullAudioDevice>());
    AudioMixer mixer;
    // The one existing group is silent and has another name. Had the source fallen back to it, the
    // gain would be 0, so the final check for 1 tells the two outcomes apart.
    mixer.AddGroup("Music", "", "BGM", -80.0f);
    AudioSource* s = MakeSource("Sfx");
    s->SetOutput(&mixer, "SFX");
    Log::SetStderrEnabled(false);
    LogCapture log;
    s->PlayOneShot(pop.get());
    s->PlayOneShot(pop.get());
    Log::SetStderrEnabled(true);
    // Two plays through the same unknown group, one warning.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("no group \"SFX\""));
    EXPECT_EQ(AudioModule::ParamsFor(*s).gain, 1.0f);
}

}  // namespace
}  // namespace engine
