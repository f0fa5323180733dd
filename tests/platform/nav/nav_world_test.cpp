// Baking from a triangle soup and walking crowd agents on the result, without the engine.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/nav/nav_world.h"

namespace engine::nav {
namespace {

// Bakes a floor and a wall from a triangle soup and walks crowd agents on the result through
// NavWorld alone. A bake returns a mesh, or null with the reason in the error string, and SetMesh
// must install a mesh before agents can stand on it. SetDestination leaves a request pending;
// Update answers it and moves the agents, so tests advance in 0.02 s steps before reading
// positions. The agent fixture gives each test its own world with the wall blocked.
const glm::quat kIdentity(1, 0, 0, 0);

// A 24 x 24 floor with a wall across the middle (x = 0, z from -6 to 6).
TriangleSoup FloorWithWall(bool wallBlocked = true) {
    TriangleSoup soup;
    soup.AddBox({0, -0.5f, 0}, {12, 0.5f, 12}, kIdentity, true);
    // AddBox takes half extents, so the wall is 1 wide, 2 high and 12 long. Clearing wallBlocked
    // keeps the same triangles but changes their walkable flag, which gives the rebake tests a
    // second mesh.
    soup.AddBox({0, 1, 0}, {0.5f, 1, 6}, kIdentity, !wallBlocked);
    return soup;
}

TEST(NavMeshBake, EmptySoupFailsWithAReason) {
    std::string error;
    EXPECT_EQ(BuildNavMesh(TriangleSoup{}, BuildSettings{}, &error), nullptr);
    EXPECT_FALSE(error.empty());
}

// Sizes that would divide by zero, overflow the cell counts or ask for gigabytes are refused
// with the reason before anything is allocated, whoever passes them in.
TEST(NavMeshBake, SettingsABakeCannotUseAreRefusedWithAReason) {
    struct Case {
        const char* what;
        BuildSettings settings;
        // Text the error must contain, so a bake refused for some other reason still fails the
        // case.
        const char* mentions;
    };
    // Starts from the default settings, so each case differs only in what its lambda changes.
    auto with = [](auto change) {
        BuildSettings s;
        change(s);
        return s;
    };
    const Case cases[] = {
        {"cell size 0", with([](BuildSettings& s) { s.cellSize = 0; }), "cell size"},
        {"cell size NaN", with([](BuildSettings& s) { s.cellSize = std::nanf(""); }), "cell size"},
        {"cell height 0", with([](BuildSettings& s) { s.cellHeight = 0; }), "cell size"},
        {"negative radius", with([](BuildSettings& s) { s.agentRadius = -0.5f; }), "agent radius"},
        {"height below a cell", with([](BuildSettings& s) { s.agentHeight = 0.01f; }), "agent height"},
        {"infinite step", with([](BuildSettings& s) { s.stepHeight = INFINITY; }), "step height"},
        {"slope past 90", with([](BuildSettings& s) { s.maxSlope = 120; }), "slope"},
        {"cell size 0.01 over a 24 x 24 floor: 5.8 million cells",
         with([](BuildSettings& s) {
             // 24 / 0.01 is 2400 cells a side, and 2400 squared is 5.76 million.
             s.cellSize = 0.01f;
             s.cellHeight = 0.01f;
         }),
         "cells"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_EQ(BuildNavMesh(FloorWithWall(), c.settings, &error), nullptr);
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
    TriangleSoup nan = FloorWithWall();
    // The settings are the defaults here, so a single bad vertex number must be enough to refuse
    // the bake.
    nan.vertices[4] = std::nanf("");
    std::string error;
    EXPECT_EQ(BuildNavMesh(nan, BuildSettings{}, &error), nullptr);
    EXPECT_NE(error.find("finite"), std::string::npos) << error;
}

TEST(NavMeshBake, WallAndItsSurroundingsAreNotWalkable) {
    NavWorld world;
    std::string error;
    // A failed bake passes null here; HasMesh then reads false and the assertion prints the
    // reason.
    world.SetMesh(BuildNavMesh(FloorWithWall(), BuildSettings{}, &error));
    ASSERT_TRUE(world.HasMesh()) << error;
    glm::vec3 on;
    ASSERT_TRUE(world.SamplePosition({-5, 0, 0}, on, 0.5f));
    EXPECT_NEAR(on.y, 0.0f, 0.15f);
    // On top of the wall (2 high, above the step height) and within an agent radius of it.
    EXPECT_FALSE(world.SamplePosition({0, 2, 0}, on, 0.2f));
    // The wall's face is at x = 0.5. A reach of 0.1 from 0.7 ends at 0.8, still inside the margin
    // kept for the agent's radius.
    EXPECT_FALSE(world.SamplePosition({0.7f, 0, 0}, on, 0.1f));
}

class NavAgentTest : public ::testing::Test {
protected:
    NavWorld world;
    void SetUp() override {
        world.SetMesh(BuildNavMesh(FloorWithWall(), BuildSettings{}));
        // A fatal failure in SetUp keeps the test body from running without a mesh.
        ASSERT_TRUE(world.HasMesh());
    }
    // Steps at 50 Hz until arrival or timeout; checks the agent never cuts through the wall.
    int Walk(AgentId id, float seconds) {
        // The limit is seconds * 50, so 20 seconds allow 1000 steps. A result equal to the limit
        // means the agent never arrived.
        int steps = 0;
        for (; steps < int(seconds * 50); ++steps) {
            world.Update(0.02f);
            glm::vec3 p = world.Position(id);
            // EXPECT and not ASSERT, because a fatal assertion can only be used in a function
            // returning void.
            EXPECT_FALSE(std::abs(p.x) < 0.5f && std::abs(p.z) < 6.0f) << "inside the wall at step " << steps;
            // Velocity is also zero before the agent sets off, so a found path and a short
            // remaining distance are needed to tell arrival from waiting.
            if (world.HasPath(id) && !world.PathPending(id) && world.Velocity(id) == glm::vec3(0.0f) &&
                world.RemainingDistance(id) <= 0.5f)
                break;
        }
        return steps;
    }
};

TEST_F(NavAgentTest, ReachesDestinationAroundTheWallAndStops) {
    AgentParams p;
    p.stoppingDistance = 0.5f;
    AgentId id = world.AddAgent({-5, 0, 0}, p);
    ASSERT_TRUE(world.IsOnMesh(id));
    ASSERT_TRUE(world.SetDestination(id, {5, 0, 0}));
    EXPECT_TRUE(world.PathPending(id));
    world.Update(0.02f);
    world.Update(0.02f);
    // Until the path is found the route length is not known. Even hugging the wall's corners, the
    // route is 7.5 + 1 + 7.5 = 16 m, which leaves room above the 14 checked next.
    ASSERT_TRUE(world.HasPath(id));
    // The way round the wall is much longer than the 10 m straight line.
    EXPECT_GT(world.RemainingDistance(id), 14.0f);
    int steps = Walk(id, 20.0f);
    EXPECT_LT(steps, 1000);
    EXPECT_LE(world.RemainingDistance(id), 0.5f);
    EXPECT_EQ(world.Velocity(id), glm::vec3(0.0f));
    EXPECT_TRUE(world.HasPath(id));
    EXPECT_LE(glm::length(world.Position(id) - glm::vec3(5, 0, 0)), 0.6f);
    // Staying put afterwards.
    glm::vec3 at = world.Position(id);
    for (int i = 0; i < 20; ++i) world.Update(0.02f);
    EXPECT_LT(glm::length(world.Position(id) - at), 1e-3f);
}

TEST_F(NavAgentTest, ZeroStoppingDistanceEndsExactlyOnThePoint) {
    AgentId id = world.AddAgent({-5, 0, -8}, AgentParams{});
    ASSERT_TRUE(world.SetDestination(id, {-2, 0, -8}));
    // Allows up to 10 seconds for a 3 m walk. HasPath keeps the loop from ending on the first
    // check, when the agent is still at rest.
    for (int i = 0; i < 500 && !(world.HasPath(id) && world.Velocity(id) == glm::vec3(0.0f)); ++i) world.Update(0.02f);
    // Exactly zero, not merely close: with no stopping distance the agent must finish on the point
    // itself.
    EXPECT_EQ(world.RemainingDistance(id), 0.0f);
    EXPECT_NEAR(world.Position(id).x, -2.0f, 1e-3f);
}

TEST_F(NavAgentTest, StopResumeResetAndWarp) {
    AgentId id = world.AddAgent({-5, 0, -8}, AgentParams{});
    ASSERT_TRUE(world.SetDestination(id, {5, 0, -8}));
    // After 0.6 s the agent is still under way on its 10 m walk, so the stop interrupts real
    // motion.
    for (int i = 0; i < 30; ++i) world.Update(0.02f);
    world.SetStopped(id, true);
    // Read before the next Update: stopping clears the velocity at once.
    EXPECT_EQ(world.Velocity(id), glm::vec3(0.0f));
    glm::vec3 held = world.Position(id);
    for (int i = 0; i < 10; ++i) world.Update(0.02f);
    EXPECT_LT(glm::length(world.Position(id) - held), 1e-3f);
    // A stop keeps the path, so resuming needs no new destination.
    EXPECT_TRUE(world.HasPath(id));
    world.SetStopped(id, false);
    for (int i = 0; i < 10; ++i) world.Update(0.02f);
    EXPECT_GT(world.Position(id).x, held.x + 0.1f);
    world.ResetPath(id);
    EXPECT_FALSE(world.HasPath(id));
    // Without a path the remaining distance is also 0, so 0 alone does not mean arrival.
    EXPECT_EQ(world.RemainingDistance(id), 0.0f);
    EXPECT_TRUE(world.Warp(id, {8, 0, 8}));
    EXPECT_NEAR(world.Position(id).x, 8.0f, 0.2f);
    // The floor ends at 12, so there is no mesh to land on. The failed warp leaves the agent off
    // the mesh, and it then refuses destinations.
    EXPECT_FALSE(world.Warp(id, {100, 0, 100}));
    EXPECT_FALSE(world.IsOnMesh(id));
    EXPECT_FALSE(world.SetDestination(id, {0, 0, 0}));
}

TEST_F(NavAgentTest, AgentsSurviveARebake) {
    AgentId id = world.AddAgent({-5, 0, -8}, AgentParams{});
    world.SetMesh(BuildNavMesh(FloorWithWall(false), BuildSettings{}));
    // The id from before the rebake stays valid, and the agent is on the new mesh without an
    // Update.
    ASSERT_TRUE(world.IsOnMesh(id));
    EXPECT_NEAR(world.Position(id).x, -5.0f, 0.2f);
}

TEST_F(NavAgentTest, AWalkGoesOnAfterARebake) {
    // Begins with the wall unblocked, so the bake in mid-walk swaps in a different mesh.
    world.SetMesh(BuildNavMesh(FloorWithWall(false), BuildSettings{}));
    AgentId id = world.AddAgent({-5, 0, -8}, AgentParams{});
    ASSERT_TRUE(world.SetDestination(id, {5, 0, 8}));
    // Enough updates to set the walk going, yet far too few to finish it.
    for (int i = 0; i < 5; ++i) world.Update(0.02f);
    // The destination's polygon is the new mesh's, not the old one's.
    world.SetMesh(BuildNavMesh(FloorWithWall(), BuildSettings{}));
    // Up to 12 seconds for a trip of about 18.9 m in a straight line. No destination is set again,
    // so the agent arrives only if the old request carries over.
    for (int i = 0; i < 600 && glm::length(world.Position(id) - glm::vec3(5, 0, 8)) > 0.3f; ++i) world.Update(0.02f);
    EXPECT_LT(glm::length(world.Position(id) - glm::vec3(5, 0, 8)), 0.3f);
}

}  // namespace
}  // namespace engine::nav
