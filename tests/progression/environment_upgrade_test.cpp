// The environment level in the world: the barriers laid out for the level at start and after each
// upgrade, and the camera fly-over through the brain that ends back on the player's camera.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/stat_asset.h"
#include "platform/camera/camera_brain.h"
#include "platform/camera/virtual_camera.h"
#include "progression/environment_upgrade.h"
#include "support/world.h"

namespace game::testing {
namespace {

// Loads a small world with one environment level asset, a listener that is given five virtual
// cameras and a blocker that is given four barriers. The tests change the level and read the
// outcome as strings, through Barriers() and Active().
class EnvironmentTest : public ::testing::Test {
protected:
    EnvironmentTest() {
        // The asset must be in the store before the scene loads, because the listener and the
        // blocker name it by its path. The store takes ownership; level just points at it.
        level = static_cast<FloatStatAsset*>(world.content().assets().Add("test/env", std::make_unique<FloatStatAsset>()));
        EXPECT_TRUE(world.Loads(R"({"objects": [
          {"id": "camera", "tag": "MainCamera", "components": [{"type": "Camera"}, {"type": "CameraBrain", "defaultBlend": 0.5}]},
          {"id": "main", "components": [{"type": "VirtualCamera", "priority": 10}]},
          {"id": "close0", "components": [{"type": "VirtualCamera", "priority": 0}]},
          {"id": "close1", "components": [{"type": "VirtualCamera", "priority": 0}]},
          {"id": "far0", "components": [{"type": "VirtualCamera", "priority": 0}]},
          {"id": "far1", "components": [{"type": "VirtualCamera", "priority": 0}]},
          {"id": "panel"},
          {"id": "listener", "components": [{"type": "EnvironmentUpgradeListener", "_environmentLevel": "test/env",
             "_upgradeUI": "#panel", "_mainCam": "#main:VirtualCamera",
             "_areaCloseCams": ["#close0:VirtualCamera", "#close1:VirtualCamera"],
             "_areaFarCams": ["#far0:VirtualCamera", "#far1:VirtualCamera"], "_cameraStayDuration": 2}]},
          {"id": "b0"}, {"id": "b1", "active": false}, {"id": "b2", "active": false}, {"id": "b3", "active": false},
          {"id": "blocker", "components": [{"type": "EnvironmentBlocker", "_areaUpgradeListener": "#listener:EnvironmentUpgradeListener",
             "_environmentLevel": {"useValue": false, "assetReference": "test/env", "_assetReference": "test/env"},
             "_animators": ["#anim0:Animator", "#anim1:Animator"], "_blockers": ["#b0", "#b1", "#b2", "#b3"]}]},
          {"id": "anim0", "components": [{"type": "Animator"}]}, {"id": "anim1", "components": [{"type": "Animator"}]}
        ]})"));
        brain = world.Find("camera")->GetComponent<engine::CameraBrain>();
    }
    // Joins the active barriers in a fixed order with single spaces, so b1 and b2 give "b1 b2" and
    // no active barrier gives an empty string. It reads each object's own flag, not that of its
    // parents.
    std::string Barriers() {
        std::string s;
        for (const char* id : {"b0", "b1", "b2", "b3"})
            if (world.Find(id)->activeSelf()) s += std::string(s.empty() ? "" : " ") + id;
        return s;
    }
    std::string Active() {
        engine::VirtualCamera* cam = brain->ActiveVirtualCamera();
        // The brain's camera is matched by the address of its game object; no camera, or one
        // outside this list, gives "none".
        for (const char* id : {"main", "close0", "close1", "far0", "far1"})
            if (cam && &cam->gameObject() == world.Find(id)) return id;
        return "none";
    }

    engine::testing::World world;
    FloatStatAsset* level = nullptr;
    engine::CameraBrain* brain = nullptr;
};

TEST_F(EnvironmentTest, BarriersFollowTheLevelAndTheFlyOverEndsOnThePlayersCamera) {
    world.Step();
    EXPECT_EQ(Barriers(), "b0 b1") << "the next level's barrier comes up first";
    world.StepSeconds(1.1f);
    EXPECT_EQ(Barriers(), "b1") << "level 0: only barrier 1 after a second";
    EXPECT_EQ(Active(), "main");

    // Level 1 picks the entries at index 1 of both camera lists: close1 first, then far1.
    level->SetValue(1.0f);
    world.Step();
    EXPECT_FALSE(world.Find("panel")->activeSelf());
    EXPECT_EQ(Active(), "close1");
    world.StepSeconds(1.0f);
    EXPECT_EQ(Active(), "far1");
    EXPECT_EQ(Barriers(), "b1 b2") << "the wide shot shows the old barrier before the swap";
    // About 2.1 seconds after the change the swap has happened while the far shot still holds; at
    // about 3.1 seconds the player's camera is back.
    world.StepSeconds(1.1f);
    EXPECT_EQ(Barriers(), "b2");
    EXPECT_EQ(Active(), "far1");
    world.StepSeconds(1.0f);
    EXPECT_EQ(Active(), "main");
    EXPECT_FALSE(world.Find("panel")->activeSelf()) << "the panel is not brought back by the fly-over";
}

// The barrier that stays is the one at level + 1: level 0 leaves b1, level 1 leaves b2, and so
// level -1 leaves b0.
TEST_F(EnvironmentTest, ANegativeLevelShowsTheFirstBarrierAlone) {
    level->SetValue(-1.0f);  // before the listener subscribes (its first frame)
    // The scene starts with b1 switched off, so it is switched on here to show that the blocker
    // itself turns it off.
    world.Find("b1")->SetActive(true);
    world.Step();
    EXPECT_EQ(Barriers(), "b0");
}

}  // namespace
}  // namespace game::testing
