/*
 * Runs a shared animation on one transform after a wait. Animate starts a routine that awaits the
 * delay and then passes this component, as the holder of the transform, to _animation. Enabling
 * and disabling register and unregister the component there.
 */
#include "feedback/delayed_shared_animator.h"

#include "foundation/orvik_logger.h"
#include "platform/core/transform.h"
#include "platform/reflect/reflector.h"

namespace game {

engine::Transform& DelayedSharedAnimator::Transform() {
    engine::Transform* t = _animatedTransform.Get();
    return t ? *t : transform();
}

// Builds the wait from the current _delay; changing _delay afterwards does not alter it.
void DelayedSharedAnimator::Start() { _waitDuration.emplace(_delay); }

void DelayedSharedAnimator::OnEnable() {
    if (_animation) _animation->RegisterAnimatedObject(*this);
}

void DelayedSharedAnimator::OnDisable() {
    if (_animation) _animation->UnregisterAnimatedObject(*this);
}

void DelayedSharedAnimator::Animate() {
    if (!_animation) {
        ORVIK_ERROR(this, "DelayedSharedAnimator [", Name(), "] has no [_animation]");
        return;
    }
    // Each call starts its own routine and nothing here cancels an earlier one, so two calls ask
    // for two animations.
    StartRoutine(AnimateAfterDelay());
}

engine::Routine DelayedSharedAnimator::AnimateAfterDelay() {
    // Animate() may come before the first frame (an event raised during creation); the wait is
    // prepared on the spot then.
    if (!_waitDuration) _waitDuration.emplace(_delay);
    co_await *_waitDuration;
    // _animation is a public field and may have been cleared during the wait.
    if (_animation) _animation->Animate(*this);
}

void DelayedSharedAnimator::Reflect(engine::Reflector<DelayedSharedAnimator>& r) {
    r.Field("_animation", &DelayedSharedAnimator::_animation);
    r.Field("_animatedTransform", &DelayedSharedAnimator::_animatedTransform);
    r.Field("_delay", &DelayedSharedAnimator::_delay);
    r.Method("Animate", &DelayedSharedAnimator::Animate);
}

}  // namespace game
