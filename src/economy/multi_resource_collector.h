#pragma once
// The multi-resource collector: needs several resources at once. While a source is set (the
// player's give point in its zone) it takes units of every missing resource straight out of the
// wallet at timed intervals, as pooled effect objects that jump into it and vanish with a
// "cash_drop" effect. Units count as delivered when they leave the wallet; the delivered
// amounts are saved as one array per collector.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "economy/object_flow.h"
#include "economy/resource.h"
#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/core/type_registry.h"
#include "platform/math/animation_curve.h"
#include "platform/reflect/editor_event.h"
#include "platform/reflect/reflector_fwd.h"
#include "platform/ui/graphic.h"

namespace game {

// A resource whose units leave the wallet as pooled world objects (effects of PlayableId).
class PResourceSO : public Resource {
public:
    std::string PlayableId;

    // Looks only at the amount held, not at PlayableId, so true means there are units to take and
    // says nothing about the effect.
    bool HasObject() const { return Amount() > 0; }
    // Up to maxValue units out of the wallet as one object at `position`; nullptr (and no
    // object taken) when the wallet holds none or maxValue is below 1.
    IPooledValueObject* GetObject(const glm::vec3& position, int maxValue);

    static void Reflect(engine::Reflector<PResourceSO>& r);
};

class MultiResourceCollectorSource : public engine::Component {
public:
    engine::Ref<engine::Transform> _givePoint;
    glm::vec3 GetPosition() const;

    static void Reflect(engine::Reflector<MultiResourceCollectorSource>& r);
};

class MultiResourceCollector : public engine::Component {
public:
    struct ResourceToAmountMapping {
        PResourceSO* Resource = nullptr;
        int Amount = 0;
        float CollectInterval = 0.5f;
        float CollectDelay = 1.0f;
        static void Reflect(engine::Reflector<ResourceToAmountMapping>& r);
    };
    struct ResourceCollectorSaveData {
        std::vector<int> CollectedAmounts;
        static void Reflect(engine::Reflector<ResourceCollectorSaveData>& r);
    };

    std::string _saveSystemId;
    std::vector<engine::Ref<engine::Transform>> _receivePoints;
    float _resourceDropjumpPower = 2.0f;
    float _resourceDropDuration = 0.5f;
    std::vector<ResourceToAmountMapping> _resourceData;
    ResourceCollectorSaveData _saveData;
    // The default is a straight line from 1 at time 0 to 10 at time 5, so time 2.5 reads 5.5. A
    // whole number of units taken from it therefore needs rounding.
    engine::AnimationCurve _desiredAmountBySecondsCurve = engine::AnimationCurve::Linear(0.0f, 1.0f, 5.0f, 10.0f);
    bool _disableOnComplete = true;
    float _disableDelay = 0.0f;
    engine::EditorEvent<> OnCollectBegin;
    engine::EditorEvent<> OnCollectEnd;
    engine::EditorEvent<> OnCollectComplete;
    engine::EditorEvent<> OnCollectProgress;

    std::vector<int> RequiredValues() const;
    std::vector<PResourceSO*> Resources() const;
    const std::vector<int>& CollectedValues() const { return _saveData.CollectedAmounts; }
    int ResourcesCount() const { return static_cast<int>(_resourceData.size()); }
    // The resource asked for at `index`; nullptr when out of range or unset.
    PResourceSO* ResourceAt(int index) const {
        return index >= 0 && index < ResourcesCount() ? _resourceData[static_cast<std::size_t>(index)].Resource : nullptr;
    }
    bool IsCollecting() const { return static_cast<bool>(_resourceSource); }
    MultiResourceCollectorSource* ResourceSource() const { return _resourceSource.Get(); }
    void SetResourceSource(MultiResourceCollectorSource* source);

