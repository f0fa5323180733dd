/*
 * Gives money bills their life outside the stack classes: resetting a bill on despawn, paying a
 * picked pile into the wallet, saving and rebuilding a pile, and running the glimmer on the shared
 * material. A pile is stored as a plain list of bill values; loading takes a fresh bill from the
 * global pool for each value, places it and hands the whole list to the stack. The save handler
 * finds its stack in Awake and loads in Start, so the stack must sit on the same object. The
 * remaining Reflect functions mostly just name the template base of a concrete money type.
 */
#include "economy/money.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include <fmt/format.h>

#include "persistence/save_manager.h"
#include "platform/base/log.h"
#include "platform/reflect/reflector.h"
#include "platform/tween/tweens.h"

namespace game {

using SaveSystem::SaveManager;

// After the base despawn the bill is detached from its last owner and brought back to scale 1 and
// the identity rotation (w comes first in the quaternion), so the next user does not inherit the
// pose of the old pile.
void MoneyObject::Despawn() {
    TrailedAnimatedPooledObject<MoneyObject>::Despawn();
    engine::Transform& t = transform();
    t.SetParent(nullptr, true);
    t.SetLocalScale(glm::vec3(1.0f));
    t.SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void MoneyObjectPicker::Pickup(const std::vector<MoneyObject*>& objects) {
    if (objects.empty()) return;
    // The sum is 64 bits wide because many int values can exceed an int together. Null entries are
    // skipped: 5, null and 10 show "+15".
    std::int64_t sum = 0;
    for (const MoneyObject* o : objects)
        if (o) sum += o->Value();
    if (_moneyResource)
        _moneyResource->Add(sum);
    else
        detail::ErrorNoResource(*this);
    Effects::PlayTextAt(_moneyPickupPlayableId, transform().position(), fmt::format("+{}", sum));
    // Comes last because the base call gives the bills back to their pool, and their values must
    // have been read by then.
    PooledObjectPicker<MoneyObject>::Pickup(objects);
}

void MoneyStackSaveHandler::Awake() { _moneyStack.Reset(GetComponent<ObjectStackBase<MoneyObject>>()); }

void MoneyStackSaveHandler::Start() {
    SaveManager::OnUpload().Subscribe(this, &MoneyStackSaveHandler::Save);
    // Tells OnDestroy that there is a subscription to remove; a handler destroyed before its Start
    // has none.
    _subscribed = true;
    Load();
}

void MoneyStackSaveHandler::OnDestroy() {
    if (_subscribed) SaveManager::OnUpload().Unsubscribe(this, &MoneyStackSaveHandler::Save);
}

// Runs whenever the save manager raises its upload event. Without a stack the stored record is
// left alone, while an empty stack stores an empty list, so a pile that was picked up does not
// come back.
void MoneyStackSaveHandler::Save() {
    ObjectStackBase<MoneyObject>* stack = _moneyStack.Get();
    if (!stack) return;
    // Kept between cycles: a pile that did not grow reuses it and the record's array in place.
    _savedValues.clear();
    for (const engine::Ref<MoneyObject>& bill : stack->GetObjectList())
        if (const MoneyObject* b = bill.Get()) _savedValues.push_back(b->Value());
    SaveManager::Upload(_saveKey, _savedValues);
}

// With no stack, no record or no pool the stack is left as it is. Otherwise the values are first
// cut down to the bill limit if needed, then turned into bills in saved order, bottom first.
void MoneyStackSaveHandler::Load() {
    ObjectStackBase<MoneyObject>* stack = _moneyStack.Get();
    std::vector<int> values;
    if (!stack || !SaveManager::TryDownload(_saveKey, values)) return;
    GlobalObjectPool<MoneyObject>* pool = GlobalObjectPool<MoneyObject>::GetPool();
    if (!pool) return;
    if (values.size() > kMaxSavedBills) {
        // A pile no play makes (a damaged or edited save): its money is kept in fewer bills,
        // bill k's value going to bill k mod kMaxSavedBills (saturating), rather than making one
        // live object per bill.
        std::vector<long long> folded(values.begin(), values.begin() + kMaxSavedBills);
        // With 2500 saved values, bill 0 collects values 0, 1000 and 2000, and bill 500 collects
        // 500 and 1500. The sums are kept in long long so that they can pass the int range before
        // the clamp below.
        for (std::size_t k = kMaxSavedBills; k < values.size(); ++k) folded[k % kMaxSavedBills] += values[k];
        engine::Log::Warning(fmt::format("Saved money pile [{}] holds {} bills; its money is kept in {} bills",
                                         _saveKey, values.size(), kMaxSavedBills));
        values.resize(kMaxSavedBills);
        for (std::size_t k = 0; k < kMaxSavedBills; ++k)
            values[k] = static_cast<int>(std::clamp<long long>(folded[k], std::numeric_limits<int>::min(),
                                                               std::numeric_limits<int>::max()));
    }
    std::vector<MoneyObject*> bills;
    bills.reserve(values.size());
    for (int v : values) {
        MoneyObject* bill = pool->GetObject();
        // When the pool gives no bill the loop ends, and the stack is built from those fetched so
        // far.
        if (!bill) break;
        bill->SetValue(v);
        // Placed at once, while it is the newest scene root: taking roots off the end of the
        // scene's list is cheap, where placing a whole pile after fetching it took the oldest
        // first and shifted all the others (quadratic in the pile).
        stack->InitializeObjectPositionAndRotation(*bill, static_cast<int>(bills.size()));
        bills.push_back(bill);
    }
    stack->InitializeWithObjects(bills);
}

// Runs an endless cycle of a pause followed by a sweep of the material property from -1 to 1. With
// the defaults a cycle takes 6 seconds, and the first sweep starts after 5.
void MoneyStackGimmerAnimator::Start() {
    // A loop of no length repeating forever would never let the tween update finish.
    if (!_material || _interval + _duration <= 0.0f) return;
    namespace tw = engine::tween;
    // The setter captures the material and the property id by value, so it does not reach through
    // this component on each step.
    engine::Material* material = _material;
    const int id = _gimmerPropertyId;
    _sequence = tw::Sequence()
                    .AppendInterval(_interval)
                    .Append(tw::DoFloatFromTo(-1.0f, 1.0f, _duration, [material, id](float v) { material->SetFloat(id, v); })
                                .SetEase(_ease))
                    .SetLoops(-1, tw::LoopType::Restart)
                    .SetTarget(this);
}

void MoneyObject::Reflect(engine::Reflector<MoneyObject>& r) {
    r.Base<TrailedAnimatedPooledObject<MoneyObject>>();
    r.Field("_value", &MoneyObject::_value);
}

void MoneySource::Reflect(engine::Reflector<MoneySource>& r) { r.Base<ResourceSourceBase<MoneyObject>>(); }

void MoneySingleColumnStack::Reflect(engine::Reflector<MoneySingleColumnStack>& r) {
    r.Base<SingleColumnStack<MoneyObject>>();
}

void MoneyStack::Reflect(engine::Reflector<MoneyStack>& r) { r.Base<MultiColumnStack<MoneyObject>>(); }

void ShiftedMoneyStack::Reflect(engine::Reflector<ShiftedMoneyStack>& r) {
    r.Base<ShiftedMultiColumnObjectStack<MoneyObject>>();
}

void RandomizedMoneyStack::Reflect(engine::Reflector<RandomizedMoneyStack>& r) {
    r.Base<RandomizedObjectStack<MoneyObject>>();
}

void MoneyObjectStackInitializer::Reflect(engine::Reflector<MoneyObjectStackInitializer>& r) {
    r.Base<PooledObjectStackInitializer<MoneyObject>>();
}

void CollectableMoneyStack::Reflect(engine::Reflector<CollectableMoneyStack>& r) {
    r.Base<PickupablePooledObjectStack<MoneyObject>>();
}

void MoneyObjectPicker::Reflect(engine::Reflector<MoneyObjectPicker>& r) {
    r.Base<PooledObjectPicker<MoneyObject>>();
    r.Field("_moneyResource", &MoneyObjectPicker::_moneyResource);
    r.Field("_moneyPickupPlayableId", &MoneyObjectPicker::_moneyPickupPlayableId);
}

void MoneyStackSaveHandler::Reflect(engine::Reflector<MoneyStackSaveHandler>& r) {
    // Only the key is reflected; the stack, the subscription flag and the value buffer are set up
    // at run time.
    r.Field("_saveKey", &MoneyStackSaveHandler::_saveKey);
}

void MoneyStackGimmerAnimator::Reflect(engine::Reflector<MoneyStackGimmerAnimator>& r) {
    r.Field("_material", &MoneyStackGimmerAnimator::_material);
    r.Field("_duration", &MoneyStackGimmerAnimator::_duration);
    r.Field("_interval", &MoneyStackGimmerAnimator::_interval);
    r.Field("_ease", &MoneyStackGimmerAnimator::_ease);
}

}  // namespace game
