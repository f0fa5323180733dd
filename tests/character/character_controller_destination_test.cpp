// The destination mover on a baked navigation mesh: one reach report per leg, the one-time
// callback, the shared base speed, and who turns the walker.

#include <string>
#include <vector>

#include "character/character_controller_destination.h"
#include "character_world.h"
#include "platform/nav/nav_mesh_agent.h"

namespace game::testing {
namespace {

using RotationUpdater = CharacterControllerDestination::RotationUpdater;
using Log = std::vector<std::string>;

// Loads one walker on flat ground and watches its mover drive a navigation agent. LoadWalker must
// come first in each test, since it fills in the pointers and steps once so that the agent stands
// on the baked mesh. Tests then set a destination and step until their log has grown to a given
// size. Reports arrive in a fixed order, subscribers first and then the one-time callback, and
// several tests start a new leg from inside one of them. The rest check which speed, stopping
// distance and turning flag the agent ends up with.
class DestinationMover : public CharacterWorld {
protected:
    void LoadWalker(const std::string& speed, const std::string& extraFields = "") {
        // The speed is JSON text, so a test can pass a constant or an asset reference, and
        // extraFields must begin with a comma because it is pasted after that value. Acceleration
        // 100 brings the agent to speed 4 in about 0.04 s, so travel times stay close to distance
        // over speed.
        Load(fmt::format(R"({{"objects": [{0},
            {{"id": "walker", "position": [-5, 0, 0], "components": [
                {{"type": "NavMeshAgent", "stoppingDistance": 0.5, "acceleration": 100}},
                {{"type": "CharacterControllerDestination", "_agent": "#walker:NavMeshAgent",
                  "_baseMoveSpeed": {1} {2}}}]}}]}})",
                         Ground(), speed, extraFields));
        mover = Get<CharacterControllerDestination>("walker");
        agent = Get<engine::NavMeshAgent>("walker");
        Step();  // the surface bakes at the first physics step
        ASSERT_TRUE(agent->isOnNavMesh());
    }
    // Steps until the log has `size` entries (or gives up after ten seconds).
    void StepUntil(const Log& log, std::size_t size) {
        // The size is tested before each step, so stepping ends on the frame in which the entry
        // appears. Callers rely on this to see what else was logged in that same frame.
        for (int i = 0; i < 640 && log.size() < size; ++i) Step();
        ASSERT_GE(log.size(), size) << "never reached";
    }
    CharacterControllerDestination* mover = nullptr;
    engine::NavMeshAgent* agent = nullptr;
};

TEST_F(DestinationMover, ReachIsReportedOnceThenTheOneTimeCallback) {
    LoadWalker(Speed(4));
    Log log;
    mover->DestinationReached.Subscribe([&log] { log.push_back("reached"); });
    Step(32);
    EXPECT_TRUE(log.empty()) << "nothing before the first SetDestination";

    mover->SetDestination({3, 0, 0}, [&log] { log.push_back("callback"); });
    EXPECT_FALSE(mover->ReachedDestination());
    StepUntil(log, 1);
    // The wait was for one entry but two are expected, so the callback must run in the same frame
    // as the report, after it.
    EXPECT_EQ(log, (Log{"reached", "callback"}));
    // The agent may stop 0.5 short of the point; the other 0.1 is slack.
    EXPECT_NEAR(agent->transform().position().x, 3.0f, 0.6f);
    Step(64);
    EXPECT_EQ(log, (Log{"reached", "callback"})) << "standing at the point reports nothing more";

    // A new leg without a callback drops the earlier one.
    mover->SetDestination({3, 0, 3});
    StepUntil(log, 3);
    // A leftover callback would have been logged in the same frame as the third entry, making
    // four.
    EXPECT_EQ(log, (Log{"reached", "callback", "reached"}));
}

TEST_F(DestinationMover, CallbackMayStartTheNextLegOrClearItself) {
    LoadWalker(Speed(6));
    Log log;
    // A lambda cannot capture a fixture member by name, so the pointer is copied to a local and
    // captured by value.
    CharacterControllerDestination* m = mover;
    mover->SetDestination({0, 0, 0}, [&log, m] {
        log.push_back("first");
        // This replaces the stored callback while the old one is still running. The mover must not
        // clear the new one when the old returns, or "second" would never be logged.
        m->SetDestination({0, 0, 4}, [&log] { log.push_back("second"); });
    });
    StepUntil(log, 2);
    EXPECT_EQ(log, (Log{"first", "second"}));
    EXPECT_NEAR(agent->transform().position().z, 4.0f, 0.6f);

    // A callback that clears itself stays cleared.
    mover->SetDestination({0, 0, 0}, [&log, m] {
        log.push_back("clearing");
        m->ClearOneTimeDestinationReachCallback();
    });
    StepUntil(log, 3);
    // The callback is over by now, and the stored function must be empty.
    EXPECT_FALSE(mover->OneTimeDestinationReachedCallback);
}

