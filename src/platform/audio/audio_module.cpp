/*
 * Connects audio sources to the software mixer and the output device. Play reports the sound to
 * the device, starts a voice and remembers the source in _sounding; Mix later walks that list to
 * refresh parameters or drop entries, then produces audio in slices. Sources and voices are
 * matched by the key from KeyOf, so one source's main voice and one-shots share a key. Render
 * decides how many frames Mix owes for the elapsed time.
 */
#include "platform/audio/audio_module.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/base/log.h"

namespace engine {
namespace {

// The longest frame the engine produces is 1/3 s (its delta clamp).
constexpr std::size_t kMaxFramesPerMix = audio::SoftwareMixer::kSampleRate / 3 + 1;

// An unknown group gives unity gain, so a wrong group name leaves the source audible; Play logs
// the warning.
float GroupGain(const AudioSource& s) {
    const AudioMixer* mixer = s.outputMixer();
    if (!mixer || s.outputGroup().empty()) return 1.0f;
    const int g = mixer->FindGroup(s.outputGroup());
    return g < 0 ? 1.0f : mixer->GroupGain(g);
}

}  // namespace

AudioModule::AudioModule(std::unique_ptr<AudioDevice> device) : _device(std::move(device)) {
    // At 48 kHz the limit is 16001 frames, so the stereo buffer holds 32002 floats and Mix never
    // has to grow it.
    _buffer.resize(kMaxFramesPerMix * audio::SoftwareMixer::kChannels);
    _sounding.reserve(_mixer.capacity());
}

void AudioModule::SetDevice(std::unique_ptr<AudioDevice> device) {
    // A null argument is ignored, so the current device stays in use.
    if (device) _device = std::move(device);
}

AudioModule* AudioModule::Find() { return Engine::HasCurrent() ? Engine::Current().FindModule<AudioModule>() : nullptr; }

// The slot fills the high 32 bits and the generation the low ones: slot 3, generation 2 gives
// 0x300000002. A slot reused with a new generation therefore gets a different key and cannot
// control old voices.
audio::VoiceKey AudioModule::KeyOf(const AudioSource& source) {
    return (static_cast<audio::VoiceKey>(source.Slot()) << 32) | source.Generation();
}

// Computes gain and pan from the source's present state. With distances 1 and 5, a source 3 away
// has attenuation 1 - 2/4 = 0.5; at blend 0.5 its gain is scaled by 1 - 0.5 * 0.5 = 0.75.
audio::VoiceParams AudioModule::ParamsFor(const AudioSource& s) {
    audio::VoiceParams p;
    p.pitch = s.pitch();
    // Content writes fields directly, past the setters' clamps.
    float gain = s.mute() ? 0.0f : std::clamp(s.volume(), 0.0f, 1.0f) * GroupGain(s);
    const float blend = s.spatialBlend();
    const AudioListener* listener = AudioListener::Active();
    if (blend > 0.0f && listener) {
        const glm::vec3 toSource = s.transform().position() - listener->transform().position();
        const float d = glm::length(toSource);
        const float lo = std::max(0.0f, s.minDistance());
        const float hi = std::max(lo, s.maxDistance());
        float attenuation = 1.0f;
        // Testing the far limit first keeps equal limits out of the division below; a source
        // exactly at both limits still gets full gain.
        if (d >= hi)
            attenuation = d > lo ? 0.0f : 1.0f;
        else if (d > lo)
            attenuation = 1.0f - (d - lo) / (hi - lo);
        gain *= 1.0f + (attenuation - 1.0f) * blend;
        // The distance check avoids normalizing a near-zero vector when source and listener
        // coincide; pan then keeps its default.
        if (d > 1e-4f) p.pan = blend * glm::dot(toSource / d, listener->transform().right());
    }
    p.gain = gain;
    return p;
}

void AudioModule::Play(AudioSource& source, const AudioClip& clip, float volumeScale, bool oneShot) {
    const audio::VoiceKey key = KeyOf(source);
    const bool loop = !oneShot && source.loop();
    if (source.outputMixer() && !source.outputGroup().empty() && source.outputMixer()->FindGroup(source.outputGroup()) < 0 &&
        !source._warnedMissingGroup) {
        source._warnedMissingGroup = true;
        Log::Warning(fmt::format("AudioSource {}: mixer {} has no group \"{}\"", source.gameObject().Name(),
                                 source.outputMixer()->path(), source.outputGroup()),
                     &source);
    }

    PlayRecord rec;
    rec.clip = &clip;
    if (_device->wantsPlayNames()) {
        rec.clipName = clip.path().empty() ? clip.Name() : clip.path();
        rec.source = source.gameObject().Name();
        rec.group = source.outputGroup();
    }
    rec.volume = source.volume();
    rec.volumeScale = volumeScale;
    rec.pitch = source.pitch();
    rec.position = source.transform().position();
    rec.spatialBlend = source.spatialBlend();
    rec.oneShot = oneShot;
    rec.loop = loop;
    rec.frame = Engine::HasCurrent() ? Time::frameCount() : 0;
    // Reported before the mixer is asked, so a play of an empty clip is recorded too although no
    // voice starts.
    _device->OnPlay(rec);

    if (!_mixer.Play(clip, key, volumeScale, loop, !oneShot, ParamsFor(source))) return;
    // One entry per key is enough, because SetParams and Stop act on every voice with that key.
    const bool known = std::any_of(_sounding.begin(), _sounding.end(), [&](const auto& e) { return e.first == key; });
    if (!known) _sounding.emplace_back(key, Ref<AudioSource>(&source));
}

void AudioModule::Stop(const AudioSource& source) { _mixer.Stop(KeyOf(source)); }

bool AudioModule::IsPlaying(const AudioSource& source) const { return _mixer.IsPlaying(KeyOf(source)); }

void AudioModule::Render() {
    if (!Engine::HasCurrent()) return;
    // The fraction is carried over so rounding never drifts: at 48 kHz, frames of 1/144 s owe
    // 333.33 samples and come out as 333, 333, 334.
    _pendingFrames += static_cast<double>(Time::unscaledDeltaTime()) * audio::SoftwareMixer::kSampleRate;
    const double whole = std::floor(_pendingFrames);
    _pendingFrames -= whole;
    Mix(static_cast<std::size_t>(whole));
}

void AudioModule::Mix(std::size_t frames) {
    // Refresh source-wide parameters; forget sources that went away or fell silent.
    std::erase_if(_sounding, [&](auto& entry) {
        AudioSource* s = entry.second.Get();
        if (!s || !s->isActiveAndEnabled()) {
            // Uses the stored key because the source may already be gone and could not supply one.
            _mixer.Stop(entry.first);
            return true;
        }
        if (!_mixer.IsPlaying(entry.first)) return true;
        _mixer.SetParams(entry.first, ParamsFor(*s));
        return false;
    });
    // Slices longer requests to fit the buffer: 40000 frames at 48 kHz become 16001, 16001 and
    // 7998.
    while (frames > 0) {
        const std::size_t n = std::min(frames, kMaxFramesPerMix);
        if (_device->wantsSamples()) {
            _mixer.Render(_buffer.data(), n);
            _device->Submit(_buffer.data(), n);
        } else {
            _mixer.Advance(n);
        }
        frames -= n;
    }
}

}  // namespace engine
