// The direction mover on a real capsule controller: speed, falling and landing, standing
// still, the stored direction, and the bounded turn both movers share.

#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "character/character_controller_direction.h"
#include "character/turn_step.h"
#include "character_world.h"
#include "platform/math/rotation.h"
#include "support/case_name.h"

namespace game::testing {
namespace {

// Puts a capsule over flat ground and drives its mover through direction and intensity, which are
// set once and stay in force for the frames that follow. LoadPlayer must run first, as it fills in
// the mover and transform pointers. The scene tests cover walking, falling, standing and turning,
// with heights given for the capsule's centre, so 1 means standing on the ground. Two plain tests
// at the end need no scene: one checks the stored direction on a bare mover, the other the free
// functions that work out and limit a turn.
class DirectionMover : public CharacterWorld {
protected:
    // A capsule (height 2, radius 0.5) whose base is at `y` - 1, over the ground.
    void LoadPlayer(float y, const std::string& extraFields = "") {
        // extraFields follows the speed value directly, so it must be empty or begin with a comma.
        Load(fmt::format(R"({{"objects": [{0},
            {{"id": "player", "position": [0, {1}, 0], "components": [
                {{"type": "CharacterController"}},
                {{"type": "CharacterControllerDirection", "_characterController": "#player:CharacterController",
                  "_baseMoveSpeed": {2} {3}}}]}}]}})",
                         Ground(), y, Speed(4), extraFields));
        mover = Get<CharacterControllerDirection>("player");
        body = &Find("player")->transform();
    }
    CharacterControllerDirection* mover = nullptr;
    engine::Transform* body = nullptr;
};

