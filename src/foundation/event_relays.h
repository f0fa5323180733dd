#pragma once
// Lifecycle relays: each fires an editor-bound event at one moment of its component's life.
// PlayableEventRelay fires on request, at once or after a delay of game time.

#include "platform/core/engine.h"
#include "platform/reflect/editor_event.h"
#include "platform/reflect/reflector_fwd.h"

namespace game {

class CreatedEventRelay : public engine::Component {
public:
    engine::EditorEvent<> Event;
    void Awake() override { Event.Invoke(); }
    static void Reflect(engine::Reflector<CreatedEventRelay>& r);
};

class FirstFrameEventRelay : public engine::Component {
public:
    engine::EditorEvent<> Event;
    void Start() override { Event.Invoke(); }
    static void Reflect(engine::Reflector<FirstFrameEventRelay>& r);
};

class EnabledEventRelay : public engine::Component {
public:
    engine::EditorEvent<> Event;
    void OnEnable() override { Event.Invoke(); }
    static void Reflect(engine::Reflector<EnabledEventRelay>& r);
};

class DisabledEventRelay : public engine::Component {
public:
    engine::EditorEvent<> Event;
    void OnDisable() override { Event.Invoke(); }
    static void Reflect(engine::Reflector<DisabledEventRelay>& r);
};

class EnabledDisabledEventRelay : public engine::Component {
public:
    engine::EditorEvent<> EnableEvent;
    engine::EditorEvent<> DisableEvent;
    void OnEnable() override { EnableEvent.Invoke(); }
    void OnDisable() override { DisableEvent.Invoke(); }
    static void Reflect(engine::Reflector<EnabledDisabledEventRelay>& r);
};

class DestroyedEventRelay : public engine::Component {
public:
    engine::EditorEvent<> Event;
    void OnDestroy() override { Event.Invoke(); }
    static void Reflect(engine::Reflector<DestroyedEventRelay>& r);
};

class PlayableEventRelay : public engine::Component {
public:
    engine::EditorEvent<> Event;

    void Play() { Event.Invoke(); }
    // The wait is a routine of this component: deactivating or destroying its object first
    // cancels the call; paused game time (timeScale 0) holds it back.
    void PlayDelayed(float delay);

    static void Reflect(engine::Reflector<PlayableEventRelay>& r);
};

}  // namespace game
