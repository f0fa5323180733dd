/*
 * Keeps particles as a ring of birth records: _head is the oldest and _count says how many follow
 * it. Each frame LateUpdate calls Simulate, which advances the system's own clock, retires expired
 * particles, then steps through the play cycle and passes bursts and rate emission to EmitNow.
 * Play only sets flags and resets the cycle, so the first burst comes with the next Simulate.
 */
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/render/enabled_set.h"

namespace engine {

namespace {
// Depth first, parent before child. It also descends through objects that have no system, so a gap
// in the hierarchy does not hide deeper ones.
template <class Fn>
void WalkDescendants(Transform& t, Fn& fn) {
    for (int i = 0; i < t.childCount(); ++i) {
        Transform* c = t.GetChild(i);
        if (auto* ps = c->gameObject().GetComponent<ParticleSystem>()) fn(*ps);
        WalkDescendants(*c, fn);
    }
}
}  // namespace

template <class Fn>
void ParticleSystem::ForEachInTree(bool withChildren, Fn&& fn) {
    fn(*this);
    if (withChildren) WalkDescendants(transform(), fn);
}

void ParticleSystem::SetMaxParticles(int count) {
    _maxParticles = std::max(count, 0);
    // Keeps the newest particles that still fit.
    const std::size_t cap = static_cast<std::size_t>(_maxParticles);
    // Copying in birth order puts the oldest kept particle at index 0, because ring positions
    // taken modulo the old size do not fit the new one. With 5 alive and a new limit of 3, drop is
    // 2 and the last 3 stay.
    std::vector<Particle> kept;
    kept.reserve(cap);
    std::size_t drop = _count > cap ? _count - cap : 0;
    for (std::size_t i = drop; i < _count; ++i) kept.push_back(_particles[(_head + i) % _particles.size()]);
    _particles = std::move(kept);
    _particles.resize(cap);
    _count -= drop;
    _head = 0;
}

void ParticleSystem::Play(bool withChildren) {
    ForEachInTree(withChildren, [](ParticleSystem& ps) {
        // A system already playing is left alone, so a repeated call neither restarts the cycle
        // nor fires another burst.
        if (ps._playing) return;
        ps._playing = true;
        ps._emitting = true;
        ps._burstDue = true;
        ps._time = 0.0f;
        ps._emitCarry = 0.0f;
        ps._emittedSincePlay = 0;
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
    ForEachInTree(withChildren, [behavior](ParticleSystem& ps) {
        ps._playing = false;
        ps._emitting = false;
        ps._burstDue = false;
        ps._time = 0.0f;
        if (behavior == ParticleStopBehavior::StopEmittingAndClear) ps._count = 0;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEachInTree(withChildren, [](ParticleSystem& ps) {
        ps._count = 0;
        ps._head = 0;
    });
}

void ParticleSystem::EmitNow(std::uint64_t count) {
    // The pool starts empty, and reflection can change _maxParticles without the setter, so the
    // ring is brought to size here before it is indexed.
    if (_particles.size() != static_cast<std::size_t>(_maxParticles)) SetMaxParticles(_maxParticles);
    _emittedSincePlay += count;
    const std::size_t cap = _particles.size();
    if (count == 0 || _count >= cap) return;
    const glm::vec3 origin = transform().position();
    for (std::uint64_t i = 0; i < count && _count < cap; ++i) {
        _particles[(_head + _count) % cap] = {_simTime, origin, _nextSeed++};
        ++_count;
    }
}

void ParticleSystem::Emit(int count) {
    if (count > 0) EmitNow(static_cast<std::uint64_t>(count));
}

// Stops at the first particle still young enough, which is enough because the ring is in birth
// order and all share one lifetime.
void ParticleSystem::Age() {
    while (_count > 0 && _simTime - _particles[_head].born >= static_cast<double>(_startLifetime)) {
        _head = (_head + 1) % _particles.size();
        --_count;
    }
}

void ParticleSystem::Simulate(float dt) {
    // Written as a negation so that a NaN step is rejected along with zero and negative ones.
    if (!(dt > 0.0f)) return;
    _simTime += dt;
    // Runs before the playing check, so particles left by a Stop without clearing still die out.
    Age();
    if (!_playing) return;
    if (_emitting) {
        if (_burstDue && _emissionEnabled) EmitNow(static_cast<std::uint64_t>(std::max(_burstCount, 0)));
        // Cleared even while emission is disabled, so enabling it mid-cycle does not fire a late
        // burst.
        _burstDue = false;
        float remaining = dt;
        int cycles = 0;
        // Cycles that end within this step start the next one (with its burst) at once.
        while (remaining > 0.0f && _emitting) {
            // With duration 5, _time 4.75 and a step of 0.5, the first pass covers 0.25 s and the
            // next cycle gets the other 0.25 s.
            float span = _duration > 0.0f ? std::clamp(_duration - _time, 0.0f, remaining) : remaining;
            if (_emissionEnabled) {
                // Content sets the rate directly: a NaN or absurd rate emits nothing or fills the
                // pool, never an out-of-range conversion.
                float want = _emitCarry + _rateOverTime * span;
                if (!std::isfinite(want) || want < 0.0f) want = 0.0f;
                float whole = std::floor(want);
                // The fraction carries over: rate 10 with steps of 0.0625 s adds 0.625 each time,
                // so successive steps emit 0, 1, 0, 1.
                _emitCarry = want - whole;
                EmitNow(static_cast<std::uint64_t>(std::min(whole, static_cast<float>(_maxParticles))));
            }
            _time += span;
            remaining -= span;
            if (_duration > 0.0f && _time >= _duration) {
                if (_loop) {
                    _time = 0.0f;
                    if (_emissionEnabled) EmitNow(static_cast<std::uint64_t>(std::max(_burstCount, 0)));
                    // A degenerate cycle (tiny duration, long step) must not spin: past this many
                    // cycles the rest of the step is folded into the current one.
                    if (++cycles >= 1000) remaining = std::fmod(remaining, _duration);
                } else {
                    _time = _duration;
                    _emitting = false;
                }
            }
            // Without a positive duration there is no cycle end; one pass has already covered the
            // whole step.
            if (_duration <= 0.0f) break;
        }
    }
    // A finished one-shot system stops playing once its last particle died.
    if (!_emitting && _count == 0) _playing = false;
}

ParticleSystem::~ParticleSystem() { detail::RemoveEnabled(this, _enabledSlot); }

const std::vector<ParticleSystem*>& ParticleSystem::enabledSystems() { return detail::EnabledSet<ParticleSystem>(); }

void ParticleSystem::OnEnable() {
    detail::AddEnabled(this, _enabledSlot);
    if (_playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    detail::RemoveEnabled(this, _enabledSlot);
    Stop(false, ParticleStopBehavior::StopEmittingAndClear);
}

void ParticleSystem::LateUpdate() { Simulate(Time::deltaTime()); }

}  // namespace engine