TEST_F(DirectionMover, WalksAtIntensityTimesBaseSpeedAlongTheGround) {
    LoadPlayer(1.0f);
    mover->SetMoveDirection({0, 0, 1});
    mover->SetMoveIntensity(0.5f);
    EXPECT_FLOAT_EQ(mover->CurrentMoveSpeed(), 2.0f);
    Step(64);
    // Intensity 0.5 times base speed 4 is 2 units per second, over 64 frames of 1/64 s.
    EXPECT_NEAR(body->position().z, 2.0f, 0.01f);
    EXPECT_NEAR(body->position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(body->position().y, 1.0f, 0.1f) << "stays on the ground";
}

// Off the ground the character falls with a growing speed (gravity.y x multiplier per second),
// steered or not, and lands on the ground; a multiplier of 0 keeps a flier at its height.
struct FallCase {
    float multiplier;
    float intensity;
    float yAfterHalfASecond;
    float yAfterTwoSeconds;
};
class DirectionMoverFall : public DirectionMover, public ::testing::WithParamInterface<FallCase> {};

TEST_P(DirectionMoverFall, AnAirborneCharacterFallsFasterAndFasterAndLands) {
    const FallCase& c = GetParam();
    LoadPlayer(6.0f, fmt::format(R"(, "_gravityMultiplier": {})", c.multiplier));
    mover->SetMoveIntensity(c.intensity);
    // 32 frames are half a second, and the 96 below bring the total to two. Falling 5 units takes
    // about 1.0 s at full gravity and 1.4 s at half, so both have landed by the second check.
    Step(32);
    EXPECT_NEAR(body->position().y, c.yAfterHalfASecond, 0.05f);
    Step(96);
    EXPECT_NEAR(body->position().y, c.yAfterTwoSeconds, 0.1f);
    // Exactly 0, not nearly: landing must reset the fall speed, or it would carry over into the
    // next fall.
    EXPECT_EQ(mover->FallSpeed(), 0.0f) << "landed or never fell";
}

// 6 - g t^2 / 2 at t = 0.5 s is 4.77; one step per frame adds g t dt / 2 more.
INSTANTIATE_TEST_SUITE_P(Cases, DirectionMoverFall,
                         ::testing::Values(FallCase{1.0f, 1.0f, 4.74f, 1.0f},   // walking off
                                           FallCase{1.0f, 0.0f, 4.74f, 1.0f},   // nobody steering
                                           FallCase{0.5f, 0.0f, 5.37f, 1.0f},
                                           FallCase{0.0f, 1.0f, 6.0f, 6.0f}),  // a flier
                         [](const ::testing::TestParamInfo<FallCase>& info) {
                             // Multiplier 1 occurs twice, so the intensity is needed to keep the
                             // names unique.
                             return "Multiplier" + testnames::Number(info.param.multiplier) + "Intensity" +
                                    testnames::Number(info.param.intensity);
                         });

// Intensity 0 with a direction, on the ground: nothing moves; the turn depends on whether the
// speed scales it.
struct StandingCase {
    // When true, the turn step is multiplied by the move speed, which is 0 here, so the character
    // keeps facing +z.
    bool speedAffectsTurn;
    bool turns;
};
class DirectionMoverStanding : public DirectionMover, public ::testing::WithParamInterface<StandingCase> {};

TEST_P(DirectionMoverStanding, ZeroIntensityOnTheGroundDoesNotMove) {
    const StandingCase& c = GetParam();
    // fmt writes a bool as true or false, which is also how JSON spells it.
    LoadPlayer(1.0f, fmt::format(R"(, "_moveSpeedAffectsRotationSpeed": {})", c.speedAffectsTurn));
    Step(4);  // settles on the ground
    // Taken only after the character has settled, since the check below is for exact equality and
    // the last bit of falling would break it.
    const glm::vec3 standing = body->position();
    mover->SetMoveDirection({1, 0, 0});
    mover->SetMoveIntensity(0.0f);
    Step(64);
    EXPECT_EQ(body->position(), standing);
    glm::vec3 forward = body->forward();
    if (c.turns)
        EXPECT_NEAR(glm::dot(forward, glm::vec3(1, 0, 0)), 1.0f, 1e-4f);
    else
        EXPECT_NEAR(glm::dot(forward, glm::vec3(0, 0, 1)), 1.0f, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Cases, DirectionMoverStanding,
                         ::testing::Values(StandingCase{true, false}, StandingCase{false, true}),
                         [](const ::testing::TestParamInfo<StandingCase>& info) {
                             return testnames::Flag(info.param.speedAffectsTurn, "SpeedScalesTurn", "SpeedDoesNotScaleTurn");
                         });

TEST_F(DirectionMover, NegativeIntensityStandsToo) {
    LoadPlayer(1.0f);
    Step(4);
    const glm::vec3 standing = body->position();
    mover->SetMoveDirection({0, 0, 1});
    // Taken at face value, -1 would walk the character backwards at 4 units per second, half a
    // unit over the 8 frames below.
    mover->SetMoveIntensity(-1.0f);
    Step(8);
    EXPECT_EQ(body->position(), standing);
}

TEST_F(DirectionMover, TurnsTowardItsDirectionAtTheBoundedRate) {
    LoadPlayer(1.0f, R"(, "_moveSpeedAffectsRotationSpeed": false, "_rotationSpeed": 90)");
    mover->SetMoveDirection({1, 0, 0});
    // The character barely moves, at 0.04 units per second. If speed did scale the turn, half a
    // second would give 1.8 degrees instead of 45.
    mover->SetMoveIntensity(0.01f);
    Step(32);  // half a second at 90 degrees per second: 45 of the 90 degrees
    EXPECT_NEAR(engine::math::ToEuler(body->rotation()).y, 45.0f, 0.5f);
    // The remaining 45 degrees need only half of this second, which leaves time to land on the
    // target exactly.
    Step(64);
    EXPECT_EQ(body->rotation(), engine::math::LookRotation({1, 0, 0})) << "snaps exactly onto the target";
}

TEST_F(DirectionMover, UpdateRotationOffLeavesTheOrientation) {
    LoadPlayer(1.0f, R"(, "_updateRotation": false)");
    mover->SetMoveDirection({1, 0, 0});
    mover->SetMoveIntensity(1.0f);
    Step(32);
    // Half a second at speed 4 is about 2 units, so the character did walk while its rotation
    // stayed the identity.
    EXPECT_GT(body->position().x, 1.0f);
    EXPECT_EQ(body->rotation(), glm::quat(1, 0, 0, 0));
}

TEST(DirectionMoverFields, MoveDirectionDropsTheVerticalPartWithoutRescaling) {
    CharacterControllerDirection mover;
    mover.SetMoveDirection({0.6f, 0.5f, 0.8f});
    // The vertical part is removed from the vector as given. Normalizing the whole vector first
    // would turn 0.6 into about 0.54.
    EXPECT_EQ(mover.MoveDirection(), glm::vec3(0.6f, 0.0f, 0.8f));
    struct Case {
        glm::vec3 direction;
        bool has;
    };
    // The cut-off for having a direction lies between 0.000009 and 0.00002. A purely vertical
    // input counts as none, because nothing is left once its y is dropped.
    for (const Case& c : {Case{{0, 0, 0}, false}, Case{{0, 5, 0}, false}, Case{{0.000009f, 0, 0}, false},
                          Case{{0.00002f, 0, 0}, true}, Case{{0, 0, -1}, true}}) {
        mover.SetMoveDirection(c.direction);
        EXPECT_EQ(mover.HasDirection(), c.has) << c.direction.x << "," << c.direction.y << "," << c.direction.z;
    }
}

TEST(TurnStep, BoundedSlerpWithASnapCutOff) {
    const glm::quat identity(1, 0, 0, 0);
    const glm::quat right = engine::math::AngleAxis(90, {0, 1, 0});
    struct Case {
        const char* what;
        glm::quat current, target;
        float step;
        // Degrees around the y axis; every rotation in the table is a pure yaw.
        float expectedYaw;
    };
    // The last two rows use a step of 0, so only the snap can bring them to the target. A
    // quaternion and its negative are the same rotation, so the sign must not count as an angle to
    // turn through.
    const Case cases[] = {
        {"a quarter of the way", identity, right, 22.5f, 22.5f},
        {"a step past the angle stops on the target", identity, right, 400.0f, 90.0f},
        {"a zero step stays", identity, right, 0.0f, 0.0f},
        {"within the cut-off snaps", identity, engine::math::AngleAxis(0.1f, {0, 1, 0}), 0.0f, 0.1f},
        {"the same rotation with flipped sign snaps", right, -right, 0.0f, 90.0f},
    };
    for (const Case& c : cases) {
        glm::quat q = TurnTowards(c.current, c.target, c.step);
        EXPECT_NEAR(engine::math::Angle(q, engine::math::AngleAxis(c.expectedYaw, {0, 1, 0})), 0.0f, 0.05f) << c.what;
    }
    // Just outside the cut-off the turn is bounded, not snapped.
    glm::quat near = engine::math::AngleAxis(0.2f, {0, 1, 0});
    // With a step of 0 and 0.2 degrees to go, the result must not be the target, which places the
    // cut-off between 0.1 and 0.2 degrees.
    EXPECT_NE(TurnTowards(identity, near, 0.0f), near);
    // Exact equality, unlike the tolerance in the loop, shows that a snap returns the target
    // itself.
    EXPECT_EQ(TurnTowards(identity, engine::math::AngleAxis(0.1f, {0, 1, 0}), 0.0f),
              engine::math::AngleAxis(0.1f, {0, 1, 0}));

    // 360 degrees per second for 0.5 s is 180. With the flag off the speed of 3 is ignored; with
    // it on the result is 180 * 3 = 540, and speed 0 allows no turn at all.
    EXPECT_FLOAT_EQ(TurnStepDegrees(360, 0.5f, false, 3.0f), 180.0f);
    EXPECT_FLOAT_EQ(TurnStepDegrees(360, 0.5f, true, 3.0f), 540.0f);
    EXPECT_FLOAT_EQ(TurnStepDegrees(360, 0.5f, true, 0.0f), 0.0f);
}

}  // namespace
}  // namespace game::testing