TEST_F(DestinationMover, ASubscriberStartingTheNextLegKeepsItsCallbackForThatLeg) {
    LoadWalker(Speed(6));
    Log log;
    CharacterControllerDestination* m = mover;
    int reaches = 0;
    mover->DestinationReached.Subscribe([&log, &reaches, m] {
        log.push_back("reached");
        // Only the first reach starts another leg; without the guard each arrival would set the
        // same destination again. Setting it here swaps "first leg" for "second leg" while the
        // first reach is still being reported.
        if (++reaches == 1) m->SetDestination({0, 0, 4}, [&log] { log.push_back("second leg"); });
    });
    mover->SetDestination({0, 0, 0}, [&log] { log.push_back("first leg"); });
    StepUntil(log, 1);
    EXPECT_EQ(log, (Log{"reached"})) << "neither callback belongs to this reach";
    StepUntil(log, 3);
    // The replaced callback never runs, and the new one waits for the second arrival.
    EXPECT_EQ(log, (Log{"reached", "reached", "second leg"}));
    EXPECT_NEAR(agent->transform().position().z, 4.0f, 0.6f);
}

TEST_F(DestinationMover, AgentSpeedFollowsIntensityAndTheSharedBaseSpeedOnlyWhileEnabled) {
    auto* speed = AddAsset<FloatAsset>("character/walk_speed");
    speed->SetValue(4.0f);
    LoadWalker(SpeedAsset("character/walk_speed"), R"(, "_moveIntensity": 0.5)");
    // Base 4 times intensity 0.5.
    EXPECT_FLOAT_EQ(agent->speed, 2.0f);
    mover->SetMoveIntensity(1.0f);
    EXPECT_FLOAT_EQ(agent->speed, 4.0f);

    speed->SetValue(6.0f);
    // No step lies between the write and the check, so the mover has to react to the asset's
    // change itself rather than poll it each frame.
    EXPECT_FLOAT_EQ(agent->speed, 6.0f) << "in the same frame";
    mover->SetEnabled(false);
    speed->SetValue(8.0f);
    EXPECT_FLOAT_EQ(agent->speed, 6.0f) << "disabled: the old speed stays";
    mover->SetEnabled(true);
    // Enabling picks up the value written in the meantime: 8 times intensity 1.
    EXPECT_FLOAT_EQ(agent->speed, 8.0f);
}

TEST_F(DestinationMover, ConstantBaseSpeedWritesApplyTheAgentSpeed) {
    LoadWalker(Speed(4));
    mover->SetBaseMoveSpeed(5.0f);
    EXPECT_FLOAT_EQ(mover->BaseMoveSpeed(), 5.0f);
    EXPECT_FLOAT_EQ(agent->speed, 5.0f);
    mover->SetStoppingDistance(1.5f);
    EXPECT_FLOAT_EQ(agent->stoppingDistance, 1.5f);
    EXPECT_FLOAT_EQ(mover->StoppingDistance(), 1.5f);
}

// Who turns the walker as it heads along +x.
struct TurnCase {
    RotationUpdater updater;
    bool agentTurns;
    bool faces;  // ends facing +x
};
class DestinationMoverTurn : public DestinationMover, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(DestinationMoverTurn, RotationUpdaterDecidesWhoTurns) {
    const TurnCase& c = GetParam();
    LoadWalker(Speed(4));
    EXPECT_FALSE(agent->updateRotation) << "None is applied before the first frame";
    mover->SetRotationUpdateHandler(c.updater);
    EXPECT_EQ(agent->updateRotation, c.agentTurns);
    // The mover turns the walker only for Controller and the agent only for NavigationAgent, so
    // the two never turn it at once.
    EXPECT_EQ(mover->UpdateRotation(), c.updater == RotationUpdater::Controller);
    mover->SetDestination({5, 0, 0});
    // One second at speed 4 takes the walker from x = -5 to about -1, still on its way to 5 and
    // well past the -3 checked below.
    Step(64);
    const engine::Transform& t = agent->transform();
    EXPECT_GT(t.position().x, -3.0f) << "it walked";
    // The walker starts facing +z, so heading along +x needs a quarter turn. When nobody turns it,
    // the rotation must still be exactly the identity.
    if (c.faces)
        EXPECT_GT(glm::dot(t.forward(), glm::vec3(1, 0, 0)), 0.99f);
    else
        EXPECT_EQ(t.rotation(), glm::quat(1, 0, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Cases, DestinationMoverTurn,
                         ::testing::Values(TurnCase{RotationUpdater::None, false, false},
                                           TurnCase{RotationUpdater::Controller, false, true},
                                           TurnCase{RotationUpdater::NavigationAgent, true, true}),
                         [](const ::testing::TestParamInfo<TurnCase>& info) -> std::string {
                             switch (info.param.updater) {
                                 case RotationUpdater::None: return "None";
                                 case RotationUpdater::Controller: return "Controller";
                                 case RotationUpdater::NavigationAgent: return "NavigationAgent";
                             }
                             // Reached only for a value outside the enumerators; the index keeps
                             // the name unique, as GoogleTest requires.
                             return "Updater" + std::to_string(info.index);
                         });

TEST_F(DestinationMover, WritingTheSameRotationUpdaterChangesNothing) {
    LoadWalker(Speed(4));
    // Loading with None has already cleared this flag. Writing None again must return early, or it
    // would be cleared a second time.
    agent->updateRotation = true;  // someone else's choice
    mover->SetRotationUpdateHandler(RotationUpdater::None);
    EXPECT_TRUE(agent->updateRotation);
}

}  // namespace
}  // namespace game::testing
