#pragma once
// Actor queues: actors line up along a path and are served one at a time by a routine that runs
// for the queue's lifetime:
//   1. wait for an actor; 2. every waiting actor gets its place (the front one the service spot,
//   index 0); 3. the front actor leaves the line as the current actor and walks to the spot;
//   4. the arrival delay, then hold while paused; 5. OnBeforeCurrentActorActs, hold while
//   paused, Act; 6. wait for the end of the action, the post-action delay, Leave, the leaving
//   delay, and again from 1.
// The three delays are read once, when the routine starts. A paused queue still lets the front
// actor walk to the spot.
//
// Actors are held by checked handles: an actor destroyed while waiting is dropped from the line,
// one destroyed while being served ends its turn (the queue does not wait for it forever).
//
// Placing is left to the two kinds below: by navigation-mesh destination or by distance along
// the path. Distance of place i = path length - _stoppingDistance - _distanceBetweenActors x i,
// so place 0 is at the end of the path and the line grows back toward its start.

#include <deque>
#include <type_traits>

#include <glm/glm.hpp>

#include "buildings/bezier_path_object.h"
#include "buildings/queue_actor.h"
#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/reflect/reflector_fwd.h"

namespace game {

template <class TQueueActor>
class ActorQueue : public engine::Component {
    static_assert(std::is_base_of_v<QueueActor, TQueueActor>);

public:
    float _delayAfterActorReachesDestination = 0.1f;
    float _delayAfterActorFinishesActing = 0.1f;
    float _delayAfterActorLeavesQueue = 0.1f;
    bool _isPaused = false;

    virtual bool IsPaused() const { return _isPaused; }
    virtual void SetIsPaused(bool paused) { _isPaused = paused; }
    bool HasActors() const { return !_actorQueue.empty(); }
    // Waiting actors, front first (not the one being served).
    int WaitingCount() const { return static_cast<int>(_actorQueue.size()); }
    TQueueActor* CurrentActor() const { return _currentActor.Get(); }

    virtual void Join(TQueueActor* newActor) {
        if (!newActor) return;
        _actorQueue.emplace_back(newActor);
        OnNewActorJoinedQueue(*newActor);
    }

    void Start() override { StartRoutine(ServiceLoop()); }

    static void Reflect(engine::Reflector<ActorQueue>& r) {
        r.Field("_delayAfterActorReachesDestination", &ActorQueue::_delayAfterActorReachesDestination);
        r.Field("_delayAfterActorFinishesActing", &ActorQueue::_delayAfterActorFinishesActing);
        r.Field("_delayAfterActorLeavesQueue", &ActorQueue::_delayAfterActorLeavesQueue);
        r.Field("_isPaused", &ActorQueue::_isPaused);
    }

protected:
    virtual void OnBeforeCurrentActorActs() = 0;
    virtual void OnUpdateActorData(int actorIndex, TQueueActor& actor) = 0;

    virtual void OnCurrentActorReachedDestination() {
        if (TQueueActor* a = _currentActor.Get())
            a->DestinationReached.Unsubscribe(this, &ActorQueue::OnCurrentActorReachedDestination);
        _currentActorReachedDestination = true;
    }
    virtual void OnCurrentActorFinishedActing() {
        if (TQueueActor* a = _currentActor.Get())
            a->ActionFinished.Unsubscribe(this, &ActorQueue::OnCurrentActorFinishedActing);
        _currentActorFinishedActing = true;
    }
    virtual void OnNewActorJoinedQueue(TQueueActor& actor) {
        int count = static_cast<int>(_actorQueue.size());
        OnUpdateActorData(_currentActor.Get() ? count : count - 1, actor);
    }
    virtual void UpdateEveryActorData() {
        DropDestroyedActors();
        int index = 0;
        for (engine::Ref<TQueueActor>& ref : _actorQueue) OnUpdateActorData(index++, *ref.Get());
    }

    std::deque<engine::Ref<TQueueActor>> _actorQueue;
    engine::Ref<TQueueActor> _currentActor;
    bool _currentActorReachedDestination = false;
    bool _currentActorFinishedActing = false;

private:
    void DropDestroyedActors() {
        std::erase_if(_actorQueue, [](const engine::Ref<TQueueActor>& r) { return r.Get() == nullptr; });
    }
    bool CurrentGone() const { return _currentActor.Get() == nullptr; }

