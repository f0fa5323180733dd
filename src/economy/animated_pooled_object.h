#pragma once
// Animated pooled objects: pooled pieces and bills that fly between owners. Each holds the one
// tween that moves it now (its tween of record) and the one action to run when that tween
// completes; a new owner re-parents it, which cancels whatever moved it before.
//
// The tween's completion and kill callbacks check that the tween they belong to is still the
// tween of record: an action that starts the next flight from inside a completion must not have
// the finished tween's kill (which runs right after) clear the new one.
//
// AnimatedPooledObjectAbsorber swallows such objects: a jump into one of its receive points,
// a turn, an optional shrink, then the arrival is announced and the object goes back to its pool.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "economy/object_flow.h"
#include "foundation/effect_player.h"
#include "foundation/orvik_logger.h"
#include "foundation/pooled_object.h"
#include "platform/core/transform.h"
#include "platform/reflect/reflector_fwd.h"
#include "platform/render/trail_renderer.h"
#include "platform/services/random.h"
#include "platform/tween/tweens.h"

namespace game {

template <class TPooledObject>
class AnimatedPooledObject : public PooledObject<TPooledObject>, public IAnimatedObject {
public:
    engine::Transform& Transform() override { return this->transform(); }

    void Reparent(engine::Transform* newParent) override {
        engine::Transform& t = this->transform();
        const glm::vec3 scale = t.localScale();
        t.SetParent(newParent, true);
        t.SetLocalScale(scale);
        CancelAnimation(false);
    }

    void BeginAnimation(engine::tween::TweenHandle tween, engine::tween::TweenCallback onComplete) override {
        _tween = tween;
        OnAnimationComplete = std::move(onComplete);
        // Owned by this component: a piece destroyed mid-flight takes its tween with it.
        tween.SetTarget(this)
            .OnComplete([this, tween] {
                if (_tween == tween) HandleAnimationComplete();
            })
            .OnKill([this, tween] {
                if (_tween == tween) HandleAnimationKill();
            });
    }

    bool IsAnimating() const override { return _tween.IsPlaying(); }

    void CancelAnimation(bool complete) override {
        engine::Transform& t = this->transform();
        const glm::vec3 d = t.localScale() - glm::vec3(1.0f);
        if (glm::dot(d, d) >= 1e-10f) t.SetLocalScale(glm::vec3(1.0f));
        if (_tween.IsActive()) _tween.Kill(complete);
    }

    engine::tween::TweenHandle CurrentTween() const { return _tween; }

protected:
    virtual void HandleAnimationKill() { _tween = {}; }
    virtual void HandleAnimationComplete() {
        // Moved out first: the action may start the next flight, which installs a new one.
        engine::tween::TweenCallback action = std::move(OnAnimationComplete);
        if (action) action();
    }

    engine::tween::TweenHandle _tween;
    engine::tween::TweenCallback OnAnimationComplete;
};

// Shows its trail from the start of an animation until that tween dies.
template <class TPooledObject>
class TrailedAnimatedPooledObject : public AnimatedPooledObject<TPooledObject> {
public:
    engine::Ref<engine::TrailRenderer> trail;

    void Spawn() override {
        AnimatedPooledObject<TPooledObject>::Spawn();
        DisableTrail();
    }
    void BeginAnimation(engine::tween::TweenHandle tween, engine::tween::TweenCallback onComplete) override {
        AnimatedPooledObject<TPooledObject>::BeginAnimation(tween, std::move(onComplete));
        EnableTrail();
    }
    void EnableTrail() {
        if (engine::TrailRenderer* r = trail.Get()) r->SetEnabled(true);
    }
    void DisableTrail() {
        if (engine::TrailRenderer* r = trail.Get()) {
            r->Clear();
            r->SetEnabled(false);
        }
    }

