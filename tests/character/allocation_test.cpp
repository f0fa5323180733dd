// A walking player, two followers and the character's animation allocate nothing per frame once
// running. This file replaces the global operator new for the whole test program (counting only
// inside a window).

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include <LinearMath/btAlignedAllocator.h>

#include "character/character_animation.h"
#include "character/follow_target_provider.h"
#include "character/joystick_input.h"
#include "character_world.h"
#include "platform/anim/animator_controller.h"
#include "platform/input/input.h"

#include "support/allocation_counter.h"


namespace game::testing {
namespace {

// Runs a player steered by held keys and two followers, one on the navigation mesh and one on a
// capsule controller, in a single scene. The first 128 frames let everything settle, the next 128
// run with counting on, and the expectations come after counting is off. Checks on footfalls and
// distances accompany the zero count, because a scene in which nothing moved would also allocate
// nothing.
TEST_F(CharacterWorld, SteadyStateWalkingAndFollowingAllocateNothing) {
    // Bullet takes memory through its own function pointers, by default from malloc, so a replaced
    // operator new does not see it. The hooks go in before Load, ahead of the scene's physics
    // objects.
    btAlignedAllocSetCustom(BulletAlloc, BulletFree);
    auto* animatorController = AddAsset<engine::AnimatorController>("character/player_animator");
    animatorController->parameters.push_back({.name = "moveSpeed"});
    engine::AnimatorState walk;
    walk.name = "Walk";
    walk.events = {{0.25f, "LeftStep"}, {0.75f, "RightStep"}};
    animatorController->layers.push_back({.name = "Base", .states = {walk}});
    ASSERT_TRUE(animatorController->Bake());
    AddAsset<JoystickInputSO>("character/joystick");

    // Both tangents equal the slope between the keys, 1 / 4 = 0.25, so the curve is a straight
    // line: distance 2 gives 0.5 and distance 4 gives 1.
    const std::string curve = R"({"keys": [{"time": 0, "value": 0, "outTangent": 0.25},
                                           {"time": 4, "value": 1, "inTangent": 0.25}]})";
    // Indexed placeholders let one argument serve several objects: {1} is the base speed of all
    // three characters, {2} the curve of both followers. Doubled braces come out as single JSON
    // braces.
    Load(fmt::format(R"({{"objects": [{0},
        {{"id": "camera", "tag": "MainCamera", "position": [0, 10, -8], "rotation": [40, 30, 0],
          "components": [{{"type": "Camera"}}]}},
        {{"id": "stick", "components": [
            {{"type": "Joystick"}},
            {{"type": "JoystickInputBinder", "_joystick": "#stick:Joystick", "_input": "character/joystick"}}]}},
        {{"id": "player", "tag": "Player", "position": [-10, 1, -10], "components": [
            {{"type": "CharacterController"}},
            {{"type": "CharacterControllerDirection", "_characterController": "#player:CharacterController",
              "_baseMoveSpeed": {1}}},
            {{"type": "DirectionalMovementInputProvider", "_input": "character/joystick",
              "_target": "#player:CharacterControllerDirection"}},
            {{"type": "CharacterMoveIntensityTracker"}},
            {{"type": "Animator", "controller": "character/player_animator"}},
            {{"type": "CharacterStepObserver"}},
            {{"type": "CharacterAnimationController", "_animator": "#player:Animator",
              "_characterControllerObject": "#player", "_speedParameterName": "moveSpeed"}}]}},
        {{"id": "walker", "position": [-12, 0, -10], "components": [
            {{"type": "NavMeshAgent", "stoppingDistance": 1}},
            {{"type": "CharacterControllerDestination", "_agent": "#walker:NavMeshAgent", "_baseMoveSpeed": {1},
              "_rotationUpdater": "Controller"}},
            {{"type": "FollowTargetDestinationProvider", "_controller": "#walker:CharacterControllerDestination",
              "_followTransform": "#player", "_playOnStart": true, "_speedByRemainingDistance": {2}}}]}},
        {{"id": "pet", "position": [-10, 1, -12], "components": [
            {{"type": "CharacterController"}},
            {{"type": "CharacterControllerDirection", "_characterController": "#pet:CharacterController",
              "_baseMoveSpeed": {1}}},
            {{"type": "FollowTargetDirectionProvider", "_controller": "#pet:CharacterControllerDirection",
              "_followTransform": "#player", "_playOnStart": true, "_updateMode": "PerInterval",
              "_updateInterval": 0.1, "_stoppingDistance": 1, "_speedByRemainingDistance": {2}}}]}}]}})",
                     Ground(), Speed(3), curve));
    auto* step = Get<CharacterStepObserver>("player");
    int steps = 0;
    // The handler also runs inside the counted window, so it only increments an int.
    step->OnLeftStep.Subscribe([&steps] { ++steps; });
    engine::Input::InjectKey(engine::KeyCode::W, true);
    engine::Input::InjectKey(engine::KeyCode::D, true);
    Step(128);
    {
        g_allocations = 0;
        g_counting = true;
        Step(128);
        // Counting ends before the expectations, whose own allocations must not be included.
        g_counting = false;
    }
    engine::Input::ReleaseAll();
    // Null for both arguments brings back Bullet's default allocation functions; the setting is
    // global to the process.
    btAlignedAllocSetCustom(nullptr, nullptr);
    EXPECT_EQ(g_allocations, 0);
    EXPECT_GT(steps, 0);
    glm::vec3 player = Find("player")->transform().position();
    // 256 frames at 1/64 s and speed 3 cover at most 12 units.
    EXPECT_GT(glm::length(player - glm::vec3(-10, 1, -10)), 10.0f) << "the player walked";
    // The walker starts about 2.2 units from the player and the pet 2, so with the player more
    // than 10 units away a follower that never moved would be over 7 units off and fail.
    EXPECT_LT(glm::length(Find("walker")->transform().position() - player), 6.0f) << "the walker keeps up";
    EXPECT_LT(glm::length(Find("pet")->transform().position() - player), 6.0f) << "the pet keeps up";
}

}  // namespace
}  // namespace game::testing
