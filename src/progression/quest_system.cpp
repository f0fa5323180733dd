/*
 * Steps through the quest list by a saved index, running one quest at a time and starting the next
 * after a delay. BeginCurrentQuest loads and activates a quest and listens for its claim;
 * HandleQuestClaimed undoes that, moves the index on and schedules another begin. The quests stay
 * owned by the list, and the pointer to the running one also serves as the flag that something is
 * running. All quests store their record under one shared key, so the old record has to go before
 * the next quest loads.
 */
#include "progression/quest_system.h"

#include "platform/base/json_assign.h"

#include <limits>

#include "foundation/orvik_logger.h"
#include "persistence/save_manager.h"
#include "platform/base/statics.h"
#include "platform/reflect/reflector.h"

namespace game {

namespace {
struct QuestEvents {
    engine::Event<QuestBase&> begin;
    engine::Event<QuestBase&> claim;
};
// The events live outside any system object, so code can subscribe before a QuestSystem exists.
QuestEvents& Events() {
    static QuestEvents* events = [] {
        static QuestEvents storage;
        engine::Statics::Register([] {
            storage.begin.Clear();
            storage.claim.Clear();
        });
        return &storage;
    }();
    return *events;
}
}  // namespace

void to_json(engine::Json& j, const QuestSystem::QuestSystemSaveData& d) {
    engine::AssignMembers(j, "CurrentQuestIndex", d.CurrentQuestIndex);
}

void from_json(const engine::Json& j, QuestSystem::QuestSystemSaveData& d) {
    if (!j.is_object()) throw engine::Json::type_error::create(302, "quest index record is not an object", &j);
    auto it = j.find("CurrentQuestIndex");
    if (it == j.end() || it->is_null()) {
        d.CurrentQuestIndex = 0;
        return;
    }
    // Floating-point values such as 2.0 are refused too; the index must be stored as an integer.
    if (!it->is_number_integer())
        throw engine::Json::type_error::create(302, "\"CurrentQuestIndex\" is not an integer", &*it);
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    const bool inRange = it->is_number_unsigned() ? it->get<std::uint64_t>() <= kMax
                                                  : it->get<std::int64_t>() >= 0 && it->get<std::int64_t>() <= static_cast<std::int64_t>(kMax);
    if (!inRange) throw engine::Json::out_of_range::create(406, "\"CurrentQuestIndex\" is outside 0 to 2147483647", &*it);
    d.CurrentQuestIndex = static_cast<int>(it->get<std::int64_t>());
}

engine::Event<QuestBase&>& QuestSystem::OnQuestBegin() { return Events().begin; }
engine::Event<QuestBase&>& QuestSystem::OnQuestClaim() { return Events().claim; }

// Also 0 while the registered system has not read its record yet, so an early caller cannot tell
// that from a real first quest.
int QuestSystem::QuestIndex() {
    const QuestSystem* s = _instance.Get();
    return s ? s->CurrentQuestIndex() : 0;
}

void QuestSystem::Awake() {
    Singleton<QuestSystem>::Awake();
    // A second instance that did not become the registered one stays idle: the same test in Start
    // and BeginCurrentQuest keeps it from loading, saving or running quests.
    if (_instance.Get() != this) return;
    // Owners are set before any quest can begin, because subscriptions made in Activate are bound
    // to the owner.
    for (std::size_t i = 0; i < _quests.size(); ++i) {
        if (_quests[i])
            _quests[i]->SetOwner(this);
        else
            ORVIK_ERROR(this, "QuestSystem [_quests] entry ", i, " is empty: the sequence stops there");
    }
}

void QuestSystem::Start() {
    if (_instance.Get() != this) return;
    LoadIndex();
    if (!_subscribedToUpload) {
        SaveManager::OnUpload().Subscribe(this, &QuestSystem::Save);
        _subscribedToUpload = true;
    }
    StartRoutine(BeginAfter(_questsActivationDelay));
}

void QuestSystem::LoadIndex() {
    // Read once only: a second read could put back a stored index older than the one in memory,
    // for instance after a claim that was not saved at once.
    if (_indexLoaded) return;
    _indexLoaded = true;
    // TryDownload reports a record that does not convert and leaves index 0.
    (void)SaveManager::TryDownload(_saveSystemKey, _questSaveData);
}

engine::Routine QuestSystem::BeginAfter(float seconds) {
    co_await engine::WaitForSeconds(seconds);
    BeginCurrentQuest();
}

void QuestSystem::BeginCurrentQuest() {
    if (_instance.Get() != this) return;
    LoadIndex();
    const int index = CurrentQuestIndex();
    // An index equal to the number of quests is the normal end of the sequence, so nothing is
    // reported.
    if (index < 0 || static_cast<std::size_t>(index) >= _quests.size()) return;
    // The direct begin at the end of the tutorial and the system's own delayed begin may both
    // arrive: the second finds its quest running and changes nothing.
    if (_currentQuest) return;
    QuestBase* quest = _quests[static_cast<std::size_t>(index)].get();
    // The index is not moved past an empty entry, so later begins stop here again.
    if (!quest) {
        ORVIK_ERROR(this, "QuestSystem [_quests] entry ", index, " is empty: no quest begins");
        return;
    }
    _currentQuest = quest;
    // Loading comes before activation so that Preview sees the restored progress. The claim
    // listener is added in between, so a claim made from an OnActivated handler is still heard.
    quest->Load(*this);
    quest->OnClaimed.AddListener(this, &QuestSystem::HandleQuestClaimed);
    quest->Activate();
    OnQuestBegin().Raise(*quest);
}

void QuestSystem::Update() {
    if (_currentQuest) _currentQuest->Tick();
}

void QuestSystem::HandleQuestClaimed() {
    QuestBase* quest = _currentQuest;
    if (!quest) return;
    quest->OnClaimed.RemoveListener(this, &QuestSystem::HandleQuestClaimed);
    // Handlers still find this quest in CurrentQuest() and the old value in QuestIndex().
    OnQuestClaim().Raise(*quest);
    // With the record left in place, the next quest would load this one's count as its own: 5
    // collected here would become 5 already done there.
    SaveManager::Delete(_currentQuestSaveSystemKey);
    // A claimed quest listens to nothing any more (one restored complete never completed, so it
    // still held its subscriptions).
    quest->Deactivate();
    // Cleared before Save below, which would otherwise upload the claimed quest's record again
    // under the key just deleted.
    _currentQuest = nullptr;
    if (_questSaveData.CurrentQuestIndex < std::numeric_limits<int>::max()) ++_questSaveData.CurrentQuestIndex;
    // Without this save the new index waits in memory until the next upload event or a later quest
    // that does save.
    if (quest->SaveOnComplete()) Save();
    StartRoutine(BeginAfter(_delayAfterQuestCompleted));
}

void QuestSystem::Save() {
    if (_currentQuest) _currentQuest->Save(*this);
    SaveManager::Upload(_saveSystemKey, _questSaveData);
}

void QuestSystem::OnDestroy() {
    if (_subscribedToUpload) {
        SaveManager::OnUpload().Unsubscribe(this, &QuestSystem::Save);
        _subscribedToUpload = false;
    }
    // Needed when the system goes while a quest runs: the quest's subscriptions capture the quest
    // itself, which is destroyed along with the list.
    if (_currentQuest) {
        _currentQuest->OnClaimed.RemoveListener(this, &QuestSystem::HandleQuestClaimed);
        _currentQuest->Deactivate();
        _currentQuest = nullptr;
    }
}

bool QuestSystem::TryLoadJson(engine::Json& out) { return SaveManager::TryDownload(_currentQuestSaveSystemKey, out); }

void QuestSystem::SaveJson(engine::Json data) { SaveManager::Upload(_currentQuestSaveSystemKey, data); }

// Reached from TryLoadData when conversion throws; the quest then carries on with a default
// record.
void QuestSystem::ReportUnreadableData(const char* what) {
    ORVIK_ERROR(this, "Saved quest record [", _currentQuestSaveSystemKey, "] cannot be read (", what,
                "): the quest starts from the beginning");
}

void QuestSystem::Reflect(engine::Reflector<QuestSystem>& r) {
    r.Field("_saveSystemKey", &QuestSystem::_saveSystemKey)
        .Field("_currentQuestSaveSystemKey", &QuestSystem::_currentQuestSaveSystemKey)
        .Field("_questsActivationDelay", &QuestSystem::_questsActivationDelay)
        .Field("_delayAfterQuestCompleted", &QuestSystem::_delayAfterQuestCompleted)
        .Field("_quests", &QuestSystem::_quests)
        .Method("BeginCurrentQuest", &QuestSystem::BeginCurrentQuest);
}

}  // namespace game
