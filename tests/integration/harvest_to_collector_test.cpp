// From a swing to an unlocked building, on the game's own templates: the player walks to a tree
// on the joystick input, the targeter swings, the swing clip's event lands the axe, wood bursts
// out and reaches the wallet; the player walks into a collector's zone, which after its entry
// delay pulls pieces worth 10, 14 and the missing 6, completes once, unlocks its id and switches
// itself off. A save and a restart bring the collector back complete without announcing again.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "character/joystick_input.h"
#include "economy/resource.h"
#include "harvesting/choppable.h"
#include "persistence/internal_save_handler.h"
#include "persistence/save_manager.h"
#include "platform/core/engine.h"
#include "platform/content/content.h"
#include "platform/storage/fault_file_system.h"
#include "platform/storage/files.h"
#include "platform/storage/prefs.h"
#include "progression/unlockable_database.h"
#include "progression/unlockable_manager.h"
#include "support/world.h"
#include "triggers/resource_collectors.h"

namespace game::testing {
namespace {

// The fixture owns a disk that outlives the worlds built on it, so Restart can throw a whole world
// away and Boot can bring the game back from what was saved. Boot registers the unlock database,
// loads the managers, starts recording unlocks, then loads the level. The test steers through the
// joystick asset and watches events raised by the tree and the collector. Its second half boots
// again on the same disk and checks the restored state without stepping time.
constexpr float kDt = 1.0f / 64.0f;

constexpr const char* kStore = R"({"objects": [
  {"id": "handler", "components": [{"type": "InternalSaveHandler", "_dbVersionCode": "1"}]},
  {"id": "saves", "components": [{"type": "SaveManager"}]},
  {"id": "unlocks", "components": [{"type": "UnlockableManager", "_unlockableDatabase": "test/unlockables"}]}]})";

// The dropper is tied to the tree by reference and stands at the same spot, z 6, while the shed
// lies the other way at z -5. The collector's need of 30 equals what the tree yields in the test,
// so one tree pays for it exactly. The "announced" object starts inactive and is switched on by
// the collector's complete event, which makes it a visible mark that the event fired.
constexpr const char* kLevel = R"({"objects": [
  {"id": "loader", "components": [{"type": "SceneObjectsDataLoader"}]},
  {"id": "pools", "components": [{"type": "WoodObjectPool", "_pooledObject": "prefabs/pieces/wood_piece:WoodObject"}]},
  {"id": "camera", "tag": "MainCamera", "position": [0, 10, -8], "rotation": [40, 0, 0], "components": [{"type": "Camera"}]},
  {"id": "ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
  {"id": "player", "prefab": "prefabs/player", "position": [0, 0.05, 0],
   "components": [{"type": "WoodSource", "_resource": "assets/resources/wood"}]},
  {"id": "tree", "prefab": "prefabs/harvesting/tree", "position": [0, 0, 6]},
  {"id": "dropper", "position": [0, 0, 6], "components": [
    {"type": "WoodDropper", "_resource": "assets/resources/wood", "_choppable": "#tree:TreeChoppable",
     "_damageToDrop": 1, "_resourceDropMultiplier": 1, "_jumpDuration": 0.4, "_moveDuration": 0.4}]},
  {"id": "announced", "active": false},
  {"id": "woodshed", "position": [0, 0, -5], "components": [
    {"type": "BoxCollider", "isTrigger": true, "center": [0, 1, 0], "size": [3, 2, 3]},
    {"type": "SimpleTrigger", "_triggerType": "Tag", "_stringValue": "Player"},
    {"type": "WoodCollector", "_trigger": "#woodshed:SimpleTrigger", "_neededValue": {"useValue": true, "_value": 30},
     "_receivePoints": ["#landing"], "_duration": 0.5, "_rotationDuration": 0.5,
     "CollectCompleteEvent": [{"target": "#announced", "method": "SetActive", "argument": true}]},
    {"type": "ResourceCollectorSaveHandler", "_databaseKey": "collector_woodshed"},
    {"type": "ResourceCollectorObjectUnlocker", "_unlockableId": "woodshed"}],
   "children": [{"id": "landing", "position": [0, 1, 0]}]}]})";

class HarvestToCollectorTest : public ::testing::Test {
protected:
    HarvestToCollectorTest() { Restart(); }

    // Drops the old world before building the next; the disk stays, and with it the save. The
    // wood, stick and collector pointers belong to the old world's content, so Boot must run
    // before they are used again.
    void Restart() {
        world.reset();
        engine::testing::WorldOptions o;
        o.contentRoot = std::string(TH_SOURCE_DIR) + "/content";
        world.emplace(o);
        std::vector<std::string> errors;
        EXPECT_TRUE(engine::LoadProject(o.contentRoot, world->engine().project(), errors));
        world->engine().project().contentRoot = o.contentRoot;
        engine::Time::SetFixedDeltaTime(kDt);
        // The new world is pointed at the same disk and data directory as the one before, which is
        // how saved state carries over.
        engine::files::SetFileSystem(disk);
        engine::files::SetDataDirOverride("/data");
        engine::Prefs::SetString(SaveSystem::Internal::InternalSaveHandler::DB_VERSION_CODE_KEY, "1");
        (void)engine::Prefs::Save();
    }

