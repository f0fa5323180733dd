#pragma once
// Valued collectors: delivery spots that need a fixed amount of one resource. While sources
// (the player's wallet, as pieces) are in the zone, each frame every source whose timer ran out
// gives one piece worth what the curve wants for that source's collecting time, never more than
// what is still missing counting pieces in flight. A piece's value is pending while it flies and
// credited when it lands; the credit is clamped to the need, and reaching it completes the
// collector once.
//
// ResourceCollectorUI is the sign (remaining amount and "_Fill" bar); ResourceCollectorSaveHandler
// keeps the delivered amount and whether completion was announced.

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "economy/animated_pooled_object.h"
#include "economy/object_flow.h"
#include "foundation/value_reference.h"
#include "persistence/scene_objects_data_loader.h"
#include "platform/core/engine.h"
#include "platform/core/type_registry.h"
#include "platform/math/animation_curve.h"
#include "platform/reflect/reflector_fwd.h"
#include "platform/render/mesh_renderer.h"
#include "platform/tween/tween_handle.h"
#include "platform/ui/graphic.h"

namespace game {

class IValueCollector {
public:
    virtual ~IValueCollector() = default;

    engine::Event<> OnCollectStarted;
    engine::Event<> OnCollectEnded;
    engine::Event<int> OnValueReceived;
    engine::Event<int> OnCollectAmountChanged;
    engine::Event<> OnCollectCompleted;

    virtual void Initialize(int value, bool hasInvokedCollectCompletedEvent) = 0;
    virtual int RemainingValue() const = 0;
    virtual int PendingValue() const = 0;
    virtual int NeededValue() const = 0;
    virtual int CurrentValue() const = 0;
    virtual int RemainingValueIncludingPending() const = 0;
    virtual int CurrentValueIncludingPending() const = 0;
    virtual bool IsCollectedIncludingPending() const = 0;
    virtual bool IsCollected() const = 0;
};

template <class TPooledObject>
class ValuedPooledObjectCollector : public AnimatedPooledObjectAbsorber<TPooledObject>, public IValueCollector {
    using Absorber = AnimatedPooledObjectAbsorber<TPooledObject>;

public:
    using Source = IValuedObjectSource<TPooledObject>;

    struct CollectData {
        float RemainingTime = 0.0f;
        float TotalTime = 0.0f;
    };

    float _collectIntervalPerSource = 0.1f;
    float _collectDelayPerSource = 1.0f;
    IntReference _neededValue;
    engine::AnimationCurve _desiredValueByTime = engine::AnimationCurve::Linear(0.0f, 10.0f, 5.0f, 200.0f);
    bool _collectIfDesiredValueNotAvailable = true;

    // ---- values
    int NeededValue() const override { return _neededValue.Value(); }
    int CurrentValue() const override { return _currentValue; }
    int PendingValue() const override { return _pendingValue; }
    int RemainingValue() const override { return NeededValue() - CurrentValue(); }
    int CurrentValueIncludingPending() const override { return CurrentValue() + PendingValue(); }
    int RemainingValueIncludingPending() const override { return NeededValue() - CurrentValueIncludingPending(); }
    bool IsCollected() const override { return CurrentValue() >= NeededValue(); }
    bool IsCollectedIncludingPending() const override { return CurrentValueIncludingPending() >= NeededValue(); }

    // Credits up to the need: an arrival past it changes nothing once the need is met.
    virtual void SetCurrentValue(int v) {
        const int needed = NeededValue();
        if (v == _currentValue || _currentValue >= needed) return;
        const int old = _currentValue;
        _currentValue = v >= needed ? needed : v;
        OnCollectAmountChanged.Raise(v);
        OnValueReceived.Raise(_currentValue - old);
        if (_currentValue == needed) OnCollectCompleted.Raise();
    }

    // ---- sources
    virtual void BeginCollecting(Source* source) {
        if (!source || IsCollectedIncludingPending() || Find(source) >= 0) return;
        _remainingCollectTimes.emplace_back(engine::Ref<Source>(source),
                                            CollectData{_collectIntervalPerSource + _collectDelayPerSource, 0.0f});
        if (_remainingCollectTimes.size() == 1) OnCollectStarted.Raise();
    }
    virtual void EndCollecting(Source* source) {
        const int i = Find(source);
        if (i < 0) return;
        _remainingCollectTimes.erase(_remainingCollectTimes.begin() + i);
        if (_remainingCollectTimes.empty()) ClearSourcesAndEndCollecting();
    }
    virtual void ClearSourcesAndEndCollecting() {
        _remainingCollectTimes.clear();
        OnCollectEnded.Raise();
    }
    int SourceCount() const { return static_cast<int>(_remainingCollectTimes.size()); }
    const CollectData* FindCollectData(const Source* source) const {
        const int i = Find(source);
        return i < 0 ? nullptr : &_remainingCollectTimes[static_cast<std::size_t>(i)].second;
    }

    // ---- crediting
    virtual void HandleReceiveBegin(TPooledObject* newObject) {
        if (newObject) _pendingValue += newObject->Value();
    }
    virtual void HandleReceiveComplete(TPooledObject* newObject) {
        if (!newObject) return;
        _pendingValue -= newObject->Value();
        SetCurrentValue(CurrentValue() + newObject->Value());
    }

    // Sets the value without change events; a completed collector whose completion was never
    // announced announces it now.
    void Initialize(int value, bool hasInvokedCollectCompletedEvent) override {
        _currentValue = value;
        if (IsCollected() && !hasInvokedCollectCompletedEvent) OnCollectCompleted.Raise();
    }

