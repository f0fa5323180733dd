// The island's music and sea ambience on the shipped content: both loop from the start, the
// music follows the music switch and the sea the sound switch, each leaving the other alone.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "feedback/audio_manager.h"
#include "integration/shipped_game.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_module.h"
#include "platform/audio/audio_source.h"

namespace {

// Boots a session on the shipped content for each test and steps it at 60 frames a second. The
// test finds both sources by object name and judges loudness by the gain the audio module works
// out from a source's state, not by listening to output. Switches are flipped through the audio
// manager, with one frame stepped before each gain is read.
class IslandAudio : public shipped::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        session = std::make_unique<app::Session>(Config());
        ASSERT_TRUE(session->Boot());
        Frames(5);
    }
    void TearDown() override {
        // The session goes first, because the base fixture then deletes the data folder it was
        // configured with.
        session.reset();
        GameTest::TearDown();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) session->Step(1.0f / 60.0f);
    }
    // Throws when the object or its component is absent: a gtest ASSERT cannot be used in a
    // function that returns a reference.
    engine::AudioSource& Source(const std::string& name) {
        engine::GameObject* o = shipped::FindByName(session->engine(), name);
        if (!o || !o->GetComponent<engine::AudioSource>()) throw std::runtime_error("no audio source " + name);
        return *o->GetComponent<engine::AudioSource>();
    }
    static float Gain(const engine::AudioSource& s) { return engine::AudioModule::ParamsFor(s).gain; }

    std::unique_ptr<app::Session> session;
};

TEST_F(IslandAudio, MusicAndSeaLoopAndFollowTheirOwnSwitch) {
    engine::AudioSource& music = Source("Music");
    engine::AudioSource& sea = Source("SeaAmbience");
    for (engine::AudioSource* s : {&music, &sea}) {
        ASSERT_NE(s->clip(), nullptr);
        EXPECT_GT(s->clip()->length(), 8.0f) << "a loop long enough not to nag";
        EXPECT_TRUE(s->loop());
        EXPECT_TRUE(s->isPlaying());
        EXPECT_GT(Gain(*s), 0.1f);
    }
    game::AudioManager* audio = game::AudioManager::Instance();
    ASSERT_NE(audio, nullptr);

    audio->SetMusicEnabled(false);
    Frames(1);
    EXPECT_LT(Gain(music), 1e-3f) << "music off silences the music";
    EXPECT_GT(Gain(sea), 0.1f) << "and leaves the sea";
    audio->SetSFXEnabled(false);
    Frames(1);
    EXPECT_LT(Gain(sea), 1e-3f) << "sound off silences the sea";
    audio->SetMusicEnabled(true);
    Frames(1);
    EXPECT_GT(Gain(music), 0.1f);
    EXPECT_LT(Gain(sea), 1e-3f);

    // Still going well past one pass of the music.
    Frames(60 * 25);
    // 60 * 25 steps make 25 seconds. The sea is still switched off here, so a muted source has to
    // keep playing at near zero gain.
    EXPECT_TRUE(music.isPlaying());
    EXPECT_TRUE(sea.isPlaying());
}

}  // namespace
