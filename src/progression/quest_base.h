#pragma once
// Quests: plain records held polymorphically by the quest system ("$type" in content), one of
// which runs at a time. A quest decides what counts as progress; the system (quest_system.h)
// loads, activates, ticks, saves and retires it; the quest panel reads it.
//
// Lifetime: quests belong to the component that holds them. Every subscription a quest makes
// (resource amounts, unlock events) is tied to that owner (SetOwner), so it is skipped once the
// owner is gone, and Deactivate() drops them all; the system calls it when a quest is claimed and
// when the system itself is destroyed. Code that keeps a QuestBase* across frames also keeps a
// Ref to Owner() and reads the quest only while it is alive.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/core/type_registry.h"
#include "platform/reflect/editor_event.h"
#include "platform/reflect/reflector.h"
#include "platform/ui/sprite.h"
#include "progression/attention_target_data.h"

namespace game {

// Where a quest keeps its own record between runs (the quest system). The record is converted
// with to_json/from_json; an unreadable record is reported and read as the type's default.
class IQuestSaveHandler {
public:
    virtual ~IQuestSaveHandler() = default;

    // False (and saveData the default) when there is no record or it does not convert.
    template <class T>
    bool TryLoadData(T& saveData) {
        saveData = T{};
        engine::Json stored;
        if (!TryLoadJson(stored)) return false;
        try {
            saveData = stored.template get<T>();
            return true;
        } catch (const engine::Json::exception& e) {
            ReportUnreadableData(e.what());
            saveData = T{};
            return false;
        }
    }
    template <class T>
    void SaveData(const T& saveData) {
        engine::Json j = saveData;
        SaveJson(std::move(j));
    }

protected:
    virtual bool TryLoadJson(engine::Json& out) = 0;
    virtual void SaveJson(engine::Json data) = 0;
    virtual void ReportUnreadableData(const char* what) = 0;
};

// A reward run after a claim.
class IQuestClaimHandler {
public:
    virtual ~IQuestClaimHandler() = default;
    virtual void Claim() = 0;

    static void Reflect(engine::Reflector<IQuestClaimHandler>&) {}
};

class QuestBase {
public:
    QuestBase() = default;
    QuestBase(const QuestBase&) = delete;
    QuestBase& operator=(const QuestBase&) = delete;
    virtual ~QuestBase() = default;

    engine::EditorEvent<> OnActivated;
    // When the quest becomes complete (once: a quest restored complete does not raise it).
    engine::EditorEvent<> OnCompleted;
    engine::EditorEvent<> OnProgressChanged;
    engine::EditorEvent<> OnClaimed;
    AttentionTargetData _attentionTargetData;
    engine::Sprite* _sprite = nullptr;
    std::string _questId;
    std::string _questText;
    bool _saveOnComplete = true;
    std::unique_ptr<IQuestClaimHandler> _claimHandler;

    const std::string& QuestId() const { return _questId; }
    bool SaveOnComplete() const { return _saveOnComplete; }

    virtual bool IsCompleted() const = 0;
    virtual std::string GetProgressString() const = 0;
    // 0 to 1.
    virtual float GetProgress() const = 0;
    // OnClaimed, then the reward.
    virtual void Claim();
    // Preview(true), then OnActivated.
    virtual void Activate();
    virtual engine::Sprite* GetDisplaySprite() const { return _sprite; }
    virtual const std::string& GetDisplayString() const { return _questText; }
    // firstTime: the start of the quest (pointer and camera, unless already complete); otherwise
    // a replay of the camera attention, skipped while the camera is showing something.
    virtual void Preview(bool firstTime);
    // Per frame while the quest runs.
    virtual void Tick() {}
    virtual void Load(IQuestSaveHandler&) {}
    virtual void Save(IQuestSaveHandler&) {}
    // Drops every subscription the quest made (see the top of this file). Safe to repeat.
    virtual void Deactivate() {}

    // The component holding this quest; subscriptions are bound to its lifetime.
    void SetOwner(const engine::Object* owner) { _owner.Reset(const_cast<engine::Object*>(owner)); }
    engine::Object* Owner() const { return _owner.Get(); }

    static void Reflect(engine::Reflector<QuestBase>& r);

protected:
    // ClearPointer(), then OnCompleted.
    virtual void Complete();
    virtual void SetPointer();
    virtual void ClearPointer();

    // fn subscribed to event, bound to the owner's lifetime when there is one.
    template <class E, class F>
    engine::Connection SubscribeBound(E& event, F&& fn) {
        if (const engine::Object* o = _owner.Get()) return event.Subscribe(o, std::forward<F>(fn));
        return event.Subscribe(std::forward<F>(fn));
    }

private:
    engine::Ref<engine::Object> _owner;
};

// A quest with a record of its own (TSaveData, converted with to_json/from_json).
template <class TSaveData>
class SavedQuestBase : public QuestBase {
public:
    TSaveData _saveData{};

    void Load(IQuestSaveHandler& saveProvider) override {
        const bool loaded = saveProvider.TryLoadData(_saveData);
        Load(loaded);
    }
    void Save(IQuestSaveHandler& saveProvider) override { saveProvider.SaveData(_saveData); }

    static void Reflect(engine::Reflector<SavedQuestBase>& r) { r.template Base<QuestBase>(); }

protected:
    // After loading; loaded is false when there was no usable record.
    virtual void Load(bool /*loaded*/) {}
};

class SavedCounterQuestBase;

struct CounterSaveData {
    int Count = 0;
};
// {"Count": n}; a count that is not an integer in int range, or negative, does not convert.
void to_json(engine::Json& j, const CounterSaveData& d);
void from_json(const engine::Json& j, CounterSaveData& d);

// Counts up to _maxCount.
class SavedCounterQuestBase : public SavedQuestBase<CounterSaveData> {
public:
    using CounterSaveData = game::CounterSaveData;

    int _maxCount = 0;
    std::string _progressStringFormat = "{0}/{1}";

    bool IsCompleted() const override { return Count() >= _maxCount; }
    // Count / _maxCount, kept within 0 to 1 (1 for a target of 0 or less).
    float GetProgress() const override;
    // _progressStringFormat with {0} the count (at most the target) and {1} the target; a format that does not
    // format is reported once and shown as it is.
    std::string GetProgressString() const override;

    static void Reflect(engine::Reflector<SavedCounterQuestBase>& r) {
        r.Base<SavedQuestBase<CounterSaveData>>()
            .Field("_maxCount", &SavedCounterQuestBase::_maxCount)
            .FormatField<int, int>("_progressStringFormat", &SavedCounterQuestBase::_progressStringFormat);
    }

protected:
    int Count() const { return _saveData.Count; }
    // Stores the count, raises OnProgressChanged, and completes the quest when this change
    // reaches the target.
    void SetCount(int count);
    // Count + amount, saturating at the int maximum.
    void AddToCount(std::int64_t amount);

private:
    mutable bool _formatErrorReported = false;
};

}  // namespace game
