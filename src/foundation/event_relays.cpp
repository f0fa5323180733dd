/*
 * Registers the relays' events and the callable methods of PlayableEventRelay, and implements its
 * delayed play on top of InvokeDelayed.
 */
#include "foundation/event_relays.h"

#include "foundation/behaviour_extensions.h"
#include "platform/reflect/reflector.h"

namespace game {

void PlayableEventRelay::PlayDelayed(float delay) {
    // The lambda holds a plain this, which relies on the routine belonging to this same component
    // and ending with it. Each call starts its own routine, so PlayDelayed(1) and PlayDelayed(2)
    // made together fire Event twice, after one and after two seconds.
    InvokeDelayed(*this, [this] { Play(); }, delay);
}

void CreatedEventRelay::Reflect(engine::Reflector<CreatedEventRelay>& r) {
    r.Field("Event", &CreatedEventRelay::Event);
}

void FirstFrameEventRelay::Reflect(engine::Reflector<FirstFrameEventRelay>& r) {
    r.Field("Event", &FirstFrameEventRelay::Event);
}

void EnabledEventRelay::Reflect(engine::Reflector<EnabledEventRelay>& r) {
    r.Field("Event", &EnabledEventRelay::Event);
}

void DisabledEventRelay::Reflect(engine::Reflector<DisabledEventRelay>& r) {
    r.Field("Event", &DisabledEventRelay::Event);
}

void EnabledDisabledEventRelay::Reflect(engine::Reflector<EnabledDisabledEventRelay>& r) {
    r.Field("EnableEvent", &EnabledDisabledEventRelay::EnableEvent);
    r.Field("DisableEvent", &EnabledDisabledEventRelay::DisableEvent);
}

void DestroyedEventRelay::Reflect(engine::Reflector<DestroyedEventRelay>& r) {
    r.Field("Event", &DestroyedEventRelay::Event);
}

void PlayableEventRelay::Reflect(engine::Reflector<PlayableEventRelay>& r) {
    r.Field("Event", &PlayableEventRelay::Event);
    r.Method("Play", &PlayableEventRelay::Play);
    r.Method("PlayDelayed", &PlayableEventRelay::PlayDelayed);
}

}  // namespace game
