#pragma once
// AttentionCamera: flies the view to one target after another from a queue, each for its
// AttentionTime, then hands the view back to the gameplay camera.
//
// Two virtual cameras take turns: each new target goes to the camera that is not current, so
// the camera brain blends from the previous attention camera (or from the gameplay camera) to
// it. Idle, both attention cameras' objects are inactive and the gameplay camera is in charge;
// the attention cameras need a higher priority than the gameplay camera.
//
// Per frame (Update): the timer of the shown target runs down; once it has run out the next
// queued target is shown at once on the other camera, or, with the queue empty, both cameras
// are switched off. OnAttentionBegin is raised on the way out of idle, OnAttentionEnd on the way
// back; a run of queued targets raises each once.
//
// AttentionCameraInputBlocker switches the joystick's object off while the camera is away.

#include <array>
#include <deque>
#include <functional>
#include <optional>

#include "foundation/singleton.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/game_object.h"
#include "platform/reflect/editor_event.h"
#include "platform/reflect/reflector_fwd.h"
#include "progression/attention_target_data.h"

namespace game {

class AttentionCamera : public Singleton<AttentionCamera>, public IAttentionCamera {
public:
    struct AttentionTargetWithCallback {
        // Empty entries are skipped without a pause.
        std::optional<AttentionCameraSettings> TargetSettings;
        std::function<void()> OnCameraFocus;
    };

    class DualCamera {
    public:
        DualCamera() = default;
        DualCamera(engine::VirtualCamera* first, engine::VirtualCamera* second) : _cameras{first, second} {}

        engine::VirtualCamera* Current() const { return _cameras[static_cast<std::size_t>(_currentCameraIndex)].Get(); }
        engine::VirtualCamera* Previous() const {
            return _cameras[static_cast<std::size_t>((_currentCameraIndex + 1) % 2)].Get();
        }
        void Switch() { _currentCameraIndex = (_currentCameraIndex + 1) % 2; }
        // Activates the current camera's object and deactivates the previous one's.
        void EnableCurrent();
        void DisableBoth();
        // The current camera's object is active in the hierarchy.
        bool IsActive() const;
        int CurrentIndex() const { return _currentCameraIndex; }

    private:
        std::array<engine::Ref<engine::VirtualCamera>, 2> _cameras;
        int _currentCameraIndex = 0;
    };

    engine::Ref<engine::VirtualCamera> _camera1;
    engine::Ref<engine::VirtualCamera> _camera2;
    engine::EditorEvent<> OnAttentionBegin;
    engine::EditorEvent<> OnAttentionEnd;

    static AttentionCamera* Instance() { return _instance.Get(); }
    // A target is being shown.
    static bool HasAttention() { return HasAttentionFlag(); }

    // Queues a target (copied); a null target queues an empty entry. onCameraFocus may be empty.
    static void EnqueueAttentionTarget(const AttentionCameraSettings* target, std::function<void()> onCameraFocus = {});
    template <class T>
    static void AddAttentionBeginListener(T* listener, void (T::*method)()) {
        if (AttentionCamera* c = Instance()) c->OnAttentionBegin.AddListener(listener, method);
    }
    template <class T>
    static void RemoveAttentionBeginListener(T* listener, void (T::*method)()) {
        if (AttentionCamera* c = Instance()) c->OnAttentionBegin.RemoveListener(listener, method);
    }
    template <class T>
    static void AddAttentionEndListener(T* listener, void (T::*method)()) {
        if (AttentionCamera* c = Instance()) c->OnAttentionEnd.AddListener(listener, method);
    }
    template <class T>
    static void RemoveAttentionEndListener(T* listener, void (T::*method)()) {
        if (AttentionCamera* c = Instance()) c->OnAttentionEnd.RemoveListener(listener, method);
    }

    // IAttentionCamera, for quests.
    bool IsShowingTarget() const override { return HasAttention(); }
    void EnqueueTarget(const AttentionCameraSettings& target, std::function<void()> onCameraFocus) override;

    const DualCamera& Cameras() const { return _dualCamera; }
    float AttentionTimer() const { return _attentionTimer; }
    std::size_t QueuedTargets() const { return _targetsQueue.size(); }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    static void Reflect(engine::Reflector<AttentionCamera>& r);

private:
    static bool& HasAttentionFlag();
    void TryPayAttention();
    void PointAt(const AttentionTargetWithCallback& target);

    float _attentionTimer = 0.0f;
    DualCamera _dualCamera;
    AttentionTargetWithCallback _currentTargetWithCallback;
    std::deque<AttentionTargetWithCallback> _targetsQueue;
};

class AttentionCameraInputBlocker : public engine::Component {
public:
    engine::Ref<engine::GameObject> _inputObject;

    void SetInputActive(bool active);

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    static void Reflect(engine::Reflector<AttentionCameraInputBlocker>& r);

private:
    void Subscribe();
    void HandleAttentionBegin() { SetInputActive(false); }
    void HandleAttentionEnd() { SetInputActive(true); }

    engine::Ref<AttentionCamera> _subscribedTo;
};

}  // namespace game
