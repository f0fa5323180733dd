#pragma once
// The software mixer: renders playing voices into interleaved float stereo at 48 kHz.
//
// A voice plays one clip from its start. Each voice belongs to a key (the AudioSource that played
// it); the owner's source-wide parameters (gain, pitch, pan) are set per key with SetParams and
// apply to every voice of that key still sounding, which is how a source's volume and pitch act
// on its overlapping one-shots. Pitch is applied by resampling with linear interpolation (the
// clip's own rate is converted at the same time), so pitch 2 plays a clip in half the time.
//
// The mixer is single-threaded: it is driven from the main thread once per frame (the window
// backend queues what it renders to the device). Voices live in a fixed pool reserved at
// construction; playing when the pool is full replaces the oldest voice, so steady state never
// allocates. Clips are assets and outlive the mixer; a clip must not be freed while it plays.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {
class AudioClip;
}

namespace engine::audio {

using VoiceKey = std::uint64_t;

struct VoiceParams {
    float gain = 1.0f;   // linear: source volume x group gain x distance attenuation
    float pitch = 1.0f;  // playback rate factor; values below 0 are treated as 0 (paused)
    float pan = 0.0f;    // -1 left .. +1 right; 0 leaves both channels at unity
};

class SoftwareMixer {
public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kChannels = 2;

    explicit SoftwareMixer(std::size_t maxVoices = 64);

    // Starts `clip` for `key`. A `main` voice replaces the key's previous main voice (a source's
    // Play); other voices overlap (PlayOneShot). volumeScale multiplies the key's gain for this
    // voice only. An empty clip plays nothing and returns false.
    bool Play(const AudioClip& clip, VoiceKey key, float volumeScale, bool loop, bool main, const VoiceParams& params);
    void SetParams(VoiceKey key, const VoiceParams& params);
    // Stops every voice of `key` (mainOnly: just its main voice).
    void Stop(VoiceKey key, bool mainOnly = false);
    void StopAll();
    bool IsPlaying(VoiceKey key) const;
    bool IsMainPlaying(VoiceKey key) const;
    std::size_t voiceCount() const { return _voices.size(); }
    std::size_t capacity() const { return _capacity; }
    // Calls fn(key) once per voice (a key with several voices is visited several times).
    template <class F>
    void ForEachVoiceKey(F&& fn) const {
        for (const Voice& v : _voices) fn(v.key);
    }

    // Overwrites out[0 .. frames*2) with the mix and advances every voice; finished voices are
    // removed. The sum is clamped to [-1, 1].
    void Render(float* out, std::size_t frames);
    // Advances every voice by `frames` output frames without mixing (the null device).
    void Advance(std::size_t frames);

private:
    struct Voice {
        const AudioClip* clip = nullptr;
        VoiceKey key = 0;
        double cursor = 0;     // position in clip frames
        float volumeScale = 1;
        VoiceParams params;
        std::uint64_t sequence = 0;
        bool loop = false;
        bool main = false;
    };

    // Advances one voice by `frames`, mixing into `out` when it is not null. False when it ended.
    static bool Run(Voice& v, float* out, std::size_t frames);
    void RunAll(float* out, std::size_t frames);

    std::vector<Voice> _voices;
    std::size_t _capacity;
    std::uint64_t _sequence = 0;
};

}  // namespace engine::audio
