// What reads a moving character: the animator's speed parameter, the stack's shift intensity,
// and footfall events relayed from the walk clip.

#include <string>

#include "character/character_animation.h"
#include "character/character_controller_direction.h"
#include "character/joystick_input.h"
#include "character_world.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"

namespace game::testing {
namespace {

// Builds a one-state animator and a scene split into a player, which moves, and a model, which is
// animated. A stick value set on the input asset passes through the movement provider to the
// mover; the animation controller on the model reads that mover and writes the animator's speed
// parameter, while the tracker on the player gives the shift intensity. Footfalls take another
// path, from the clip's events through the step observer to its subscribers. The last test uses
// the plain world instead, to load a model with no mover at all.
class CharacterAnimation : public CharacterWorld {
protected:
    void SetUp() override {
        // One looping one-second walk clip with a footfall at each quarter and three quarters.
        auto* controller = AddAsset<engine::AnimatorController>("character/player_animator");
        controller->parameters.push_back({.name = "moveSpeed"});
        engine::AnimatorState walk;
        walk.name = "Walk";
        walk.length = 1.0f;
        walk.events = {{0.25f, "LeftStep"}, {0.75f, "RightStep"}};
        // The state is copied into the layer here, so its name, length and events must be filled
        // in beforehand.
        controller->layers.push_back({.name = "Base", .states = {walk}});
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a
        // controller that did not bake.
        ASSERT_TRUE(controller->Bake());
        input = AddAsset<JoystickInputSO>("character/joystick");

        // With camera rotation off, the stick needs no camera in the scene. The player has no
        // capsule controller either: these tests read speeds, not positions.
        Load(fmt::format(R"({{"objects": [
            {{"id": "player", "components": [
                {{"type": "CharacterControllerDirection", "_baseMoveSpeed": {}}},
                {{"type": "CharacterMoveIntensityTracker"}},
                {{"type": "DirectionalMovementInputProvider", "_input": "character/joystick",
                  "_target": "#player:CharacterControllerDirection", "_accountForCameraRotation": false}}]}},
            {{"id": "model", "components": [
                {{"type": "Animator", "controller": "character/player_animator"}},
                {{"type": "CharacterStepObserver"}},
                {{"type": "CharacterAnimationController", "_animator": "#model:Animator",
                  "_characterControllerObject": "#player", "_speedParameterName": "moveSpeed"}}]}}]}})",
                         Speed(6)));
        animator = Get<engine::Animator>("model");
        tracker = Get<CharacterMoveIntensityTracker>("player");
    }
    JoystickInputSO* input = nullptr;
    engine::Animator* animator = nullptr;
    CharacterMoveIntensityTracker* tracker = nullptr;
};

TEST_F(CharacterAnimation, SpeedAndShiftIntensityFollowTheStick) {
    struct Case {
        glm::vec2 stick;
        float speed;
        float shift;
    };
    // Speed is stick length times the base speed of 6, so 0.5 gives 3 whichever way the stick
    // points. The zero case sits between two moving ones to show that both values drop to 0 and
    // rise again.
    for (const Case& c : {Case{{0, 0.5f}, 3.0f, 0.5f}, Case{{0, 0}, 0.0f, 0.0f}, Case{{1, 0}, 6.0f, 1.0f}}) {
        input->SetDirection(c.stick);
        Step(2);  // the provider and the mover may run either side of the animation controller
        EXPECT_FLOAT_EQ(animator->GetFloat("moveSpeed"), c.speed) << c.stick.x << "," << c.stick.y;
        EXPECT_FLOAT_EQ(tracker->ShiftIntensity(), c.shift) << c.stick.x << "," << c.stick.y;
    }
}

TEST_F(CharacterAnimation, FootfallEventsAreRelayedInOrder) {
    std::string steps;
    auto* observer = Get<CharacterStepObserver>("model");
    // Both handlers append to one string, which records the order across the two events and not
    // just their counts.
    observer->OnLeftStep.Subscribe([&steps] { steps += "L"; });
    observer->OnRightStep.Subscribe([&steps] { steps += "R"; });
    // At 64 frames per second the events fall near frames 16, 48, 80 and 112. The extra frame
    // clears the end of the second loop, and the next left step is not due until about frame 144.
    Step(64 * 2 + 1);  // two loops of the clip
    EXPECT_EQ(steps, "LRLR");
}

TEST_F(CharacterWorld, AnimationWithoutAMoverSaysSoOnceAndStaysQuiet) {
    Load(R"({"objects": [{"id": "model", "components": [
        {"type": "CharacterAnimationController", "_characterControllerObject": "#model",
         "_speedParameterName": "moveSpeed"}]}]})");
    Step(4);
    EXPECT_EQ(Get<CharacterAnimationController>("model")->Controller(), nullptr);
#ifdef LOGGING_ENABLED
    // Four frames ran, so a count of exactly 1 shows the warning is not repeated each frame.
    // Without LOGGING_ENABLED only the null mover is checked.
    EXPECT_EQ(world.log().Count(engine::LogLevel::Warning), 1);
#endif
}

}  // namespace
}  // namespace game::testing
