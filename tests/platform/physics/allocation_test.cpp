// Scene queries and the steady-state physics step allocate nothing. This file replaces the global
// operator new for the whole test program (counting only inside a window) and routes Bullet's
// own allocator through the same counter.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include <LinearMath/btAlignedAllocator.h>

#include "platform/core/engine.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_module.h"
#include "platform/physics/rigidbody.h"

#include "support/allocation_counter.h"


namespace engine {
namespace {

class PhysicsAllocations : public ::testing::Test {
protected:
    void SetUp() override { btAlignedAllocSetCustom(BulletAlloc, BulletFree); }
    void TearDown() override { btAlignedAllocSetCustom(nullptr, nullptr); }
};

TEST_F(PhysicsAllocations, CounterSeesBothAllocators) {
    CountWindow window;
    delete new int(1);
    btAlignedFree(btAlignedAlloc(64, 16));
    EXPECT_EQ(g_allocations, 2);
}

TEST_F(PhysicsAllocations, QueriesAndSteadyStepsAllocateNothing) {
    Engine engine;
    PhysicsModule& physics = engine.AddModule<PhysicsModule>();
    // A field of mixed shapes, some triggers, and a few moving bodies crossing them.
    for (int i = 0; i < 400; ++i) {
        GameObject* o = engine.CreateGameObject("Thing");
        o->transform().SetPosition({float(i % 20) * 1.5f, 0.5f, float(i / 20) * 1.5f});
        if (i % 3 == 0) o->AddComponent<BoxCollider>()->SetIsTrigger(i % 2 == 0);
        if (i % 3 == 1) o->AddComponent<SphereCollider>()->SetIsTrigger(i % 2 == 0);
        if (i % 3 == 2) o->AddComponent<CapsuleCollider>();
    }
    std::vector<GameObject*> movers;
    for (int i = 0; i < 10; ++i) {
        GameObject* o = engine.CreateGameObject("Mover");
        o->AddComponent<Rigidbody>();
        o->AddComponent<SphereCollider>()->SetRadius(0.7f);
        movers.push_back(o);
    }
    GameObject* ground = engine.CreateGameObject("Ground");
    ground->transform().SetPosition({15, -0.5f, 15});
    ground->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
    GameObject* player = engine.CreateGameObject("Player");
    player->transform().SetPosition({-3, 0, 5});
    auto* controller = player->AddComponent<CharacterController>();
    controller->SetCenter({0, 1, 0});
    Collider* buffer[128];
    RaycastHit hit;
    auto frame = [&](int f) {
        // The player walks into the field (and back), sliding along whatever it meets.
        float dir = (f % 40) < 20 ? 1.0f : -1.0f;
        controller->Move({0.3f * dir, controller->isGrounded() ? 0.0f : -9.81f, 0.05f * dir});
        for (std::size_t i = 0; i < movers.size(); ++i)
            movers[i]->transform().SetPosition({float((f + int(i) * 7) % 30), 0.5f, float(i) * 3.0f});
        physics.PhysicsStep(0.02f);
        Physics::OverlapBox({10, 0.5f, 10}, {3, 1, 3}, glm::quat(1, 0, 0, 0), buffer, 128);
        Physics::OverlapBox({10, 0.5f, 10}, {3, 1, 3}, glm::angleAxis(0.5f, glm::vec3(0, 1, 0)), buffer, 128);
        Physics::OverlapSphere({5, 0.5f, 5}, 2.0f, buffer, 128);
        Physics::Raycast({0, 10, 0}, {0.3f, -1, 0.2f}, Physics::kInfinity, hit);
    };
    // Warm-up: a full cycle of the movers (and the jump back to its start) grows every scratch
    // list and Bullet pool the cycle needs.
    for (int f = 0; f < 40; ++f) frame(f);
    for (int f = 0; f < 40; ++f) frame(f);
    ASSERT_GT(Physics::OverlapBox({10, 0.5f, 10}, {3, 1, 3}, glm::quat(1, 0, 0, 0), buffer, 128), 0);
    CountWindow window;
    for (int f = 0; f < 40; ++f) frame(f);
    EXPECT_EQ(g_allocations, 0);
}

}  // namespace
}  // namespace engine
