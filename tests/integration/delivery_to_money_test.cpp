// From a finished delivery to money in the wallet, on the game's own templates (the player, the pieces, the iron works): the player walks
// into a wood collector, which completes and unlocks the iron works; the works appear, the player
// walks into their zone and hands over iron; the car takes the load away and the payment row of
// bills lands on the money pile; the player walks over the pile and the wallet grows by the row.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "buildings/production_building.h"
#include "character/joystick_input.h"
#include "economy/money.h"
#include "economy/resource.h"
#include "persistence/internal_save_handler.h"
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

// The fixture builds a test world on the real project data, and Boot fills it from two JSON
// scenes: first the save and unlock managers, then a small level. From there the test sets the
// starting amounts, steers with the joystick asset and steps time until a condition holds. One
// shared id, "ironworks", links the unlock database, the woodshed's unlocker and the works
// themselves. The step is a power of two, so durations divide into exact frame counts.
constexpr float kDt = 1.0f / 64.0f;

// The database path must be the one under which Boot registers its asset, and the version code is
// the same "1" the constructor writes to the preferences.
constexpr const char* kStore = R"({"objects": [
  {"id": "handler", "components": [{"type": "InternalSaveHandler", "_dbVersionCode": "1"}]},
  {"id": "saves", "components": [{"type": "SaveManager"}]},
  {"id": "unlocks", "components": [{"type": "UnlockableManager", "_unlockableDatabase": "test/unlockables"}]}]})";

// The player starts at z 0 between two goals. The woodshed's trigger is 3 deep around z -5, so it
// spans z -6.5 to -3.5, and the works stand at z 8. The collector asks for 10 wood, exactly what
// the test hands out. The ground box is 1 high and centred at y -0.5, which puts its surface at y
// 0.
constexpr const char* kLevel = R"({"objects": [
  {"id": "loader", "components": [{"type": "SceneObjectsDataLoader"}]},
  {"id": "pools", "components": [
    {"type": "WoodObjectPool", "_pooledObject": "prefabs/pieces/wood_piece:WoodObject"},
    {"type": "IronObjectPool", "_pooledObject": "prefabs/pieces/iron_piece:GoldObject"},
    {"type": "MoneyObjectPool", "_pooledObject": "prefabs/pieces/money_bill:MoneyObject"}]},
  {"id": "camera", "tag": "MainCamera", "position": [0, 10, -8], "rotation": [40, 0, 0], "components": [{"type": "Camera"}]},
  {"id": "ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [60, 1, 60]}]},
  {"id": "player", "prefab": "prefabs/player", "position": [0, 0.05, 0], "components": [
    {"type": "WoodSource", "_resource": "assets/resources/wood"},
    {"type": "MoneyObjectPicker", "_moneyResource": "assets/resources/coins"}]},
  {"id": "woodshed", "position": [0, 0, -5], "components": [
    {"type": "BoxCollider", "isTrigger": true, "center": [0, 1, 0], "size": [3, 2, 3]},
    {"type": "SimpleTrigger", "_triggerType": "Tag", "_stringValue": "Player"},
    {"type": "WoodCollector", "_trigger": "#woodshed:SimpleTrigger", "_neededValue": {"useValue": true, "_value": 10},
     "_receivePoints": ["#landing"], "_duration": 0.5, "_rotationDuration": 0.5},
    {"type": "ResourceCollectorObjectUnlocker", "_unlockableId": "ironworks"}],
   "children": [{"id": "landing", "position": [0, 1, 0]}]},
  {"id": "ironworks", "prefab": "prefabs/buildings/iron_works", "position": [0, 0, 8], "components": [
    {"type": "UnlockableObject", "_unlockableId": "ironworks"}]}]})";

