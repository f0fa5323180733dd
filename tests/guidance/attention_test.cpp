// The attention camera (queue, alternating cameras, begin and end, the joystick switched off) and
// the attention pointer (arrow bob and follow, the ground path and its material).

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "guidance/attention_camera.h"
#include "guidance/attention_pointer.h"
#include "platform/render/material.h"
#include "support/world.h"

namespace game::testing {
namespace {

// Loads small JSON scenes, steps them frame by frame and reads the results back from active flags,
// transforms and material values. The camera tests queue targets through static calls on
// AttentionCamera and let simulated time decide when one gives way to the next, while this fixture
// records the begin and end events in order. The pointer tests use a second fixture and set
// targets through static calls on AttentionPointer, which pass them on to an arrow and a ground
// path. Those static calls act on components in the scene, so SetUp loads it before a test queues
// or points at anything.
class AttentionCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.Loads(R"({"objects": [
          {"id": "cam1", "name": "Cam1", "active": false, "components": [{"type": "VirtualCamera", "priority": 20}]},
          {"id": "cam2", "name": "Cam2", "active": false, "components": [{"type": "VirtualCamera", "priority": 20}]},
          {"id": "joystick", "name": "Joystick"},
          {"id": "attention", "components": [
             {"type": "AttentionCamera", "_camera1": "#cam1:VirtualCamera", "_camera2": "#cam2:VirtualCamera",
              "OnAttentionBegin": [{"target": "#flag", "method": "SetActive", "argument": true}],
              "OnAttentionEnd": [{"target": "#flag", "method": "SetActive", "argument": false}]},
             {"type": "AttentionCameraInputBlocker", "_inputObject": "#joystick"}]},
          {"id": "flag", "name": "Flag", "active": false},
          {"id": "a", "name": "A", "position": [10, 0, 0]},
          {"id": "b", "name": "B", "position": [0, 0, 20]}
        ]})"));
        camera = AttentionCamera::Instance();
        ASSERT_NE(camera, nullptr);
        // These listeners sit beside the reactions authored in the scene, which switch the flag
        // object on and off. The flag shows the current state, while calls keeps order and number,
        // so a second begin between two queued targets would show up.
        camera->OnAttentionBegin.AddListener([this] { calls.push_back("begin"); });
        camera->OnAttentionEnd.AddListener([this] { calls.push_back("end"); });
    }
    // The id must name an object in the loaded scene, because the target is its transform. The
    // fields not set here keep their defaults, and a test that cares about the offsets fills them
    // in afterwards.
    AttentionCameraSettings Settings(const char* id, float time) {
        AttentionCameraSettings s;
        s.TargetTransform.Reset(&world.Find(id)->transform());
        s.AttentionTime = time;
        return s;
    }
    bool Active(const char* id) { return world.Find(id)->activeInHierarchy(); }
    // Which attention camera shows, by name, or "-".
    std::string Showing() {
        // Both cameras are read before choosing, so an overlap comes back as "both" and fails a
        // comparison with either name instead of passing for one of them.
        const bool one = Active("cam1");
        const bool two = Active("cam2");
        return one && two ? "both" : one ? "Cam1" : two ? "Cam2" : "-";
    }

    engine::testing::World world;
    AttentionCamera* camera = nullptr;
    std::vector<std::string> calls;
};

// Follows two queued targets through a whole attention, from the first camera switch to the
// hand-back. The waits are chosen around the two times, 1.0 and 0.5 seconds, to land shortly
// before or after each switch.
TEST_F(AttentionCameraTest, TwoTargetsShowOneAfterTheOtherOnAlternatingCamerasThenHandBack) {
    AttentionCameraSettings a = Settings("a", 1.0f);
    a.FollowOffset = {0, 5, -5};
    a.TrackedObjectOffset = {0, 1, 0};
    AttentionCamera::EnqueueAttentionTarget(&a);
    const AttentionCameraSettings b = Settings("b", 0.5f);
    AttentionCamera::EnqueueAttentionTarget(&b);
    world.Step();
    EXPECT_EQ(Showing(), "Cam2") << "the index starts at 0, so the first target goes to the second camera";
    EXPECT_TRUE(AttentionCamera::HasAttention());
    EXPECT_FALSE(Active("joystick")) << "the joystick is off while the camera is away";
    EXPECT_TRUE(Active("flag")) << "the authored begin reaction ran";
    auto* cam2 = world.Find("cam2")->GetComponent<engine::VirtualCamera>();
    EXPECT_EQ(cam2->follow(), &world.Find("a")->transform());
    EXPECT_EQ(cam2->lookAt(), &world.Find("a")->transform());
    EXPECT_EQ(cam2->followOffset(), glm::vec3(0, 5, -5));
    EXPECT_EQ(cam2->trackedObjectOffset(), glm::vec3(0, 1, 0));
    // The camera stands at the target plus the follow offset: (10, 0, 0) + (0, 5, -5) puts x at 10
    // and y at 5.
    EXPECT_NEAR(cam2->transform().position().x, 10.0f, 1e-4f);
    EXPECT_NEAR(cam2->transform().position().y, 5.0f, 1e-4f);

    // 0.95 seconds is still short of the first target's 1.0, and the further 0.1 crosses it. The
    // second target then has 0.5 seconds, which the last wait of 0.55 outlasts.
    world.StepSeconds(0.95f);
    EXPECT_EQ(Showing(), "Cam2");
    world.StepSeconds(0.1f);
    EXPECT_EQ(Showing(), "Cam1") << "the second target takes the other camera at once";
    EXPECT_EQ(cam2->follow(), nullptr) << "the camera handing over lets go of its target";
    EXPECT_EQ(world.Find("cam1")->GetComponent<engine::VirtualCamera>()->follow(), &world.Find("b")->transform());
    world.StepSeconds(0.55f);
    EXPECT_EQ(Showing(), "-");
    EXPECT_FALSE(AttentionCamera::HasAttention());
    EXPECT_TRUE(Active("joystick"));
    EXPECT_FALSE(Active("flag"));
    // Two targets give one begin and one end, because the events bracket the whole queue and not
    // each target in it.
    EXPECT_EQ(calls, (std::vector<std::string>{"begin", "end"}));
}

