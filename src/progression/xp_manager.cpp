/*
 * Turns changes of the XP amount into level steps. Awake restores the saved index without effects
 * and then runs CheckLevelUp, the same loop HandleXpChanged runs on later changes, so a level
 * gained at load and one gained in play take the same step. The loop only moves upward: a drop in
 * XP raises OnXpChange but lowers no level. Table reads go through Levels(), which gives an empty
 * list when no asset is set.
 */
#include "progression/xp_manager.h"

#include <algorithm>

#include "foundation/orvik_logger.h"
#include "persistence/save_manager.h"
#include "platform/reflect/reflector.h"
#include "progression/unlockable_manager.h"

namespace game {

namespace {
// Static, because callers receive a reference that must outlive the call.
const std::vector<XPLevelData::LevelData>& NoLevels() {
    static const std::vector<XPLevelData::LevelData> none;
    return none;
}
const XPLevelData::LevelData& NoLevel() {
    static const XPLevelData::LevelData none;
    return none;
}
}  // namespace

const std::vector<XPLevelData::LevelData>& XPManager::Levels() const {
    return _levelData ? _levelData->Levels() : NoLevels();
}

// The size is cast to int before the subtraction: an empty table gives -1, so index 0 counts as
// last and no step is tried. In unsigned arithmetic 0 - 1 would wrap to a huge value.
bool XPManager::IsLastLevel() const { return _currentLevelIndex >= static_cast<int>(Levels().size()) - 1; }

const XPLevelData::LevelData& XPManager::GetCurrentLevelData() const {
    const auto& levels = Levels();
    if (levels.empty()) return NoLevel();
    const int last = static_cast<int>(levels.size()) - 1;
    return levels[static_cast<std::size_t>(std::clamp(_currentLevelIndex, 0, last))];
}

const XPLevelData::LevelData& XPManager::GetNextLevelData() const {
    const auto& levels = Levels();
    if (levels.empty()) return NoLevel();
    const int last = static_cast<int>(levels.size()) - 1;
    // With three levels and index 2, 3 is clamped back to 2, so the last entry is returned again.
    return levels[static_cast<std::size_t>(std::clamp(_currentLevelIndex + 1, 0, last))];
}

engine::EditorEvent<>* XPManager::GetCurrentLevelUpEvent() {
    if (_currentLevelIndex < 0 || _currentLevelIndex >= static_cast<int>(_levelUpEvents.size())) return nullptr;
    return &_levelUpEvents[static_cast<std::size_t>(_currentLevelIndex)].OnLevelUp;
}

void XPManager::Awake() {
    Singleton<XPManager>::Awake();
    // A second instance stops here; the same test in OnEnable keeps it from subscribing.
    if (_instance.Get() != this) return;
    LoadXpData();
}

void XPManager::OnEnable() {
    if (_instance.Get() != this || _subscribed) return;
    if (Resource* xp = XpResource()) {
        xp->AmountChanged.Subscribe(this, &XPManager::HandleXpChanged);
        _subscribed = true;
    }
}

void XPManager::OnDisable() {
    if (!_subscribed) return;
    if (Resource* xp = XpResource()) xp->AmountChanged.Unsubscribe(this, &XPManager::HandleXpChanged);
    _subscribed = false;
}

void XPManager::LoadXpData() {
    if (!_levelData || Levels().empty()) {
        ORVIK_ERROR(this, "XPManager has no levels in [_levelData]: experience raises no level");
    } else if (!XpResource()) {
        ORVIK_ERROR(this, "XPManager's level data has no [_xpResource]: experience raises no level");
    }
    int saved = 0;
    (void)SaveManager::TryDownload(_lastSavedLevelIndexDatabaseKey, saved);
    // An empty table gives 0 rather than -1, which keeps the clamp range valid. With five levels
    // last is 4, and a saved 7 becomes 4.
    const int last = std::max(0, static_cast<int>(Levels().size()) - 1);
    if (saved < 0 || saved > last) {
        ORVIK_ERROR(this, "Saved level index [", _lastSavedLevelIndexDatabaseKey, "] = ", saved,
                    " is outside the level table (0 to ", last, "): using ", std::clamp(saved, 0, last));
        saved = std::clamp(saved, 0, last);
    }
    // Levels reached in earlier sessions must not fire their events again, so the index is set
    // silently; CheckLevelUp then takes full steps only for levels above it.
    InitializeCurrentLevelIndex(saved);
    CheckLevelUp();
}

void XPManager::HandleXpChanged(int) {
    CheckLevelUp();
    OnXpChange.Raise();
}

void XPManager::CheckLevelUp() {
    // One step at a time; each step reads the index anew, so a step whose effects add XP (and
    // step further from inside) is not repeated here.
    Resource* xp = XpResource();
    if (!xp) return;
    // IsLastLevel() must be tested first: at the last level the next entry is the last one itself,
    // and its threshold, once met, would keep the loop running. With thresholds 0, 100, 250 and
    // 260 XP at index 0, it steps to 1, then to 2, and stops.
    while (!IsLastLevel() && xp->Amount() >= GetNextLevelData().XpThreshold)
        SetCurrentLevelIndex(_currentLevelIndex + 1);
}

void XPManager::SetCurrentLevelIndex(int index) {
    // Moves first because the event and level data lookups below read the index.
    _currentLevelIndex = index;
    if (engine::EditorEvent<>* levelUp = GetCurrentLevelUpEvent()) levelUp->Invoke();
    UnlockAllObjects(GetCurrentLevelData().UnlockableIds);
    OnLevelChange.Raise();
    // Saves the member, not the parameter: if a listener caused a further step from inside, the
    // higher index is written again instead of being overwritten by this older one.
    SaveManager::Upload(_lastSavedLevelIndexDatabaseKey, _currentLevelIndex);
}

void XPManager::UnlockAllObjects(const std::vector<std::string>& unlockables) {
    // Returning before the lookup keeps a level without ids from reporting a missing manager.
    if (unlockables.empty()) return;
    UnlockableManager* unlocks = UnlockableManager::Instance();
    if (!unlocks) {
        ORVIK_ERROR(this, "No UnlockableManager is loaded: level ", _currentLevelIndex, " unlocks nothing");
        return;
    }
    for (const std::string& id : unlockables) unlocks->UnlockObject(id);
}

void XPManager::LevelUpEventData::Reflect(engine::Reflector<LevelUpEventData>& r) {
    r.Field("OnLevelUp", &LevelUpEventData::OnLevelUp);
}

void XPManager::Reflect(engine::Reflector<XPManager>& r) {
    r.Field("_lastSavedLevelIndexDatabaseKey", &XPManager::_lastSavedLevelIndexDatabaseKey);
    r.Field("_levelData", &XPManager::_levelData);
    r.Field("_levelUpEvents", &XPManager::_levelUpEvents);
}

}  // namespace game