class DeliveryToMoneyTest : public ::testing::Test {
protected:
    // Uses EXPECT because gtest's fatal assertions can't be used in a constructor.
    DeliveryToMoneyTest() {
        engine::testing::WorldOptions o;
        o.contentRoot = std::string(TH_SOURCE_DIR) + "/content";
        world.emplace(o);
        std::vector<std::string> errors;
        EXPECT_TRUE(engine::LoadProject(o.contentRoot, world->engine().project(), errors));
        world->engine().project().contentRoot = o.contentRoot;
        // The fixed step equals the frame step passed to World::Step, so physics time and frame
        // time advance by the same amount.
        engine::Time::SetFixedDeltaTime(kDt);
        // Both file settings come before the preferences are saved, so that write goes to the
        // fixture's disk and not to the machine's.
        engine::files::SetFileSystem(disk);
        engine::files::SetDataDirOverride("/data");
        engine::Prefs::SetString(SaveSystem::Internal::InternalSaveHandler::DB_VERSION_CODE_KEY, "1");
        (void)engine::Prefs::Save();
    }
    // The order matters: the database is registered before the scene whose manager names it, and
    // the managers are loaded before the level whose objects use them.
    void Boot() {
        // The asset table takes ownership of the database; db is only a borrowed pointer for
        // filling it in.
        auto* db = static_cast<UnlockableDatabase*>(
            world->content().assets().Add("test/unlockables", std::make_unique<UnlockableDatabase>()));
        UnlockableDatabase::UnlockableDataObject works;
        works.Id = "ironworks";
        db->_unlockables = {works};
        ASSERT_TRUE(world->Loads(kStore));
        ASSERT_TRUE(world->Loads(kLevel));
        auto& assets = world->content().assets();
        wood = assets.Load<Resource>("assets/resources/wood");
        iron = assets.Load<Resource>("assets/resources/iron");
        coins = assets.Load<Resource>("assets/resources/coins");
        stick = assets.Load<JoystickInputSO>("assets/character/joystick");
        ASSERT_TRUE(wood && iron && coins && stick);
    }
    void Step(int frames = 1) { world->Step(frames, kDt); }
    // Tests the condition before each step and once more at the end, so a condition that already
    // holds costs no time and one met by the last step still counts. A limit of 6 s is 6 * 64 =
    // 384 steps.
    template <class Pred>
    bool StepUntil(float seconds, Pred&& done) {
        for (int i = 0; i < static_cast<int>(seconds / kDt) && !done(); ++i) Step();
        return done();
    }

    // Declared before the world, so it is destroyed after it.
    std::shared_ptr<engine::FaultFileSystem> disk = std::make_shared<engine::FaultFileSystem>();
    std::optional<engine::testing::World> world;
    Resource* wood = nullptr;
    Resource* iron = nullptr;
    Resource* coins = nullptr;
    JoystickInputSO* stick = nullptr;
};

TEST_F(DeliveryToMoneyTest, AFinishedDeliveryUnlocksTheWorksWhoseIronBecomesMoneyInTheWallet) {
    Boot();
    wood->SetAmount(10);
    iron->SetAmount(3);
    coins->SetAmount(0);
    engine::GameObject* works = world->Find("ironworks");
    std::vector<MoneyStack*> piles;
    // The true includes inactive objects; the works are still locked and switched off here, so
    // their pile would otherwise be missed.
    works->GetComponentsInChildren(piles, true);
    ASSERT_EQ(piles.size(), 1u);
    MoneyStack* pile = piles.front();
    EXPECT_FALSE(works->activeSelf()) << "locked at start";

    auto* shed = world->Find("woodshed")->GetComponent<WoodCollector>();
    engine::Transform& body = world->Find("player")->transform();
    stick->SetDirection({0, -1});
    ASSERT_TRUE(StepUntil(6.0f, [&] { return shed->SourceCount() == 1; })) << "the player enters the woodshed";
    // Centring the stick as soon as the collector counts the player as a source keeps the player
    // inside the zone while the wood is taken.
    stick->SetDirection({0, 0});
    ASSERT_TRUE(StepUntil(6.0f, [&] { return UnlockableManager::Instance()->IsObjectUnlocked("ironworks"); }))
        << "the woodshed completes and unlocks the works";
    EXPECT_EQ(wood->Amount(), 0);
    EXPECT_TRUE(works->activeSelf());

    stick->SetDirection({0, 1});
    // The works' origin is at z 8, so the player stops about 2 units short of it.
    ASSERT_TRUE(StepUntil(8.0f, [&] { return body.position().z >= 6.0f; })) << "the player walks into the works' zone";
    stick->SetDirection({0, 0});
    ASSERT_TRUE(StepUntil(3.0f, [&] { return iron->Amount() < 3; })) << "the player hands over iron";
    // The first iron leaving the wallet only shows that the handover began; the five bills show
    // that the payment has arrived.
    ASSERT_TRUE(StepUntil(4.0f, [&] { return pile->ObjectCount() == 5; })) << "the payment row lands on the pile";
    EXPECT_EQ(iron->Amount(), 0);
    // Bills lying on the pile are not yet money: the wallet changes only when the player picks
    // them up.
    EXPECT_EQ(coins->Amount(), 0);
    Step(32);  // the bills settle on the pile

    stick->SetDirection({1, 0});
    // This returns at the first coin credited, with other bills possibly still on their way. The
    // 32 steps after it, half a second, let the rest arrive before the total is checked.
    ASSERT_TRUE(StepUntil(8.0f, [&] { return coins->Amount() > 0; })) << "the player walks over the pile";
    stick->SetDirection({0, 0});
    Step(32);
    // Five bills at 10 coins each make 50, and the wallet started at 0.
    EXPECT_EQ(coins->Amount(), 5 * 10);
    EXPECT_EQ(pile->ObjectCount(), 0);
    EXPECT_EQ(world->log().Count(engine::LogLevel::Error), 0);
}

}  // namespace
}  // namespace game::testing
