#include "progression/unlockable_manager.h"

#include "platform/base/json_assign.h"

#include <unordered_set>

#include "foundation/orvik_logger.h"
#include "persistence/save_manager.h"
#include "platform/reflect/reflector.h"

namespace game {

void to_json(engine::Json& j, const UnlockableObjectSaveData& d) { engine::AssignMembers(j, "Unlocked", d.Unlocked); }

void from_json(const engine::Json& j, UnlockableObjectSaveData& d) {
    if (!j.is_object())
        throw SaveSystem::SavedValueError("expected an object with a boolean \"Unlocked\", found " +
                                          SaveSystem::detail::Describe(j));
    auto unlocked = j.find("Unlocked");
    if (unlocked == j.end()) throw SaveSystem::SavedValueError("has no boolean \"Unlocked\"");
    SaveSystem::ReadSaved(*unlocked, d.Unlocked);
}

namespace {

// The record's JSON form: an object of id to entry, in the live objects' order.
struct SavedUnlocks {
    const std::vector<std::pair<std::string, UnlockableObjectSaveData>>* entries;
    friend void to_json(engine::Json& j, const SavedUnlocks& s) { engine::AssignObjectFrom(j, *s.entries); }
};

// The whole record, read entry by entry through the store's lenient reader: an entry that does
// not convert is reported with its path and left out, and the store keeps a copy of the file as
// it loaded before anything is dropped (as for every other record).
struct LoadedUnlocks {
    std::vector<std::pair<std::string, UnlockableObjectSaveData>> entries;
};

void from_json(const engine::Json& j, LoadedUnlocks& out) {
    if (!j.is_object()) throw SaveSystem::SavedValueError("expected an object, found " + SaveSystem::detail::Describe(j));
    out.entries.clear();
    out.entries.reserve(j.size());
    for (auto it = j.begin(); it != j.end(); ++it) {
        UnlockableObjectSaveData data;
        if (SaveSystem::ReadSavedEntry(it.key(), it.value(), data)) out.entries.emplace_back(it.key(), data);
    }
}

void LogNotFound(std::string_view id) {
    ORVIK_ERROR("Unlockable with id:[", id, "] was not found!");
    (void)id;
}

}  // namespace

void UnlockableManager::Awake() {
    Singleton<UnlockableManager>::Awake();
    if (_instance.Get() != this) return;
    LoadFromDatabase();
    CreateLiveObjects();
    SaveManager::OnUpload().Subscribe(this, &UnlockableManager::SaveToDatabase);
    _subscribedToUpload = true;
}

void UnlockableManager::OnDestroy() {
    if (_subscribedToUpload) SaveManager::OnUpload().Unsubscribe(this, &UnlockableManager::SaveToDatabase);
    _subscribedToUpload = false;
}

UnlockableManager::UnlockableLiveObject* UnlockableManager::FindLiveObject(std::string_view id) const {
    auto it = _liveObjectIndex.find(id);
    return it == _liveObjectIndex.end() ? nullptr : it->second;
}

UnlockableManager::UnlockableLiveObject* UnlockableManager::GetLiveObject(const std::string& id) const {
    UnlockableLiveObject* o = FindLiveObject(id);
    if (!o) LogNotFound(id);
    return o;
}

void UnlockableManager::UnlockObject(const std::string& id) {
    UnlockableLiveObject* o = GetLiveObject(id);
    if (!o) return;  // announcing an id nobody knows would only mislead listeners
    o->Unlock();
    ObjectUnlocked.Raise(id);
}

bool UnlockableManager::IsObjectUnlocked(const std::string& id) const {
    const UnlockableLiveObject* o = GetLiveObject(id);
    return o && o->Unlocked();
}

void UnlockableManager::UnsubscribeToUnlockEvent(const std::string& id, engine::Connection connection) {
    if (UnlockableLiveObject* o = GetLiveObject(id)) o->UnlockEvent.Unsubscribe(connection);
}

const UnlockableObjectSaveData* UnlockableManager::FindSaveData(const std::string& id) const {
    auto it = _saveDataIndex.find(id);
    return it == _saveDataIndex.end() ? nullptr : &_saveData[it->second].second;
}

void UnlockableManager::LoadFromDatabase() {
    _saveData.clear();
    _saveDataIndex.clear();
    auto add = [this](const std::string& id, UnlockableObjectSaveData data) {
        if (_saveDataIndex.emplace(id, _saveData.size()).second) _saveData.emplace_back(id, data);
    };

    // Entry by entry, so one damaged entry costs only that entry's state.
    LoadedUnlocks saved;
    if (SaveManager::TryDownload(_saveSystemKey, saved)) {
        _saveData.reserve(saved.entries.size());
        _saveDataIndex.reserve(saved.entries.size());
        for (auto& [id, data] : saved.entries) add(id, data);
    }
    // Entries the record does not name start at their default; CreateLiveObjects reads that
    // from the database directly rather than copying thousands of ids in here.
}

void UnlockableManager::CreateLiveObjects() {
    _liveObjects.clear();
    _liveObjectIndex.clear();
    if (!_unlockableDatabase) {
        ORVIK_ERROR(this, "UnlockableManager has no [_unlockableDatabase]: no unlockable exists");
        return;
    }
    const auto& entries = _unlockableDatabase->Unlockables();
    _liveObjects.reserve(entries.size());
    _liveObjectIndex.reserve(entries.size());
    // The data entry of each live object, by position (the temporary id -> entry map).
    std::vector<const UnlockableDatabase::UnlockableDataObject*> data;
    data.reserve(entries.size());

    // Every live object exists before any rule is built, so a rule may name later entries.
    for (const auto& entry : entries) {
        if (FindLiveObject(entry.Id)) {
            ORVIK_ERROR(this, "Unlockable with id:[", entry.Id,
                        "] is listed more than once in the database: only the first entry is used");
            continue;
        }
        const UnlockableObjectSaveData* saved = FindSaveData(entry.Id);
        UnlockableObjectSaveData state{entry.UnlockedByDefault || (saved && saved->Unlocked)};
        auto& live = _liveObjects.emplace_back(std::make_unique<UnlockableLiveObject>(entry.Id, state, _cascade));
        _liveObjectIndex.emplace(live->Id(), live.get());
        data.push_back(&entry);
    }

    // Rules are resolved as they are set, so a rule already met unlocks its object now and
    // cascades to dependants built before it.
    std::unordered_set<std::string> reported;
    for (std::size_t i = 0; i < _liveObjects.size(); ++i)
        _liveObjects[i]->SetDependencies(GetUnlockableGroupCollection(*data[i], reported));
}

std::vector<std::vector<UnlockableLiveObject*>> UnlockableManager::GetUnlockableGroupCollection(
    const UnlockableDatabase::UnlockableDataObject& data, std::unordered_set<std::string>& reported) {
    std::vector<std::vector<UnlockableLiveObject*>> groups;
    groups.reserve(data.Dependencies.size());
    for (const auto& ids : data.Dependencies) groups.push_back(GetUnlockableGroup(ids, reported));
    return groups;
}

std::vector<UnlockableLiveObject*> UnlockableManager::GetUnlockableGroup(
    const UnlockableDatabase::UnlockableDataObjectIdsArray& ids, std::unordered_set<std::string>& reported) {
    std::vector<UnlockableLiveObject*> members;
    members.reserve(ids.UnlockableIds.size());
    for (const std::string& id : ids.UnlockableIds) {
        UnlockableLiveObject* o = FindLiveObject(id);
        // Reported once per build however many rules name it.
        if (!o && reported.insert(id).second) LogNotFound(id);
        members.push_back(o);
    }
    return members;
}

void UnlockableManager::SaveToDatabase() {
    // Every save cycle stores this record again. With the same ids in the same order as last
    // time (the steady state) only the flags change, in place, and the store updates the
    // document's object member by member: nothing is allocated.
    bool sameIds = _saveData.size() == _liveObjects.size();
    for (std::size_t i = 0; sameIds && i < _liveObjects.size(); ++i) sameIds = _saveData[i].first == _liveObjects[i]->Id();
    if (sameIds) {
        for (std::size_t i = 0; i < _liveObjects.size(); ++i) _saveData[i].second = _liveObjects[i]->GetSaveData();
    } else {
        _saveData.clear();
        _saveDataIndex.clear();
        _saveData.reserve(_liveObjects.size());
        _saveDataIndex.reserve(_liveObjects.size());
        for (const auto& live : _liveObjects) {
            _saveDataIndex.emplace(live->Id(), _saveData.size());
            _saveData.emplace_back(live->Id(), live->GetSaveData());
        }
    }
    SaveManager::Upload(_saveSystemKey, SavedUnlocks{&_saveData});
}

void UnlockableManager::Reflect(engine::Reflector<UnlockableManager>& r) {
    r.Field("_unlockableDatabase", &UnlockableManager::_unlockableDatabase);
    r.Method("UnlockObject", &UnlockableManager::UnlockObject);
}

}  // namespace game
