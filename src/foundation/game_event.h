#pragma once
// GameEvent: a data asset that is an event without arguments, raised from anywhere (code or an
// editor-bound event) and heard by any number of listeners. GameEventListener relays it to an
// editor-bound event while the listener is enabled.

#include "platform/core/asset.h"
#include "platform/core/engine.h"
#include "platform/core/event.h"
#include "platform/reflect/editor_event.h"
#include "platform/reflect/reflector_fwd.h"

namespace game {

class GameEvent : public engine::Asset {
public:
    engine::Event<> Raised;

    // Calls every subscriber of Raised in subscription order; nothing without subscribers.
    void Raise() { Raised.Raise(); }

    static void Reflect(engine::Reflector<GameEvent>& r);
};

// Subscribes when enabled and unsubscribes when disabled, so a disabled listener does not
// respond and re-enabling never doubles the response.
class GameEventListener : public engine::Component {
public:
    GameEvent* Event = nullptr;
    engine::EditorEvent<> Response;

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(engine::Reflector<GameEventListener>& r);

private:
    void OnEventRaised() { Response.Invoke(); }
};

}  // namespace game
