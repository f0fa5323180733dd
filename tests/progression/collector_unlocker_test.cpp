// A collector that unlocks its id on completion, through the ordered scene loader: completion
// unlocks once and switches the collector off; the save keeps the records in the layout players'
// files have; a restart restores it complete without announcing it again.

#include <gtest/gtest.h>

#include <string>

#include "economy/money.h"
#include "economy/resource.h"
#include "progression/unlockable_database.h"
#include "progression/unlockable_manager.h"
#include "progression_world.h"
#include "triggers/resource_collectors.h"

namespace game::testing {
namespace {

// The wood piece and the bill are inactive because they only serve as templates for their pools.
// The house needs 30 wood and carries the collector, its save handler and its unlocker on one
// object. The announced object starts inactive, so finding it active proves that the completion
// event ran.
constexpr const char* kCollectorScene = R"({"objects": [
  {"id": "loader", "components": [{"type": "SceneObjectsDataLoader"}]},
  {"id": "piece", "active": false, "components": [{"type": "WoodObject"}]},
  {"id": "pool", "components": [{"type": "WoodObjectPool", "_pooledObject": "#piece:WoodObject"}]},
  {"id": "bill", "active": false, "components": [{"type": "MoneyObject"}]},
  {"id": "bills", "components": [{"type": "MoneyObjectPool", "_pooledObject": "#bill:MoneyObject"}]},
  {"id": "player", "components": [{"type": "WoodSource", "_resource": "test/wood"}]},
  {"id": "announced", "active": false},
  {"id": "house", "components": [
    {"type": "WoodCollector", "_neededValue": {"useValue": true, "_value": 30}, "_receivePoints": ["#house"],
     "_duration": 0.5, "CollectCompleteEvent": [{"target": "#announced", "method": "SetActive", "argument": true}]},
    {"type": "ResourceCollectorSaveHandler", "_databaseKey": "collector_house"},
    {"type": "ResourceCollectorObjectUnlocker", "_unlockableId": "house"}]},
  {"id": "pile", "components": [{"type": "MoneyStack"}, {"type": "MoneyStackSaveHandler", "_saveKey": "pile_house"}]}
]})";

// Plays a whole session from boot to save, with a second boot from the saved data where a test
// needs it. The counter records how often the unlock event fires.
class CollectorUnlockTest : public ProgressionWorld {
protected:
    // The order matters. The assets come first because the booted objects refer to them by name.
    // The listener is added before the scene loads, so that an unlock during loading is counted as
    // well. The entry's id must match the unlocker's id in the scene. A second call after a
    // restart sets wood and collector to the new session's objects.
    void BootGame() {
        wood = AddAsset<Resource>("test/wood");
        wood->_id = "wood";
        auto* db = AddAsset<UnlockableDatabase>("test/unlockables");
        UnlockableDatabase::UnlockableDataObject entry;
        entry.Id = "house";
        db->_unlockables = {entry};
        Boot(R"({"id": "unlocks", "components": [{"type": "UnlockableManager", "_unlockableDatabase": "test/unlockables"}]})");
        UnlockableManager::Instance()->ObjectUnlocked.Subscribe([this](const std::string&) { ++unlocks; });
        ASSERT_TRUE(world->Loads(kCollectorScene));
        collector = world->Find("house")->GetComponent<WoodCollector>();
    }

    Resource* wood = nullptr;
    WoodCollector* collector = nullptr;
    int unlocks = 0;
};

TEST_F(CollectorUnlockTest, CompletionUnlocksOnceAndARestartRestoresItSilently) {
    BootGame();
    wood->SetAmount(100);
    collector->BeginCollecting(world->Find("player")->GetComponent<WoodSource>());
    // Much longer than the collector's duration of 0.5 s, so that all the transfers have ended.
    world->StepSeconds(3.0f);
    EXPECT_EQ(collector->CurrentValue(), 30);
    EXPECT_EQ(wood->Amount(), 70);  // 10, 14, then the missing 6
    EXPECT_EQ(unlocks, 1);
    EXPECT_TRUE(UnlockableManager::Instance()->IsObjectUnlocked("house"));
    // The house has switched itself off, so the object must be looked up by id even while it is
    // inactive.
    EXPECT_FALSE(world->Find("house")->activeSelf());
    EXPECT_TRUE(world->Find("announced")->activeSelf());

    auto* pile = world->Find("pile")->GetComponent<MoneyStack>();
    GlobalObjectPool<MoneyObject>* bills = GlobalObjectPool<MoneyObject>::GetPool();
    // The values differ and one repeats, so the save check below can tell a list of single bills
    // from a total of 30 or a set without duplicates.
    for (int v : {5, 5, 20}) {
        MoneyObject* b = bills->GetObject();
        b->SetValue(v);
        pile->ReceiveObject(b);
    }
    SaveManager::ForceSave();
    // Takes a copy of the saved text, so the checks below work on one fixed state of the file.
    const std::string text = *disk->Content(kSavePath);
    // Two-space indentation, records in the order they were first stored.
    EXPECT_NE(text.find("  \"collector_house\": {\n    \"collectedAmount\": 30,\n    \"collectEventInvoked\": true\n  }"),
              std::string::npos)
        << text;
    // The bills are stored one by one, in the order in which the pile received them.
    EXPECT_NE(text.find("  \"pile_house\": [\n    5,\n    5,\n    20\n  ]"), std::string::npos) << text;
    // The collector stored its record at completion, before the first save cycle stored the rest.
    EXPECT_LT(text.find("\"collector_house\""), text.find("\"unlockableData\""));
    EXPECT_LT(text.find("\"collector_house\""), text.find("\"pile_house\""));

    Restart();
    // The counter belongs to the test and not to the game, so the restart does not reset it.
    unlocks = 0;
    BootGame();
    // The value comes from the save alone: no wood is collected in this session.
    EXPECT_EQ(collector->CurrentValue(), 30);
    EXPECT_FALSE(world->Find("house")->activeSelf());
    EXPECT_FALSE(world->Find("announced")->activeSelf());  // not announced again
    EXPECT_TRUE(UnlockableManager::Instance()->IsObjectUnlocked("house"));
    Step();
    // All three bills are back as separate objects, checked after one step of the new session.
    EXPECT_EQ(world->Find("pile")->GetComponent<MoneyStack>()->ObjectCount(), 3);
}

// The save holds a finished collector but no unlock data, so the manager starts with the house
// locked. Loading has to bring the two into line: the id is unlocked from the collector's record,
// while collectEventInvoked keeps the announcement from running again.
TEST_F(CollectorUnlockTest, CompleteCollectorWithItsIdStillLockedUnlocksAtLoad) {
    // Must come before BootGame, which reads the save.
    SetSaveFile(R"({"collector_house": {"collectedAmount": 30, "collectEventInvoked": true}})");
    BootGame();
    EXPECT_TRUE(UnlockableManager::Instance()->IsObjectUnlocked("house"));
    EXPECT_FALSE(world->Find("announced")->activeSelf());
    EXPECT_FALSE(world->Find("house")->activeSelf());
}

}  // namespace
}  // namespace game::testing
