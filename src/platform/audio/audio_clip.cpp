#include "platform/audio/audio_clip.h"

#include "platform/core/engine.h"
#include "platform/services/log.h"

namespace engine {

std::unique_ptr<AudioClip> AudioClip::LoadWav(const std::string& path, std::string* error) {
    auto clip = std::make_unique<AudioClip>();
    clip->SetName(path);
    if (!clip->Decode(path)) {
        if (error) *error = clip->_loadError;
        return nullptr;
    }
    return clip;
}

std::unique_ptr<AudioClip> AudioClip::FromPcm(std::string name, audio::PcmData pcm) {
    auto clip = std::make_unique<AudioClip>();
    clip->SetName(std::move(name));
    clip->_pcm = std::move(pcm);
    return clip;
}

bool AudioClip::Decode(const std::string& path) {
    audio::WavResult r = audio::LoadWavFile(path);
    if (!r) {
        _loadError = std::move(r.error);
        _pcm = {};
        return false;
    }
    _loadError.clear();
    _pcm = std::move(*r.pcm);
    return true;
}

void AudioClip::OnLoaded() {
    if (_file.empty()) return;
    const std::string root = Engine::HasCurrent() ? Engine::Current().project().contentRoot : std::string();
    const std::string full = root.empty() ? _file : root + "/" + _file;
    if (!Decode(full)) Log::Error(_loadError, this);
}

}  // namespace engine
