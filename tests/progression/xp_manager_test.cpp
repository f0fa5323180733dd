// Experience levels: steps in ascending order with their effects in order, replay at creation,
// the saved index.

#include <string>
#include <vector>

#include "economy/resource.h"
#include "progression/unlockable_database.h"
#include "progression/unlockable_manager.h"
#include "progression/xp_level_data.h"
#include "progression/xp_manager.h"
#include "progression_world.h"

namespace game::testing {
namespace {

// XP amounts are set on a resource and the level manager's reactions are compared with the
// expected sequence of events, unlocks and saves. The fixture builds the XP resource, level table
// and unlock database first, then boots both managers, so the starting XP is already present when
// levels are replayed at creation. Tests that check order attach recorders to every callback and
// compare one shared list of calls. The others restart with a prepared save file and check the
// restored index.
class XpLevels : public ProgressionWorld {
protected:
    // Thresholds 0, 10, 30; level 1 unlocks a and b, level 2 unlocks c. `events` level-up event
    // entries (the list may be shorter than the table).
    void BootWith(int xpAmount, int events = 3) {
        xp = AddAsset<Resource>("test/xp");
        xp->_id = "experience";
        xp->SetAmount(xpAmount);
        auto* levels = AddAsset<XPLevelData>("test/levels");
        levels->_xpResource = xp;
        levels->_levels = {{0, {"zero"}}, {10, {"a", "b"}}, {30, {"c"}}};
        auto* db = AddAsset<UnlockableDatabase>("test/unlockables");
        // None of these ids has a default or a rule, so an unlocked one must come from a level
        // step or from the save.
        for (const char* id : {"zero", "a", "b", "c"}) db->_unlockables.push_back({id, false, {}});
        std::string eventList;
        // The separator is added from the second entry on, which keeps the JSON valid for any
        // count, including zero.
        for (int i = 0; i < events; ++i) eventList += std::string(i ? ", " : "") + R"({"OnLevelUp": []})";
        Boot(R"({"id": "unlocks", "components": [{"type": "UnlockableManager", "_unlockableDatabase": "test/unlockables"}]},
                {"id": "xp", "components": [{"type": "XPManager", "_levelData": "test/levels", "_levelUpEvents": [)" +
             eventList + "]}]}");
        ASSERT_NE(XPManager::Instance(), nullptr);
    }
    // Records every effect a level step has, with the saved index at that moment.
    void Record() {
        XPManager& m = *XPManager::Instance();
        // Reads the stored index while a callback is running, so the recorded text shows whether
        // the save was written before or after that callback.
        auto saved = [] { return std::to_string(SaveManager::Download<int>("lastSavedXpLevelIndex")); };
        // The index is captured by value, as each listener outlives the loop and must keep its own
        // number.
        for (std::size_t i = 0; i < m._levelUpEvents.size(); ++i)
            m._levelUpEvents[i].OnLevelUp.AddListener([this, i, saved] {
                calls.push_back("event " + std::to_string(i) + " saved " + saved());
            });
        UnlockableManager::Instance()->ObjectUnlocked.Subscribe(
            [this](const std::string& id) { calls.push_back("unlock " + id); });
        m.OnLevelChange.Subscribe([this, &m, saved] {
            calls.push_back("level " + std::to_string(m.CurrentLevelIndex()) + " saved " + saved());
        });
        m.OnXpChange.Subscribe([this, saved] { calls.push_back("xp saved " + saved()); });
    }
    XPManager& M() { return *XPManager::Instance(); }

    Resource* xp = nullptr;
    std::vector<std::string> calls;
};

TEST_F(XpLevels, OneGainAcrossTwoThresholdsStepsEachLevelInOrder) {
    BootWith(5);
    Record();
    EXPECT_EQ(M().CurrentLevelIndex(), 0);
    // Going from 5 to 35 crosses 10 and 30. Each level finishes its event, unlocks and level
    // callback before its index is saved, so level 1 still reports saved 0. The XP callback comes
    // once, after both steps, and sees 2.
    xp->SetAmount(35);
    EXPECT_EQ(calls, (std::vector<std::string>{"event 1 saved 0", "unlock a", "unlock b", "level 1 saved 0",
                                               "event 2 saved 1", "unlock c", "level 2 saved 1", "xp saved 2"}));
    EXPECT_TRUE(M().IsLastLevel());
    EXPECT_FALSE(UnlockableManager::Instance()->IsObjectUnlocked("zero")) << "the starting level unlocks nothing";

    calls.clear();
    xp->SetAmount(500);
    EXPECT_EQ(calls, (std::vector<std::string>{"xp saved 2"})) << "past the last level only the XP changes";
}

TEST_F(XpLevels, ThresholdsAreReachedAtEqualityAndEventsMayRunOut) {
    // Two entries cover indices 0 and 1. Level 2 then has no event, but must still unlock c and
    // report the change.
    BootWith(0, /*events=*/2);
    Record();
    // 9 is one short of the threshold and gives only an XP callback, while exactly 10 and exactly
    // 30 each complete a level.
    xp->SetAmount(9);
    xp->SetAmount(10);
    xp->SetAmount(30);
    EXPECT_EQ(calls, (std::vector<std::string>{"xp saved 0", "event 1 saved 0", "unlock a", "unlock b",
                                               "level 1 saved 0", "xp saved 1", "unlock c", "level 2 saved 1",
                                               "xp saved 2"}));
}

TEST_F(XpLevels, CreationReplaysLevelsTheRestoredXpReachedAndLaterStartsRestoreTheIndex) {
    // 12 lies between 10 and 30, so creation steps from level 0 to level 1 and stops there.
    BootWith(12);
    EXPECT_EQ(M().CurrentLevelIndex(), 1) << "first start above level 1's threshold";
    EXPECT_TRUE(UnlockableManager::Instance()->IsObjectUnlocked("a"));
    EXPECT_EQ(SaveManager::Download<int>("lastSavedXpLevelIndex"), 1);
    SaveManager::ForceSave();
    engine::Json saved = SavedDocument();
    saved.erase("unlockableData");  // so that only a second level step could unlock a again
    SetSaveFile(saved.dump());

    Restart();
    BootWith(12);
    EXPECT_EQ(M().CurrentLevelIndex(), 1);
    // With the unlock record erased, a would be unlocked only if level 1 ran again. It stays
    // locked because the restored index already covers that level.
    EXPECT_FALSE(UnlockableManager::Instance()->IsObjectUnlocked("a")) << "a restored index is not stepped again";
}

TEST_F(XpLevels, DamagedSavedIndexIsReportedAndReadSafely) {
    struct Case {
        const char* what;
        const char* stored;
        int index;
    };
    // The table's indices run from 0 to 2, so 7 is brought down to 2 and stays there even though
    // 12 XP is below level 2's threshold. With -3 the result is level 1, which is what 12 XP
    // reaches.
    const std::vector<Case> cases = {
        {"a string", R"("two")", 1},  // read as 0, then the XP of 12 replays level 1
        {"past the table", "7", 2},
        {"negative", "-3", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart();
        SetSaveFile(std::string(R"({"lastSavedXpLevelIndex": )") + c.stored + R"(, "unlockableData": {"c": {"Unlocked": true}}})");
        BootWith(12);
        EXPECT_EQ(M().CurrentLevelIndex(), c.index);
        EXPECT_EQ(log().Count(engine::LogLevel::Error), 1);
        EXPECT_TRUE(log().Contains(engine::LogLevel::Error, "lastSavedXpLevelIndex"));
        // c belongs to level 2, which 12 XP does not reach, so it can only have been restored from
        // the save.
        EXPECT_TRUE(UnlockableManager::Instance()->IsObjectUnlocked("c")) << "the rest of the save loads";
    }
}

}  // namespace
}  // namespace game::testing
