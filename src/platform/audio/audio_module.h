#pragma once
// AudioModule: owns the software mixer and the output device, and runs them once per frame in
// the Render hook (step 11 of Engine::Step), advancing audio by the frame's unscaled time (audio
// does not slow down with timeScale). Before mixing it refreshes every sounding source's
// parameters (volume x group gain x distance, pitch, pan) and stops voices whose source was
// disabled or destroyed.

#include <memory>
#include <utility>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/audio/software_mixer.h"
#include "platform/core/engine.h"

namespace engine {

class AudioSource;

class AudioModule : public EngineModule {
public:
    explicit AudioModule(std::unique_ptr<AudioDevice> device = std::make_unique<NullAudioDevice>());

    // The module of the current engine, or nullptr.
    static AudioModule* Find();

    audio::SoftwareMixer& mixer() { return _mixer; }
    AudioDevice& device() { return *_device; }
    // Swaps the output (the window backend installs its sound-card device); voices keep playing.
    void SetDevice(std::unique_ptr<AudioDevice> device);
    // The device as a NullAudioDevice, when it is one.
    NullAudioDevice* nullDevice() { return dynamic_cast<NullAudioDevice*>(_device.get()); }

    void Render() override;
    // Mixes (or advances) `frames` output frames now; Render calls it with the frame's share.
    void Mix(std::size_t frames);

    // Called by AudioSource.
    void Play(AudioSource& source, const AudioClip& clip, float volumeScale, bool oneShot);
    void Stop(const AudioSource& source);
    bool IsPlaying(const AudioSource& source) const;

    // What the mixer applies to `source` now (exposed for tests and the debug overlay).
    static audio::VoiceParams ParamsFor(const AudioSource& source);
    static audio::VoiceKey KeyOf(const AudioSource& source);

private:
    std::unique_ptr<AudioDevice> _device;
    audio::SoftwareMixer _mixer;
    std::vector<std::pair<audio::VoiceKey, Ref<AudioSource>>> _sounding;
    std::vector<float> _buffer;
    double _pendingFrames = 0;
};

}  // namespace engine