    engine::Routine ServiceLoop() {
        engine::WaitForSeconds afterReach(_delayAfterActorReachesDestination);
        engine::WaitForSeconds afterAct(_delayAfterActorFinishesActing);
        engine::WaitForSeconds afterLeave(_delayAfterActorLeavesQueue);
        while (true) {
            _currentActorReachedDestination = false;
            _currentActorFinishedActing = false;
            DropDestroyedActors();
            if (_actorQueue.empty()) {
                co_await engine::WaitUntil([this] {
                    DropDestroyedActors();
                    return !_actorQueue.empty();
                });
            }
            UpdateEveryActorData();
            if (_actorQueue.empty()) continue;
            _currentActor = _actorQueue.front();
            _actorQueue.pop_front();
            _currentActor.Get()->DestinationReached.Subscribe(this, &ActorQueue::OnCurrentActorReachedDestination);
            co_await engine::WaitUntil([this] { return _currentActorReachedDestination || CurrentGone(); });
            if (CurrentGone()) continue;

            co_await afterReach;
            if (IsPaused()) co_await engine::WaitWhile([this] { return IsPaused(); });
            if (CurrentGone()) continue;

            _currentActor.Get()->ActionFinished.Subscribe(this, &ActorQueue::OnCurrentActorFinishedActing);
            OnBeforeCurrentActorActs();
            if (IsPaused()) co_await engine::WaitWhile([this] { return IsPaused(); });
            if (CurrentGone()) continue;
            _currentActor.Get()->Act();

            co_await engine::WaitUntil([this] { return _currentActorFinishedActing || CurrentGone(); });
            if (CurrentGone()) continue;
            co_await afterAct;
            if (TQueueActor* a = _currentActor.Get()) a->Leave();
            co_await afterLeave;
        }
    }
};

// Places actors by distance along _queuePath; the path kinds below turn the distance into a
// destination or a distance to walk to.
template <class TQueueActor>
class ActorQueueBase : public ActorQueue<TQueueActor> {
public:
    engine::Ref<BezierPathObject> _queuePath;
    float _distanceBetweenActors = 3.0f;
    float _stoppingDistance = 0.001f;

    virtual float GetActorDistanceByIndex(int index) {
        return PathLength() - _stoppingDistance - _distanceBetweenActors * static_cast<float>(index);
    }
    virtual glm::vec3 GetActorPositionByIndex(int index) {
        BezierPathObject* p = _queuePath.Get();
        return p ? p->Path().GetPointAtDistance(GetActorDistanceByIndex(index)) : this->transform().position();
    }
    virtual glm::vec3 GetActorDirectionByIndex(int index) {
        BezierPathObject* p = _queuePath.Get();
        return p ? p->Path().GetDirectionAtDistance(GetActorDistanceByIndex(index)) : this->transform().forward();
    }

    static void Reflect(engine::Reflector<ActorQueueBase>& r) {
        r.template Base<ActorQueue<TQueueActor>>();
        r.Field("_queuePath", &ActorQueueBase::_queuePath);
        r.Field("_distanceBetweenActors", &ActorQueueBase::_distanceBetweenActors);
        r.Field("_stoppingDistance", &ActorQueueBase::_stoppingDistance);
    }

private:
    float PathLength() {
        BezierPathObject* p = _queuePath.Get();
        return p ? p->Path().length() : 0.0f;
    }
};

template <class TQueueActor>
class ActorQueueNavmeshBase : public ActorQueueBase<TQueueActor> {
    static_assert(std::is_base_of_v<QueueActorNavmeshBase, TQueueActor>);

protected:
    void OnUpdateActorData(int actorIndex, TQueueActor& actor) override {
        actor.UpdateDestination(this->GetActorPositionByIndex(actorIndex));
        actor.UpdateLookDirection(this->GetActorDirectionByIndex(actorIndex));
    }
};

template <class TQueueActor>
class ActorQueuePathBase : public ActorQueueBase<TQueueActor> {
    static_assert(std::is_base_of_v<QueueActorPathBase, TQueueActor>);

protected:
    void OnUpdateActorData(int actorIndex, TQueueActor& actor) override {
        actor.UpdateDistanceOnPath(this->GetActorDistanceByIndex(actorIndex));
    }
};

}  // namespace game
