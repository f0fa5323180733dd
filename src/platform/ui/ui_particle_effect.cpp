/*
 * Runs the effect's clock and its two flags: emitting, and playing, which outlasts emission by one
 * particle lifetime. Play starts both, Stop or Advance ends emission, and Advance later ends
 * playing.
 */
#include "platform/ui/ui_particle_effect.h"

#include "platform/core/engine.h"
#include "platform/reflect/reflector.h"

namespace engine {

void UIParticleEffect::Play() {
    _playing = true;
    _emitting = true;
    _time = 0.0f;
    ++_playCount;
}

void UIParticleEffect::Stop(UIParticleStopBehavior behavior) {
    if (!_playing) return;
    // A second Stop keeps the first stop time, so it does not prolong the fade-out.
    if (_emitting) {
        _emitting = false;
        _stopTime = _time;
    }
    if (behavior == UIParticleStopBehavior::StopEmittingAndClear) Clear();
}

void UIParticleEffect::Clear() {
    // Does nothing while emitting; Stop turns emission off before calling it.
    if (!_emitting) _playing = false;
}

void UIParticleEffect::OnEnable() {
    if (_playOnAwake) Play();
}

void UIParticleEffect::OnDisable() {
    _playing = false;
    _emitting = false;
}

void UIParticleEffect::Update() { Advance(Time::deltaTime()); }

void UIParticleEffect::Advance(float dt) {
    if (!_playing) return;
    _time += dt;
    if (_emitting && !_loop && _time >= _duration) {
        _emitting = false;
        // Uses the duration, not the overshot time: with duration and lifetime both 1, a step
        // reaching 1.1 still ends playing at 2.
        _stopTime = _duration;
    }
    if (!_emitting && _time >= _stopTime + _startLifetime) _playing = false;
}

void UIParticleEffect::Reflect(Reflector<UIParticleEffect>& r) {
    r.Field("duration", &UIParticleEffect::_duration);
    r.Field("startLifetime", &UIParticleEffect::_startLifetime);
    r.Field("loop", &UIParticleEffect::_loop);
    r.Field("playOnAwake", &UIParticleEffect::_playOnAwake);
    r.Method("Play", &UIParticleEffect::Play);
    r.Method("Clear", &UIParticleEffect::Clear);
}

}  // namespace engine