// Covers the queue's edge cases: a null entry, a target added while another is showing, and
// settings without a target transform.
TEST_F(AttentionCameraTest, EmptyEntriesAreSkippedAndLaterTargetsWait) {
    int focused = 0;
    AttentionCamera::EnqueueAttentionTarget(nullptr);
    const AttentionCameraSettings a = Settings("a", 1.0f);
    AttentionCamera::EnqueueAttentionTarget(&a, [&] { ++focused; });
    world.Step();
    EXPECT_EQ(Showing(), "Cam2") << "no pause for the empty entry";
    EXPECT_EQ(focused, 1);

    // Half of the first target's 1.0 second is used up when the second is queued. One step later
    // the first must still be followed, and the next 0.55 seconds take the total past 1.0 and
    // bring in the other camera.
    world.StepSeconds(0.5f);
    const AttentionCameraSettings b = Settings("b", 1.0f);
    AttentionCamera::EnqueueAttentionTarget(&b);
    world.Step();
    EXPECT_EQ(world.Find("cam2")->GetComponent<engine::VirtualCamera>()->follow(), &world.Find("a")->transform())
        << "a target queued during another waits for its time to run out";
    world.StepSeconds(0.55f);
    EXPECT_EQ(Showing(), "Cam1");

    // Without a target transform the camera keeps its place for the time.
    AttentionCameraSettings still;
    // TargetTransform stays empty here, so this entry has nothing to follow but still takes its
    // turn and its 0.3 seconds.
    still.AttentionTime = 0.3f;
    AttentionCamera::EnqueueAttentionTarget(&still);
    // The second target has been showing for a moment already, so 1.05 seconds outlasts its 1.0
    // but leaves the 0.3 second entry still running. The cameras have then gone Cam2, Cam1, Cam2.
    world.StepSeconds(1.05f);
    EXPECT_EQ(Showing(), "Cam2");
    EXPECT_EQ(world.Find("cam2")->GetComponent<engine::VirtualCamera>()->follow(), nullptr);
    world.StepSeconds(0.4f);
    EXPECT_EQ(Showing(), "-");
    EXPECT_EQ(calls, (std::vector<std::string>{"begin", "end"}));
}

// Builds a scene with one arrow and one ground path, joined by a single AttentionPointer. The
// player and target b stand at different heights, so the path test can tell ground distance from
// straight-line distance.
class AttentionPointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The scene names this material by its key, so it is added to the assets before the load
        // that refers to it.
        world.content().assets().Add("test/path_material", std::make_unique<engine::Material>("Path"));
        ASSERT_TRUE(world.Loads(R"({"objects": [
          {"id": "player", "name": "Player", "position": [0, 0.8, 0]},
          {"id": "a", "name": "A", "position": [6, 0, 0]},
          {"id": "b", "name": "B", "position": [0, 3, 8]},
          {"id": "arrow", "name": "Arrow", "components": [{"type": "WorldSpaceAttentionPointer", "_animatedPointerTransform": "#arrow_graphic"}],
           "children": [{"id": "arrow_graphic", "name": "ArrowGraphic"}]},
          {"id": "path_root", "name": "PathRoot",
           "components": [{"type": "WorldSpaceAttentionPath", "_sourceTransform": "#player", "_pathTransform": "#path",
                           "_meshTransform": "#path_mesh", "_pathRenderer": "#path_mesh:MeshRenderer", "_scaleAdjustMultiplier": 1.5}]},
          {"id": "path", "name": "Path", "scale": [0.5, 1, 1],
           "children": [{"id": "path_mesh", "name": "PathMesh", "scale": [2, 1, 4],
                         "components": [{"type": "MeshRenderer", "mesh": "Quad", "sharedMaterial": "test/path_material"}]}]},
          {"id": "pointer", "components": [{"type": "AttentionPointer", "_attentionArrow": "#arrow:WorldSpaceAttentionPointer",
                                             "_attentionPath": "#path_root:WorldSpaceAttentionPath"}]}
        ]})"));
        world.Step();
    }
    engine::Transform& T(const char* id) { return world.Find(id)->transform(); }
    // The flags choose which pointer a setting addresses. The other one keeps the target it had,
    // which the path test relies on when it sets the arrow and the path one after the other.
    AttentionPointerSettings Settings(const char* id, AttentionPointerSettings::PointerFlags flags) {
        AttentionPointerSettings s;
        s.TargetTransform.Reset(&T(id));
        s.Pointer = flags;
        return s;
    }

    engine::testing::World world;
};

