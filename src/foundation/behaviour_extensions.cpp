#include "foundation/behaviour_extensions.h"

namespace game {

namespace {
// A free function taking its arguments by value: they live in the coroutine frame, not in a
// caller that has long returned.
engine::Routine DelayedCall(std::function<void()> action, float delay) {
    co_await engine::WaitForSeconds(delay);
    action();
}
}  // namespace

engine::RoutineHandle InvokeDelayed(engine::Component& behaviour, std::function<void()> action, float delay) {
    return behaviour.StartRoutine(DelayedCall(std::move(action), delay));
}

}  // namespace game
