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

#include <optional>

#include "buildings/actor_queue.h"
#include "buildings/queue_actor.h"
#include "platform/reflect/editor_event.h"
#include "platform/core/routine.h"
#include "platform/core/transform.h"
#include "platform/reflect/reflector.h"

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

    static void Reflect(engine::Reflector<WorksWorker>& r) {
        r.Base<QueueActorNavmeshBase>();
        r.Field("_queue", &WorksWorker::_queue);
        r.Field("_breakPoint", &WorksWorker::_breakPoint);
        r.Field("_actDuration", &WorksWorker::_actDuration);
    }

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

    static void Reflect(engine::Reflector<WorksWorkerQueue>& r) {
        r.Base<ActorQueueBase<WorksWorker>>();
        r.Field("OnWorkerServed", &WorksWorkerQueue::OnWorkerServed);
    }

protected:
    void OnBeforeCurrentActorActs() override;

private:
    int _served = 0;
};

}  // namespace game
