/*
 * Runs the delayed play as a routine on the relay itself.
 */
#include "foundation/event_relays.h"

#include "foundation/behaviour_extensions.h"

namespace game {

void PlayableEventRelay::PlayDelayed(float delay) {
    InvokeDelayed(*this, [this] { Play(); }, delay);
}

}  // namespace game
