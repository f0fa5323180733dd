// The targeter and the tools on a player built from the game's content: what the targeter writes
// every frame, which choppable decides the tool, the swing clip's event landing the hit, and the
// tools' upgrade counters.

#include <memory>
#include <string>
#include <vector>

#include "foundation/stat_asset.h"
#include "harvesting/choppable_targeter.h"
#include "harvesting/tools.h"
#include "harvesting_world.h"
#include "persistence/save_manager.h"
#include "platform/anim/animator.h"
#include "platform/haptics/haptics.h"

namespace game::testing {
namespace {

// Adds to the harvesting world a haptics backend that records what is played, and counters for the
// targeter's three events. A test loads its player through LoadPlayerWith, which fills the
// pointers and subscribes the counters.
class Targeting : public HarvestingWorld {
protected:
    // The backend is handed over to Haptics, and the fixture keeps only a plain pointer to read
    // the record. That pointer holds only as long as no other backend is set.
    void SetUp() override { haptics = &engine::Haptics::SetBackend(std::make_unique<engine::RecordingHapticsBackend>()); }

    // The argument is one or more JSON objects separated by commas, put after the player in the
    // same list, so it must not be empty. The subscriptions come after loading, and the counters
    // therefore start with the frames that the test steps.
    void LoadPlayerWith(const std::string& choppables) {
        Load(ChoppingPlayer() + ", " + choppables);
        targeter = Get<ChoppableTargeter>("player");
        anim = Get<engine::Animator>("player");
        targeter->OnSwingAxe.Subscribe([this] { ++swingAxe; });
        targeter->OnSwingPickaxe.Subscribe([this] { ++swingPickaxe; });
        targeter->OnNotSwing.Subscribe([this] { ++notSwing; });
    }
    void ResetCounts() { swingAxe = swingPickaxe = notSwing = 0; }
    // Counts since SetUp; ResetCounts does not touch it, so expected values add up over the whole
    // test.
    int SoftImpacts() const {
        int n = 0;
        for (auto t : haptics->played) n += t == engine::HapticType::SoftImpact ? 1 : 0;
        return n;
    }

