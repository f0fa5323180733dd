#pragma once
// Listeners whose subscription moment is chosen in the editor, and the relay of a progress
// source's four events to editor-bound events.

#include "platform/core/engine.h"
#include "platform/core/event.h"
#include "platform/base/json_fwd.h"
#include "platform/reflect/editor_event.h"
#include "platform/reflect/reflector_fwd.h"

namespace game {

enum class EventSubscribeMethod : int {
    CreateDestroy = 0,      // subscribe on creation, unsubscribe when destroyed
    FirstFrameDestroy = 1,  // subscribe before the first frame, unsubscribe when destroyed
    EnableDisable = 2,      // subscribe when enabled, unsubscribe when disabled
};

// In the two ...Destroy modes a listener hears its source from the subscription moment until it
// is destroyed, whether enabled or not.
class BaseEventListener : public engine::Component {
public:
    EventSubscribeMethod _subscribeMethod = EventSubscribeMethod::EnableDisable;

    virtual void SubscribeToEvents() = 0;
    virtual void UnsubscribeToEvents() = 0;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Reflect(engine::Reflector<BaseEventListener>& r);
};

// A progress source (ProgressTrigger). The events are accessors so that an implementation keeps
// them as plain members.
class IProgressEvents {
public:
    virtual ~IProgressEvents() = default;
    virtual engine::Event<>& OnProgressBegin() = 0;
    virtual engine::Event<>& OnProgressComplete() = 0;
    virtual engine::Event<float>& OnProgressChange() = 0;  // the new progress
    virtual engine::Event<float>& OnProgressCancel() = 0;  // the progress reached
};

}  // namespace game

namespace engine {
// A progress source in content is either a scene component ("#pad:ProgressTrigger", or "#pad"
// for the first implementing component) or a data asset ("assets/progress/timer") whose type
// implements IProgressEvents. Anything else is an error naming the reference.
template <>
struct FieldTraits<Ref<game::IProgressEvents>> {
    static void Read(const Json& j, Ref<game::IProgressEvents>& v, LoadContext& ctx);
    // References into a copied template follow the copy; assets and outside objects stay.
    static void Clone(const Ref<game::IProgressEvents>& s, Ref<game::IProgressEvents>& d, CloneContext& ctx);
};
}  // namespace engine

namespace game {

class ProgressEventsListener : public BaseEventListener {
public:
    // The source: a scene component or a data asset implementing IProgressEvents (assets live
    // for the run, so the handle never reads null for one).
    engine::Ref<IProgressEvents> _progressEventsObject;
    engine::EditorEvent<> OnProgressBegin;
    engine::EditorEvent<float> OnProgressChange;
    engine::EditorEvent<float> OnProgressCancel;
    engine::EditorEvent<> OnProgressComplete;

    // Learns the source before the creation-time subscription can need it.
    void Awake() override;
    void SubscribeToEvents() override;
    void UnsubscribeToEvents() override;

    static void Reflect(engine::Reflector<ProgressEventsListener>& r);

private:
    void RelayBegin() { OnProgressBegin.Invoke(); }
    void RelayComplete() { OnProgressComplete.Invoke(); }
    void RelayChange(float progress) { OnProgressChange.Invoke(progress); }
    void RelayCancel(float progress) { OnProgressCancel.Invoke(progress); }

    // The source as seen on creation; a Ref, so a source destroyed first is simply gone.
    engine::Ref<IProgressEvents> _progressEvents;
};

}  // namespace game
