#pragma once
// DoorController: swings a door leaf open, away from whoever comes through, when the first body
// enters its trigger counter, and shut _closeDelay seconds after the last one leaves (at once
// when the delay is 0). A body entering during the countdown cancels it; one entering while the
// door swings shut opens it again, from its current angle to the open angle.
//
// The side: +1 when the body is behind the door component or level with it (the dot product of
// door position minus body position with the door's forward is 0 or more), else -1. Opening
// turns the leaf to the local rotation (0, angle x side, 0) and closing back to (0, 0, 0), both
// the shortest way from wherever the leaf is.

#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/core/transform.h"
#include "platform/math/ease.h"
#include "platform/reflect/reflector_fwd.h"
#include "triggers/simple_trigger.h"

#include <memory>

namespace game {

class DoorController : public engine::Component {
public:
    engine::Ref<TriggerCounter> _triggerCounter;
    engine::Ref<engine::Transform> _doorTransform;
    float _openAngle = 90.0f;
    float _openDuration = 0.5f;
    bool _invertDirection = false;
    engine::Ease _openEase = engine::Ease::Linear;
    float _openEaseOvershoot = 1.0f;
    float _closeDuration = 0.5f;
    engine::Ease _closeEase = engine::Ease::Linear;
    float _closeEaseOvershoot = 1.0f;
    float _closeDelay = 2.0f;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    // The side sign of a body at `position`.
    float SideSign(const glm::vec3& position) const;
    void Open(float sign);
    void Close();
    bool IsOpen() const { return _isOpen; }

    static void Reflect(engine::Reflector<DoorController>& r);

private:
    void OnFirstObjectEnter(engine::GameObject* obj);
    void OnLastObjectExit(engine::GameObject* obj);
    engine::Routine CloseCountdown();

    engine::RoutineHandle _closeCountdownRoutine{};
    bool _hasCountdown = false;
    std::unique_ptr<engine::WaitForSeconds> _waitForCloseDelay;
    bool _isOpen = false;
    engine::Ref<TriggerCounter> _subscribedCounter;
};

}  // namespace game
