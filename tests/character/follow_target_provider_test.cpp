// Follow providers: the schedule of the provide loop, the response cut-off, following by
// direction and by destination.

#include <string>

#include "character/character_controller_destination.h"
#include "character/character_controller_direction.h"
#include "character/follow_target_provider.h"
#include "character_world.h"
#include "platform/core/routine.h"
#include "platform/nav/nav_mesh_agent.h"

namespace game::testing {
namespace {

using Mode = FollowTargetProviderBase::TargetUpdateMode;

// Replaces the real work with a counter, so the schedule of the base class can be tested without a
// target or a controller.
class CountingProvider : public FollowTargetProviderBase {
public:
    void Provide() override { ++calls; }
    int calls = 0;
};

// The schedule tests start and stop the loop, step a known number of frames and compare the count.
// The provider is created by the member initializer, after the base fixture has built the world it
// lives in.
class FollowSchedule : public CharacterWorld {
protected:
    CountingProvider* provider = world.Create("follower")->AddComponent<CountingProvider>();
};

TEST_F(FollowSchedule, OnUpdateProvidesAtStartThenOncePerFrame) {
    provider->StartProviding();
    EXPECT_EQ(provider->calls, 1) << "the loop runs up to its first wait at once";
    // One call from starting plus one for each of three frames makes 4.
    Step(3);
    EXPECT_EQ(provider->calls, 4);
    // An empty variant stands for waiting one frame, the wait used in OnUpdate mode.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(provider->WaitYieldInstruction()));

    provider->StopProviding();
    Step(3);
    EXPECT_EQ(provider->calls, 4);
    EXPECT_FALSE(provider->IsProviding());
}

TEST_F(FollowSchedule, OnFixedUpdateProvidesAfterEveryPhysicsStep) {
    provider->SetUpdateMode(Mode::OnFixedUpdate);
    provider->StartProviding();
    // Each frame lasts two fixed steps, so four frames hold eight. A loop tied to frames would
    // count 5 in all instead of 9.
    world.Step(4, 2 * kDt);  // two physics steps per frame
    EXPECT_EQ(provider->calls, 1 + 8);
}

TEST_F(FollowSchedule, PerIntervalWaitsGameSeconds) {
    provider->SetUpdateMode(Mode::PerInterval);
    provider->SetUpdateInterval(0.25f);
    provider->StartProviding();
    // 0.25 s is 16 frames, so 64 frames hold four waits. These times are exact in binary and no
    // rounding can shift a call to the next frame.
    Step(64);
    EXPECT_EQ(provider->calls, 1 + 4);
    // The variant is returned by reference, which allows taking its address here.
    const auto* wait = std::get_if<engine::WaitForSeconds>(&provider->WaitYieldInstruction());
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(wait->seconds(), 0.25f);
}

TEST_F(FollowSchedule, IntervalChangesWaitForPerIntervalModeAndApplyFromTheNextWait) {
    provider->StartProviding();
    provider->SetUpdateInterval(1.0f);
    Step(4);
    EXPECT_EQ(provider->calls, 5) << "an interval means nothing in OnUpdate";

    provider->SetUpdateMode(Mode::PerInterval);
    // This frame brings call 6 and begins the first one-second wait.
    Step(1);  // the wait already made was one frame; from here on one second
    EXPECT_EQ(provider->calls, 6);
    // The wait needs 64 frames, so 63 must not be enough. The two frames after that complete it,
    // with one to spare.
    Step(63);
    EXPECT_EQ(provider->calls, 6);
    Step(2);
    EXPECT_EQ(provider->calls, 7);
}

// Each start provides once at once, which makes 2, and then two frames add one call each. A first
// loop left running would bring the count to 6.
TEST_F(FollowSchedule, StartingAgainRestartsTheLoopAndPlayOnStartStartsIt) {
    provider->StartProviding();
    provider->StartProviding();
    Step(2);
    EXPECT_EQ(provider->calls, 2 + 2) << "one loop, not two";

    auto* second = world.Create("second")->AddComponent<CountingProvider>();
    // Set after the component is added but before its first frame, in time for its start to see
    // it.
    second->_playOnStart = true;
    Step();
    // The starting call is the whole count: the loop does not provide a second time in the frame
    // that starts it.
    EXPECT_EQ(second->calls, 1);

    provider->gameObject().SetActive(false);
    EXPECT_FALSE(provider->IsProviding()) << "deactivating ends the loop";
}

// A direction follower at the origin (no capsule, so it stays put) and a target.
class FollowByDirection : public CharacterWorld {
protected:
    // Leaves the target four units ahead on +z, so the expected direction is exactly (0, 0, 1). No
    // frame is stepped; the tests call Provide themselves or start the loop.
    void SetUp() override {
        Load(R"({"objects": [
            {"id": "target", "position": [0, 0, 4]},
            {"id": "follower", "components": [
                {"type": "CharacterControllerDirection", "_updateRotation": false},
                {"type": "FollowTargetDirectionProvider", "_controller": "#follower:CharacterControllerDirection",
                 "_followTransform": "#target"}]}]})");
        mover = Get<CharacterControllerDirection>("follower");
        provider = Get<FollowTargetDirectionProvider>("follower");
    }
    CharacterControllerDirection* mover = nullptr;
    FollowTargetDirectionProvider* provider = nullptr;
};

