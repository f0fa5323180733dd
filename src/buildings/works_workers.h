#pragma once
// The works' shift: workers line up along a path to the time clock by the works, clock in one at
// a time, walk off to their break spot and come back to line up again, for as long as the works
// stand.
//
// WorksWorkerQueue: a navigation-mesh actor queue of WorksWorkers; OnWorkerServed is raised (and
// ServedCount grows) as each worker steps up to the clock.
// WorksWorker: joins its queue once its agent stands on the navigation mesh (a worker sent
// somewhere before the mesh is baked would never get there), clocks in for _actDuration, walks
// to _breakPoint on leaving and joins the back of the line when it arrives there.
//
// The ore carts: OreCartQueue lines carts up along the track down to the works' hopper (a path
// queue) and raises OnCartServed as each tips its load; an OreCart follows the queue's track,
// tips for _tipDuration, rolls back up along _returnPath and joins the back of the line at its
// end.

#include <optional>

#include "buildings/actor_queue.h"
#include "buildings/queue_actor.h"
#include "platform/reflect/editor_event.h"
#include "platform/core/routine.h"
#include "platform/core/transform.h"
#include "platform/reflect/reflector_fwd.h"

namespace game {

class WorksWorkerQueue;

class WorksWorker final : public QueueActorNavmeshBase {
public:
    engine::Ref<WorksWorkerQueue> _queue;
    engine::Ref<engine::Transform> _breakPoint;
    float _actDuration = 1.0f;

    void Start() override;
    void Act() override;
    void Leave() override;
    bool IsOnBreak() const { return _goingOnBreak; }

    static void Reflect(engine::Reflector<WorksWorker>& r);

protected:
    void OnDestinationReached() override;

private:
    bool OnMesh() const;
    engine::Routine JoinWhenOnMesh();
    engine::Routine ClockIn();

    bool _goingOnBreak = false;
    std::optional<engine::WaitForSeconds> _retryWait;
    std::optional<engine::WaitForSeconds> _actWait;
};

class WorksWorkerQueue final : public ActorQueueNavmeshBase<WorksWorker> {
public:
    engine::EditorEvent<> OnWorkerServed;

    int ServedCount() const { return _served; }

    static void Reflect(engine::Reflector<WorksWorkerQueue>& r);

protected:
    void OnBeforeCurrentActorActs() override;

private:
    int _served = 0;
};

class OreCartQueue;

class OreCart final : public QueueActorPathBase {
public:
    engine::Ref<OreCartQueue> _queue;
    engine::Ref<BezierPathObject> _returnPath;
    float _tipDuration = 1.0f;

    void Start() override;
    void Act() override;
    void Leave() override;
    bool IsReturning() const { return _returning; }

    static void Reflect(engine::Reflector<OreCart>& r);

protected:
    void OnDestinationReached() override;

private:
    // Back on the queue's track, at the back of the line.
    void JoinLine();
    engine::Routine Tip();

    bool _returning = false;
    std::optional<engine::WaitForSeconds> _tipWait;
};

class OreCartQueue final : public ActorQueuePathBase<OreCart> {
public:
    engine::EditorEvent<> OnCartServed;

    int ServedCount() const { return _served; }

    static void Reflect(engine::Reflector<OreCartQueue>& r);

protected:
    void OnBeforeCurrentActorActs() override;

private:
    int _served = 0;
};

}  // namespace game
