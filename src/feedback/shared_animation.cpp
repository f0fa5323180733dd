/*
 * Keeps one prepared tween per holder in _tweens and replays it on demand. Registering builds the
 * tween paused with auto-kill off, Animate restarts it, and unregistering kills it or lets a
 * running pulse finish. Find hides dead and forgotten entries from callers, while registering and
 * unregistering also read the map directly, because a forgotten entry may still own a live tween.
 * A derived asset supplies only CreateTween.
 */
#include "feedback/shared_animation.h"

#include <cassert>

#include "foundation/orvik_logger.h"
#include "platform/core/transform.h"
#include "platform/reflect/reflector.h"
#include "platform/tween/tweens.h"

namespace game {

const SharedAnimationBase::Prepared* SharedAnimationBase::Find(ITransformHolder& animatedObject) const {
    auto it = _tweens.find(&animatedObject);
    if (it == _tweens.end() || !it->second.registered || it->second.holder.Get() != &animatedObject) return nullptr;
    return &it->second;
}

bool SharedAnimationBase::IsRegistered(ITransformHolder& animatedObject) const { return Find(animatedObject) != nullptr; }

void SharedAnimationBase::RegisterAnimatedObject(ITransformHolder& animatedObject) {
    if (Find(animatedObject)) return;
    // Liveness is read from the holder's object; a holder that is no engine object could never
    // be found again.
    assert(engine::AsObject(&animatedObject) && "a shared animation's holder must be an engine object");
    auto it = _tweens.find(&animatedObject);
    // Find has already failed, so an entry for this same live holder can only be a forgotten one.
    // Its tween must still be active, because one that has killed itself cannot be restarted.
    if (it != _tweens.end() && it->second.holder.Get() == &animatedObject && it->second.tween.IsActive()) {
        // Back before its last pulse finished: keep that tween (it holds the rest scale).
        it->second.registered = true;
        // Undoes the auto-kill set on unregistering; otherwise the tween would die with this pulse
        // and leave later Animate calls nothing to restart.
        it->second.tween.SetAutoKill(false);
        return;
    }
    // The sweep may erase the entry `it` points to, so `it` is not used past this line.
    SweepIfGrown();
    engine::tween::TweenHandle tween = CreateTween(animatedObject.Transform()).SetAutoKill(false);
    tween.Pause();
    // Replaces a stale entry under the same address, which a plain insert would leave in place.
    _tweens.insert_or_assign(&animatedObject, Prepared{engine::Ref<ITransformHolder>(&animatedObject), tween, true});
}

void SharedAnimationBase::UnregisterAnimatedObject(ITransformHolder& animatedObject) {
    auto it = _tweens.find(&animatedObject);
    if (it == _tweens.end() || !it->second.registered) return;
    // Copied out because erasing the entry below destroys the stored handle before Kill is called.
    const engine::tween::TweenHandle tween = it->second.tween;
    if (tween.IsPlaying()) {
        // Kept after completion, a forgotten tween would hold its slot until the transform dies;
        // this one goes when its pulse ends.
        it->second.registered = false;
        tween.SetAutoKill(true);
        return;
    }
    _tweens.erase(it);
    tween.Kill();
}

void SharedAnimationBase::SweepIfGrown() {
    if (_tweens.size() < _sweepAt) return;
    std::erase_if(_tweens, [](const auto& entry) {
        const Prepared& p = entry.second;
        return !p.holder || (!p.registered && !p.tween.IsActive());
    });
    // The mark follows the survivors: if 50 of 64 entries remain, the next sweep waits for 164.
    // The added 64 keeps small maps from being swept on every registration.
    _sweepAt = 2 * _tweens.size() + 64;
}

void SharedAnimationBase::Animate(ITransformHolder& animatedObject) {
    const Prepared* prepared = Find(animatedObject);
    if (!prepared) {
        ORVIK_ERROR(&animatedObject.Transform(), "Animated object is not registered for animation!");
        return;
    }
    if (_animateIfTweening || !prepared->tween.IsPlaying()) {
        prepared->tween.Restart();
        prepared->tween.Play();
    }
}

// The asset's settings are read when the tween is built, so a later change to them does not reach
// tweens already prepared. With _useCurve on, _ease is ignored.
engine::tween::TweenHandle SharedPunchscaleAnimation::CreateTween(engine::Transform& transform) {
    engine::tween::TweenHandle tween = engine::tween::DoPunchScale(transform, _punchScale, _duration, _vibrato, _elasticity);
    if (_useCurve)
        tween.SetEase(_easeCurve);
    else
        tween.SetEase(_ease);
    return tween;
}

void SharedAnimationBase::Reflect(engine::Reflector<SharedAnimationBase>& r) {
    r.Base<SharedAnimationAsset>();
    r.Field("_animateIfTweening", &SharedAnimationBase::_animateIfTweening);
}

void SharedPunchscaleAnimation::Reflect(engine::Reflector<SharedPunchscaleAnimation>& r) {
    r.Base<SharedAnimationBase>();
    r.Field("_duration", &SharedPunchscaleAnimation::_duration);
    r.Field("_punchScale", &SharedPunchscaleAnimation::_punchScale);
    r.Field("_vibrato", &SharedPunchscaleAnimation::_vibrato);
    r.Field("_elasticity", &SharedPunchscaleAnimation::_elasticity);
    r.Field("_useCurve", &SharedPunchscaleAnimation::_useCurve);
    r.Field("_ease", &SharedPunchscaleAnimation::_ease);
    r.Field("_easeCurve", &SharedPunchscaleAnimation::_easeCurve);
}

}  // namespace game
