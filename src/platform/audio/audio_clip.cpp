/*
 * Turns a WAV file, or PCM already in memory, into a clip. Decode does the file work: LoadWav
 * hands it the path as given, while OnLoaded first resolves the content-relative name against the
 * project root. The two results exclude each other, since success clears _loadError and failure
 * empties the samples.
 */
#include "platform/audio/audio_clip.h"

#include "platform/reflect/load_context.h"

#include <fmt/format.h>

#include "platform/core/engine.h"
#include "platform/content/content_files.h"
#include "platform/base/log.h"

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

// Without a current engine the root falls back to the working directory. Both failures, a rejected
// name and a failed decode, meet at the log call below.
void AudioClip::OnLoaded() {
    if (_file.empty()) return;
    const std::string root = Engine::HasCurrent() ? Engine::Current().project().contentRoot : std::string();
    std::string why;
    auto full = ContentFile(root.empty() ? std::filesystem::path(".") : std::filesystem::path(root), _file, "", &why);
    if (!full) {
        _loadError = fmt::format("{}: bad sound file \"{}\": {}", path(), _file, why);
        _pcm = {};
    } else if (Decode(full->string())) {
        return;
    }
    Log::Error(_loadError, this);
}

// Reuses the plain overload, then tests _loadError because that call returns nothing.
void AudioClip::OnLoaded(LoadContext& ctx) {
    OnLoaded();
    if (!_loadError.empty()) ctx.Error(_loadError);
}

}  // namespace engine
