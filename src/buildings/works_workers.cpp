/*
 * Runs two loops of joining a line, acting, leaving and joining again, one for workers on the
 * navigation mesh and one for carts on paths. Act starts a routine that waits and then reports the
 * action as finished. Leave sends the actor away with a flag set, and OnDestinationReached reads
 * that flag to tell the end of the trip from a place in the line. The waits are built in Start, so
 * Start has to run before Act.
 */
#include "buildings/works_workers.h"

#include "buildings/bezier_path_follower.h"
#include "character/character_controller_destination.h"
#include "foundation/orvik_logger.h"
#include "platform/core/game_object.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/reflect/reflector.h"

namespace game {

void WorksWorkerQueue::OnBeforeCurrentActorActs() {
    // Counted before the event, so a listener that reads ServedCount during the first
    // OnWorkerServed gets 1, not 0.
    ++_served;
    OnWorkerServed.Invoke();
}

void WorksWorker::Start() {
    // The routines dereference these waits unchecked, so both are filled before any routine
    // starts. _actDuration is read here only; changing it later does not alter the wait.
    _retryWait.emplace(0.25f);
    _actWait.emplace(_actDuration);
    if (!_queue.Get() || !_characterController.Get()) {
        ORVIK_ERROR("Worker [", gameObject().Name(), "] needs [_queue] and [_characterController]: it stays where it is");
        return;
    }
    StartRoutine(JoinWhenOnMesh());
}

// A missing controller or agent counts as being off the mesh, so JoinWhenOnMesh goes on waiting.
bool WorksWorker::OnMesh() const {
    CharacterControllerDestination* c = _characterController.Get();
    engine::NavMeshAgent* agent = c ? c->_agent.Get() : nullptr;
    return agent && agent->isOnNavMesh();
}

// Checks first and waits after, so a worker already on the mesh joins without delay. Otherwise it
// looks again about every 0.25 seconds: a mesh ready at 0.6 is noticed at about 0.75.
engine::Routine WorksWorker::JoinWhenOnMesh() {
    while (!OnMesh()) co_await *_retryWait;
    if (WorksWorkerQueue* q = _queue.Get()) q->Join(this);
}

void WorksWorker::Act() {
    RaiseActionStartedEvent();
    StartRoutine(ClockIn());
}

engine::Routine WorksWorker::ClockIn() {
    co_await *_actWait;
    RaiseActionFinishedEvent();
}

void WorksWorker::Leave() {
    engine::Transform* spot = _breakPoint.Get();
    if (!spot) {
        // Nowhere to go: straight back into the line.
        if (WorksWorkerQueue* q = _queue.Get()) q->Join(this);
        return;
    }
    // Set before the walk is ordered, so the arrival is read as the break spot however soon it is
    // reported.
    _goingOnBreak = true;
    UpdateDestination(spot->position());
}

void WorksWorker::OnDestinationReached() {
    if (!_goingOnBreak) {
        QueueActorNavmeshBase::OnDestinationReached();
        return;
    }
    // Cleared before Join, because the next arrival is a place in the line and must go to the base
    // class. The arrival at the break spot itself causes no turn and no DestinationReached event.
    _goingOnBreak = false;
    if (WorksWorkerQueue* q = _queue.Get()) q->Join(this);
}

void OreCartQueue::OnBeforeCurrentActorActs() {
    ++_served;
    OnCartServed.Invoke();
}

void OreCart::Start() {
    _tipWait.emplace(_tipDuration);
    JoinLine();
}

void OreCart::JoinLine() {
    OreCartQueue* q = _queue.Get();
    BezierPathObject* track = q ? q->_queuePath.Get() : nullptr;
    BezierPathFollower* follower = _bezierPathFollower.Get();
    if (!track || !follower) {
        ORVIK_ERROR("Ore cart [", gameObject().Name(), "] needs [_queue] with a path and [_bezierPathFollower]: it stays where it is");
        return;
    }
    // The track is set before joining, so that distances given through UpdateDistanceOnPath are
    // measured along it and not along the return path.
    follower->SetPath(track->Path());
    q->Join(this);
}

void OreCart::Act() {
    RaiseActionStartedEvent();
    StartRoutine(Tip());
}

engine::Routine OreCart::Tip() {
    co_await *_tipWait;
    RaiseActionFinishedEvent();
}

void OreCart::Leave() {
    BezierPathObject* back = _returnPath.Get();
    BezierPathFollower* follower = _bezierPathFollower.Get();
    // Without a return path the cart lines up again at once. A missing follower also ends up in
    // JoinLine, which logs the error and leaves the cart out of the line.
    if (!back || !follower) {
        JoinLine();
        return;
    }
    _returning = true;
    follower->SetPath(back->Path());
    // The target is the full length of the path, so arrival means its far end: 12 on a path 12
    // units long.
    follower->SetDesiredDistanceOnPath(back->Path().length());
}

void OreCart::OnDestinationReached() {
    if (!_returning) {
        QueueActorPathBase::OnDestinationReached();
        return;
    }
    _returning = false;
    JoinLine();
}

void WorksWorker::Reflect(engine::Reflector<WorksWorker>& r) {
    r.Base<QueueActorNavmeshBase>();
    r.Field("_queue", &WorksWorker::_queue);
    r.Field("_breakPoint", &WorksWorker::_breakPoint);
    r.Field("_actDuration", &WorksWorker::_actDuration);
}

void WorksWorkerQueue::Reflect(engine::Reflector<WorksWorkerQueue>& r) {
    r.Base<ActorQueueBase<WorksWorker>>();
    r.Field("OnWorkerServed", &WorksWorkerQueue::OnWorkerServed);
}

void OreCart::Reflect(engine::Reflector<OreCart>& r) {
    r.Base<QueueActorPathBase>();
    r.Field("_queue", &OreCart::_queue);
    r.Field("_returnPath", &OreCart::_returnPath);
    r.Field("_tipDuration", &OreCart::_tipDuration);
}

void OreCartQueue::Reflect(engine::Reflector<OreCartQueue>& r) {
    r.Base<ActorQueueBase<OreCart>>();
    r.Field("OnCartServed", &OreCartQueue::OnCartServed);
}

}  // namespace game
