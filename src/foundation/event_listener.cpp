#include "foundation/event_listener.h"

namespace game {

void BaseEventListener::Awake() {
    if (_subscribeMethod == EventSubscribeMethod::CreateDestroy) SubscribeToEvents();
}

void BaseEventListener::OnEnable() {
    if (_subscribeMethod == EventSubscribeMethod::EnableDisable) SubscribeToEvents();
}

void BaseEventListener::Start() {
    if (_subscribeMethod == EventSubscribeMethod::FirstFrameDestroy) SubscribeToEvents();
}

void BaseEventListener::OnDisable() {
    if (_subscribeMethod == EventSubscribeMethod::EnableDisable) UnsubscribeToEvents();
}

void BaseEventListener::OnDestroy() {
    if (_subscribeMethod == EventSubscribeMethod::CreateDestroy ||
        _subscribeMethod == EventSubscribeMethod::FirstFrameDestroy)
        UnsubscribeToEvents();
}

void ProgressEventsListener::Awake() {
    _progressEvents = _progressEventsObject;
    if (_subscribeMethod == EventSubscribeMethod::CreateDestroy) SubscribeToEvents();
}

void ProgressEventsListener::SubscribeToEvents() {
    IProgressEvents* source = _progressEvents.Get();
    if (!source) return;
    source->OnProgressBegin().Subscribe(this, &ProgressEventsListener::RelayBegin);
    source->OnProgressComplete().Subscribe(this, &ProgressEventsListener::RelayComplete);
    source->OnProgressChange().Subscribe(this, &ProgressEventsListener::RelayChange);
    source->OnProgressCancel().Subscribe(this, &ProgressEventsListener::RelayCancel);
}

void ProgressEventsListener::UnsubscribeToEvents() {
    IProgressEvents* source = _progressEvents.Get();
    if (!source) return;
    source->OnProgressBegin().Unsubscribe(this, &ProgressEventsListener::RelayBegin);
    source->OnProgressComplete().Unsubscribe(this, &ProgressEventsListener::RelayComplete);
    source->OnProgressChange().Unsubscribe(this, &ProgressEventsListener::RelayChange);
    source->OnProgressCancel().Unsubscribe(this, &ProgressEventsListener::RelayCancel);
}

}  // namespace game
