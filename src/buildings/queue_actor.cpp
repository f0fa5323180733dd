/*
 * Ties queue actors to the movers that carry them. While an actor is enabled it listens to its
 * mover: the Update methods pass targets down, and the mover's arrival comes back through the
 * virtual OnDestinationReached, which raises the actor's own event. A look direction is only
 * stored when given and is used at the next arrival, so it has to be set before the actor gets
 * there.
 */
#include "buildings/queue_actor.h"

#include "platform/core/transform.h"
#include "platform/math/rotation.h"
#include "platform/reflect/reflector.h"
#include "platform/tween/tweens.h"

namespace game {

void QueueActorNavmeshBase::OnEnable() {
    if (CharacterControllerDestination* c = _characterController.Get()) {
        c->DestinationReached.Subscribe(this, &QueueActorNavmeshBase::OnDestinationReached);
        // Keeps the controller that was really subscribed to. _characterController is public and
        // may point elsewhere by the time OnDisable runs, which must unsubscribe from this one.
        _subscribedController.Reset(c);
    }
}

void QueueActorNavmeshBase::OnDisable() {
    if (CharacterControllerDestination* c = _subscribedController.Get())
        c->DestinationReached.Unsubscribe(this, &QueueActorNavmeshBase::OnDestinationReached);
    _subscribedController.Reset();
}

void QueueActorNavmeshBase::UpdateDestination(const glm::vec3& position) {
    // A turn left over from the last arrival would otherwise keep rotating the transform while the
    // mover walks it away.
    _standingRotationTween.Kill(false);
    if (CharacterControllerDestination* c = _characterController.Get()) c->SetDestination(position);
}

void QueueActorNavmeshBase::UpdateLookDirection(const glm::vec3& lookDirection) {
    _standingRotation = engine::math::LookRotation(lookDirection, glm::vec3(0.0f, 1.0f, 0.0f));
}

void QueueActorNavmeshBase::OnDestinationReached() {
    if (CharacterControllerDestination* c = _characterController.Get())
        _standingRotationTween = engine::tween::DoRotateQuaternion(c->transform(), _standingRotation, _lookRotationAdjustDuration);
    // Raised as the turn begins, not when it ends: with the default 0.2 seconds, listeners hear of
    // the arrival while the actor is still turning. It is raised without a controller too.
    RaiseDestinationReachedEvent();
}

void QueueActorPathBase::OnEnable() {
    if (BezierPathFollower* f = _bezierPathFollower.Get()) {
        f->DestinationReached.Subscribe(this, &QueueActorPathBase::OnDestinationReached);
        _subscribedFollower.Reset(f);
    }
}

void QueueActorPathBase::OnDisable() {
    if (BezierPathFollower* f = _subscribedFollower.Get())
        f->DestinationReached.Unsubscribe(this, &QueueActorPathBase::OnDestinationReached);
    _subscribedFollower.Reset();
}

void QueueActorPathBase::UpdateDistanceOnPath(float distance) {
    if (BezierPathFollower* f = _bezierPathFollower.Get()) f->SetDesiredDistanceOnPath(distance);
}

void QueueActorNavmeshBase::Reflect(engine::Reflector<QueueActorNavmeshBase>& r) {
    r.Field("_characterController", &QueueActorNavmeshBase::_characterController);
    r.Field("_lookRotationAdjustDuration", &QueueActorNavmeshBase::_lookRotationAdjustDuration);
}

void QueueActorPathBase::Reflect(engine::Reflector<QueueActorPathBase>& r) {
    r.Field("_bezierPathFollower", &QueueActorPathBase::_bezierPathFollower);
}

}  // namespace game
