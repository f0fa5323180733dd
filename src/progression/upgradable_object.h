#pragma once
// Staged world objects. Each stage has a collector (or none) and the objects shown while it is
// the current stage; completing the current stage's collector moves to the next stage, and the
// stage index is saved under _upgradableId as a plain integer.
//
// The activation pass shows exactly the current stage: its collector is shown and followed, every
// other stage's collector hidden and no longer followed. When the current stage's collector is
// already complete (at load, or a stage completed in advance) the pass upgrades at once; the
// nested upgrade does not run a pass inside the pass but asks for it again, and the pass starts
// over from the first stage, so the layout always ends with only the new stage shown and its
// collector followed once. Upgraded is raised once per step, after the layout is settled.
//
// A last stage without a collector stays current for good; an index past the last stage shows
// no stage. A stored index below 0 is read as 0.

#include <string>
#include <vector>

#include "economy/valued_collector.h"
#include "foundation/orvik_logger.h"
#include "persistence/save_manager.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/game_object.h"
#include "platform/reflect/reflector_fwd.h"

namespace game {

struct UpgradableObjectIndexData {
    engine::Ref<engine::GameObject> CollectorObject;
    std::vector<engine::Ref<engine::GameObject>> ObjectsToActivate;

    static void Reflect(engine::Reflector<UpgradableObjectIndexData>& r);
};

template <class TUpgradeData>
class UpgradableObject : public engine::Component {
public:
    std::string _upgradableId;
    std::vector<TUpgradeData> _upgrades;

    engine::Event<> Upgraded;

    int CurrentUpgradeIndex() const { return _currentUpgradeIndex; }

    void Start() override {
        int saved = 0;
        if (SaveManager::TryDownload(_upgradableId, saved)) {
            if (saved < 0) OrvikLogger::Warning("Upgradable object [", _upgradableId, "] had stage [", saved, "]; using 0");
            _currentUpgradeIndex = saved < 0 ? 0 : saved;
        }
        ActivationPass();
    }

    void OnDestroy() override {
        for (TUpgradeData& stage : _upgrades) Unfollow(stage);
    }

    virtual void Upgrade() {
        _currentUpgradeIndex += 1;
        SaveManager::Upload(_upgradableId, _currentUpgradeIndex);
        ++_pendingUpgradedEvents;
        ActivationPass();
    }

    static void Reflect(engine::Reflector<UpgradableObject>& r) {
        r.Field("_upgradableId", &UpgradableObject::_upgradableId);
        r.Field("_upgrades", &UpgradableObject::_upgrades);
        r.Method("Upgrade", &UpgradableObject::Upgrade);
    }

protected:
    virtual void HandleUpgradeIndex(TUpgradeData& stage, bool isCurrentUpgrade) {
        engine::GameObject* collectorObject = stage.CollectorObject.Get();
        if (IValueCollector* collector = collectorObject ? collectorObject->GetComponent<IValueCollector>() : nullptr) {
            Unfollow(stage);
            if (isCurrentUpgrade) {
                if (collector->IsCollected()) {
                    Upgrade();
                    return;  // the pass starts over for the new stage
                }
                collector->OnCollectCompleted.Subscribe(this, &UpgradableObject::Upgrade);
            }
            collectorObject->SetActive(isCurrentUpgrade);
        } else if (collectorObject) {
            collectorObject->SetActive(isCurrentUpgrade);
        }
        for (const auto& ref : stage.ObjectsToActivate)
            if (engine::GameObject* go = ref.Get()) go->SetActive(isCurrentUpgrade);
    }

private:
    void Unfollow(TUpgradeData& stage) {
        engine::GameObject* go = stage.CollectorObject.Get();
        if (IValueCollector* c = go ? go->GetComponent<IValueCollector>() : nullptr)
            c->OnCollectCompleted.Unsubscribe(this, &UpgradableObject::Upgrade);
    }

    void ActivationPass() {
        if (_inPass) {
            _passAgain = true;
            return;
        }
        _inPass = true;
        do {
            _passAgain = false;
            for (std::size_t i = 0; i < _upgrades.size() && !_passAgain; ++i)
                HandleUpgradeIndex(_upgrades[i], static_cast<int>(i) == _currentUpgradeIndex);
        } while (_passAgain);
        _inPass = false;
        while (_pendingUpgradedEvents > 0) {
            --_pendingUpgradedEvents;
            Upgraded.Raise();
        }
    }

    int _currentUpgradeIndex = 0;
    bool _inPass = false;
    bool _passAgain = false;
    int _pendingUpgradedEvents = 0;
};

class BasicUpgradableObject final : public UpgradableObject<UpgradableObjectIndexData> {
public:
    static void Reflect(engine::Reflector<BasicUpgradableObject>& r);
};

// Shows or hides a pointer (for example over the upgrade button) on request.
class StatUpgradePointer : public engine::Component {
public:
    engine::Ref<engine::GameObject> _pointer;

    engine::GameObject* Pointer() const { return _pointer.Get(); }

    void PointToUpgrade(bool point) {
        if (engine::GameObject* p = _pointer.Get()) p->SetActive(point);
    }

    static void Reflect(engine::Reflector<StatUpgradePointer>& r);
};

}  // namespace game
