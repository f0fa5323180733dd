#pragma once
// The contracts objects flow through: sources hand objects out, receivers take them in (some
// with an arrival animation that begins and completes), animated objects carry the one tween
// that moves them, and the settings record that builds a travel tween to a stack slot.

#include <glm/glm.hpp>

#include "foundation/transform_holder.h"
#include "platform/core/event.h"
#include "platform/math/animation_curve.h"
#include "platform/math/ease.h"
#include "platform/reflect/reflector_fwd.h"
#include "platform/tween/tween_handle.h"

namespace engine {
class Transform;
}

namespace game {

template <class TObject>
class IObjectSource {
public:
    virtual ~IObjectSource() = default;
    // One object, or nullptr.
    virtual TObject* GetObject() = 0;
    virtual bool HasObject() = 0;
    // Raised for every object given.
    engine::Event<TObject*> OnGiveObject;
};

template <class TObject>
class IObjectReceiver {
public:
    virtual ~IObjectReceiver() = default;
    virtual void ReceiveObject(TObject* newObject) = 0;
};

// A receive begins when the object is accepted and completes when its arrival animation ends.
template <class TObject>
class IDelayedObjectReceiver {
public:
    virtual ~IDelayedObjectReceiver() = default;
    engine::Event<TObject*> OnObjectReceiveBegin;
    engine::Event<TObject*> OnObjectReceiveComplete;
};

template <class T>
class IValueHolder {
public:
    virtual ~IValueHolder() = default;
    virtual T Value() const = 0;
    virtual void SetValue(T value) = 0;
};

// A source whose objects carry a value (the player's wallet, as resource pieces).
template <class TObject>
class IValuedObjectSource : public IObjectSource<TObject> {
public:
    // An object worth at most desiredValue.
    virtual TObject* GetObject(int desiredValue) = 0;
    virtual bool HasObject(int minimumValue) = 0;
    using IObjectSource<TObject>::GetObject;
    using IObjectSource<TObject>::HasObject;
};

class IAnimatedObject : public ITransformHolder {
public:
    // New parent, keeping the world position and rotation; ends with local scale 1 and no tween.
    virtual void Reparent(engine::Transform* newParent) = 0;
    // The tween now moving the object and the one action to run when it completes.
    virtual void BeginAnimation(engine::tween::TweenHandle tween, engine::tween::TweenCallback onComplete) = 0;
    // Resets the local scale, then kills the tween (completing it first when `complete`).
    virtual void CancelAnimation(bool complete) = 0;
    virtual bool IsAnimating() const = 0;
};

class IObjectStackShiftSource {
public:
    virtual ~IObjectStackShiftSource() = default;
    // Sway distance for a stack height.
    virtual float GetShiftAmount(float height) = 0;
};

// A pooled object with an int value that is not one of the piece classes (the effect-pool
// resource objects): what the multi-resource collector needs of it.
class IPooledValueObject : public ITransformHolder, public IValueHolder<int> {
public:
    virtual void ReleaseToPool() = 0;
};

enum class TravelType { Jump = 0, Move = 1, Spawn = 2 };

struct ObjectTravelAnimationSettings {
    game::TravelType TravelType = game::TravelType::Jump;
    float Duration = 1.0f;
    float RotationDuration = 1.0f;
    float AnimPower = 1.0f;
    int AnimCount = 1;
    bool UseCurve = false;
    engine::Ease Ease = engine::Ease::Linear;
    engine::AnimationCurve Curve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);

    // The move (or jump, or spawn punch) to the final local position joined with the turn to
    // the final local Euler angles, as one unstarted sequence for the caller to hand on.
    engine::tween::SequenceHandle CreateLocalMoveSequence(engine::Transform& objectTransform,
                                                          const glm::vec3& finalLocalPosition,
                                                          const glm::vec3& finalLocalRotation) const;

    static void Reflect(engine::Reflector<ObjectTravelAnimationSettings>& r);
};

}  // namespace game
