#pragma once
// The sound card as an AudioDevice: the mixer's frames are queued to an SDL audio device
// (float32 stereo at 48 kHz, converted by SDL when the card wants another format). When more
// than kMaxQueuedSeconds wait in the queue (a stall, a slow frame), new audio is dropped rather
// than queued, so sound never drifts behind the game.

#include <memory>
#include <string>

#include "platform/audio/audio_device.h"

namespace engine::window {

class SdlAudioDevice final : public AudioDevice {
public:
    static constexpr double kMaxQueuedSeconds = 0.12;

    // nullptr when no device opens; `error` says why.
    static std::unique_ptr<SdlAudioDevice> Open(std::string& error);
    ~SdlAudioDevice() override;

    bool wantsSamples() const override { return true; }
    void Submit(const float* interleaved, std::size_t frames) override;

private:
    explicit SdlAudioDevice(unsigned id) : _id(id) {}
    unsigned _id;
};

}  // namespace engine::window
