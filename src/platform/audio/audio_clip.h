#pragma once
// AudioClip: decoded sound data, shared by reference (the asset database owns clips for the run).
//
// Two ways in: a WAV file under content/sounds/ loaded directly (LoadWav), or a JSON asset
// {"type": "AudioClip", "file": "sounds/pop.wav"} whose OnLoaded decodes the named file relative
// to the content root. A clip that fails to decode logs the error (file and problem) and stays
// empty: it plays as silence of zero length, so bad data never stops the game.

#include <memory>
#include <string>

#include "platform/audio/wav.h"
#include "platform/core/asset.h"
#include "platform/reflect/reflector_fwd.h"

namespace engine {

class AudioClip : public Asset {
public:
    AudioClip() = default;

    // Decodes `path`; on failure returns nullptr and sets *error (when given) to the message.
    static std::unique_ptr<AudioClip> LoadWav(const std::string& path, std::string* error = nullptr);
    static std::unique_ptr<AudioClip> FromPcm(std::string name, audio::PcmData pcm);

    int frequency() const { return _pcm.sampleRate; }
    int channels() const { return _pcm.channels; }
    // Length in sample frames.
    std::size_t samples() const { return _pcm.frames(); }
    float length() const {
        return _pcm.sampleRate > 0 ? static_cast<float>(samples()) / static_cast<float>(_pcm.sampleRate) : 0.0f;
    }
    bool empty() const { return samples() == 0; }
    // Interleaved samples, channels() per frame.
    const float* data() const { return _pcm.samples.data(); }
    const std::string& file() const { return _file; }
    // The last decode error, empty when the clip loaded.
    const std::string& loadError() const { return _loadError; }

    void OnLoaded() override;
    // A sound file that cannot be decoded fails the load (and --validate).
    void OnLoaded(LoadContext& ctx) override;
    static void Reflect(Reflector<AudioClip>& r);

private:
    bool Decode(const std::string& path);

    std::string _file;  // content-relative, for JSON-described clips
    audio::PcmData _pcm;
    std::string _loadError;
};

}  // namespace engine
