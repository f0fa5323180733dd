#pragma once
// UIParticleEffect: a particle burst drawn inside a canvas (the quest celebration). Headless it is
// plain data: Play starts from the beginning (time 0, emitting), Stop ends emission and, with
// clear, removes the live particles at once; without clear the effect counts as playing until the
// last particle's lifetime has run out. A non-looping effect stops emitting after `duration`.
// Time advances with the scaled frame time in Update.

#include <cstdint>

#include "platform/core/component.h"
#include "platform/reflect/reflector_fwd.h"

namespace engine {

enum class UIParticleStopBehavior : std::uint8_t { StopEmitting, StopEmittingAndClear };

class UIParticleEffect : public Component {
public:
    void Play();
    void Stop(UIParticleStopBehavior behavior = UIParticleStopBehavior::StopEmitting);
    void Clear();

    bool isPlaying() const { return _playing; }
    bool isEmitting() const { return _emitting; }
    // Seconds since the last Play.
    float time() const { return _time; }
    // How many times Play was called (tests and the debug overlay read it).
    int playCount() const { return _playCount; }

    float duration() const { return _duration; }
    void SetDuration(float d) { _duration = d; }
    float startLifetime() const { return _startLifetime; }
    void SetStartLifetime(float l) { _startLifetime = l; }
    bool loop() const { return _loop; }
    void SetLoop(bool l) { _loop = l; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    // Advances the effect by `dt` seconds (Update calls it with the frame time).
    void Advance(float dt);

    static void Reflect(Reflector<UIParticleEffect>& r);

private:
    float _duration = 1.0f;
    float _startLifetime = 1.0f;
    bool _loop = false;
    bool _playOnAwake = false;

    bool _playing = false;
    bool _emitting = false;
    float _time = 0.0f;
    float _stopTime = 0.0f;  // when emission ended
    int _playCount = 0;
};

}  // namespace engine
