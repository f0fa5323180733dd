#pragma once
// Where mixed audio goes. The window backend's device takes the rendered samples and queues them
// to the sound card; headless runs and tests use NullAudioDevice, which renders nothing (voices
// still advance in time, so isPlaying ends on schedule) and records every play.
//
// Samples arrive once per engine frame, as much audio as the frame's unscaled time covers, on the
// main thread. A sound-card device queues them (float32, 2 channels, 48 kHz) and should drop
// audio rather than let its queue grow when frames run long, so sound never lags the game.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

namespace engine {

class AudioClip;

struct PlayRecord {
    const AudioClip* clip = nullptr;
    std::string clipName;
    std::string source;       // name of the source's object
    float volume = 1.0f;      // the source's volume at the play
    float volumeScale = 1.0f; // one-shot scale (1 for Play)
    float pitch = 1.0f;
    std::string group;        // output group name, empty when unrouted
    glm::vec3 position{0.0f}; // the source's world position
    float spatialBlend = 0.0f;
    bool oneShot = false;
    bool loop = false;
    int frame = 0;            // Time::frameCount at the play
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Whether Submit wants samples; false lets the module skip mixing entirely.
    virtual bool wantsSamples() const = 0;
    // Interleaved stereo float frames at 48 kHz, once per frame.
    virtual void Submit(const float* /*interleaved*/, std::size_t /*frames*/) {}
    // Every play is reported; its names (clip, source, group) are filled in only while the device
    // keeps records, so a device that does not pays no string copies per play.
    virtual bool wantsPlayNames() const { return false; }
    virtual void OnPlay(const PlayRecord& /*play*/) {}
};

class NullAudioDevice : public AudioDevice {
public:
    // Records are capped so a long headless run cannot grow without bound; plays beyond the cap
    // are counted only.
    static constexpr std::size_t kMaxRecords = 4096;

    bool wantsSamples() const override { return false; }
    bool wantsPlayNames() const override { return _keepsRecords && _plays.size() < kMaxRecords; }
    void OnPlay(const PlayRecord& play) override;
    // Records are kept unless turned off (a headless game has no use for them, and a record with
    // its names costs allocations); plays are counted either way.
    void SetKeepsRecords(bool keeps) { _keepsRecords = keeps; }

    const std::vector<PlayRecord>& plays() const { return _plays; }
    std::uint64_t playCount() const { return _playCount; }
    void Clear() {
        _plays.clear();
        _playCount = 0;
    }

private:
    std::vector<PlayRecord> _plays;
    std::uint64_t _playCount = 0;
    bool _keepsRecords = true;
};

}  // namespace engine