    engine::RecordingHapticsBackend* haptics = nullptr;
    ChoppableTargeter* targeter = nullptr;
    engine::Animator* anim = nullptr;
    int swingAxe = 0, swingPickaxe = 0, notSwing = 0;
};

TEST_F(Targeting, SwingsAtATreeInReachAndTheClipsEventLandsTheAxe) {
    LoadPlayerWith(R"({"id": "tree", "prefab": "prefabs/harvesting/tree", "position": [20, 0, 1.8]},
                      {"id": "rock", "prefab": "prefabs/harvesting/rock", "position": [20, 0, 1.2]})");
    auto* tree = Get<Choppable>("tree");
    auto* rock = Get<Choppable>("rock");
    std::vector<ChoppableDamageTakeData> treeHits;
    tree->OnDamageTake.Subscribe([&](ChoppableDamageTakeData d) { treeHits.push_back(d); });
    StepSeconds(0.5f);
    // 0.5 s is 32 frames of 1/64 s. Both choppables stand about 20 units away, far outside the
    // reach zone of radius 2.5.
    EXPECT_EQ(notSwing, 32) << "every frame";
    EXPECT_EQ(swingAxe + swingPickaxe, 0);
    EXPECT_FALSE(anim->GetBool("chopAxe"));
    EXPECT_FALSE(anim->GetBool("chopPickaxe"));
    EXPECT_FALSE(Find("axe_model")->activeSelf());
    EXPECT_EQ(anim->GetLayerWeight(1), 0.0f);
    EXPECT_EQ(anim->GetFloat("chopSpeed"), 1.0f) << "the swing speed stat";

    // The tree (farther from the cast point than the rock) comes into reach.
    tree->transform().SetPosition({0, 0, 1.8f});
    // Measured from the cast point at (0, 1, 1.2), the tree is about 1.17 away and the rock about
    // 1.12. The farther one decides the tool, so the axe must come out although the rock is
    // nearer.
    rock->transform().SetPosition({0.5f, 0, 1.2f});
    ResetCounts();
    Step(2);
    // The list has one entry for each collider and not for each object. An object with two
    // colliders therefore needs two exits before it is gone.
    EXPECT_EQ(targeter->NearChoppables().size(), 4u) << "both colliders of each reach the zone";
    EXPECT_EQ(swingAxe, 2);
    EXPECT_EQ(notSwing, 0);
    EXPECT_TRUE(anim->GetBool("chopAxe"));
    EXPECT_TRUE(Find("axe_model")->activeSelf());
    EXPECT_FALSE(Find("pickaxe_model")->activeSelf());

    // The swing clip's event at 0.45 s of clip time calls the axe's Hit.
    StepSeconds(0.45f);
    // 0.45 s rounds to 29 frames, and the 2 frames stepped before make 31, about 0.48 s of
    // swinging. That is just past the clip's event and well short of a second swing, so exactly
    // one hit is expected.
    ASSERT_EQ(treeHits.size(), 1u);
    EXPECT_EQ(treeHits[0].Damage, 10.0f) << "the axe damage stat at the moment of the hit";
    EXPECT_EQ(treeHits[0].Player, &Find("player")->transform());
    EXPECT_EQ(tree->CurrentHealth(), 20.0f);
    EXPECT_EQ(rock->CurrentHealth(), rock->Health()) << "the axe passes over the rock in the same box";
    EXPECT_EQ(SoftImpacts(), 1);
    EXPECT_GT(anim->GetLayerWeight(1), 0.9f) << "the arms are up";

    // A faster swing speed reaches the animator at once.
    auto* speed = world.content().assets().Load<FloatStatAsset>("assets/stats/swing_speed");
    // No frame runs between setting the stat and reading the parameter, so the targeter has to
    // react to the stat's change itself. The value goes back to 1 so that the rest of the test
    // runs at normal speed.
    speed->SetValue(2.0f);
    EXPECT_EQ(anim->GetFloat("chopSpeed"), 2.0f);
    speed->SetValue(1.0f);

    // Out of reach: arms down, both flags off, the axe put away.
    tree->transform().SetPosition({20, 0, 0});
    rock->transform().SetPosition({-20, 0, 0});
    ResetCounts();
    StepSeconds(1.0f);
    EXPECT_TRUE(targeter->NearChoppables().empty());
    // All 64 frames count, the first one included: the exit from the reach zone is noticed in the
    // same frame as the move.
    EXPECT_EQ(notSwing, 64);
    EXPECT_FALSE(anim->GetBool("chopAxe"));
    EXPECT_FALSE(Find("axe_model")->activeSelf());
    EXPECT_LT(anim->GetLayerWeight(1), 0.05f);
}

TEST_F(Targeting, TheFarthestLiveChoppableDecidesTheTool) {
    // Placed out of the reach zone, listed by hand, at known distances from the cast point
    // (0, 1, 1.2).
    auto* oil = AddAsset<ChoppableType>("test/oil");
    oil->_health = 10;
    oil->_toolNeeded = ChoppableType::ToolType::Pump;
    // The near tree is 10 from the cast point, the far rock and far tree 11 each on opposite
    // sides, and the pump spot about 21. None is in the reach zone, so the list holds only what
    // the test enters by hand.
    LoadPlayerWith(R"({"id": "near_tree", "prefab": "prefabs/harvesting/tree", "position": [10, 1, 1.2]},
                      {"id": "far_rock", "prefab": "prefabs/harvesting/rock", "position": [-11, 1, 1.2]},
                      {"id": "far_tree", "prefab": "prefabs/harvesting/tree", "position": [11, 1, 1.2]},
                      {"id": "pump_spot", "prefab": "prefabs/harvesting/rock", "position": [0, 1, -20],
                       "overrides": [{"type": "Choppable", "_type": "test/oil"}]})");
    Step();
    struct Case {
        const char* what;
        std::vector<const char*> listed;
        std::vector<const char*> dead;
        const char* expected;  // "axe", "pickaxe", "pump" (arms up, nothing else) or "none"
    };
    const std::vector<Case> cases = {
        {"the rock at 11 beats the tree at 10", {"near_tree", "far_rock"}, {}, "pickaxe"},
        {"order does not matter", {"far_rock", "near_tree"}, {}, "pickaxe"},
        {"a dead choppable counts as absent", {"near_tree", "far_rock"}, {"far_rock"}, "axe"},
        {"a dead first entry is passed over", {"far_rock", "near_tree"}, {"far_rock"}, "axe"},
        {"only dead ones: nothing to swing at", {"far_rock"}, {"far_rock"}, "none"},
        {"equal distances keep the earlier entry", {"far_tree", "far_rock"}, {}, "axe"},
        {"the pump raises the arms only", {"pump_spot"}, {}, "pump"},
        {"nothing listed", {}, {}, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* id : {"near_tree", "far_rock", "far_tree", "pump_spot"}) {
            // Exits are sent twice to clear up to two entries per object. Exiting something that
            // is not listed must do no harm, as happens for most ids in most cases.
            targeter->ChoppableExited(Find(id));
            targeter->ChoppableExited(Find(id));
            // Brings back whatever the previous case killed. The 100 is cut to each type's own
            // full health, for example 10 for the pump spot.
            Get<Choppable>(id)->SetCurrentHealth(100);
        }
        StepSeconds(1.0f);  // arms down, flags off
        for (const char* id : c.listed) targeter->ChoppableEntered(Find(id));
        // Health drops to 0 only after listing, so the dead ones are really in the list and the
        // targeter has to pass over them itself.
        for (const char* id : c.dead) Get<Choppable>(id)->SetCurrentHealth(0);
        ResetCounts();
        // The weight is taken after a second of rest, so the comparison shows what these four
        // frames did and not what an earlier case left behind.
        const float weightBefore = anim->GetLayerWeight(1);
        Step(4);
        const std::string tool = c.expected;
        EXPECT_EQ(swingAxe, tool == "axe" ? 4 : 0);
        EXPECT_EQ(swingPickaxe, tool == "pickaxe" ? 4 : 0);
        // The pump case expects all three counters at 0: the arms rise, yet neither a swing event
        // nor the not-swinging event fires.
        EXPECT_EQ(notSwing, tool == "none" ? 4 : 0);
        EXPECT_EQ(anim->GetBool("chopAxe"), tool == "axe");
        EXPECT_EQ(anim->GetBool("chopPickaxe"), tool == "pickaxe");
        if (tool == "none")
            EXPECT_LE(anim->GetLayerWeight(1), weightBefore);
        else
            EXPECT_GT(anim->GetLayerWeight(1), weightBefore + 0.1f);
    }
}

TEST_F(Targeting, AHitThatFindsNothingStillPlaysTheImpact) {
    LoadPlayerWith(R"({"id": "tree", "prefab": "prefabs/harvesting/tree", "position": [20, 0, 0]})");
    Step();
    // Hit is called directly, without a swing, because nothing is in reach to start one. Each tool
    // plays its own impact, which gives 2.
    Get<Axe>("player")->Hit();
    Get<Pickaxe>("pickaxe")->Hit();
    EXPECT_EQ(SoftImpacts(), 2);
    EXPECT_EQ(targeter->GetChoppables(), nullptr);
}

// Tools count the changes of their upgrade stat, show the variant of that count and keep it
// in the save under the stat's id.
TEST_F(Targeting, ToolsRestoreAndKeepTheirUpgradeCount) {
    // The saved count has to exist before the tools load, as they restore it when they start. The
    // key is the stat's id, not the asset path.
    SaveManager::Upload("pickaxe_damage", 1);
    Load(R"({"id": "stats", "components": [
               {"type": "Pickaxe", "_upgrade": "assets/stats/pickaxe_damage", "_models": ["#v0", "#v1", "#v2"]},
               {"type": "Pump", "_upgrade": "assets/stats/axe_damage", "_models": ["#p0"]}],
             "children": [{"id": "v0"}, {"id": "v1", "active": false}, {"id": "v2", "active": false}, {"id": "p0"}]})");
    Step();
    auto* pickaxe = Get<Pickaxe>("stats");
    auto* pump = Get<Pump>("stats");
    EXPECT_EQ(pickaxe->UpgradeCounter(), 1);
    // The pump listens to another stat, for which nothing was saved, so it begins at 0. The
    // pickaxe's count of 1 must not leak into it.
    EXPECT_EQ(pump->UpgradeCounter(), 0);
    EXPECT_FALSE(Find("v0")->activeSelf());
    EXPECT_TRUE(Find("v1")->activeSelf());

