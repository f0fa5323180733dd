#pragma once
// The game's resource collectors: a valued collector (economy) fed by a trigger zone. A scene
// object entering the zone with a source of the collector's piece type starts delivering; its
// leaving stops it. Completion invokes the editor-bound CollectCompleteEvent and, by default,
// switches the collector off; a collector restored as complete with the announcement already
// made invokes LoadedCollectedEvent instead.

#include "economy/money.h"
#include "economy/resource_object.h"
#include "economy/valued_collector.h"
#include "foundation/resource_kinds.h"
#include "platform/core/game_object.h"
#include "platform/reflect/editor_event.h"
#include "platform/reflect/reflector_fwd.h"
#include "triggers/simple_trigger.h"

namespace game {

template <class TPooledObject>
class ResourceCollectorBase : public ValuedPooledObjectCollector<TPooledObject> {
    using Base = ValuedPooledObjectCollector<TPooledObject>;

public:
    Resource* _resource = nullptr;  // data only
    engine::Ref<SimpleTrigger> _trigger;
    bool _deactivateSelfIfCollected = true;
    engine::EditorEvent<> CollectCompleteEvent;
    engine::EditorEvent<> LoadedCollectedEvent;

    void OnEnable() override {
        if (SimpleTrigger* t = _trigger.Get()) {
            t->OnEnter.Subscribe(this, &ResourceCollectorBase::HandleEnter);
            t->OnExit.Subscribe(this, &ResourceCollectorBase::HandleExit);
        }
    }
    void OnDisable() override {
        if (SimpleTrigger* t = _trigger.Get()) {
            t->OnEnter.Unsubscribe(this, &ResourceCollectorBase::HandleEnter);
            t->OnExit.Unsubscribe(this, &ResourceCollectorBase::HandleExit);
        }
    }

    virtual void Initialize() {
        if (_initialized) return;
        _initialized = true;
        this->OnCollectCompleted.Subscribe(this, &ResourceCollectorBase::HandleCollectComplete);
    }
    void Initialize(int value, bool hasInvokedCollectCompletedEvent) override {
        Initialize();
        Base::Initialize(value, hasInvokedCollectCompletedEvent);
        if (this->IsCollected() && hasInvokedCollectCompletedEvent) {
            LoadedCollectedEvent.Invoke();
            if (_deactivateSelfIfCollected) this->gameObject().SetActive(false);
        }
    }

    // The wallet whose pieces it takes.
    Resource* CollectedResource() const { return _resource; }

    virtual void HandleCollectComplete() {
        CollectCompleteEvent.Invoke();
        if (_deactivateSelfIfCollected) this->gameObject().SetActive(false);
    }

    void Awake() override {
        Base::Awake();
        // Without a saved record nobody calls Initialize; completion must still switch it off.
        Initialize();
    }

    static void Reflect(engine::Reflector<ResourceCollectorBase>& r) {
        r.template Base<ValuedPooledObjectCollector<TPooledObject>>();
        r.Field("_resource", &ResourceCollectorBase::_resource);
        r.Field("_trigger", &ResourceCollectorBase::_trigger);
        r.Field("_deactivateSelfIfCollected", &ResourceCollectorBase::_deactivateSelfIfCollected);
        r.Field("CollectCompleteEvent", &ResourceCollectorBase::CollectCompleteEvent);
        r.Field("LoadedCollectedEvent", &ResourceCollectorBase::LoadedCollectedEvent);
    }

private:
    using Source = IValuedObjectSource<TPooledObject>;
    void HandleEnter(engine::GameObject* entered) {
        if (!entered) return;
        if (Source* s = entered->GetComponent<Source>()) this->BeginCollecting(s);
    }
    void HandleExit(engine::GameObject* left) {
        if (!left) return;
        if (Source* s = left->GetComponent<Source>()) this->EndCollecting(s);
    }

    bool _initialized = false;
};

// The delivery pad of every resource kind (WoodCollector, IronCollector, ...), and money's.
#define GAME_DEFINE_COLLECTOR(Kind, Piece)                                \
    class Kind##Collector final : public ResourceCollectorBase<Piece> {   \
    public:                                                               \
        static void Reflect(engine::Reflector<Kind##Collector>& r);       \
    };
GAME_RESOURCE_KINDS(GAME_DEFINE_COLLECTOR)
#undef GAME_DEFINE_COLLECTOR

class MoneyCollector final : public ResourceCollectorBase<MoneyObject> {
public:
    static void Reflect(engine::Reflector<MoneyCollector>& r);
};

}  // namespace game

namespace game {
// The generic bases by their generic names, then the six concrete collectors.
void RegisterResourceCollectorTypes(engine::TypeRegistry& registry);
}  // namespace game
