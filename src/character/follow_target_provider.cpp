/*
 * Runs a repeating routine that calls Provide and then waits for a frame, a physics step or an
 * interval. The base class owns the routine and its wait, and the two derived classes supply the
 * steering step. One hands the followed position to a destination controller, the other computes a
 * direction itself. Both turn the distance left into an intensity through IntensityFor.
 */
#include "character/follow_target_provider.h"

#include "character/character_controller_destination.h"
#include "character/character_controller_direction.h"
#include "platform/reflect/reflector.h"
#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/reflect/reflector.h"

namespace game {

void FollowTargetProviderBase::Start() {
    if (_playOnStart) StartProviding();
}

engine::Transform* FollowTargetProviderBase::FollowTransform() const { return _followTransform.Get(); }

void FollowTargetProviderBase::SetFollowTransform(engine::Transform* followTransform) {
    _followTransform.Reset(followTransform);
}

void FollowTargetProviderBase::SetUpdateMode(TargetUpdateMode mode) {
    _updateMode = mode;
    UpdateYieldInstruction();
}

void FollowTargetProviderBase::SetUpdateInterval(float seconds) {
    _updateInterval = seconds;
    // The other modes do not use the interval, so their wait need not be rebuilt. The new value is
    // stored in any case and is read when the mode changes to PerInterval or the loop starts.
    if (_updateMode == TargetUpdateMode::PerInterval) UpdateYieldInstruction();
}

void FollowTargetProviderBase::StartProviding() {
    // Without this the handle of a running loop would be overwritten and that loop could no longer
    // be stopped.
    StopProviding();
    _provideRoutine = StartRoutine(ProvideLoop());
}

void FollowTargetProviderBase::StopProviding() {
    if (!_provideRoutine) return;
    StopRoutine(_provideRoutine);
    // An empty handle makes a second StopProviding return at once.
    _provideRoutine = {};
}

bool FollowTargetProviderBase::IsProviding() const {
    // Both tests are needed, because the handle stays set when the loop ends by some way other
    // than StopProviding.
    return _provideRoutine && IsRoutineRunning(_provideRoutine);
}

void FollowTargetProviderBase::UpdateYieldInstruction() { _waitYieldInstruction = GetInitialUpdateYieldInstruction(); }

FollowTargetProviderBase::YieldInstruction FollowTargetProviderBase::GetInitialUpdateYieldInstruction() const {
    switch (_updateMode) {
        case TargetUpdateMode::PerInterval:
            return engine::WaitForSeconds(_updateInterval);
        case TargetUpdateMode::OnFixedUpdate:
            return engine::WaitForFixedUpdate();
        default:
            // OnUpdate and unknown mode values end here, and ProvideLoop answers the empty
            // alternative with a wait of one frame.
            return std::monostate{};
    }
}

engine::Routine FollowTargetProviderBase::ProvideLoop() {
    _waitYieldInstruction = GetInitialUpdateYieldInstruction();
    while (true) {
        // Runs before the first wait, so with a long interval the first steering update does not
        // have to wait for it.
        Provide();
        // A copy in the frame: Provide or a setter may replace the member while we wait.
        YieldInstruction wait = _waitYieldInstruction;
        if (auto* seconds = std::get_if<engine::WaitForSeconds>(&wait))
            co_await *seconds;
        else if (auto* fixed = std::get_if<engine::WaitForFixedUpdate>(&wait))
            co_await *fixed;
        else
            co_await engine::NextFrame();
    }
}

float FollowTargetProviderBase::IntensityFor(const engine::AnimationCurve& curve, float distance) {
    float i = curve.Evaluate(distance);
    // Example: a response of 0.05 gives 0, while 0.06 is passed on unchanged. Negative responses
    // also become 0.
    return i <= kMinimumIntensity ? 0.0f : i;
}

void FollowTargetProviderBase::Reflect(engine::Reflector<FollowTargetProviderBase>& r) {
    r.Field("_followTransform", &FollowTargetProviderBase::_followTransform)
        .Field("_updateMode", &FollowTargetProviderBase::_updateMode)
        .Field("_updateInterval", &FollowTargetProviderBase::_updateInterval)
        .Field("_playOnStart", &FollowTargetProviderBase::_playOnStart);
}

void FollowTargetDestinationProvider::Provide() {
    engine::Transform* follow = _followTransform.Get();
    CharacterControllerDestination* controller = _controller.Get();
    if (!follow || !controller) return;
    // Passes no callback, so each iteration also clears a one-time callback that was stored on the
    // controller.
    controller->SetDestination(follow->position());
    // Example: 5 units remaining with a stopping distance of 2 looks up the curve at 3. Inside the
    // stopping distance the value is negative.
    float beyondStop = controller->RemainingDistance() - controller->StoppingDistance();
    controller->SetMoveIntensity(IntensityFor(_speedByRemainingDistance, beyondStop));
}

void FollowTargetDestinationProvider::Reflect(engine::Reflector<FollowTargetDestinationProvider>& r) {
    r.Base<FollowTargetProviderBase>()
        .Field("_controller", &FollowTargetDestinationProvider::_controller)
        .Field("_speedByRemainingDistance", &FollowTargetDestinationProvider::_speedByRemainingDistance);
}

void FollowTargetDirectionProvider::Provide() {
    engine::Transform* follow = _followTransform.Get();
    CharacterControllerDirection* controller = _controller.Get();
    if (!follow || !controller) return;
    glm::vec3 delta = follow->position() - controller->transform().position();
    float dist = glm::length(delta);
    // At the same position there is no direction to take, and the test avoids dividing by zero.
    glm::vec3 dir = dist > 0.00001f ? delta / dist : glm::vec3(0.0f);
    controller->SetMoveDirection(dir);
    // Example: an offset of (3, 4, 0) has length 5 and direction (0.6, 0.8, 0), of which the
    // controller keeps (0.6, 0, 0). With a stopping distance of 1 the curve is looked up at 4.
    controller->SetMoveIntensity(IntensityFor(_speedByRemainingDistance, dist - _stoppingDistance));
}

void FollowTargetDirectionProvider::Reflect(engine::Reflector<FollowTargetDirectionProvider>& r) {
    r.Base<FollowTargetProviderBase>()
        .Field("_controller", &FollowTargetDirectionProvider::_controller)
        .Field("_speedByRemainingDistance", &FollowTargetDirectionProvider::_speedByRemainingDistance)
        .Field("_stoppingDistance", &FollowTargetDirectionProvider::_stoppingDistance);
}

}  // namespace game
