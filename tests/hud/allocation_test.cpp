// The HUD in steady state: frames with the bar, the counters, the frame counter and the
// measuring invokers allocate nothing (wallet changes reuse the prepared punches; see the display
// tests). This file replaces the global operator new for the whole test
// program (counting only inside a window).

#include <gtest/gtest.h>

#include "economy/resource.h"
#include "progression/progression_world.h"
#include "progression/unlockable_database.h"
#include "progression/xp_level_data.h"

#include "support/allocation_counter.h"

namespace game::testing {
namespace {

class HudAllocationTest : public ProgressionWorld {};

TEST_F(HudAllocationTest, SteadyFramesAllocateNothing) {
    auto* xp = AddAsset<Resource>("test/xp");
    auto* wood = AddAsset<Resource>("test/wood");
    auto* levels = AddAsset<XPLevelData>("test/levels");
    levels->_xpResource = xp;
    levels->_levels = {{0, {}}, {100000, {}}};
    AddAsset<UnlockableDatabase>("test/unlockables");
    Boot(R"({"id": "unlocks", "components": [{"type": "UnlockableManager", "_unlockableDatabase": "test/unlockables"}]},
        {"id": "xpm", "components": [{"type": "XPManager", "_levelData": "test/levels"}]},
        {"id": "invokers", "components": [{"type": "AnalyticsInvoker_AverageFps"}, {"type": "AnalyticsInvoker_PlayTime"}]},
        {"id": "canvas", "components": [{"type": "Canvas"}], "children": [
            {"id": "bar", "components": [{"type": "UI_XPDisplay", "_xpResource": "test/xp", "_progressText": "#progress:Text",
                "_levelText": "#level:Text", "_progressFill": "#fill:Image"}], "children": [
                {"id": "progress", "components": [{"type": "Text"}]}, {"id": "level", "components": [{"type": "Text"}]},
                {"id": "fill", "components": [{"type": "Image"}]}]},
            {"id": "counter", "components": [{"type": "UI_ResourceDisplay", "_resource": "test/wood",
                "_amountText": "#amount:Text", "_iconImage": "#icon:Image"}], "children": [
                {"id": "amount", "components": [{"type": "Text"}]}, {"id": "icon", "components": [{"type": "Image"}]}]},
            {"id": "fps", "components": [{"type": "Text"}, {"type": "Debug_UI_FPSView", "_fpsUpdateInterval": 1000}]}]})");
    Step(10);
    for (int i = 1; i <= 40; ++i) {  // warm the tween pool and the texts' capacities
        wood->SetAmount(i * 37);
        Step(1);
    }
    Step(30);

    long frames = 0;
    {
        engine::testing::alloc::CountWindow window;
        Step(120);
        frames = engine::testing::alloc::g_allocations;
    }
    EXPECT_EQ(frames, 0) << "allocations in 120 steady frames";

    // Amounts past 999 take the short form ("1.5K", "12.3M"): a counter rewriting it every
    // frame allocates nothing either.
    long changes = 0;
    {
        engine::testing::alloc::CountWindow window;
        for (int i = 0; i < 60; ++i) {
            wood->SetAmount(1000 + i * 104729 + (i % 7) * 1000000 * i);
            Step(1);
        }
        changes = engine::testing::alloc::g_allocations;
    }
    EXPECT_EQ(changes, 0) << "allocations in 60 frames of counter changes past 999";
}

}  // namespace
}  // namespace game::testing