    auto* stat = world.content().assets().Load<FloatStatAsset>("assets/stats/pickaxe_damage");
    // The counter goes up by one for each change of the value, whatever its size: adding 5 takes
    // it from 1 to 2.
    stat->SetValue(stat->Value() + 5);
    EXPECT_EQ(pickaxe->UpgradeCounter(), 2);
    EXPECT_TRUE(Find("v2")->activeSelf());
    EXPECT_FALSE(Find("v1")->activeSelf());
    EXPECT_EQ(SaveManager::Download<int>("pickaxe_damage"), 2);
    stat->SetValue(stat->Value() + 5);
    EXPECT_EQ(SaveManager::Download<int>("pickaxe_damage"), 3);
    // The count is now 3 while the variants are numbered 0 to 2, so no index matches. The count
    // itself is still saved and is not held to the last variant.
    EXPECT_FALSE(Find("v2")->activeSelf()) << "past the last variant every variant hides";

    auto* axeStat = world.content().assets().Load<FloatStatAsset>("assets/stats/axe_damage");
    axeStat->SetValue(axeStat->Value() + 1);
    EXPECT_EQ(pump->UpgradeCounter(), 1);
    EXPECT_TRUE(Find("p0")->activeSelf()) << "a single variant is never switched";
}

// The pickaxe sits on a child object, out of reach of the clip's event on the animated object, and
// HitAnimationEvent passes the call on.
TEST_F(Targeting, ThePickaxeSwingReachesThePickaxeThroughTheModelsEvent) {
    LoadPlayerWith(R"({"id": "rock", "prefab": "prefabs/harvesting/rock", "position": [0, 0, 1.6]})");
    auto* rock = Get<Choppable>("rock");
    std::vector<float> hits;
    rock->OnDamageTake.Subscribe([&](ChoppableDamageTakeData d) { hits.push_back(d.Damage); });
    StepSeconds(0.5f);
    EXPECT_GT(swingPickaxe, 0);
    EXPECT_EQ(swingAxe, 0);
    EXPECT_TRUE(anim->GetBool("chopPickaxe"));
    EXPECT_EQ(hits, (std::vector<float>{10.0f})) << "the pickaxe damage stat, once per swing";
    // A tool plays the impact even when it hits nothing, so a stray call to the axe's Hit would
    // show up here as a second one.
    EXPECT_EQ(SoftImpacts(), 1) << "only the pickaxe struck: the axe's Hit is not on this clip";
}

}  // namespace
}  // namespace game::testing
