// A player chopping a tree (per-frame targeting, swing clips, hits, shakes, the tree's states and
// timers) allocates nothing per frame once running. This file replaces the global operator new
// for the whole test program (counting only inside a window).

#include <gtest/gtest.h>

#include <LinearMath/btAlignedAllocator.h>

#include "harvesting/choppable.h"
#include "harvesting_world.h"

#include "support/allocation_counter.h"

namespace game::testing {
namespace {

TEST_F(HarvestingWorld, SteadyStateChoppingAllocatesNothing) {
    btAlignedAllocSetCustom(engine::testing::alloc::BulletAlloc, engine::testing::alloc::BulletFree);
    auto* sturdy = AddAsset<ChoppableType>("test/sturdy");
    sturdy->_health = 1e9f;
    Load(ChoppingPlayer() + R"(, {"id": "tree", "prefab": "prefabs/harvesting/tree", "position": [0, 0, 1.8],
                                  "overrides": [{"type": "TreeChoppable", "_type": "test/sturdy"}]})");
    auto* tree = Get<TreeChoppable>("tree");
    int hits = 0;
    tree->OnDamageTake.Subscribe([&](ChoppableDamageTakeData) { ++hits; });
    StepSeconds(4);  // pools and buffers reach their working size
    ASSERT_GT(hits, 2);

    const int before = hits;
    long allocations = 0;
    {
        engine::testing::alloc::CountWindow window;
        StepSeconds(4);
        allocations = engine::testing::alloc::g_allocations;
    }
    EXPECT_GE(hits - before, 4) << "the axe kept landing";
    EXPECT_EQ(allocations, 0);
    btAlignedAllocSetCustom(nullptr, nullptr);
}

}  // namespace
}  // namespace game::testing
