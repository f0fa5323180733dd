#pragma once
// ParticleSystem: an emitter whose particles the window backend draws. Headless it still
// simulates how many particles are alive, so effects can be checked without drawing.
//
// A play cycle lasts `duration` seconds: `burstCount` particles at its start, then
// `rateOverTime` per second while emission is enabled; a looping system starts the next cycle
// (with its burst) at once, a non-looping one stops emitting at the end. Every particle lives
// `startLifetime` seconds; at most `maxParticles` are alive (further emission is dropped).
// The simulation runs in LateUpdate on scaled time, so it follows the object's activity: an
// object that becomes inactive stops and clears its systems; with playOnAwake a system plays
// whenever it is enabled (as pooled effects expect when taken from the pool).
//
// Play/Stop/Clear act on the systems of the object's descendants too unless withChildren is false.
// isPlaying: between Play() and Stop() (for a non-looping system, until its last particle died
// after the cycle ended). IsAlive(): playing, or particles still alive.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/reflect/reflector_fwd.h"
#include "platform/render/enabled_set.h"

namespace engine {

enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };

class ParticleSystem : public Component {
public:
    ParticleSystem() = default;
    ~ParticleSystem() override;

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    void Clear(bool withChildren = true);
    // Emits `count` particles now, playing or not.
    void Emit(int count);
    // Advances this system by `dt` seconds (LateUpdate calls it with Time.deltaTime).
    void Simulate(float dt);

    bool isPlaying() const { return _playing; }
    bool isEmitting() const { return _playing && _emitting; }
    bool isStopped() const { return !_playing && _count == 0; }
    bool IsAlive() const { return _playing || _count > 0; }
    int particleCount() const { return static_cast<int>(_count); }
    // Seconds into the current cycle.
    float time() const { return _time; }
    // Particles emitted since the last Play (bursts included); a test hook for emission.
    std::uint64_t emittedSincePlay() const { return _emittedSincePlay; }

    bool emissionEnabled() const { return _emissionEnabled; }
    void SetEmissionEnabled(bool on) { _emissionEnabled = on; }
    float rateOverTime() const { return _rateOverTime; }
    void SetRateOverTime(float perSecond) { _rateOverTime = perSecond < 0.0f ? 0.0f : perSecond; }
    int burstCount() const { return _burstCount; }
    void SetBurstCount(int count) { _burstCount = count < 0 ? 0 : count; }
    float duration() const { return _duration; }
    void SetDuration(float seconds) { _duration = seconds; }
    bool loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }
    bool playOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool on) { _playOnAwake = on; }
    float startLifetime() const { return _startLifetime; }
    void SetStartLifetime(float seconds) { _startLifetime = seconds; }
    int maxParticles() const { return _maxParticles; }
    void SetMaxParticles(int count);
    float startSpeed() const { return _startSpeed; }
    float startSize() const { return _startSize; }
    const Color& startColor() const { return _startColor; }
    void SetStartColor(const Color& c) { _startColor = c; }

    // What the backend needs to draw a living particle: it moves from `origin` (the system's
    // world position when it was emitted) along a direction derived from `seed` (unique per
    // emission of this system) at startSpeed, for `age` seconds.
    struct ParticleView {
        float age;
        glm::vec3 origin;
        std::uint32_t seed;
    };
    // Oldest first.
    template <class Fn>
    void ForEachParticle(Fn&& fn) const {
        for (std::size_t i = 0; i < _count; ++i) {
            const Particle& p = _particles[(_head + i) % _particles.size()];
            fn(ParticleView{static_cast<float>(_simTime - p.born), p.origin, p.seed});
        }
    }

    // Every enabled system on an active object, in enabling order (the backend's draw list).
    static const std::vector<ParticleSystem*>& enabledSystems();

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    static void Reflect(Reflector<ParticleSystem>& r);

    // Position in the enabled set (render/enabled_set.h).
    detail::EnabledSlot& EnabledSlotOf() { return _enabledSlot; }

private:
    detail::EnabledSlot _enabledSlot;
    template <class Fn>
    void ForEachInTree(bool withChildren, Fn&& fn);
    void EmitNow(std::uint64_t count);
    void Age();

    float _duration = 5.0f;
    bool _loop = true;
    bool _playOnAwake = true;
    float _startLifetime = 1.0f;
    float _startSpeed = 5.0f;
    float _startSize = 1.0f;
    Color _startColor;
    int _maxParticles = 1000;
    bool _emissionEnabled = true;
    float _rateOverTime = 10.0f;
    int _burstCount = 0;

    bool _playing = false;
    bool _emitting = false;
    bool _burstDue = false;
    float _time = 0.0f;
    double _simTime = 0.0;  // seconds simulated since the component was created
    float _emitCarry = 0.0f;
    std::uint64_t _emittedSincePlay = 0;
    struct Particle {
        double born;
        glm::vec3 origin;
        std::uint32_t seed;
    };
    // Ring in birth order; one lifetime for all particles, so the oldest is always at _head.
    std::vector<Particle> _particles;
    std::uint32_t _nextSeed = 0;
    std::size_t _head = 0;
    std::size_t _count = 0;
};

}  // namespace engine
