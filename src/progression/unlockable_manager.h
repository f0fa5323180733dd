#pragma once
// UnlockableManager: the one registry of unlock ids. On creation it reads "unlockableData",
// builds one live object per database entry and resolves every dependency rule at once (so
// an entry whose rule is already met by default or saved states is unlocked before anyone asks);
// from then on UnlockObject unlocks an id and cascades synchronously to everything that depends
// on it (see unlockable_live_object.h for the order of notifications).
//
// It must exist before anything asks: it lives with the save store and is built in its Awake
// (order -200), after the save file is read and before the scene-object loader restores anything.
//
// An id that names no database entry is reported once per call ("Unlockable with id:[x] was not
// found!"); it reads as locked, and unlocking (ObjectUnlocked included) or subscribing to it does
// nothing. Inside a
// dependency rule such an id is reported once when the rule is built and never counts as
// unlocked.
//
// Saved record under "unlockableData": one member per database entry, in database order, each
// {"Unlocked": bool}. A member of the wrong shape is reported (key and id named) and that entry
// starts at its default; a record that is not an object is reported and read as empty.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "foundation/singleton.h"
#include "platform/core/event.h"
#include "platform/core/type_registry.h"
#include "platform/reflect/reflector_fwd.h"
#include "progression/unlockable_database.h"
#include "progression/unlockable_live_object.h"

namespace game {

void to_json(engine::Json& j, const UnlockableObjectSaveData& d);
void from_json(const engine::Json& j, UnlockableObjectSaveData& d);

class UnlockableManager : public Singleton<UnlockableManager> {
public:
    using UnlockableObjectSaveData = game::UnlockableObjectSaveData;
    using UnlockableLiveObject = game::UnlockableLiveObject;

    static constexpr const char* _saveSystemKey = "unlockableData";

    UnlockableDatabase* _unlockableDatabase = nullptr;

    // Raised by every UnlockObject call, with its id (ids unlocked by the cascade only raise
    // their own UnlockEvent).
    engine::Event<const std::string&> ObjectUnlocked;

    static UnlockableManager* Instance() { return _instance.Get(); }

    // Unlocks the id (cascading to its dependants) if it was locked, then raises ObjectUnlocked
    // with it in every case.
    void UnlockObject(const std::string& id);
    bool IsObjectUnlocked(const std::string& id) const;

    // Calls obj->method() when the id goes from locked to unlocked after this call (at most once;
    // a caller that needs the current state asks IsObjectUnlocked first). Not removed on unlock.
    template <class T, class U>
    void SubscribeToUnlockEvent(const std::string& id, T* obj, void (U::*method)()) {
        if (UnlockableLiveObject* o = GetLiveObject(id)) o->UnlockEvent.Subscribe(obj, method);
    }
    template <class T, class U>
    void UnsubscribeToUnlockEvent(const std::string& id, T* obj, void (U::*method)()) {
        if (UnlockableLiveObject* o = GetLiveObject(id)) o->UnlockEvent.Unsubscribe(obj, method);
    }
    // The same for a callable, skipped once `owner` is destroyed; the connection is empty for an
    // unknown id.
    template <class F>
    engine::Connection SubscribeToUnlockEvent(const std::string& id, const engine::Object* owner, F&& action) {
        UnlockableLiveObject* o = GetLiveObject(id);
        return o ? o->UnlockEvent.Subscribe(owner, std::forward<F>(action)) : engine::Connection{};
    }
    void UnsubscribeToUnlockEvent(const std::string& id, engine::Connection connection);

    // The live objects in database order (duplicated ids appear once).
    const std::vector<std::unique_ptr<UnlockableLiveObject>>& LiveObjects() const { return _liveObjects; }
    // Quiet lookup: nullptr for an unknown id.
    UnlockableLiveObject* FindLiveObject(std::string_view id) const;

    void Awake() override;
    void OnDestroy() override;

    static void Reflect(engine::Reflector<UnlockableManager>& r);

private:
    // Reporting lookup.
    UnlockableLiveObject* GetLiveObject(const std::string& id) const;
    void LoadFromDatabase();
    void CreateLiveObjects();
    void SaveToDatabase();
    // The members of each group of the entry's rule (null where an id names no entry).
    std::vector<std::vector<UnlockableLiveObject*>> GetUnlockableGroupCollection(
        const UnlockableDatabase::UnlockableDataObject& data, std::unordered_set<std::string>& reported);
    std::vector<UnlockableLiveObject*> GetUnlockableGroup(const UnlockableDatabase::UnlockableDataObjectIdsArray& ids,
                                                          std::unordered_set<std::string>& reported);
    const UnlockableObjectSaveData* FindSaveData(const std::string& id) const;

    // Insertion-ordered maps with a hash index: databases run to thousands of ids.
    std::vector<std::unique_ptr<UnlockableLiveObject>> _liveObjects;
    std::unordered_map<std::string_view, UnlockableLiveObject*> _liveObjectIndex;  // keys view live Ids
    // The record as loaded (entries it names), later as last written (every live object).
    std::vector<std::pair<std::string, UnlockableObjectSaveData>> _saveData;
    std::unordered_map<std::string, std::size_t> _saveDataIndex;

    UnlockCascade _cascade;
    bool _subscribedToUpload = false;
};

}  // namespace game
