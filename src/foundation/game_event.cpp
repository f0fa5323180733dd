/*
 * Ties a listener's subscription to its enabled state, and registers the names under which the
 * editor reaches raising, the event and the response.
 */
#include "foundation/game_event.h"

#include "platform/reflect/reflector.h"

namespace game {

void GameEventListener::OnEnable() {
    if (Event) Event->Raised.Subscribe(this, &GameEventListener::OnEventRaised);
}

void GameEventListener::OnDisable() {
    // Passes the same object and method as OnEnable, which together identify the subscription to
    // drop.
    if (Event) Event->Raised.Unsubscribe(this, &GameEventListener::OnEventRaised);
}

void GameEvent::Reflect(engine::Reflector<GameEvent>& r) { r.Method("Raise", &GameEvent::Raise); }

void GameEventListener::Reflect(engine::Reflector<GameEventListener>& r) {
    r.Field("Event", &GameEventListener::Event);
    r.Field("Response", &GameEventListener::Response);
}

}  // namespace game
