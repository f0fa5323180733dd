// Agents walking, stopping and re-targeting allocate nothing once the crowd is warm. This file
// replaces the global operator new for the whole test program (counting only inside a window)
// and routes Detour's allocator through the same counter.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include <DetourAlloc.h>

#include "platform/core/engine.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/nav/nav_module.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_module.h"

#include "support/allocation_counter.h"

namespace {

// Takes memory from malloc, not operator new, so that one Detour request is not counted twice.
void* DetourAlloc(std::size_t n, dtAllocHint) {
    if (g_counting) ++g_allocations;
    return std::malloc(n);
}
void DetourFree(void* p) { std::free(p); }

}  // namespace

namespace engine {
namespace {

TEST(NavAllocations, SteadyAgentStepsAllocateNothing) {
    // Has to run before the engine creates Detour objects, because a block must be freed by the
    // partner of the function that allocated it.
    dtAllocSetCustom(DetourAlloc, DetourFree);
    // The counter sees both allocators.
    g_counting = true;
    // One new and one dtAlloc must add up to 2. Without this check, a counter that was not hooked
    // up would let the final zero pass for nothing.
    delete new int(1);
    dtFree(dtAlloc(16, DT_ALLOC_TEMP));
    g_counting = false;
    ASSERT_EQ(g_allocations, 2);
    {
        // The inner block destroys the engine, and the Detour memory it holds, before the default
        // allocator is restored at the end.
        Engine engine;
        NavModule& nav = engine.AddModule<NavModule>();
        engine.AddModule<PhysicsModule>();
        GameObject* ground = engine.CreateGameObject("Ground");
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->SetSize({30, 1, 30});
        ground->AddComponent<NavMeshSurface>();
        GameObject* wall = engine.CreateGameObject("Wall");
        wall->transform().SetPosition({0, 1, 0});
        wall->AddComponent<BoxCollider>()->SetSize({1, 2, 14});
        std::vector<NavMeshAgent*> agents;
        for (int i = 0; i < 8; ++i) {
            GameObject* o = engine.CreateGameObject("Agent");
            o->transform().SetPosition({-8.0f, 0, -9.0f + 2.5f * float(i)});
            agents.push_back(o->AddComponent<NavMeshAgent>());
        }
        engine.Step(0.02f);
        ASSERT_TRUE(nav.world().HasMesh());
        // One leg sends all agents across and steps 150 frames, or 3 s. Even legs head for x = 8
        // and odd ones for x = -8, and the lane shifts with n, so agent 0 aims at z = -9 + 2.5 * 2
        // = -4 in leg 2.
        auto leg = [&](int n) {
            for (std::size_t i = 0; i < agents.size(); ++i)
                agents[i]->SetDestination({(n % 2 ? -8.0f : 8.0f), 0, -9.0f + 2.5f * float((i + n) % 8)});
            for (int f = 0; f < 150; ++f) {
                engine.Step(0.02f);
                for (NavMeshAgent* a : agents) {
                    (void)a->remainingDistance();
                    (void)a->velocity();
                }
                // Stopping and resuming mid-leg puts those calls inside the counted window too.
                if (f == 60) agents[0]->SetIsStopped(true);
                if (f == 80) agents[0]->SetIsStopped(false);
            }
        };
        // Two uncounted legs, one each way, let buffers grow to their working size first.
        leg(0);
        leg(1);
        g_allocations = 0;
        g_counting = true;
        leg(2);
        leg(3);
        g_counting = false;
        EXPECT_EQ(g_allocations, 0);
    }
    dtAllocSetCustom(nullptr, nullptr);
}

}  // namespace
}  // namespace engine
