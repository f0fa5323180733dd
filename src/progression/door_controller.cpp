/*
 * Turns the enter and exit events of a trigger counter into door swings. The first body in cancels
 * a running countdown and opens the door if it counts as shut; the last one out starts a countdown
 * routine that ends in Close. Two flags carry the state between these calls: _isOpen and
 * _hasCountdown.
 */
#include "progression/door_controller.h"

#include "platform/core/game_object.h"
#include "platform/reflect/reflector.h"
#include "platform/tween/tweens.h"

namespace game {

void DoorController::Start() {
    // Built once and awaited by each countdown, so the delay is the one read here. With a delay of
    // 0 it stays null and CloseCountdown goes straight to Close.
    if (_closeDelay > 0.0f) _waitForCloseDelay = std::make_unique<engine::WaitForSeconds>(_closeDelay);
}

void DoorController::OnEnable() {
    if (TriggerCounter* c = _triggerCounter.Get()) {
        c->OnFirstEnter.AddListener(this, &DoorController::OnFirstObjectEnter);
        c->OnLastExit.AddListener(this, &DoorController::OnLastObjectExit);
        // Remembers the counter that was really subscribed, so OnDisable removes the listeners
        // from it even if _triggerCounter has been pointed elsewhere.
        _subscribedCounter.Reset(c);
    }
}

void DoorController::OnDisable() {
    if (TriggerCounter* c = _subscribedCounter.Get()) {
        c->OnFirstEnter.RemoveListener(this, &DoorController::OnFirstObjectEnter);
        c->OnLastExit.RemoveListener(this, &DoorController::OnLastObjectExit);
    }
    _subscribedCounter.Reset();
}

float DoorController::SideSign(const glm::vec3& position) const {
    // With the door at the origin facing (0, 0, 1), a body at (0, 0, -2) gives a dot product of 2
    // and the sign +1; one at (0, 0, 3) gives -3 and -1.
    return glm::dot(transform().position() - position, transform().forward()) >= 0.0f ? 1.0f : -1.0f;
}

void DoorController::OnFirstObjectEnter(engine::GameObject* obj) {
    // Must come before the _isOpen test: during the countdown the door still counts as open, and
    // returning first would let it shut on the body that came back.
    if (_hasCountdown) {
        StopRoutine(_closeCountdownRoutine);
        _hasCountdown = false;
    }
    if (_isOpen || !obj) return;
    Open(SideSign(obj->transform().position()));
}

void DoorController::Open(float sign) {
    _isOpen = true;
    engine::Transform* door = _doorTransform.Get();
    if (!door) return;
    // Ends a swing still in progress, so that two tweens do not drive the same rotation.
    engine::tween::Kill(door, false);
    // For example, 90 degrees with _invertDirection set and a sign of -1 gives -90 x -1 = 90.
    float angle = (_invertDirection ? -_openAngle : _openAngle) * sign;
    // To the open angle itself, not by it: a door caught halfway shut swings back to open from
    // where it is instead of past it.
    engine::tween::DoLocalRotate(*door, glm::vec3(0.0f, angle, 0.0f), _openDuration, engine::tween::RotateMode::Fast)
        .SetEase(_openEase, _openEaseOvershoot);
}

void DoorController::OnLastObjectExit(engine::GameObject*) {
    // Set first: without a delay the countdown runs to its end inside StartRoutine.
    _hasCountdown = true;
    _closeCountdownRoutine = StartRoutine(CloseCountdown());
}

engine::Routine DoorController::CloseCountdown() {
    if (_waitForCloseDelay) co_await *_waitForCloseDelay;
    _hasCountdown = false;
    Close();
}

void DoorController::Close() {
    // Cleared when the swing starts, not when it ends, so a body entering while the door is moving
    // gets past the test in OnFirstObjectEnter and opens it again.
    _isOpen = false;
    engine::Transform* door = _doorTransform.Get();
    if (!door) return;
    engine::tween::Kill(door, false);
    engine::tween::DoLocalRotate(*door, glm::vec3(0.0f), _closeDuration, engine::tween::RotateMode::Fast)
        .SetEase(_closeEase, _closeEaseOvershoot);
}

void DoorController::Reflect(engine::Reflector<DoorController>& r) {
    r.Field("_triggerCounter", &DoorController::_triggerCounter);
    r.Field("_doorTransform", &DoorController::_doorTransform);
    r.Field("_openAngle", &DoorController::_openAngle);
    r.Field("_openDuration", &DoorController::_openDuration);
    r.Field("_invertDirection", &DoorController::_invertDirection);
    r.Field("_openEase", &DoorController::_openEase);
    r.Field("_openEaseOvershoot", &DoorController::_openEaseOvershoot);
    r.Field("_closeDuration", &DoorController::_closeDuration);
    r.Field("_closeEase", &DoorController::_closeEase);
    r.Field("_closeEaseOvershoot", &DoorController::_closeEaseOvershoot);
    r.Field("_closeDelay", &DoorController::_closeDelay);
    r.Method("Open", &DoorController::Open);
    r.Method("Close", &DoorController::Close);
}

}  // namespace game
