#pragma once
// Shared animations: a data asset describing one tween that prepares a paused copy of it for
// every object registered with it, so a pulse restarts a prepared tween instead of building one.
//
// Entries are keyed by the holder's address but keep a checked handle to it: an entry whose
// holder died without unregistering counts as absent, so an object later built at the same
// address is not handed the dead object's (killed) tween.
//
// Assets outlive scenes; a prepared tween belongs to the engine that built it and dies with its
// transform, so holders register when enabled and unregister when disabled.
//
// Unregistering forgets the holder at once (Animate reports it as unregistered), but a pulse in
// progress plays out rather than snapping to its end: its tween is left to kill itself when it
// completes. A holder registering again before then takes that same tween back, so a second
// punch never reads its rest scale from the middle of the first.

#include <unordered_map>

#include <glm/glm.hpp>

#include "feedback/transform_holder.h"
#include "foundation/shared_animation_asset.h"
#include "platform/core/asset.h"
#include "platform/core/object.h"
#include "platform/math/animation_curve.h"
#include "platform/math/ease.h"
#include "platform/reflect/reflector_fwd.h"
#include "platform/tween/tween_handle.h"

namespace game {

class SharedAnimationBase : public SharedAnimationAsset {
public:
    bool _animateIfTweening = false;

    // Prepares the object's tween (paused, kept after completion); a second registration keeps
    // the first tween.
    void RegisterAnimatedObject(ITransformHolder& animatedObject) override;
    void UnregisterAnimatedObject(ITransformHolder& animatedObject) override;
    // Restarts the object's tween from the beginning, unless it is still playing and
    // _animateIfTweening is off (then the pulse is ignored). An unregistered object is an error.
    void Animate(ITransformHolder& animatedObject) override;

    bool IsRegistered(ITransformHolder& animatedObject) const;

    static void Reflect(engine::Reflector<SharedAnimationBase>& r);

protected:
    virtual engine::tween::TweenHandle CreateTween(engine::Transform& transform) = 0;

private:
    struct Prepared {
        engine::Ref<ITransformHolder> holder;
        engine::tween::TweenHandle tween;
        bool registered = true;  // false: forgotten, its last pulse still finishing
    };
    const Prepared* Find(ITransformHolder& animatedObject) const;
    // Drops entries nobody can use again (dead holders, finished forgotten pulses), once the map
    // has grown past a mark that doubles with it, so the sweep costs O(1) per registration.
    void SweepIfGrown();

    std::unordered_map<const ITransformHolder*, Prepared> _tweens;
    std::size_t _sweepAt = 64;
};

class SharedPunchscaleAnimation : public SharedAnimationBase {
public:
    float _duration = 0.2f;
    glm::vec3 _punchScale{0.2f, 0.2f, 0.2f};
    int _vibrato = 1;
    float _elasticity = 1.0f;
    bool _useCurve = false;
    engine::Ease _ease = engine::Ease::Linear;
    engine::AnimationCurve _easeCurve;

    static void Reflect(engine::Reflector<SharedPunchscaleAnimation>& r);

protected:
    engine::tween::TweenHandle CreateTween(engine::Transform& transform) override;
};

}  // namespace game
