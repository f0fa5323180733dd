/*
 * Plays the mixer's sound on the default output device through SDL's queue: the request sets no
 * callback, so the device takes what Submit has queued. SDL opens devices paused, hence the
 * unpause before Open hands over the object, which owns the device until its destructor closes it.
 */
#include "platform/window/sdl_audio_device.h"

#include <SDL.h>

#include "platform/audio/software_mixer.h"

namespace engine::window {

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(std::string& error) {
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = audio::SoftwareMixer::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = audio::SoftwareMixer::kChannels;
    want.samples = 1024;
    SDL_AudioSpec have{};
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_PauseAudioDevice(id, 0);
    return std::unique_ptr<SdlAudioDevice>(new SdlAudioDevice(id));
}

SdlAudioDevice::~SdlAudioDevice() {
    SDL_CloseAudioDevice(_id);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Submit(const float* interleaved, std::size_t frames) {
    constexpr std::size_t kFrameBytes = sizeof(float) * audio::SoftwareMixer::kChannels;
    // Counted in bytes, as SDL measures its queue: 0.12 s is 5760 stereo frames of 8 bytes, 46080.
    // Checked before queuing, so one submission may overshoot it.
    const auto limit = static_cast<Uint32>(kMaxQueuedSeconds * audio::SoftwareMixer::kSampleRate * kFrameBytes);
    if (frames == 0 || SDL_GetQueuedAudioSize(_id) > limit) return;
    SDL_QueueAudio(_id, interleaved, static_cast<Uint32>(frames * kFrameBytes));
}

}  // namespace engine::window