    void Awake() override {
        Absorber::Awake();
        this->OnObjectReceiveBegin.Subscribe(this, &ValuedPooledObjectCollector::HandleReceiveBegin);
        this->OnObjectReceiveComplete.Subscribe(this, &ValuedPooledObjectCollector::HandleReceiveComplete);
        OnCollectCompleted.Subscribe(this, &ValuedPooledObjectCollector::ClearSourcesAndEndCollecting);
    }

    // At most one piece per source per frame, over a snapshot of the sources in arrival order;
    // once the need is covered (pending included) the remaining timers stand still.
    void Update() override {
        if (_remainingCollectTimes.empty()) return;
        const float dt = engine::Time::deltaTime();
        _snapshot.clear();
        for (const auto& entry : _remainingCollectTimes) _snapshot.push_back(entry.first);
        for (const engine::Ref<Source>& ref : _snapshot) {
            if (IsCollectedIncludingPending()) return;
            Source* source = ref.Get();
            int i = Find(source);
            if (!source || i < 0) continue;
            CollectData data = _remainingCollectTimes[static_cast<std::size_t>(i)].second;
            data.RemainingTime -= dt;
            if (data.RemainingTime <= 0.0f) {
                const int desired = static_cast<int>(std::nearbyint(_desiredValueByTime.Evaluate(data.TotalTime)));
                const int remaining = RemainingValueIncludingPending();
                const int take = desired < remaining ? desired : remaining;
                const bool available = _collectIfDesiredValueNotAvailable ? source->HasObject() : source->HasObject(take);
                if (available) {
                    this->ReceiveObject(source->GetObject(take));
                    data.RemainingTime = _collectIntervalPerSource;
                    data.TotalTime += _collectIntervalPerSource;
                } else {
                    data.RemainingTime = 0.0f;
                }
                // The receive may have changed the sources (a completion clears them).
                i = Find(source);
                if (i < 0) continue;
            }
            _remainingCollectTimes[static_cast<std::size_t>(i)].second = data;
        }
    }

    static void Reflect(engine::Reflector<ValuedPooledObjectCollector>& r) {
        r.template Base<AnimatedPooledObjectAbsorber<TPooledObject>>();
        r.Field("_collectIntervalPerSource", &ValuedPooledObjectCollector::_collectIntervalPerSource);
        r.Field("_collectDelayPerSource", &ValuedPooledObjectCollector::_collectDelayPerSource);
        r.Field("_neededValue", &ValuedPooledObjectCollector::_neededValue);
        r.Field("_desiredValueByTime", &ValuedPooledObjectCollector::_desiredValueByTime);
        r.Field("_collectIfDesiredValueNotAvailable", &ValuedPooledObjectCollector::_collectIfDesiredValueNotAvailable);
    }

protected:
    int Find(const Source* source) const {
        if (!source) return -1;
        for (std::size_t i = 0; i < _remainingCollectTimes.size(); ++i)
            if (_remainingCollectTimes[i].first.RawUnchecked() == source) return static_cast<int>(i);
        return -1;
    }

    int _currentValue = 0;
    int _pendingValue = 0;
    // Sources in arrival order; a handful at most, so a linear search beats a map.
    std::vector<std::pair<engine::Ref<Source>, CollectData>> _remainingCollectTimes;
    std::vector<engine::Ref<Source>> _snapshot;  // reused each frame
};

// The sign next to a collector: the remaining amount and the "_Fill" bar; it grows while the
// player delivers and vanishes on completion.
class ResourceCollectorUI : public engine::Component {
public:
    engine::Ref<engine::MeshRenderer> _fillRenderer;
    engine::Ref<engine::Text> _remainingAmountText;
    engine::Ref<engine::Transform> _collectingScaledObject;
    float _fillDuration = 0.0f;
    float _scale = 1.1f;
    float _scaleUpDuration = 0.5f;
    engine::Ease _scaleUpTime = engine::Ease::Linear;
    float _scaleDownDuration = 0.5f;
    engine::Ease _scaleDownEase = engine::Ease::Linear;
    float _disappearDuration = 0.5f;
    engine::Ease _disappearEase = engine::Ease::Linear;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void UpdateText();
    void UpdateFill(bool animate);
    // The text that shows the amount still asked for.
    engine::Text* RemainingAmountText() const { return _remainingAmountText.Get(); }

    static void Reflect(engine::Reflector<ResourceCollectorUI>& r);

private:
    void HandleAmountChanged(int);
    void HandleCollectStarted();
    void HandleCollectEnded();
    void HandleCollectCompleted();
    void ScaleTo(float scale, float duration, engine::Ease ease);

    engine::Ref<IValueCollector> _collector;
    int _materialFillPropertyHash = 0;
    bool _subscribed = false;
    engine::tween::TweenHandle _fillTween;
};

// Saves what a collector has received (pieces in flight count: they have left the wallet) and
// whether completion was announced; restores it at load order 1.
class ResourceCollectorSaveHandler : public engine::Component, public ILoadable {
public:
    struct ResourceCollectData {
        int collectedAmount = 0;
        bool collectEventInvoked = false;
    };

    std::string _databaseKey;

    IValueCollector* Collector();
    int LoadOrder() const override { return 1; }
    void Load() override;
    void Start() override;
    void OnDestroy() override;
    void UploadData();
    void SaveEventInvoked();

    const ResourceCollectData& Data() const { return _collectData; }

    static void Reflect(engine::Reflector<ResourceCollectorSaveHandler>& r);

private:
    engine::Ref<IValueCollector> _collector;
    ResourceCollectData _collectData;
    bool _subscribedUpload = false;
    bool _subscribedCollector = false;
};

void to_json(engine::Json& j, const ResourceCollectorSaveHandler::ResourceCollectData& d);
void from_json(const engine::Json& j, ResourceCollectorSaveHandler::ResourceCollectData& d);

}  // namespace game