TEST_F(AttentionPointerTest, ArrowBobsAboveItsTargetAndFollowsIt) {
    EXPECT_FALSE(world.Find("arrow_graphic")->activeSelf()) << "hidden without a target";
    AttentionPointer::SetTarget(Settings("a", AttentionPointerSettings::PointerFlags::Arrow));
    EXPECT_TRUE(world.Find("arrow_graphic")->activeSelf());
    EXPECT_EQ(T("arrow").position(), glm::vec3(6, 0, 0));
    // Both start outside the range of the bob, on the wrong side, so the first sample replaces
    // them. The 90 steps have to cover a full swing, since both ends must be met within 0.05.
    float low = 10.0f;
    float high = -10.0f;
    for (int i = 0; i < 90; ++i) {
        world.Step();
        low = std::min(low, T("arrow_graphic").localPosition().y);
        high = std::max(high, T("arrow_graphic").localPosition().y);
    }
    EXPECT_NEAR(high, 2.0f, 0.05f);
    EXPECT_NEAR(low, 1.0f, 0.05f) << "between the pointer offset and the animation offset";
    EXPECT_FALSE(world.Find("path")->activeSelf()) << "an arrow-only setting leaves the path alone";

    T("a").SetPosition({7, 0, 1});
    world.Step();
    EXPECT_EQ(T("arrow").position(), glm::vec3(7, 0, 1)) << "follow keeps to a moving target";

    AttentionPointer::ClearTarget();
    EXPECT_FALSE(world.Find("arrow_graphic")->activeSelf());
    // The height is read after the clear, so the ten frames that follow would show a bob that went
    // on running behind the hidden graphic.
    const float y = T("arrow_graphic").localPosition().y;
    world.Step(10);
    EXPECT_EQ(T("arrow_graphic").localPosition().y, y) << "the bob stops with the target";
}

TEST_F(AttentionPointerTest, PathRunsAlongTheGroundWithTheTextureScaledToItsLength) {
    AttentionPointer::SetTarget(Settings("a", AttentionPointerSettings::PointerFlags::Arrow));
    AttentionPointer::SetTarget(Settings("b", AttentionPointerSettings::PointerFlags::Path));
    auto* path = world.Find("path_root")->GetComponent<WorldSpaceAttentionPath>();
    EXPECT_TRUE(path->HasTarget());
    EXPECT_TRUE(world.Find("path")->activeSelf());
    world.Step();
    // The factors are the authored adjustment 1.5, the mesh's x scale 2 and its x over z scale, 2
    // / 4. Together they make 1.5, so a path of 8 units gives a _ScrollingScale of 12.
    EXPECT_FLOAT_EQ(path->ScaleMultiplier(), 1.5f * 2.0f * (2.0f / 4.0f));
    // The player is at (0, 0.8, 0) and the target at (0, 3, 8). Counting the 2.2 units of height
    // between them would give about 8.3 instead of 8.
    EXPECT_NEAR(T("path").localScale().z, 8.0f, 1e-4f) << "8 units on flat ground, whatever the heights";
    EXPECT_FLOAT_EQ(T("path").localScale().x, 0.5f);
    EXPECT_NEAR(T("path").position().y, 0.01f, 1e-6f);
    EXPECT_NEAR(T("path").forward().z, 1.0f, 1e-4f) << "it turns toward the target";
    const engine::Material* m = world.Find("path_mesh")->GetComponent<engine::MeshRenderer>()->material();
    EXPECT_NEAR(m->GetFloat("_ScrollingScale"), 8.0f * path->ScaleMultiplier(), 1e-4f);
    EXPECT_EQ(world.Find("arrow")->GetComponent<WorldSpaceAttentionPointer>()->Target(), &T("a"))
        << "a path-only setting leaves the arrow on its target";

    // One clear empties both pointers, although they were set by separate calls and pointed at
    // different targets.
    AttentionPointer::ClearTarget();
    EXPECT_FALSE(path->HasTarget());
    EXPECT_FALSE(world.Find("path")->activeSelf());
    EXPECT_FALSE(world.Find("arrow_graphic")->activeSelf());
}

}  // namespace
}  // namespace game::testing
