/*
 * Carries a quest from activation to reward: activation draws attention to it, counting moves its
 * progress, completion clears the pointer and a claim pays out. The camera and the pointer are
 * reached through two static slots, and when one is not set its attention step is skipped. Counter
 * quests send their gains through AddToCount into SetCount, where completion is decided. Derived
 * quests call these versions of Activate and Complete from their overrides, so the order of steps
 * here matters to them too.
 */
#include "progression/quest_base.h"

#include "platform/base/json_assign.h"

#include <algorithm>
#include <limits>

#include "foundation/content_format.h"
#include "foundation/orvik_logger.h"
#include "platform/base/statics.h"
#include "platform/reflect/reflector.h"

namespace game {

// ---- attention services

engine::Ref<IAttentionCamera>& AttentionServices::CameraRef() {
    // The initializer runs on the first call only, so the reset is registered once however often
    // the slot is used.
    static engine::Ref<IAttentionCamera>* ref = [] {
        static engine::Ref<IAttentionCamera> storage;
        engine::Statics::Register([] { storage.Reset(); });
        return &storage;
    }();
    return *ref;
}

engine::Ref<IAttentionPointer>& AttentionServices::PointerRef() {
    static engine::Ref<IAttentionPointer>* ref = [] {
        static engine::Ref<IAttentionPointer> storage;
        engine::Statics::Register([] { storage.Reset(); });
        return &storage;
    }();
    return *ref;
}

void AttentionServices::SetCamera(IAttentionCamera* camera) { CameraRef().Reset(camera); }
void AttentionServices::SetPointer(IAttentionPointer* pointer) { PointerRef().Reset(pointer); }

// ---- QuestBase

void QuestBase::Reflect(engine::Reflector<QuestBase>& r) {
    r.Field("OnActivated", &QuestBase::OnActivated)
        .Field("OnCompleted", &QuestBase::OnCompleted)
        .Field("OnProgressChanged", &QuestBase::OnProgressChanged)
        .Field("OnClaimed", &QuestBase::OnClaimed)
        .Field("_attentionTargetData", &QuestBase::_attentionTargetData)
        .Field("_sprite", &QuestBase::_sprite)
        .Field("_questId", &QuestBase::_questId)
        .Field("_questText", &QuestBase::_questText)
        .Field("_saveOnComplete", &QuestBase::_saveOnComplete)
        .Field("_claimHandler", &QuestBase::_claimHandler);
}

void QuestBase::Claim() {
    // Listeners go first: the quest system deactivates the quest during this call, so a reward
    // paid into the very resource the quest counts no longer adds to its count.
    OnClaimed.Invoke();
    if (_claimHandler) _claimHandler->Claim();
}

void QuestBase::Activate() {
    Preview(true);
    OnActivated.Invoke();
}

void QuestBase::Preview(bool firstTime) {
    IAttentionCamera* camera = AttentionServices::Camera();
    // A quest restored complete gets neither pointer nor camera at its start. A replay leaves the
    // pointer alone, and with no camera set it falls through and does nothing.
    if (firstTime) {
        if (IsCompleted()) return;
        SetPointer();
    } else if (camera && camera->IsShowingTarget()) {
        return;
    }
    if (_attentionTargetData.HasCameraAttention && camera) camera->EnqueueTarget(_attentionTargetData.CameraSettings, {});
}

void QuestBase::Complete() {
    ClearPointer();
    OnCompleted.Invoke();
}

void QuestBase::SetPointer() {
    if (!_attentionTargetData.HasPointerAttention) return;
    if (IAttentionPointer* pointer = AttentionServices::Pointer()) pointer->PointAt(_attentionTargetData.PointerSettings);
}

void QuestBase::ClearPointer() {
    if (!_attentionTargetData.HasPointerAttention) return;
    if (IAttentionPointer* pointer = AttentionServices::Pointer()) pointer->ClearPointer();
}

// ---- counters

void to_json(engine::Json& j, const CounterSaveData& d) { engine::AssignMembers(j, "Count", d.Count); }

void from_json(const engine::Json& j, CounterSaveData& d) {
    if (!j.is_object()) throw engine::Json::type_error::create(302, "counter record is not an object", &j);
    auto it = j.find("Count");
    // A missing or null count reads as no progress instead of failing the whole record.
    if (it == j.end() || it->is_null()) {
        d.Count = 0;
        return;
    }
    if (!it->is_number_integer()) throw engine::Json::type_error::create(302, "\"Count\" is not an integer", &*it);
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    // The unsigned case is compared before any signed conversion, because a huge unsigned value
    // could turn negative as int64. 3000000000 and -1 are both refused here; 2.5 has already
    // failed the integer test.
    const bool inRange = it->is_number_unsigned() ? it->get<std::uint64_t>() <= kMax
                                                  : it->get<std::int64_t>() >= 0 && it->get<std::int64_t>() <= static_cast<std::int64_t>(kMax);
    if (!inRange) throw engine::Json::out_of_range::create(406, "\"Count\" is outside 0 to 2147483647", &*it);
    const std::int64_t v = it->get<std::int64_t>();
    d.Count = static_cast<int>(v);
}

float SavedCounterQuestBase::GetProgress() const {
    // Agrees with IsCompleted, where a count of 0 meets a target of 0, and keeps the division
    // below away from zero.
    if (_maxCount <= 0) return 1.0f;
    return std::clamp(static_cast<float>(Count()) / static_cast<float>(_maxCount), 0.0f, 1.0f);
}

std::string SavedCounterQuestBase::GetProgressString() const {
    // A count past the target (one big gain, a restored record) shows as the target.
    const int shown = std::min(Count(), std::max(_maxCount, 0));
    return FormatContentText(nullptr, "Quest", _questId, _progressStringFormat, _formatErrorReported, shown,
                             _maxCount);
}

void SavedCounterQuestBase::SetCount(int count) {
    // Read before the store, or the crossing could not be told. With a target of 5, going from 4
    // to 6 completes the quest, while 6 to 7 only reports progress. OnProgressChanged listeners
    // already see the new count and run before completion.
    const bool wasCompleted = IsCompleted();
    _saveData.Count = count;
    OnProgressChanged.Invoke();
    // Only the change that reaches the target completes: a quest restored complete, or one
    // counted past its target, is not completed again.
    if (!wasCompleted && IsCompleted()) Complete();
}

void SavedCounterQuestBase::AddToCount(std::int64_t amount) {
    // Added in 64 bits so that a full int count plus a gain cannot overflow: 2147483647 + 1 stays
    // 2147483647. The lower bound keeps the count one that from_json will accept again.
    const std::int64_t next = std::clamp<std::int64_t>(static_cast<std::int64_t>(Count()) + amount, 0,
                                                       std::numeric_limits<int>::max());
    SetCount(static_cast<int>(next));
}

void IQuestClaimHandler::Reflect(engine::Reflector<IQuestClaimHandler>&) {}

void SavedCounterQuestBase::Reflect(engine::Reflector<SavedCounterQuestBase>& r) {
    r.Base<SavedQuestBase<CounterSaveData>>()
        .Field("_maxCount", &SavedCounterQuestBase::_maxCount)
        .FormatField<int, int>("_progressStringFormat", &SavedCounterQuestBase::_progressStringFormat);
}

}  // namespace game
