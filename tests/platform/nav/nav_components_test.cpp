// Surfaces baked from scene colliders and agents moving their objects, inside a running engine.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/nav/nav_module.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_module.h"

namespace engine {
namespace {

// Runs nav surfaces and agents inside a stepping Engine, with the mesh baked from box colliders.
// Setup builds a 24 x 24 floor and a wall obstacle, but nothing is baked until the first step, so
// tests step once before they ask an agent about the mesh or give it a destination. Later steps
// find the path, move the agent and write its object's transform, which the tests read back. The
// module references come from the engine, so it must be declared before them.
class NavScene : public ::testing::Test {
protected:
    Engine engine;
    NavModule& nav = engine.AddModule<NavModule>();
    PhysicsModule& physics = engine.AddModule<PhysicsModule>();
    GameObject* wall = nullptr;

    void SetUp() override {
        // Centred at y = -0.5 and 1 thick, so the walkable top lies at y = 0.
        GameObject* ground = Box("Ground", {0, -0.5f, 0}, {24, 1, 24});
        ground->AddComponent<NavMeshSurface>();
        // A wall across the middle, z from -6 to 6, marked as an obstacle.
        wall = Box("Wall", {0, 1, 0}, {1, 2, 12});
        wall->AddComponent<NavMeshObstacle>();
    }
    GameObject* Box(const std::string& name, glm::vec3 pos, glm::vec3 size) {
        GameObject* o = engine.CreateGameObject(name);
        o->transform().SetPosition(pos);
        // The size is in full edge lengths: the wall's {1, 2, 12} spans x from -0.5 to 0.5.
        o->AddComponent<BoxCollider>()->SetSize(size);
        return o;
    }
    NavMeshAgent* Agent(glm::vec3 pos) {
        GameObject* o = engine.CreateGameObject("Agent");
        o->transform().SetPosition(pos);
        return o->AddComponent<NavMeshAgent>();
    }
    void Step(int frames = 1) {
        // 50 frames make one second.
        for (int i = 0; i < frames; ++i) engine.Step(0.02f);
    }
};

TEST_F(NavScene, AgentReachesADestinationAroundAnObstacle) {
    NavMeshAgent* agent = Agent({-5, 0, 0});
    agent->stoppingDistance = 0.5f;
    Step();  // the surface bakes at the first physics step
    ASSERT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
    EXPECT_TRUE(agent->pathPending());
    const Transform& t = agent->transform();
    bool faced = false;
    int frames = 0;
    for (; frames < 1000; ++frames) {
        Step();
        glm::vec3 p = t.position();
        // Tests the agent's centre against the wall's half thickness and half length in each
        // frame, so a brief cut through a corner fails too.
        ASSERT_FALSE(std::abs(p.x) < 0.5f && std::abs(p.z) < 6.0f) << "walked through the wall at frame " << frames;
        glm::vec3 v = agent->velocity();
        // Slow motion has no reliable heading, so only speeds above 1 count. Height is dropped,
        // and a dot product over 0.95 means within about 18 degrees.
        if (glm::length(v) > 1.0f && glm::dot(t.forward(), glm::normalize(glm::vec3(v.x, 0, v.z))) > 0.95f)
            faced = true;
        // The shortcut answer agrees with the full one around the wall's corners, near the end
        // and at the straight-line distance, where the two bounds differ most.
        const float straight = glm::length(glm::vec3(5, 0, 0) - p);
        // The last distance equals the remaining one, so it checks that the comparison is strict:
        // equal must not count as exceeded.
        for (float d : {0.5f, 2.0f, straight, straight + 0.5f, agent->remainingDistance()})
            ASSERT_EQ(agent->RemainingDistanceExceeds(d), agent->remainingDistance() > d) << "frame " << frames << " d " << d;
        // Being within the stopping distance is not enough, as the agent may still be braking; the
        // exact zero velocity shows it has halted.
        if (!agent->pathPending() && agent->remainingDistance() <= agent->stoppingDistance &&
            agent->velocity() == glm::vec3(0.0f))
            break;
    }
    ASSERT_LT(frames, 1000);
    EXPECT_TRUE(agent->hasPath());
    // The 0.5 stopping distance plus 0.1 of slack.
    EXPECT_LE(glm::length(t.position() - glm::vec3(5, 0, 0)), 0.6f);
    EXPECT_TRUE(faced) << "updateRotation turns the object toward its motion";
    // The detour round the wall takes longer than the straight 10 m would at 3.5 m/s.
    EXPECT_GT(frames * 0.02f, 14.0f / agent->speed);
}

TEST_F(NavScene, ObstacleMarkerKeepsEvenALowBoxOffTheMesh) {
    // Two 0.2 m slabs, under the step height: walkable on top unless marked.
    Box("Slab", {-6, 0.1f, 8}, {3, 0.2f, 3});
    Box("MarkedSlab", {6, 0.1f, 8}, {3, 0.2f, 3})->AddComponent<NavMeshObstacle>();
    Step();
    glm::vec3 on;
    ASSERT_TRUE(nav.world().SamplePosition({-6, 0.2f, 8}, on, 0.3f));
    EXPECT_NEAR(on.y, 0.2f, 0.15f);
    // The floor under the slab is only 0.2 below the query, within the 0.3 reach, so this also
    // shows that no mesh is left beneath it. Open floor is 1.5 away sideways.
    EXPECT_FALSE(nav.world().SamplePosition({6, 0.2f, 8}, on, 0.3f)) << on.x << " " << on.y << " " << on.z;
}

TEST_F(NavScene, FieldEditsAndStoppingReachTheCrowd) {
    NavMeshAgent* agent = Agent({-5, 0, -9});
    Step();
    ASSERT_TRUE(agent->SetDestination({8, 0, -9}));
    // Plain field writes made after the destination was set; the following steps must pick them
    // up.
    agent->speed = 1.0f;
    // At 100 m/s² the agent needs about 0.01 s to reach 1 m/s, so its speed has settled well
    // before 50 frames.
    agent->acceleration = 100.0f;
    Step(50);
    EXPECT_NEAR(glm::length(agent->velocity()), 1.0f, 0.05f);
    agent->SetIsStopped(true);
    glm::vec3 held = agent->transform().position();
    Step(10);
    // Exact equality: a stopped agent must not drift at all.
    EXPECT_EQ(agent->transform().position(), held);
    EXPECT_TRUE(agent->isStopped());
    agent->SetIsStopped(false);
    Step(10);
    EXPECT_GT(agent->transform().position().x, held.x);
    ASSERT_TRUE(agent->Warp({-8, 0, 8}));
    EXPECT_NEAR(agent->transform().position().x, -8.0f, 0.2f);
    EXPECT_FALSE(agent->hasPath());
}

TEST_F(NavScene, DisabledAgentLeavesTheCrowdAndComesBackWhereItStands) {
    NavMeshAgent* agent = Agent({-5, 0, -9});
    Step();
    agent->SetEnabled(false);
    EXPECT_FALSE(agent->SetDestination({5, 0, -9}));
    agent->transform().SetPosition({-3, 0, -9});
    agent->SetEnabled(true);
    // Checked before any step, so enabling alone must put the agent back on the mesh.
    ASSERT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(agent->SetDestination({-3, 0, -5}));
    // Four seconds for a 4 m walk, which must start from the moved position and not from x = -5.
    Step(200);
    EXPECT_NEAR(agent->transform().position().x, -3.0f, 0.1f);
    EXPECT_NEAR(agent->transform().position().z, -5.0f, 0.1f);
}

}  // namespace
}  // namespace engine