    bool IsAllCollected() const;
    // Tests for zero or less, so an excess also counts as done. With 10 desired, 7 collected
    // leaves 3 and gives false; 10 leaves 0 and 12 leaves -2, and both give true.
    bool IsIndexCollected(int index) const { return GetIndexRemainingAmount(index) <= 0; }
    // Not clamped: it goes negative when more was collected than is now desired, for example after
    // a requirement is lowered beneath a saved amount.
    int GetIndexRemainingAmount(int index) const { return GetIndexDesiredAmount(index) - GetIndexCollectedAmount(index); }
    int GetIndexDesiredAmount(int index) const;
    int GetIndexCollectedAmount(int index) const;
    int GetDesiredValueByTime() const;
    float CollectingTimer() const { return _collectingTimer; }

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    virtual void Load();
    virtual void HandleCollectCompleted();
    virtual void Save();
    virtual void UpdateTimers();
    virtual void Collect();
    virtual bool CollectAtIndex(int index);
    virtual engine::Transform* GetReceiveTransform();
    // Takes a reference, so the pointer from PResourceSO::GetObject has to be checked for nullptr
    // before it is passed here.
    virtual void AnimateReceivedObject(IPooledValueObject& resourceObject);
    virtual void ResetTimers();
    virtual bool IsDelayOver(int index) const;
    virtual void DeactivateSelf(float delay);
    void ResetCollector();

    static void Reflect(engine::Reflector<MultiResourceCollector>& r);

private:
    engine::Routine DeactivateAfter(float delay);

    // Delay and interval are configured per resource, so their running times are kept per index
    // too, and one resource can still be waiting while another is already being taken.
    std::vector<float> _collectDelayTimer;
    std::vector<float> _collectIntervalTimer;
    std::vector<int> _starterAmounts;
    float _collectingTimer = 0.0f;
    // The single record of whether collecting is under way; IsCollecting and ResourceSource both
    // read it. It is a handle and does not own the source.
    engine::Ref<MultiResourceCollectorSource> _resourceSource;
    bool _subscribedUpload = false;
    bool _completionListening = false;
};

// These stay in the namespace of the save type so that unqualified calls find them through their
// argument; moved elsewhere, that lookup would fail.
void to_json(engine::Json& j, const MultiResourceCollector::ResourceCollectorSaveData& d);
void from_json(const engine::Json& j, MultiResourceCollector::ResourceCollectorSaveData& d);

// One line of the collector's display: the resource's icon and what is still missing.
class MultiResourceCollectorSingleResourceUI : public engine::Component {
public:
    // Both members carry the names of their types, so inside this class the types must be written
    // with engine:: in front.
    engine::Ref<engine::Image> Image;
    engine::Ref<engine::Text> Text;

    static void Reflect(engine::Reflector<MultiResourceCollectorSingleResourceUI>& r);
};

class MultiResourceCollectorUI : public engine::Component {
public:
    engine::Ref<engine::Transform> _resourceDisplayParent;
    engine::Ref<MultiResourceCollectorSingleResourceUI> _singleResourceUiTemplate;
    float _resourceUiOffset = 0.5f;

    void Start() override;
    void Refresh();

    static void Reflect(engine::Reflector<MultiResourceCollectorUI>& r);

private:
    // Neither this handle nor _resourceUis is reflected, so both start empty and are filled at run
    // time rather than in the editor.
    engine::Ref<MultiResourceCollector> _collector;
    std::vector<engine::Ref<MultiResourceCollectorSingleResourceUI>> _resourceUis;
};

// Shows a scene object once it has been unlocked (an editor-bound Unlock) and remembers that.
class MultiCollectorUnlockSaver : public engine::Component {
public:
    std::string _unlockId;
    std::vector<engine::Ref<engine::GameObject>> _objectsToActivate;
    std::vector<engine::Ref<engine::GameObject>> _objectsToDeactivate;
    bool _unlockedByDefault = false;

    void Awake() override;
    void Unlock();
    bool IsUnlocked() const { return _isUnlocked; }

    static void Reflect(engine::Reflector<MultiCollectorUnlockSaver>& r);

private:
    void ApplyUnlocked();
    // Starts false whatever _unlockedByDefault says, so IsUnlocked reports false if asked before
    // Awake or Unlock has run. It is not among the reflected fields.
    bool _isUnlocked = false;
};

void RegisterMultiResourceCollectorTypes(engine::TypeRegistry& registry);

}  // namespace game
