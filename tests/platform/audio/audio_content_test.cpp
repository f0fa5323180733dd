// Audio assets and sources as content authors write them.

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/register_types.h"
#include "platform/content/content.h"
#include "platform/base/log.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

// Loads audio clips, a mixer and a scene with an audio source from JSON and WAV files in a
// temporary folder, going through the content module. Set-up points the engine at that folder and
// registers the audio types before it adds the module; a test then writes its files and loads them
// afterwards. One test follows good data from the files into the built source, the other checks
// how unusable files and a bad mixer are reported.
class AudioContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time out of each other's folder;
        // clearing it first removes leftovers from an earlier run with the same id.
        root = fs::temp_directory_path() / ("th_audio_content_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        engine.project().contentRoot = root.string();
        RegisterAudioTypes(engine.types());
        content = &engine.AddModule<ContentModule>(root);
    }
    void TearDown() override { fs::remove_all(root); }
    void Write(const std::string& rel, const std::string& text) {
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    }
    // Writes stereo frames of a constant 0.1 and then drops cut bytes from the end. The header is
    // encoded before the cut, so it still announces the full length and any cut above 0 gives a
    // truncated file.
    void WriteWav(const std::string& rel, std::size_t frames, std::size_t cut) {
        auto bytes = audio::EncodeWav(audio::PcmData{44100, 2, std::vector<float>(frames * 2, 0.1f)}, false);
        bytes.resize(bytes.size() - cut);
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    Engine engine;
    fs::path root;
    ContentModule* content = nullptr;
};

TEST_F(AudioContentTest, MixerClipsAndSourceLoad) {
    // Master is listed before the groups that name it as parent; a parent that is not listed
    // earlier is reported as an error.
    Write("assets/audio/mixer.json", R"({"type": "AudioMixer", "groups": [
        {"name": "Master"},
        {"name": "SFX", "parent": "Master", "volumeParameter": "SFX"},
        {"name": "BGM", "parent": "Master", "volumeParameter": "BGM", "volume": -10}]})");
    WriteWav("sounds/pop.wav", 441, 0);
    Write("assets/audio/pop.json", R"({"type": "AudioClip", "file": "sounds/pop.wav"})");
    Write("scenes/a.json", R"({"objects": [{"name": "Audio", "components": [
        {"type": "AudioSource", "clip": "assets/audio/pop", "volume": 0.5, "pitch": 1.5, "spatialBlend": 1,
         "outputMixer": "assets/audio/mixer", "outputGroup": "SFX", "loop": true, "minDistance": 2, "maxDistance": 40}]}]})");
    Scene staged("a", 0);
    ASSERT_TRUE(content->BuildSceneFile("scenes/a", staged)) << content->lastErrors().front();

    auto* source = staged.roots()[0]->GetComponent<AudioSource>();
    ASSERT_NE(source->clip(), nullptr);
    // Samples are counted per channel: 441 for this stereo file, although it holds 882 values.
    EXPECT_EQ(source->clip()->samples(), 441u);
    EXPECT_EQ(source->clip()->channels(), 2);
    EXPECT_EQ(source->clip()->frequency(), 44100);
    // 441 samples at 44100 per second last 0.01 s.
    EXPECT_FLOAT_EQ(source->clip()->length(), 0.01f);
    EXPECT_FLOAT_EQ(source->pitch(), 1.5f);
    EXPECT_EQ(source->outputGroup(), "SFX");
    EXPECT_FLOAT_EQ(source->maxDistance(), 40.0f);

    AudioMixer* mixer = source->outputMixer();
    ASSERT_NE(mixer, nullptr);
    float db = 0;
    ASSERT_TRUE(mixer->GetFloat("BGM", db));
    // The exposed parameter starts at the volume written for its group, in decibels.
    EXPECT_EQ(db, -10.0f);
    mixer->SetFloat("SFX", -80.0f);
    // At -80 dB the gain is exactly 0, where the usual formula would still give 0.0001.
    EXPECT_EQ(mixer->GroupGain(mixer->FindGroup("SFX")), 0.0f);
    // -10 dB is 10 to the power of -10/20, about 0.316228; Master sets no volume and so does not
    // change it.
    EXPECT_NEAR(mixer->GroupGain(mixer->FindGroup("BGM")), 0.316228f, 1e-5);
}

TEST_F(AudioContentTest, BrokenSoundFilesFailTheirLoadWithTheFileNamed) {
    WriteWav("sounds/cut.wav", 1000, 100);
    Write("assets/audio/cut.json", R"({"type": "AudioClip", "file": "sounds/cut.wav"})");
    Write("assets/audio/escape.json", R"({"type": "AudioClip", "file": "../outside.wav"})");
    Write("assets/audio/bad_mixer.json", R"({"type": "AudioMixer", "groups": [{"name": "SFX", "parent": "Master"}]})");
    // A FIFO named like a sound: never opened for a blocking read, which would stall the start.
    ASSERT_EQ(::mkfifo((root / "sounds/fifo.wav").c_str(), 0644), 0);
    Write("assets/audio/fifo.json", R"({"type": "AudioClip", "file": "sounds/fifo.wav"})");
    // Keeps the expected errors out of the test output while the capture still collects them. It
    // is switched back on right after the loads, before an assertion can leave the test early.
    Log::SetStderrEnabled(false);
    LogCapture log;
    auto* cut = content->assets().Load<AudioClip>("assets/audio/cut");
    auto* escape = content->assets().Load<AudioClip>("assets/audio/escape");
    EXPECT_EQ(content->assets().Load<AudioClip>("assets/audio/fifo"), nullptr);
    auto* mixer = content->assets().Load<AudioMixer>("assets/audio/bad_mixer");
    Log::SetStderrEnabled(true);
    // A sound that cannot be played is bad content: the asset does not load, and the error
    // names the file, so --validate reports it.
    EXPECT_EQ(cut, nullptr);
    EXPECT_EQ(escape, nullptr);
    auto& errors = content->assets().errors();
    // Looks for a fragment in any of the collected errors, so neither their order nor the text
    // around the fragment matters.
    auto has = [&](const std::string& text) {
        for (auto& e : errors)
            if (e.find(text) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("cut.wav: truncated 'data' chunk"));
    EXPECT_TRUE(has("assets/audio/escape"));
    EXPECT_TRUE(has("fifo.wav: not a regular file"));
    // A bad parent is treated more mildly than a bad sound: the mixer still loads and the problem
    // is found in the log.
    ASSERT_NE(mixer, nullptr);
    EXPECT_TRUE(log.Contains("\"Master\", which is not listed before it"));
}

}  // namespace
}  // namespace engine
