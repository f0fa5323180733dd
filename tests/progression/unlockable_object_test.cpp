// Scene objects that show unlock state: the reveal when an id unlocks while playing, the quiet
// appearance after a restart, the invert flags, and lock objects.

#include <gtest/gtest.h>

#include <string>

#include "progression/unlockable_database.h"
#include "progression/unlockable_manager.h"
#include "progression/unlockable_object.h"
#include "progression_world.h"

namespace game::testing {
namespace {

// "reveal" counts the runtime reveal (its effect and sound are bound here in the real scene),
// "appeared" the quiet one at load.
constexpr const char* kScene = R"({"objects": [
  {"id": "loader", "components": [{"type": "SceneObjectsDataLoader"}]},
  {"id": "reveal", "active": false},
  {"id": "appeared", "active": false},
  {"id": "model"},
  {"id": "scaffold", "active": false},
  {"id": "sign"},
  {"id": "house", "components": [{"type": "UnlockableObject", "_unlockableId": "house",
     "_objectsToActivate": ["#model"], "_objectsToDeactivate": ["#scaffold"],
     "OnUnlocked_Runtime": [{"target": "#reveal", "method": "SetActive", "argument": true}],
     "OnUnlocked_Loaded": [{"target": "#appeared", "method": "SetActive", "argument": true}]}]},
  {"id": "kept", "components": [{"type": "UnlockableObject", "_unlockableId": "house",
     "_invertActivateActions": false, "_invertDeactivateActions": false, "_objectsToDeactivate": ["#sign"]}]},
  {"id": "lock", "components": [{"type": "UnlockableLockObject", "_unlockableId": "house",
     "_lockedUnlockableId": "bridge"}]}
]})";

class UnlockableObjectTest : public ProgressionWorld {
protected:
    void BootGame() {
        auto* db = AddAsset<UnlockableDatabase>("test/unlockables");
        UnlockableDatabase::UnlockableDataObject house, bridge;
        house.Id = "house";
        bridge.Id = "bridge";
        db->_unlockables = {house, bridge};
        Boot(R"({"id": "unlocks", "components": [{"type": "UnlockableManager", "_unlockableDatabase": "test/unlockables"}]})");
        ASSERT_TRUE(world->Loads(kScene));
    }
    bool Active(const char* id) { return world->Find(id)->activeSelf(); }
    UnlockableManager& M() { return *UnlockableManager::Instance(); }
};

TEST_F(UnlockableObjectTest, RevealedOnceWhilePlayingAndPresentWithoutTheRevealAfterARestart) {
    BootGame();
    // Locked layout: the object and its model hidden, the scaffold shown.
    EXPECT_FALSE(Active("house"));
    EXPECT_FALSE(Active("model"));
    EXPECT_TRUE(Active("scaffold"));
    EXPECT_FALSE(Active("lock"));
    // Cleared invert flags leave the authored layout alone while locked.
    EXPECT_TRUE(Active("kept"));
    EXPECT_TRUE(Active("sign"));

    M().UnlockObject("house");
    EXPECT_TRUE(Active("house"));
    EXPECT_TRUE(Active("model"));
    EXPECT_FALSE(Active("scaffold"));
    EXPECT_TRUE(Active("reveal"));
    EXPECT_FALSE(Active("appeared"));
    EXPECT_FALSE(Active("sign"));
    EXPECT_TRUE(Active("lock"));

    // Unlocking again does not reveal again.
    world->Find("reveal")->SetActive(false);
    M().UnlockObject("house");
    EXPECT_FALSE(Active("reveal"));

    SaveManager::ForceSave();
    Restart();
    BootGame();
    EXPECT_TRUE(Active("house"));
    EXPECT_TRUE(Active("model"));
    EXPECT_FALSE(Active("scaffold"));
    EXPECT_FALSE(Active("reveal")) << "no reveal at load";
    EXPECT_TRUE(Active("appeared"));
    EXPECT_TRUE(Active("lock"));
}

TEST_F(UnlockableObjectTest, LockObjectIsLiftedForGoodByItsLockedId) {
    BootGame();
    M().UnlockObject("house");
    ASSERT_TRUE(Active("lock"));
    M().UnlockObject("bridge");
    EXPECT_FALSE(Active("lock"));

    SaveManager::ForceSave();
    Restart();
    BootGame();
    EXPECT_FALSE(Active("lock")) << "the locked id wins over the own id at load";
}

}  // namespace
}  // namespace game::testing
