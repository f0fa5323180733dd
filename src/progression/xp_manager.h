#pragma once
// XPManager: follows the XP resource and raises the level each time the amount reaches the next
// threshold, one full level step at a time, in ascending order. A step, in this order: the index
// moves up, the level's designer-bound level-up event runs, the level's ids are unlocked, then
// OnLevelChange is raised and the index is saved. After a change of the XP amount, OnXpChange
// follows every step it caused.
//
// The manager belongs to the gameplay scene: it subscribes to the XP amount when enabled, which
// must come after the wallet's download (the download drops earlier subscribers). At creation it
// restores the saved index and replays any level the restored XP has already reached.
//
// A saved index outside the table is reported and clamped into it (the table may have shrunk
// since, and every reader expects the current level to be an entry of the table).

#include <string>
#include <vector>

#include "foundation/singleton.h"
#include "platform/core/event.h"
#include "platform/reflect/editor_event.h"
#include "platform/reflect/reflector_fwd.h"
#include "progression/xp_level_data.h"

namespace game {

class XPManager : public Singleton<XPManager> {
public:
    struct LevelUpEventData {
        engine::EditorEvent<> OnLevelUp;

        static void Reflect(engine::Reflector<LevelUpEventData>& r);
    };

    std::string _lastSavedLevelIndexDatabaseKey = "lastSavedXpLevelIndex";
    XPLevelData* _levelData = nullptr;
    // Per level index; may be shorter than the table.
    std::vector<LevelUpEventData> _levelUpEvents;

    // After each level step.
    engine::Event<> OnLevelChange;
    // After each change of the XP amount (and the steps it caused).
    engine::Event<> OnXpChange;

    static XPManager* Instance() { return _instance.Get(); }

    int CurrentLevelIndex() const { return _currentLevelIndex; }

    virtual bool IsLastLevel() const;
    // The entry at the current index (an empty entry when the table is empty).
    virtual const XPLevelData::LevelData& GetCurrentLevelData() const;
    // The current level's event, or nullptr when the event list does not reach it.
    virtual engine::EditorEvent<>* GetCurrentLevelUpEvent();
    // The entry after the current one; callers ask IsLastLevel() first (at the last level this
    // is the last entry).
    virtual const XPLevelData::LevelData& GetNextLevelData() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(engine::Reflector<XPManager>& r);

protected:
    const std::vector<XPLevelData::LevelData>& Levels() const;
    game::Resource* XpResource() const { return _levelData ? _levelData->XpResource() : nullptr; }

    // One level step (see the top of this file).
    virtual void SetCurrentLevelIndex(int index);
    // Sets the index only: no event, no unlocking, no saving.
    virtual void InitializeCurrentLevelIndex(int index) { _currentLevelIndex = index; }
    virtual void HandleXpChanged(int amount);
    virtual void CheckLevelUp();
    virtual void LoadXpData();
    virtual void UnlockAllObjects(const std::vector<std::string>& unlockables);

private:
    int _currentLevelIndex = 0;
    bool _subscribed = false;
};

}  // namespace game
