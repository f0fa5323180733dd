#pragma once
// AudioSource and AudioListener: the components that play sounds and hear them.
//
// A source plays its `clip` with Play (one main voice, restarted by the next Play) and any number
// of overlapping one-shots with PlayOneShot. Volume, pitch, mute, routing and position are
// source-wide: the audio module re-reads them every frame for every voice still sounding on the
// source, so changing the volume after a PlayOneShot changes that one-shot too. Disabling or
// destroying a source stops its voices. Without an AudioModule on the engine, sources are silent
// and never playing.
//
// Spatial sources (spatialBlend > 0) are attenuated linearly from 1 at minDistance to 0 at
// maxDistance from the active listener and panned by its right vector; spatialBlend blends
// between that and the flat (2D) result. Without a listener nothing is attenuated.
// Routing: outputMixer + outputGroup name a group of an AudioMixer asset; its gain (and its
// parents') scales the source. No mixer or an empty group name means unity gain.

#include <string>

#include "platform/core/component.h"
#include "platform/reflect/reflector_fwd.h"

namespace engine {

class AudioClip;
class AudioMixer;

class AudioSource : public Component {
public:
    AudioClip* clip() const { return _clip; }
    void SetClip(AudioClip* c) { _clip = c; }
    // [0, 1]; writes are clamped.
    float volume() const { return _volume; }
    void SetVolume(float v);
    // Playback rate; writes are clamped to [0, 3].
    float pitch() const { return _pitch; }
    void SetPitch(float p);
    bool loop() const { return _loop; }
    void SetLoop(bool l) { _loop = l; }
    bool mute() const { return _mute; }
    void SetMute(bool m) { _mute = m; }
    // 0 = flat, 1 = fully positioned.
    float spatialBlend() const { return _spatialBlend; }
    void SetSpatialBlend(float b);
    float minDistance() const { return _minDistance; }
    float maxDistance() const { return _maxDistance; }
    void SetMinDistance(float d) { _minDistance = d; }
    void SetMaxDistance(float d) { _maxDistance = d; }
    AudioMixer* outputMixer() const { return _outputMixer; }
    const std::string& outputGroup() const { return _outputGroup; }
    void SetOutput(AudioMixer* mixer, std::string group);  // re-arms the missing-group warning
    bool playOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool p) { _playOnAwake = p; }

    // Plays `clip` from the start as the main voice (looping when `loop`).
    void Play();
    // Stops the main voice and every one-shot.
    void Stop();
    // A main voice or a one-shot is sounding.
    bool isPlaying() const;
    // Plays `clip` once, overlapping whatever already plays; volumeScale scales this voice only.
    void PlayOneShot(AudioClip* clip, float volumeScale = 1.0f);

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(Reflector<AudioSource>& r);

private:
    friend class AudioModule;

    AudioClip* _clip = nullptr;
    float _volume = 1.0f;
    float _pitch = 1.0f;
    bool _loop = false;
    bool _mute = false;
    bool _playOnAwake = false;
    float _spatialBlend = 0.0f;
    float _minDistance = 1.0f;
    float _maxDistance = 500.0f;
    AudioMixer* _outputMixer = nullptr;
    std::string _outputGroup;
    bool _warnedMissingGroup = false;  // routing errors are reported once per source
};

// The ears of the scene, normally on the main camera. The most recently enabled listener is
// the active one.
class AudioListener : public Component {
public:
    static AudioListener* Active();

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(Reflector<AudioListener>& r);
};

}  // namespace engine