    void Boot() {
        // The database is created in code, so it has to be registered again for each new world,
        // before the scene that refers to it loads.
        auto* db = static_cast<UnlockableDatabase*>(
            world->content().assets().Add("test/unlockables", std::make_unique<UnlockableDatabase>()));
        UnlockableDatabase::UnlockableDataObject shed;
        shed.Id = "woodshed";
        db->_unlockables = {shed};
        ASSERT_TRUE(world->Loads(kStore));
        // Subscribed between the two loads: the manager exists only after the first, and an unlock
        // raised while the level loads must be recorded too. The empty list expected after the
        // restart depends on this.
        UnlockableManager::Instance()->ObjectUnlocked.Subscribe([this](const std::string& id) { unlocked.push_back(id); });
        ASSERT_TRUE(world->Loads(kLevel));
        wood = world->content().assets().Load<Resource>("assets/resources/wood");
        stick = world->content().assets().Load<JoystickInputSO>("assets/character/joystick");
        collector = world->Find("woodshed")->GetComponent<WoodCollector>();
        ASSERT_TRUE(wood && stick && collector);
    }
    void Step(int frames = 1) { world->Step(frames, kDt); }
    // Returns whether the condition was met, so callers can assert on it. Time stops at the frame
    // where it first holds; 5 s allows at most 5 * 64 = 320 steps.
    template <class Pred>
    bool StepUntil(float seconds, Pred&& done) {
        for (int i = 0; i < static_cast<int>(seconds / kDt) && !done(); ++i) Step();
        return done();
    }

    std::shared_ptr<engine::FaultFileSystem> disk = std::make_shared<engine::FaultFileSystem>();
    std::optional<engine::testing::World> world;
    Resource* wood = nullptr;
    JoystickInputSO* stick = nullptr;
    WoodCollector* collector = nullptr;
    // Belongs to the fixture and not to the world, so it survives Restart and must be cleared by
    // hand.
    std::vector<std::string> unlocked;
};

TEST_F(HarvestToCollectorTest, SwingsBecomeWoodAndWoodUnlocksTheShed) {
    Boot();
    wood->SetAmount(0);
    auto* tree = world->Find("tree")->GetComponent<TreeChoppable>();
    std::vector<float> hits;
    // Records the damage of each hit, so the test can check both the number of swings and their
    // strength.
    tree->OnDamageTake.Subscribe([&](ChoppableDamageTakeData d) { hits.push_back(d.Damage); });

    stick->SetDirection({0, 1});
    ASSERT_TRUE(StepUntil(5.0f, [&] { return !hits.empty(); })) << "the axe lands on the tree";
    // The stick is released at the first hit; the remaining swings happen with the player standing
    // by the tree.
    stick->SetDirection({0, 0});
    ASSERT_TRUE(StepUntil(6.0f, [&] { return tree->IsDead(); }));
    // The tree's death comes before the wood is all in, since the pieces still have to fly to the
    // player, so this needs a wait of its own.
    ASSERT_TRUE(StepUntil(2.0f, [&] { return wood->Amount() == 30; })) << "every piece reaches the wallet";
    // Three hits of 10 make 30 damage, and with a damage-to-drop of 1 and a multiplier of 1 the
    // wallet ends at 30 wood.
    EXPECT_EQ(hits, (std::vector<float>{10, 10, 10}));

    std::vector<int> pulled;
    // Subscribed before the player sets off, so a piece pulled too early would be seen by the
    // delay check.
    collector->OnObjectReceiveBegin.Subscribe([&](WoodObject* o) { pulled.push_back(o->Value()); });
    stick->SetDirection({0, -1});
    ASSERT_TRUE(StepUntil(6.0f, [&] { return collector->SourceCount() == 1; })) << "the player enters the zone";
    stick->SetDirection({0, 0});
    // 64 steps of 1/64 s are exactly one second.
    Step(64);  // the entry delay: nothing yet
    EXPECT_TRUE(pulled.empty());
    // The collector switching itself off is the last sign of completion, so the checks below see
    // the finished state.
    ASSERT_TRUE(StepUntil(3.0f, [&] { return !collector->gameObject().activeSelf(); }));
    // 10 and 14 make 24, and the last piece is cut to the 30 - 24 = 6 still missing, so the
    // collector never takes more than it needs.
    EXPECT_EQ(pulled, (std::vector<int>{10, 14, 6}));
    EXPECT_EQ(wood->Amount(), 0);
    EXPECT_EQ(collector->CurrentValue(), 30);
    EXPECT_EQ(unlocked, (std::vector<std::string>{"woodshed"}));
    EXPECT_TRUE(world->Find("announced")->activeSelf());
    EXPECT_EQ(world->log().Count(engine::LogLevel::Error), 0);

    // The save must be written before Restart destroys the world that holds the state.
    SaveManager::ForceSave();
    Restart();
    unlocked.clear();
    Boot();
    // No frame has been stepped since Boot, so the value comes from loading alone.
    EXPECT_EQ(collector->CurrentValue(), 30);
    EXPECT_FALSE(collector->gameObject().activeSelf());
    // The level was loaded afresh with this object inactive, so it would be active only if the
    // complete event had fired again.
    EXPECT_FALSE(world->Find("announced")->activeSelf()) << "not announced again";
    EXPECT_TRUE(unlocked.empty());
    // The unlock itself is remembered even though no unlock event was raised in this world.
    EXPECT_TRUE(UnlockableManager::Instance()->IsObjectUnlocked("woodshed"));
}

}  // namespace
}  // namespace game::testing
