/*
 * Runs a queue of camera targets and switches an input object off while they are shown. Requests
 * only append to the queue; Update does the showing through TryPayAttention, which picks an entry,
 * turns the camera pair over and calls PointAt to aim it and start the timer. One shared flag ties
 * these together: PointAt sets it, Update clears it when time is up, and TryPayAttention does
 * nothing while it is set. The input blocker follows by listening to the begin and end events.
 */
#include "guidance/attention_camera.h"

#include "foundation/orvik_logger.h"
#include "platform/core/engine.h"
#include "platform/base/statics.h"
#include "platform/reflect/reflector.h"

namespace game {

// ---- the pair

void AttentionCamera::DualCamera::EnableCurrent() {
    if (engine::VirtualCamera* c = Current()) c->gameObject().SetActive(true);
    engine::VirtualCamera* p = Previous();
    // Where both slots hold the same camera, the second test keeps it from being switched off
    // right after it was switched on.
    if (p && p != Current()) p->gameObject().SetActive(false);
}

void AttentionCamera::DualCamera::DisableBoth() {
    for (auto& c : _cameras)
        if (engine::VirtualCamera* v = c.Get()) v->gameObject().SetActive(false);
}

bool AttentionCamera::DualCamera::IsActive() const {
    const engine::VirtualCamera* c = Current();
    return c && c->gameObject().activeInHierarchy();
}

// ---- the camera

bool& AttentionCamera::HasAttentionFlag() {
    static bool* flag = [] {
        static bool storage = false;
        engine::Statics::Register([] { storage = false; });
        return &storage;
    }();
    return *flag;
}

void AttentionCamera::Awake() {
    Singleton<AttentionCamera>::Awake();
    if (_instance.Get() != this) return;
    if (!_camera1 || !_camera2)
        ORVIK_ERROR(this, "AttentionCamera needs both [_camera1] and [_camera2]: targets without a camera are only timed");
    _dualCamera = DualCamera(_camera1.Get(), _camera2.Get());
    HasAttentionFlag() = false;
    AttentionServices::SetCamera(this);
}

void AttentionCamera::OnDestroy() {
    if (_instance.Get() != this) return;
    // A camera that goes while showing must not leave the game believing it is still busy.
    HasAttentionFlag() = false;
    _targetsQueue.clear();
}

// Without an instance the request is dropped. An entry queued for a null target is later discarded
// by TryPayAttention together with its callback, which then never runs.
void AttentionCamera::EnqueueAttentionTarget(const AttentionCameraSettings* target, std::function<void()> onCameraFocus) {
    AttentionCamera* c = Instance();
    if (!c) return;
    AttentionTargetWithCallback entry;
    if (target) entry.TargetSettings = *target;
    entry.OnCameraFocus = std::move(onCameraFocus);
    c->_targetsQueue.push_back(std::move(entry));
}

void AttentionCamera::EnqueueTarget(const AttentionCameraSettings& target, std::function<void()> onCameraFocus) {
    AttentionTargetWithCallback entry;
    entry.TargetSettings = target;
    entry.OnCameraFocus = std::move(onCameraFocus);
    _targetsQueue.push_back(std::move(entry));
}

void AttentionCamera::Update() {
    if (_instance.Get() != this) return;
    bool& has = HasAttentionFlag();
    if (has) {
        // A target with AttentionTime 0 still holds the view until the next Update, as the timer
        // is tested only here.
        _attentionTimer -= engine::Time::deltaTime();
        if (_attentionTimer <= 0.0f) has = false;
    }
    TryPayAttention();
}

void AttentionCamera::TryPayAttention() {
    if (HasAttentionFlag()) return;
    while (!_targetsQueue.empty() && !_targetsQueue.front().TargetSettings) _targetsQueue.pop_front();
    if (engine::VirtualCamera* c = _dualCamera.Current()) {
        c->SetLookAt(nullptr);
        c->SetFollow(nullptr);
    }
    if (!_targetsQueue.empty()) {
        // The entry moves into a member before PointAt runs, so it outlives its place in the queue
        // while the callback queues further targets.
        _currentTargetWithCallback = std::move(_targetsQueue.front());
        _targetsQueue.pop_front();
        // Must be asked before Switch: afterwards the current camera is the other one, which is
        // off even in the middle of a run.
        if (!_dualCamera.IsActive()) OnAttentionBegin.Invoke();
        // The index starts at 0, so the very first target goes to _camera2.
        _dualCamera.Switch();
        _dualCamera.EnableCurrent();
        PointAt(_currentTargetWithCallback);
    } else if (_dualCamera.IsActive()) {
        _dualCamera.DisableBoth();
        OnAttentionEnd.Invoke();
    }
}

void AttentionCamera::PointAt(const AttentionTargetWithCallback& target) {
    const AttentionCameraSettings& s = *target.TargetSettings;
    HasAttentionFlag() = true;
    _attentionTimer = s.AttentionTime;
    engine::Transform* t = s.TargetTransform.Get();
    engine::VirtualCamera* camera = _dualCamera.Current();
    if (t && camera) {
        camera->SetLookAt(t);
        camera->SetFollow(t);
        // Places the camera at its follow offset at once: a target at (10, 0, 5) with offset (0,
        // 8, -6) puts it at (10, 8, -1).
        camera->transform().SetPosition(t->position() + s.FollowOffset);
        camera->SetFollowOffset(s.FollowOffset);
        camera->SetTrackedObjectOffset(s.TrackedObjectOffset);
    }
    // Runs even when the target or camera is gone, so whatever waits for the focus is not held up.
    if (target.OnCameraFocus) target.OnCameraFocus();
}

// ---- input blocker

void AttentionCameraInputBlocker::SetInputActive(bool active) {
    if (engine::GameObject* o = _inputObject.Get()) o->SetActive(active);
}

void AttentionCameraInputBlocker::Subscribe() {
    AttentionCamera* camera = AttentionCamera::Instance();
    // Start calls this again after OnEnable; the comparison keeps the listeners from being added
    // twice to one camera.
    if (!camera || _subscribedTo.Get() == camera) return;
    AttentionCamera::AddAttentionBeginListener(this, &AttentionCameraInputBlocker::HandleAttentionBegin);
    AttentionCamera::AddAttentionEndListener(this, &AttentionCameraInputBlocker::HandleAttentionEnd);
    _subscribedTo.Reset(camera);
}

void AttentionCameraInputBlocker::OnEnable() { Subscribe(); }

// A blocker enabled before the camera existed (created earlier in the same scene) catches up.
void AttentionCameraInputBlocker::Start() { Subscribe(); }

void AttentionCameraInputBlocker::OnDisable() {
    // Uses the remembered camera rather than Instance(), so the listeners come off the very object
    // they were added to.
    if (AttentionCamera* camera = _subscribedTo.Get()) {
        camera->OnAttentionBegin.RemoveListener(this, &AttentionCameraInputBlocker::HandleAttentionBegin);
        camera->OnAttentionEnd.RemoveListener(this, &AttentionCameraInputBlocker::HandleAttentionEnd);
    }
    _subscribedTo.Reset();
}

void AttentionCamera::Reflect(engine::Reflector<AttentionCamera>& r) {
    r.Field("_camera1", &AttentionCamera::_camera1)
        .Field("_camera2", &AttentionCamera::_camera2)
        .Field("OnAttentionBegin", &AttentionCamera::OnAttentionBegin)
        .Field("OnAttentionEnd", &AttentionCamera::OnAttentionEnd);
}

void AttentionCameraInputBlocker::Reflect(engine::Reflector<AttentionCameraInputBlocker>& r) {
    r.Field("_inputObject", &AttentionCameraInputBlocker::_inputObject)
        .Method("SetInputActive", &AttentionCameraInputBlocker::SetInputActive);
}

}  // namespace game
