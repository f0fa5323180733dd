/*
 * Pairs each subscription with an unsubscription of the same object and method, skipping unset
 * events.
 */
#include "foundation/game_event.h"

namespace game {

void GameEventListener::OnEnable() {
    if (Event) Event->Raised.Subscribe(this, &GameEventListener::OnEventRaised);
}

void GameEventListener::OnDisable() {
    if (Event) Event->Raised.Unsubscribe(this, &GameEventListener::OnEventRaised);
}

}  // namespace game