// The cut-off is inclusive: 0.05 becomes 0 while 0.0501 passes unchanged, and negative responses
// become 0 as well. The direction is still written when the intensity is cut, so a stopped
// follower keeps its heading toward the target.
TEST_F(FollowByDirection, ResponsesAtOrBelowTheCutOffStop) {
    struct Case {
        float response;
        float intensity;
    };
    for (const Case& c : {Case{0.05f, 0.0f}, Case{0.0501f, 0.0501f}, Case{-1.0f, 0.0f}, Case{0.8f, 0.8f}}) {
        // One key: the curve is exactly that value everywhere.
        provider->_speedByRemainingDistance = engine::AnimationCurve({engine::Keyframe{0, c.response, 0, 0}});
        provider->Provide();
        EXPECT_FLOAT_EQ(mover->MoveIntensity(), c.intensity) << c.response;
        EXPECT_EQ(mover->MoveDirection(), glm::vec3(0, 0, 1));
    }
}

TEST_F(FollowByDirection, HeightDifferenceShortensTheDirectionAndCountsInTheDistance) {
    Find("target")->transform().SetPosition({0, 3, 4});  // 5 away, 4 of it horizontal
    // The curve reads distance / 10. The full distance of 5 less the stopping distance of 1 gives
    // 4, hence 0.4; the horizontal distance alone would give 0.3.
    provider->_speedByRemainingDistance = engine::AnimationCurve::Linear(0, 0, 10, 1);
    provider->_stoppingDistance = 1.0f;
    provider->Provide();
    // The unit direction is (0, 0.6, 0.8), and the mover drops its y without rescaling.
    EXPECT_NEAR(glm::length(mover->MoveDirection() - glm::vec3(0, 0, 0.8f)), 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(mover->MoveIntensity(), 0.4f);

    // With zero distance there is nothing to normalize, and the follower must end up with no
    // direction.
    Find("target")->transform().SetPosition({0, 0, 0});  // on top of the follower
    provider->Provide();
    EXPECT_FALSE(mover->HasDirection());
}

TEST_F(FollowByDirection, AnEmptyTargetKeepsTheLoopAndLeavesTheController) {
    provider->SetFollowTransform(nullptr);
    // Both values differ from what the provider would write, (0, 0, 1) and 1, so any write without
    // a target would show.
    mover->SetMoveDirection({1, 0, 0});
    mover->SetMoveIntensity(0.7f);
    provider->_speedByRemainingDistance = engine::AnimationCurve::Constant(0, 100, 1.0f);
    provider->StartProviding();
    Step(4);
    EXPECT_TRUE(provider->IsProviding());
    EXPECT_EQ(mover->MoveDirection(), glm::vec3(1, 0, 0));
    EXPECT_FLOAT_EQ(mover->MoveIntensity(), 0.7f);

    // The loop is not started again; it picks up the new target on its next pass.
    provider->SetFollowTransform(&Find("target")->transform());
    Step();
    EXPECT_EQ(mover->MoveDirection(), glm::vec3(0, 0, 1));
    EXPECT_FLOAT_EQ(mover->MoveIntensity(), 1.0f);
}

// Runs on the base fixture because it brings its own navigation world. Both curve tangents are
// 0.125, the slope from (0, 0) to (8, 1), so the response is a straight line: distance / 8.
TEST_F(CharacterWorld, FollowByDestinationSlowsToAStandstillAtTheTarget) {
    Load(fmt::format(R"({{"objects": [{0},
        {{"id": "target", "position": [4, 0, 0]}},
        {{"id": "follower", "position": [-4, 0, 0], "components": [
            {{"type": "NavMeshAgent", "stoppingDistance": 1, "acceleration": 100}},
            {{"type": "CharacterControllerDestination", "_agent": "#follower:NavMeshAgent", "_baseMoveSpeed": {1}}},
            {{"type": "FollowTargetDestinationProvider", "_controller": "#follower:CharacterControllerDestination",
              "_followTransform": "#target",
              "_speedByRemainingDistance": {{"keys": [{{"time": 0, "value": 0, "outTangent": 0.125}},
                                                    {{"time": 8, "value": 1, "inTangent": 0.125}}]}}}}]}}]}})",
                     Ground(), Speed(4)));
    auto* provider = Get<FollowTargetDestinationProvider>("follower");
    auto* mover = Get<CharacterControllerDestination>("follower");
    auto* agent = Get<engine::NavMeshAgent>("follower");
    // The navigation surface must be baked by a physics step before the agent can stand on it.
    Step();
    ASSERT_TRUE(agent->isOnNavMesh());
    // The first pass runs inside this call, so the values below are ready without a frame.
    provider->StartProviding();
    // 8 m away (straight line while the path is computed), 7 beyond the stopping distance.
    EXPECT_NEAR(mover->MoveIntensity(), 7.0f / 8.0f, 0.02f);
    // The response scales the base speed: 4 times 0.875 is 3.5.
    EXPECT_NEAR(agent->speed, 4.0f * 7.0f / 8.0f, 0.1f);
    EXPECT_NEAR(agent->destination().x, 4.0f, 0.05f);

    // The follower slows as it nears, so it gets ten seconds. The response falls to 0.05 when 0.05
    // times 8 = 0.4 is left beyond the stopping distance of 1.
    Step(640);
    EXPECT_EQ(mover->MoveIntensity(), 0.0f) << "close enough: the response is cut off";
    EXPECT_EQ(agent->speed, 0.0f);
    // Cut off where 0.05 of the response is left: 1.4 m short of the target.
    EXPECT_NEAR(agent->transform().position().x, 4.0f - 1.4f, 0.2f);
}

}  // namespace
}  // namespace game::testing
