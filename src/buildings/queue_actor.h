#pragma once
// Actors that wait their turn in an ActorQueue. A concrete actor supplies Act and Leave and
// reports the end of its action with RaiseActionFinishedEvent.
//
// QueueActorNavmeshBase walks to its place with a navigation-mesh mover and, on arrival, turns
// to face along the line; QueueActorPathBase walks along the queue's path with a
// BezierPathFollower.

#include <glm/gtc/quaternion.hpp>

#include "buildings/bezier_path_follower.h"
#include "character/character_controller_destination.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/reflect/reflector_fwd.h"
#include "platform/tween/tween_handle.h"

namespace game {

class QueueActor : public engine::Component {
public:
    engine::Event<> ActionStarted;
    engine::Event<> ActionFinished;
    engine::Event<> DestinationReached;

    virtual void RaiseDestinationReachedEvent() { DestinationReached.Raise(); }
    virtual void RaiseActionFinishedEvent() { ActionFinished.Raise(); }
    virtual void RaiseActionStartedEvent() { ActionStarted.Raise(); }
    virtual void Act() = 0;
    virtual void Leave() = 0;
};

class QueueActorNavmeshBase : public QueueActor {
public:
    engine::Ref<CharacterControllerDestination> _characterController;
    float _lookRotationAdjustDuration = 0.2f;

    void OnEnable() override;
    void OnDisable() override;

    // Stops turning and sends the mover to `position`.
    virtual void UpdateDestination(const glm::vec3& position);
    // The facing taken on arrival: looking along `lookDirection`, world up.
    virtual void UpdateLookDirection(const glm::vec3& lookDirection);

    const glm::quat& StandingRotation() const { return _standingRotation; }

    static void Reflect(engine::Reflector<QueueActorNavmeshBase>& r);

protected:
    virtual void OnDestinationReached();

    glm::quat _standingRotation{1.0f, 0.0f, 0.0f, 0.0f};
    engine::tween::TweenHandle _standingRotationTween;

private:
    engine::Ref<CharacterControllerDestination> _subscribedController;
};

class QueueActorPathBase : public QueueActor {
public:
    engine::Ref<BezierPathFollower> _bezierPathFollower;

    void OnEnable() override;
    void OnDisable() override;

    // Walks to `distance` along the follower's path.
    virtual void UpdateDistanceOnPath(float distance);

    static void Reflect(engine::Reflector<QueueActorPathBase>& r);

protected:
    virtual void OnDestinationReached() { RaiseDestinationReachedEvent(); }

private:
    engine::Ref<BezierPathFollower> _subscribedFollower;
};

}  // namespace game
