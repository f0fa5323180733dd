/*
 * Ties a listener's subscriptions to component callbacks, and relays a progress source's four
 * events to editor-bound ones. _subscribeMethod decides which callback subscribes and which
 * unsubscribes. ProgressEventsListener copies its configured source in Awake and uses that copy
 * for both steps, so they address the same object. The FieldTraits functions at the end turn a
 * reference in content into such a source and carry it over when a template is cloned.
 */
#include "foundation/event_listener.h"

#include <string>

#include "platform/core/asset.h"
#include "platform/reflect/load_context.h"
#include "platform/reflect/reflector.h"

namespace game {

// An override that does not call this version must make the CreateDestroy check itself, as
// ProgressEventsListener::Awake does.
void BaseEventListener::Awake() {
    if (_subscribeMethod == EventSubscribeMethod::CreateDestroy) SubscribeToEvents();
}

void BaseEventListener::OnEnable() {
    if (_subscribeMethod == EventSubscribeMethod::EnableDisable) SubscribeToEvents();
}

void BaseEventListener::Start() {
    if (_subscribeMethod == EventSubscribeMethod::FirstFrameDestroy) SubscribeToEvents();
}

// The mode is read again here, so it must not change while subscribed: going from EnableDisable to
// CreateDestroy in between would skip this unsubscribe and leave the subscription in place until
// OnDestroy.
void BaseEventListener::OnDisable() {
    if (_subscribeMethod == EventSubscribeMethod::EnableDisable) UnsubscribeToEvents();
}

void BaseEventListener::OnDestroy() {
    if (_subscribeMethod == EventSubscribeMethod::CreateDestroy ||
        _subscribeMethod == EventSubscribeMethod::FirstFrameDestroy)
        UnsubscribeToEvents();
}

void ProgressEventsListener::Awake() {
    // Both subscription methods read only this copy, so a source assigned to _progressEventsObject
    // later is not picked up.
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

// Mirrors SubscribeToEvents pair by pair; a relay added there needs its matching line here. A
// source that is already gone leaves nothing to undo.
void ProgressEventsListener::UnsubscribeToEvents() {
    IProgressEvents* source = _progressEvents.Get();
    if (!source) return;
    source->OnProgressBegin().Unsubscribe(this, &ProgressEventsListener::RelayBegin);
    source->OnProgressComplete().Unsubscribe(this, &ProgressEventsListener::RelayComplete);
    source->OnProgressChange().Unsubscribe(this, &ProgressEventsListener::RelayChange);
    source->OnProgressCancel().Unsubscribe(this, &ProgressEventsListener::RelayCancel);
}

void BaseEventListener::Reflect(engine::Reflector<BaseEventListener>& r) {
    r.Field("_subscribeMethod", &BaseEventListener::_subscribeMethod);
}

void ProgressEventsListener::Reflect(engine::Reflector<ProgressEventsListener>& r) {
    r.Base<BaseEventListener>();
    r.Field("_progressEventsObject", &ProgressEventsListener::_progressEventsObject);
    r.Field("OnProgressBegin", &ProgressEventsListener::OnProgressBegin);
    r.Field("OnProgressChange", &ProgressEventsListener::OnProgressChange);
    r.Field("OnProgressCancel", &ProgressEventsListener::OnProgressCancel);
    r.Field("OnProgressComplete", &ProgressEventsListener::OnProgressComplete);
}

}  // namespace game

namespace engine {

// Null in content clears the reference. Every failing path returns before the final Reset, so v
// then keeps the value it had.
void FieldTraits<Ref<game::IProgressEvents>>::Read(const Json& j, Ref<game::IProgressEvents>& v, LoadContext& ctx) {
    if (j.is_null()) {
        v.Reset();
        return;
    }
    if (!j.is_string()) return ctx.Error("expected reference string, asset path or null");
    const std::string text = j.get<std::string>();
    game::IProgressEvents* source = nullptr;
    // The prefix picks the lookup: "#pad:ProgressTrigger" is resolved as an object,
    // "assets/progress/timer" as an asset.
    if (text.starts_with('#') || text.starts_with("prefabs/")) {
        Object* o = ResolveObjectReference(text, ctx);
        if (!o) return;
        source = ConvertReference<game::IProgressEvents>(o);
        if (!source) return ctx.Error("reference \"" + text + "\" names nothing that implements IProgressEvents");
    } else {
        if (!ctx.assets()) return ctx.Error("assets cannot be referenced here");
        Asset* a = ctx.assets()->ResolveAsset(text, ctx);
        if (!a) return;
        // Asset and IProgressEvents are unrelated types, so only a run-time cast can find the
        // interface; it gives null when the asset's class lacks it.
        source = dynamic_cast<game::IProgressEvents*>(a);
        if (!source) return ctx.Error("asset \"" + text + "\" does not implement IProgressEvents");
    }
    v.Reset(source);
}

void FieldTraits<Ref<game::IProgressEvents>>::Clone(const Ref<game::IProgressEvents>& s, Ref<game::IProgressEvents>& d,
                                                    CloneContext& ctx) {
    game::IProgressEvents* src = s.Get();
    // Remap works on objects, so the interface is converted to its object and the result cast
    // back. An empty reference clones to null.
    d.Reset(src ? dynamic_cast<game::IProgressEvents*>(ctx.Remap(AsObject(src))) : nullptr);
}

}  // namespace engine