    static void Reflect(engine::Reflector<TrailedAnimatedPooledObject>& r) {
        r.Field("trail", &TrailedAnimatedPooledObject::trail);
    }

protected:
    void HandleAnimationKill() override {
        AnimatedPooledObject<TPooledObject>::HandleAnimationKill();
        DisableTrail();
    }
};

template <class TPooledObject>
class AnimatedPooledObjectAbsorber : public engine::Component,
                                     public IDelayedObjectReceiver<TPooledObject>,
                                     public IObjectReceiver<TPooledObject> {
public:
    engine::Ref<engine::Transform> _receivePoint;
    float _receiveRadius = 0.0f;
    std::vector<engine::Ref<engine::Transform>> _receivePoints;
    float _duration = 1.0f;
    float _jumpPower = 1.0f;
    int _jumpCount = 1;
    bool _useCurve = false;
    engine::Ease _ease = engine::Ease::Linear;
    engine::AnimationCurve _curve;
    bool _downscale = false;
    bool _downscaleUseCurve = false;
    engine::Ease _downscaleEase = engine::Ease::Linear;
    engine::AnimationCurve _downscaleCurve;
    glm::vec3 _scale{0.0f};
    glm::vec3 _endRotation{0.0f};
    float _rotationDuration = 1.0f;
    bool _rotationUseCurve = false;
    engine::Ease _rotationEase = engine::Ease::Linear;
    engine::AnimationCurve _rotationCurve;
    std::string _receiveEffectPlayableId;

    // A uniformly random receive point; nullptr for an empty list.
    virtual engine::Transform* GetReceiveTransform() {
        if (_receivePoints.empty()) return nullptr;
        const int i = engine::Random::Range(0, static_cast<int>(_receivePoints.size()));
        return _receivePoints[static_cast<std::size_t>(i)].Get();
    }
    virtual glm::vec3 GetReceiveRotation() const { return _endRotation; }

    void Awake() override {
        _hasReceiveEffect = !_receiveEffectPlayableId.empty() && Effects::Has(_receiveEffectPlayableId);
        if (_hasReceiveEffect)
            this->OnObjectReceiveComplete.Subscribe(this, &AnimatedPooledObjectAbsorber::PlayReceiveEffectPlayable);
    }

    void Start() override {
        if (_receivePoint.Get() == &transform()) _receivePoint.Reset();
    }

    void ReceiveObject(TPooledObject* newObject) override {
        if (!newObject) {
            ORVIK_ERROR(this, "Received object is null in object absorber ", gameObject().Name());
            return;
        }
        this->OnObjectReceiveBegin.Raise(newObject);
        newObject->Reparent(GetReceiveTransform());
        engine::Transform& t = newObject->Transform();
        namespace tw = engine::tween;
        tw::TweenHandle jump = tw::DoLocalJump(t, glm::vec3(0.0f), _jumpPower, _jumpCount, _duration);
        if (_useCurve)
            jump.SetEase(_curve);
        else
            jump.SetEase(_ease);
        tw::TweenHandle turn =
            tw::DoLocalRotate(t, _endRotation, _rotationDuration, tw::RotateMode::FastBeyond360).SetRelative(true);
        if (_rotationUseCurve)
            turn.SetEase(_rotationCurve);
        else
            turn.SetEase(_rotationEase);
        tw::SequenceHandle sequence = tw::Sequence().Append(jump).Join(turn);
        if (_downscale) {
            tw::TweenHandle scale = tw::DoScale(t, _scale, _duration);
            if (_downscaleUseCurve)
                scale.SetEase(_downscaleCurve);
            else
                scale.SetEase(_downscaleEase);
            sequence.Join(scale);
        }
        // The flight belongs to the piece: an absorber gone meanwhile only misses the arrival.
        engine::Ref<AnimatedPooledObjectAbsorber> self(this);
        engine::Ref<TPooledObject> object(newObject);
        newObject->BeginAnimation(sequence, [self, object] {
            TPooledObject* o = object.Get();
            if (!o) return;
            if (AnimatedPooledObjectAbsorber* a = self.Get()) a->OnObjectReceiveComplete.Raise(o);
            o->ReturnToPool();
        });
    }

    void PlayReceiveEffectPlayable(TPooledObject* newObject) {
        if (newObject) Effects::PlayAt(_receiveEffectPlayableId, newObject->Transform().position());
    }

    static void Reflect(engine::Reflector<AnimatedPooledObjectAbsorber>& r) {
        r.Field("_receivePoint", &AnimatedPooledObjectAbsorber::_receivePoint);
        r.Field("_receiveRadius", &AnimatedPooledObjectAbsorber::_receiveRadius);
        r.Field("_receivePoints", &AnimatedPooledObjectAbsorber::_receivePoints);
        r.Field("_duration", &AnimatedPooledObjectAbsorber::_duration);
        r.Field("_jumpPower", &AnimatedPooledObjectAbsorber::_jumpPower);
        r.Field("_jumpCount", &AnimatedPooledObjectAbsorber::_jumpCount);
        r.Field("_useCurve", &AnimatedPooledObjectAbsorber::_useCurve);
        r.Field("_ease", &AnimatedPooledObjectAbsorber::_ease);
        r.Field("_curve", &AnimatedPooledObjectAbsorber::_curve);
        r.Field("_downscale", &AnimatedPooledObjectAbsorber::_downscale);
        r.Field("_downscaleUseCurve", &AnimatedPooledObjectAbsorber::_downscaleUseCurve);
        r.Field("_downscaleEase", &AnimatedPooledObjectAbsorber::_downscaleEase);
        r.Field("_downscaleCurve", &AnimatedPooledObjectAbsorber::_downscaleCurve);
        r.Field("_scale", &AnimatedPooledObjectAbsorber::_scale);
        r.Field("_endRotation", &AnimatedPooledObjectAbsorber::_endRotation);
        r.Field("_rotationDuration", &AnimatedPooledObjectAbsorber::_rotationDuration);
        r.Field("_rotationUseCurve", &AnimatedPooledObjectAbsorber::_rotationUseCurve);
        r.Field("_rotationEase", &AnimatedPooledObjectAbsorber::_rotationEase);
        r.Field("_rotationCurve", &AnimatedPooledObjectAbsorber::_rotationCurve);
        r.Field("_receiveEffectPlayableId", &AnimatedPooledObjectAbsorber::_receiveEffectPlayableId);
    }

protected:
    bool _hasReceiveEffect = false;
};

// Throws a freshly spawned pickup onto the ground next to where it appeared.
struct JumpAnimationSettings {
    glm::vec2 _angleToSpawn{0.0f, 360.0f};
    glm::vec2 _distanceRange{1.0f, 2.0f};
    float _dropHeight = 0.0f;
    float _jumpPower = 1.0f;
    float _duration = 0.5f;

    virtual ~JumpAnimationSettings() = default;
    // Angle, then distance, drawn in that order.
    virtual engine::tween::TweenHandle JumpAnimation(const engine::Transform& startingPos, engine::Transform& resource) const;

    static void Reflect(engine::Reflector<JumpAnimationSettings>& r);
};

}  // namespace game
