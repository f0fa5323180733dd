/*
 * Implements the components that start sounds and the listener that hears them. A source holds
 * only settings and forwards Play, Stop and isPlaying to the current engine's AudioModule, which
 * reads those settings back when it computes voice parameters. Listeners register themselves in a
 * shared list while enabled, and its last entry is the active one.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_module.h"
#include "platform/base/statics.h"
#include "platform/reflect/reflector.h"

namespace engine {
namespace {

// The finite check comes first because clamp lets NaN through.
float Clamped(float v, float lo, float hi, float fallback) { return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback; }

std::vector<AudioListener*>& Listeners() { return ResettableStatic<std::vector<AudioListener*>>(); }

}  // namespace

void AudioSource::SetVolume(float v) { _volume = Clamped(v, 0.0f, 1.0f, 0.0f); }
// A non-finite pitch falls back to normal speed, whereas a non-finite volume falls back to
// silence.
void AudioSource::SetPitch(float p) { _pitch = Clamped(p, 0.0f, 3.0f, 1.0f); }
void AudioSource::SetSpatialBlend(float b) { _spatialBlend = Clamped(b, 0.0f, 1.0f, 0.0f); }

void AudioSource::SetOutput(AudioMixer* mixer, std::string group) {
    _outputMixer = mixer;
    _outputGroup = std::move(group);
    // A new route may be wrong in its own way, so it gets its own warning.
    _warnedMissingGroup = false;
}

void AudioSource::Play() {
    AudioModule* m = AudioModule::Find();
    if (!m || !_clip || !isActiveAndEnabled()) return;
    m->Play(*this, *_clip, 1.0f, false);
}

void AudioSource::Stop() {
    if (AudioModule* m = AudioModule::Find()) m->Stop(*this);
}

bool AudioSource::isPlaying() const {
    const AudioModule* m = AudioModule::Find();
    return m && m->IsPlaying(*this);
}

void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale) {
    AudioModule* m = AudioModule::Find();
    if (!m || !clip || !isActiveAndEnabled()) return;
    // The volume scale goes to the voice and not into _volume, so later parameter refreshes leave
    // it alone.
    m->Play(*this, *clip, volumeScale, true);
}

// Runs on every enable, and OnDisable stops the voices, so re-enabling starts the clip from the
// beginning.
void AudioSource::OnEnable() {
    if (_playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

// Binds the members directly, so these writes do not pass through the setters' clamps.
void AudioSource::Reflect(Reflector<AudioSource>& r) {
    r.Field("clip", &AudioSource::_clip);
    r.Field("volume", &AudioSource::_volume);
    r.Field("pitch", &AudioSource::_pitch);
    r.Field("loop", &AudioSource::_loop);
    r.Field("mute", &AudioSource::_mute);
    r.Field("playOnAwake", &AudioSource::_playOnAwake);
    r.Field("spatialBlend", &AudioSource::_spatialBlend);
    r.Field("minDistance", &AudioSource::_minDistance);
    r.Field("maxDistance", &AudioSource::_maxDistance);
    r.Field("outputMixer", &AudioSource::_outputMixer);
    r.Field("outputGroup", &AudioSource::_outputGroup);
    r.Method("Play", &AudioSource::Play);
    r.Method("Stop", &AudioSource::Stop);
}

AudioListener* AudioListener::Active() {
    auto& l = Listeners();
    return l.empty() ? nullptr : l.back();
}

void AudioListener::OnEnable() { Listeners().push_back(this); }
// Removal by value allows any disable order; if the active listener leaves, the one enabled before
// it takes over.
void AudioListener::OnDisable() { std::erase(Listeners(), this); }

void AudioListener::Reflect(Reflector<AudioListener>&) {}

}  // namespace engine
