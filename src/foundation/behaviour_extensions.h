#pragma once
// Delayed calls owned by a scene component.

#include <functional>

#include "platform/core/engine.h"
#include "platform/core/routine.h"

namespace game {

// Starts a routine on `behaviour` that waits `delay` seconds of game time, then calls `action`
// once. The routine belongs to the component: deactivating or destroying its object first means
// the call never happens (and starting on an inactive object does nothing). Allocates the
// routine's frame; meant for events, not for every frame.
engine::RoutineHandle InvokeDelayed(engine::Component& behaviour, std::function<void()> action, float delay);

}  // namespace game
