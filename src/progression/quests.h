#pragma once
// The quest kinds and the claim reward.
//
//   Quest_CollectOrConsumeResource  units of one resource gained (or spent) since the quest began
//   Quest_TypeCollectListener       changes of one resource's amount, whatever their direction
//   QuestClickButton                presses of a key (a test quest)
//   Quest_BuyStatUpgrade            stat upgrades bought (of one upgrade group, or of any)
//   Quest_UnlockObject              an unlock id becoming unlocked (not saved: the registry is)
//   Quest_ReachStatValue            a stat reaching a value (not saved: the stat is), e.g. the
//                                   environment level that opens the next area
//
// Resource quests measure from the amount at the moment they begin, so what changed while the
// game was closed does not count.

#include <cstdint>
#include <string>

#include "economy/resource.h"
#include "foundation/stat_asset.h"
#include "platform/core/event.h"
#include "platform/input/key_code.h"
#include "platform/reflect/reflector_fwd.h"
#include "progression/quest_base.h"

namespace game {

class Quest_CollectOrConsumeResource : public SavedCounterQuestBase {
public:
    enum class ResourceQuestType : std::int32_t { Collect = 0, Consume = 1 };

    Resource* _resource = nullptr;
    ResourceQuestType _questType = ResourceQuestType::Collect;

    void Activate() override;
    void Deactivate() override;

    static void Reflect(engine::Reflector<Quest_CollectOrConsumeResource>& r);

protected:
    void Complete() override;
    void HandleAmountChanged(int amount);

private:
    int _oldResourceValue = 0;
    engine::Connection _subscription;
};

class Quest_TypeCollectListener : public SavedCounterQuestBase {
public:
    Resource* _resource = nullptr;

    void Activate() override;
    void Deactivate() override;

    static void Reflect(engine::Reflector<Quest_TypeCollectListener>& r);

protected:
    void Complete() override;

private:
    engine::Connection _subscription;
};

class QuestClickButton : public SavedCounterQuestBase {
public:
    engine::KeyCode keyCode = engine::KeyCode::None;

    void Tick() override;

    static void Reflect(engine::Reflector<QuestClickButton>& r);
};

// Counts purchases announced on StatUpgradeEventsChannel: a step bought in the upgrade menu.
// With _upgradeGroupId empty every group counts.
class Quest_BuyStatUpgrade : public SavedCounterQuestBase {
public:
    std::string _upgradeGroupId;

    void Activate() override;
    void Deactivate() override;

    static void Reflect(engine::Reflector<Quest_BuyStatUpgrade>& r);

protected:
    void Complete() override;

private:
    engine::Connection _subscription;
};

class Quest_UnlockObject : public QuestBase {
public:
    std::string _unlockableId;
    std::string _progressStringBuilt = "1/1";
    std::string _progressStringNotBuilt = "0/1";

    void Activate() override;
    void Deactivate() override;
    // The registry's answer (false when there is no registry).
    bool IsCompleted() const override;
    float GetProgress() const override { return IsCompleted() ? 1.0f : 0.0f; }
    std::string GetProgressString() const override {
        return IsCompleted() ? _progressStringBuilt : _progressStringNotBuilt;
    }

    static void Reflect(engine::Reflector<Quest_UnlockObject>& r);

protected:
    void Complete() override;
    void HandleObjectUnlocked();

private:
    engine::Connection _subscription;
    // The registry the subscription was made on (it may go before the quest does).
    engine::Ref<engine::Object> _subscribedManager;
};

// Done once _stat holds _targetValue or more, however it got there: a stat already reached when
// the quest begins (bought before, or restored) makes the quest complete at once.
class Quest_ReachStatValue : public QuestBase {
public:
    FloatStatAsset* _stat = nullptr;
    float _targetValue = 1.0f;
    std::string _progressStringReached = "1/1";
    std::string _progressStringNotReached = "0/1";

    void Activate() override;
    void Deactivate() override;
    bool IsCompleted() const override { return _stat && _stat->Value() >= _targetValue; }
    float GetProgress() const override { return IsCompleted() ? 1.0f : 0.0f; }
    std::string GetProgressString() const override {
        return IsCompleted() ? _progressStringReached : _progressStringNotReached;
    }

    static void Reflect(engine::Reflector<Quest_ReachStatValue>& r);

protected:
    void Complete() override;

private:
    engine::Connection _subscription;
};

// Adds _amount of _resource when the quest is claimed.
class QuestClaimResourceHandler : public IQuestClaimHandler {
public:
    Resource* _resource = nullptr;
    int _amount = 0;

    // The amount saturates at the int range rather than wrapping.
    void Claim() override;

    static void Reflect(engine::Reflector<QuestClaimResourceHandler>& r);
};

}  // namespace game
