// Steady frames of the guidance and the running quest allocate nothing: the tutorial's world
// arrow and ground path following the character, the attention arrow bobbing on a moving target,
// the attention path and its material, the attention camera's timer and hand-back, and the quest
// system ticking a quest. This file replaces the global operator new for the whole test program
// (counting only inside a window).

#include <gtest/gtest.h>

#include "guidance/attention_camera.h"
#include "guidance/attention_pointer.h"
#include "guidance/tutorial_pointers.h"
#include "progression/progression_world.h"
#include "progression/quest_system.h"

#include "support/allocation_counter.h"

namespace game::testing {
namespace {

class GuidanceAllocation : public ProgressionWorld {};

TEST_F(GuidanceAllocation, SteadyFramesAllocateNothing) {
    Boot(R"(
      {"id": "player", "name": "Player"},
      {"id": "spot", "position": [0, 0, 12], "components": [{"type": "TutorialTargetWorldspace"}]},
      {"id": "arrow", "components": [{"type": "TutorialPointerWorldspace", "_animatedPointerTransform": "#arrow_graphic", "_followTransform": "#player"}],
       "children": [{"id": "arrow_graphic"}]},
      {"id": "path_pointer", "components": [{"type": "TutorialPointerPath", "_followTransform": "#player", "_pathTransform": "#path",
         "_meshTransform": "#path", "_pathRenderer": "#path:MeshRenderer"}]},
      {"id": "path", "components": [{"type": "MeshRenderer", "mesh": "Quad"}]},
      {"id": "cam1", "active": false, "components": [{"type": "VirtualCamera"}]},
      {"id": "cam2", "active": false, "components": [{"type": "VirtualCamera"}]},
      {"id": "attention", "components": [
         {"type": "AttentionCamera", "_camera1": "#cam1:VirtualCamera", "_camera2": "#cam2:VirtualCamera"},
         {"type": "AttentionPointer", "_attentionArrow": "#att_arrow:WorldSpaceAttentionPointer", "_attentionPath": "#att_path:WorldSpaceAttentionPath"}]},
      {"id": "att_arrow", "components": [{"type": "WorldSpaceAttentionPointer", "_animatedPointerTransform": "#att_arrow_graphic"}],
       "children": [{"id": "att_arrow_graphic"}]},
      {"id": "att_path", "components": [{"type": "WorldSpaceAttentionPath", "_sourceTransform": "#player", "_pathTransform": "#att_strip",
         "_meshTransform": "#att_strip", "_pathRenderer": "#att_strip:MeshRenderer"}]},
      {"id": "att_strip", "components": [{"type": "MeshRenderer", "mesh": "Quad"}]},
      {"id": "quests", "components": [{"type": "QuestSystem", "_questsActivationDelay": 0, "_quests": [
         {"$type": "QuestClickButton", "_questId": "q1", "keyCode": "Space", "_maxCount": 3,
          "_attentionTargetData": {"CameraSettings": {"TargetTransform": "#spot", "AttentionTime": 0.5},
                                   "PointerSettings": {"TargetTransform": "#spot"}}}]}]})");
    auto* target = world->Find("spot")->GetComponent<TutorialTargetWorldspace>();
    world->Find("arrow")->GetComponent<TutorialPointerWorldspace>()->SetTarget(target);
    world->Find("path_pointer")->GetComponent<TutorialPointerPath>()->SetTarget(target);
    engine::Transform& player = world->Find("player")->transform();
    engine::Transform& spot = world->Find("spot")->transform();
    auto frame = [&](int i) {
        // The character walks back and forth; the spot drifts, so the arrow follows it.
        player.SetPosition({0.0f, 0.0f, static_cast<float>(i % 20) * 0.5f});
        spot.SetPosition({static_cast<float>(i % 7) * 0.1f, 0.0f, 12.0f});
        Step();
    };
    for (int i = 0; i < 60; ++i) frame(i);  // the quest begins, the camera flies and returns
    ASSERT_NE(QuestSystem::Instance()->CurrentQuest(), nullptr);
    ASSERT_TRUE(world->Find("att_arrow_graphic")->activeSelf());
    ASSERT_FALSE(AttentionCamera::HasAttention());

    long allocations = 0;
    {
        engine::testing::alloc::CountWindow window;
        for (int i = 0; i < 240; ++i) frame(i);
        allocations = engine::testing::alloc::g_allocations;
    }
    EXPECT_EQ(allocations, 0);
}

}  // namespace
}  // namespace game::testing
