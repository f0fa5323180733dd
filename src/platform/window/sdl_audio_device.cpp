#include "platform/window/sdl_audio_device.h"

#include <SDL.h>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

#include "platform/audio/software_mixer.h"

namespace engine::window {

namespace {

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
void IgnoreAlsaReport(const char*, int, const char*, int, const char*, ...) {}
#endif

// Without a sound card ALSA writes its own report of every failed probe to stderr (eight lines
// or so) before SDL moves on to its next driver, and SDL's error then says the same in one
// line. ALSA's reports go nowhere: the library SDL loads (one instance per process) gets a
// handler that ignores them. Nothing happens where ALSA is not installed.
void QuietAlsaReports() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    static bool done = false;
    if (done) return;
    done = true;
    // Stays open: the handler must outlive every use of the library.
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&IgnoreAlsaReport);
#endif
}

}  // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(std::string& error) {
    QuietAlsaReports();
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
