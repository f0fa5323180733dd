/*
 * Supplies the concrete quests, each turning one outside signal into progress, and the reward that
 * pays a resource. Counter quests add to a saved count; the unlock and stat quests store nothing
 * and ask the registry or the stat whether they are done. Activate runs the base version first and
 * then subscribes, except for key presses, which are polled in Tick. Complete and Deactivate drop
 * the subscription, and a claim deactivates again for quests that were restored complete and so
 * never passed through Complete.
 */
#include "progression/quests.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "foundation/orvik_logger.h"
#include "platform/input/input.h"
#include "platform/reflect/reflector.h"
#include "progression/stat_upgrade_events_channel.h"
#include "progression/unlockable_manager.h"

namespace game {

// ---- collect or consume

void Quest_CollectOrConsumeResource::Activate() {
    SavedCounterQuestBase::Activate();
    if (!_resource) {
        ORVIK_ERROR("Quest [", _questId, "] has no [_resource]: it cannot progress");
        return;
    }
    // A repeated activation keeps the existing subscription and its baseline, so no change is
    // counted twice.
    if (_subscription) return;
    // The baseline is what the player holds now, taken after the OnActivated handlers have run, so
    // neither earlier holdings nor a gift from those handlers counts as progress.
    _oldResourceValue = _resource->Amount();
    _subscription = SubscribeBound(_resource->AmountChanged, [this](int amount) { HandleAmountChanged(amount); });
}

void Quest_CollectOrConsumeResource::HandleAmountChanged(int amount) {
    // Widened first, since the difference of two ints may not fit in an int.
    const std::int64_t change = static_cast<std::int64_t>(amount) - _oldResourceValue;
    // Moved before counting, so a listener that changes the resource again is measured from the
    // new amount. It also moves for changes that do not count: when collecting, 50 to 80 adds 30,
    // 80 to 60 adds nothing, and 60 to 80 adds 20.
    _oldResourceValue = amount;
    if (_questType == ResourceQuestType::Collect && change > 0) AddToCount(change);
    if (_questType == ResourceQuestType::Consume && change < 0) AddToCount(-change);
}

void Quest_CollectOrConsumeResource::Complete() {
    // OnCompleted handlers run while the subscription is still live. Changes they make can push
    // the count past the target but cannot complete the quest twice, since SetCount acts only on
    // the crossing.
    SavedCounterQuestBase::Complete();
    Deactivate();
}

void Quest_CollectOrConsumeResource::Deactivate() {
    if (_resource && _subscription) _resource->AmountChanged.Unsubscribe(_subscription);
    // An emptied connection makes a second call harmless and lets a later Activate subscribe
    // again.
    _subscription = {};
}

// ---- every change counts one

void Quest_TypeCollectListener::Activate() {
    SavedCounterQuestBase::Activate();
    if (!_resource) {
        ORVIK_ERROR("Quest [", _questId, "] has no [_resource]: it cannot progress");
        return;
    }
    if (_subscription) return;
    // The size and direction of the change are ignored: a gain of 50 followed by a loss of 3
    // counts 2.
    _subscription = SubscribeBound(_resource->AmountChanged, [this](int) { AddToCount(1); });
}

void Quest_TypeCollectListener::Complete() {
    SavedCounterQuestBase::Complete();
    Deactivate();
}

void Quest_TypeCollectListener::Deactivate() {
    if (_resource && _subscription) _resource->AmountChanged.Unsubscribe(_subscription);
    _subscription = {};
}

// ---- key presses

void QuestClickButton::Tick() {
    // The system keeps ticking a completed quest until it is claimed, so the test stops further
    // presses from raising progress.
    if (!IsCompleted() && engine::Input::GetKeyDown(keyCode)) AddToCount(1);
}

// ---- upgrades bought

void Quest_BuyStatUpgrade::Activate() {
    SavedCounterQuestBase::Activate();
    if (_subscription) return;
    _subscription = SubscribeBound(StatUpgradeEventsChannel::UpgradeEvent(),
                                   [this](const std::string& group, const std::string&, int) {
                                       // An empty group id accepts upgrades of every group. The
                                       // completion test matters for a quest restored complete,
                                       // which still subscribes in Activate. Each event counts
                                       // one, whatever its number argument says.
                                       if (!IsCompleted() && (_upgradeGroupId.empty() || group == _upgradeGroupId))
                                           AddToCount(1);
                                   });
}

void Quest_BuyStatUpgrade::Complete() {
    SavedCounterQuestBase::Complete();
    Deactivate();
}

void Quest_BuyStatUpgrade::Deactivate() {
    if (_subscription) StatUpgradeEventsChannel::UpgradeEvent().Unsubscribe(_subscription);
    _subscription = {};
}

// ---- unlock

void Quest_UnlockObject::Activate() {
    QuestBase::Activate();
    UnlockableManager* manager = UnlockableManager::Instance();
    if (!manager) {
        ORVIK_ERROR("Quest [", _questId, "] waits for [", _unlockableId, "] but there is no unlock registry");
        return;
    }
    // A connection belongs to the registry that issued it, so it is kept only while that registry
    // is still the current one; after a replacement the quest subscribes to the new one.
    if (_subscription && _subscribedManager.Get() == manager) return;
    _subscribedManager.Reset(manager);
    // With no owner set, the registry stands in as the lifetime the subscription is bound to.
    if (const engine::Object* owner = Owner())
        _subscription = manager->SubscribeToUnlockEvent(_unlockableId, owner, [this] { HandleObjectUnlocked(); });
    else
        _subscription = manager->SubscribeToUnlockEvent(_unlockableId, manager, [this] { HandleObjectUnlocked(); });
}

void Quest_UnlockObject::HandleObjectUnlocked() { Complete(); }

void Quest_UnlockObject::Complete() {
    QuestBase::Complete();
    Deactivate();
}

void Quest_UnlockObject::Deactivate() {
    // The registry may have gone first (its live objects, and the subscription, went with it).
    if (auto* manager = dynamic_cast<UnlockableManager*>(_subscribedManager.Get()); manager && _subscription)
        manager->UnsubscribeToUnlockEvent(_unlockableId, _subscription);
    // Both are forgotten together, so the next Activate subscribes afresh even to the same
    // registry.
    _subscription = {};
    _subscribedManager.Reset();
}

// Asked of the registry each time, so nothing needs saving. Without a registry the quest counts as
// not completed.
bool Quest_UnlockObject::IsCompleted() const {
    const UnlockableManager* manager = UnlockableManager::Instance();
    return manager && manager->IsObjectUnlocked(_unlockableId);
}

// ---- stat value

void Quest_ReachStatValue::Activate() {
    QuestBase::Activate();
    if (!_stat) {
        ORVIK_ERROR("Quest [", _questId, "] has no [_stat] to wait for");
        return;
    }
    // A stat that already meets the goal needs no subscription: the quest is complete from the
    // start and waits for its claim without raising OnCompleted.
    if (_subscription || IsCompleted()) return;
    _subscription = SubscribeBound(_stat->ValueChanged, [this](float) {
        if (IsCompleted()) Complete();
    });
}

void Quest_ReachStatValue::Complete() {
    // Unsubscribe first: OnCompleted handlers may write the stat again.
    Deactivate();
    QuestBase::Complete();
}

void Quest_ReachStatValue::Deactivate() {
    if (_subscription && _stat) _stat->ValueChanged.Unsubscribe(_subscription);
    _subscription = {};
}

// ---- reward

void QuestClaimResourceHandler::Claim() {
    // The claim itself still stands, because OnClaimed has already been raised by the time the
    // reward runs.
    if (!_resource) {
        ORVIK_ERROR("QuestClaimResourceHandler has no [_resource]: the reward of ", _amount, " is lost");
        return;
    }
    _resource->Add(_amount);
}

void Quest_CollectOrConsumeResource::Reflect(engine::Reflector<Quest_CollectOrConsumeResource>& r) {
    r.Base<SavedCounterQuestBase>()
        .Field("_resource", &Quest_CollectOrConsumeResource::_resource)
        .Field("_questType", &Quest_CollectOrConsumeResource::_questType);
}

void Quest_TypeCollectListener::Reflect(engine::Reflector<Quest_TypeCollectListener>& r) {
    r.Base<SavedCounterQuestBase>().Field("_resource", &Quest_TypeCollectListener::_resource);
}

void QuestClickButton::Reflect(engine::Reflector<QuestClickButton>& r) {
    r.Base<SavedCounterQuestBase>().Field("keyCode", &QuestClickButton::keyCode);
}

void Quest_BuyStatUpgrade::Reflect(engine::Reflector<Quest_BuyStatUpgrade>& r) {
    r.Base<SavedCounterQuestBase>().Field("_upgradeGroupId", &Quest_BuyStatUpgrade::_upgradeGroupId);
}

// Built on QuestBase, not the counter base, so this quest has no target count or counter format to
// fill in.
void Quest_UnlockObject::Reflect(engine::Reflector<Quest_UnlockObject>& r) {
    r.Base<QuestBase>()
        .Field("_unlockableId", &Quest_UnlockObject::_unlockableId)
        .Field("_progressStringBuilt", &Quest_UnlockObject::_progressStringBuilt)
        .Field("_progressStringNotBuilt", &Quest_UnlockObject::_progressStringNotBuilt);
}

void Quest_ReachStatValue::Reflect(engine::Reflector<Quest_ReachStatValue>& r) {
    r.Base<QuestBase>()
        .Field("_stat", &Quest_ReachStatValue::_stat)
        .Field("_targetValue", &Quest_ReachStatValue::_targetValue)
        .Field("_progressStringReached", &Quest_ReachStatValue::_progressStringReached)
        .Field("_progressStringNotReached", &Quest_ReachStatValue::_progressStringNotReached);
}

void QuestClaimResourceHandler::Reflect(engine::Reflector<QuestClaimResourceHandler>& r) {
    r.Base<IQuestClaimHandler>()
        .Field("_resource", &QuestClaimResourceHandler::_resource)
        .Field("_amount", &QuestClaimResourceHandler::_amount);
}

}  // namespace game
