// Choppables: a tree through its four states, regrowth frozen while the player stands by, the
// model by health, the shake, the locked look.

#include <fmt/format.h>
#include <string>
#include <vector>

#include "harvesting/choppable.h"
#include "harvesting/choppable_behaviour.h"
#include "harvesting/choppable_type.h"
#include "harvesting/tree_model_changer.h"
#include "harvesting_world.h"
#include "platform/render/mesh_renderer.h"
#include "platform/tween/tweens.h"

namespace game::testing {
namespace {

// The game's tree template with a type of round numbers: health 30, +10 every 0.5 s while alive,
// first step 1 s after death; the behaviour's own delay 0.5 s.
class Tree : public HarvestingWorld {
protected:
    // The type has to be registered before Load, because the template's override refers to it by
    // the path "test/tree". The closing Step runs one frame, so each test begins with the tree
    // settled in its first state.
    void SetUp() override {
        type = AddAsset<ChoppableType>("test/tree");
        type->_health = 30;
        type->_regenAmount = 10;
        type->_regenTime = 0.5f;
        type->_delayBeforeRegen = 1.0f;
        Load(R"({"id": "tree", "prefab": "prefabs/harvesting/tree", "position": [0, 0, 0],
                 "overrides": [{"type": "TreeChoppable", "_type": "test/tree"},
                               {"type": "ChoppableBehaviour", "_delayBeforeRegen": 0.5}]})");
        tree = Get<TreeChoppable>("tree");
        behaviour = Get<ChoppableBehaviour>("tree");
        // The health is read inside the callback, so healthAtHit holds what the tree had when
        // listeners were told. Hits of 10 and 5 on 30 health record 30 and 20, which pins the
        // order: notify first, subtract after.
        tree->OnDamageTake.Subscribe([this](ChoppableDamageTakeData d) {
            hits.push_back(d.Damage);
            healthAtHit.push_back(tree->CurrentHealth());
        });
        Step();
    }
    // Joins the names of all active models instead of returning the first one. If two were left on
    // at once the result would be a joined name such as "FullHalf" and the comparisons would fail.
    // Null entries are skipped.
    std::string ActiveModel() {
        std::string active;
        for (const auto& m : tree->_models)
            if (m && m->activeSelf()) active += m->Name();
        return active;
    }
    std::string State() { return StateOf(*behaviour); }

    ChoppableType* type = nullptr;
    TreeChoppable* tree = nullptr;
    ChoppableBehaviour* behaviour = nullptr;
    std::vector<float> hits;
    std::vector<float> healthAtHit;
};

// One tree is carried through the whole cycle, so each block depends on the health and timers left
// by the one before. Moving or removing a step shifts the frame counts that follow.
TEST_F(Tree, GoesThroughAllFourStatesAndStandsStillWhileThePlayerIsThere) {
    EXPECT_EQ(State(), "alive");
    EXPECT_EQ(tree->CurrentHealth(), 30.0f);
    EXPECT_EQ(ActiveModel(), "Full");
    ASSERT_NE(tree->Collider(), nullptr) << "taken from the active model's essentials";

    tree->GetHit(10, nullptr);
    EXPECT_EQ(State(), "chopping");
    EXPECT_TRUE(tree->Chopping());
    tree->GetHit(5, nullptr);
    EXPECT_EQ(hits, (std::vector<float>{10, 5}));
    EXPECT_EQ(healthAtHit, (std::vector<float>{30, 20})) << "listeners hear the hit before the damage";
    EXPECT_EQ(tree->CurrentHealth(), 15.0f);
    EXPECT_EQ(ActiveModel(), "Half");

    // A hit of 0 does no damage but still counts as chopping. The next check comes 0.4 s after it,
    // about 0.65 s after the last real hit, and the tree is still chopping only because the 0.5 s
    // delay began again. Another 0.15 s takes it past the delay.
    StepSeconds(0.25f);
    tree->GetHit(0, nullptr);  // restarts the chopping timer
    StepSeconds(0.4f);
    EXPECT_EQ(State(), "chopping");
    StepSeconds(0.15f);
    EXPECT_EQ(State(), "regen");
    EXPECT_TRUE(tree->CanRegen());
    EXPECT_FALSE(tree->Chopping());

    engine::GameObject* player = Body("Player", "Player");
    MoveTo(player, {0.5f, 1, 0});
    EXPECT_TRUE(tree->PlayerEntered());
    StepSeconds(3);
    EXPECT_EQ(tree->CurrentHealth(), 15.0f) << "no regrowth while the player stands by";

    MoveTo(player, {100, 0, 0});
    EXPECT_FALSE(tree->PlayerEntered());
    // The three seconds spent beside the player earn no credit: a full 0.5 s must pass before the
    // first step, 15 to 25. The second step would give 35 and is cut to 30.
    StepSeconds(0.5f);
    EXPECT_EQ(tree->CurrentHealth(), 25.0f);
    StepSeconds(0.5f);
    EXPECT_EQ(tree->CurrentHealth(), 30.0f) << "capped at full health";
    // Full health is reached inside the regrowth state; one more frame is needed before the state
    // machine reports "alive".
    Step();
    EXPECT_EQ(State(), "alive");

    // The killing hit: 0, never below; the next frame the tree is dead and cannot be found.
    tree->GetHit(100, nullptr);
    // Health and model change within GetHit itself, while the state and the collider follow only
    // in the next frame. That is why these two checks stand before the Step and the death checks
    // after it.
    EXPECT_EQ(tree->CurrentHealth(), 0.0f);
    EXPECT_EQ(ActiveModel(), "Stump");
    Step();
    EXPECT_EQ(State(), "death");
    EXPECT_FALSE(tree->Collider()->enabled());
    const std::size_t heard = hits.size();
    tree->GetHit(10, nullptr);
    EXPECT_EQ(hits.size(), heard) << "a dead tree takes no hit";

    MoveTo(player, {0.5f, 1, 0});  // the player waiting by it does not hold death back
    StepSeconds(0.5f);
    EXPECT_EQ(State(), "regen");
    EXPECT_TRUE(tree->Collider()->enabled());
    StepSeconds(2);
    EXPECT_EQ(tree->CurrentHealth(), 0.0f) << "but it does hold the regrowth";
    MoveTo(player, {100, 0, 0});
    // 0.9 s rounds to 58 frames, and with the frame run by MoveTo that makes 59, short of the 64
    // frames in the type's 1 s delay. The next 10 frames cross it. The wait counts from the
    // player's leaving, not from the death.
    StepSeconds(0.9f);
    EXPECT_EQ(tree->CurrentHealth(), 0.0f);
    StepSeconds(0.15f);
    EXPECT_EQ(tree->CurrentHealth(), 10.0f) << "the type's delay after death, counted from the last reset";
    // 10 of 30 is exactly one third, and the boundary belongs to the higher model, so the stump is
    // already gone.
    EXPECT_EQ(ActiveModel(), "Half");
}

TEST_F(Tree, ADelayShorterThanAFramePassesThroughDeathInOneFrame) {
    // Half a frame is 1/128 s, so a single step of 1/64 s is longer than the whole delay. The
    // states must read the field when they use it, since it changes after SetUp has already run a
    // frame.
    behaviour->_delayBeforeRegen = kDt / 2;
    tree->GetHit(100, nullptr);
    Step();
    EXPECT_EQ(State(), "regen") << "chopping entered death, then its own timer moved on to regrowth";
    EXPECT_TRUE(tree->Collider()->enabled()) << "death's exit turned the collider back on";
}

TEST_F(Tree, ShakesOnlyWhenNothingElseMovesIt) {
    tree->GetHit(5, nullptr);
    // Kill returns how many tweens it stopped on the transform, so it serves here both to count
    // the shakes and to clear them before the next hits.
    EXPECT_EQ(engine::tween::Kill(&tree->transform()), 1) << "one shake";
    tree->GetHit(5, nullptr);
    tree->GetHit(5, nullptr);
    EXPECT_EQ(engine::tween::Kill(&tree->transform()), 1) << "no second shake while one plays";

    // Into regrowth: the first step pops the tree up from a flat scale.
    for (int i = 0; i < 200 && tree->CurrentHealth() == 15.0f; ++i) Step();
    // The loop above ends on the first regrowth step, 15 to 25, so the scale is checked while the
    // pop has barely begun. Its limit of 200 frames, a little over 3 s, keeps a tree that fails to
    // regrow from hanging the test.
    ASSERT_EQ(tree->CurrentHealth(), 25.0f);
    EXPECT_LT(tree->transform().localScale().y, 0.5f);
    EXPECT_TRUE(engine::tween::IsTweening(&tree->transform()));
    tree->GetHit(5, nullptr);
    EXPECT_EQ(tree->CurrentHealth(), 20.0f) << "the hit lands";
    // The count of 1 is the pop alone; a shake would make it 2. Passing true finishes the tween
    // instead of stopping it midway, which is why the scale must then be exactly 1.
    EXPECT_EQ(engine::tween::Kill(&tree->transform(), true), 1) << "but does not shake during the pop";
    EXPECT_EQ(tree->transform().localScale().y, 1.0f);
}

TEST_F(Tree, AnAreaBarrierShowsTheLockedLookAndHitsStillLand) {
    engine::MeshRenderer* renderer = tree->MeshRenderer();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->sharedMaterial(), tree->_unlockedMaterial);
    engine::GameObject* barrier = Body("Barrier", "EnvironmentBlocker");
    MoveTo(barrier, {0.5f, 1, 0});
    // MoveTo already ran the frame in which physics notices the barrier. This extra frame gives
    // the tree time to put the new material on, and the same holds when the barrier leaves.
    Step();
    EXPECT_EQ(renderer->sharedMaterial(), tree->_lockedMaterial);
    tree->GetHit(10, nullptr);
    EXPECT_EQ(tree->CurrentHealth(), 20.0f);
    MoveTo(barrier, {100, 0, 0});
    Step();
    EXPECT_EQ(renderer->sharedMaterial(), tree->_unlockedMaterial);
}

TEST_F(HarvestingWorld, ModelFollowsTheHealthFraction) {
    auto* type = AddAsset<ChoppableType>("test/type");
    type->_health = 100;
    engine::GameObject* go = world.Create("Choppable");
    go->SetActive(false);
    auto* c = go->AddComponent<Choppable>();
    c->_type = type;
    struct Case {
        int models;
        float health;
        int index;
    };
    for (const Case& k : std::vector<Case>{{3, 0, 0},
                                           {3, 33.3f, 0},
                                           {3, 33.4f, 1},
                                           {3, 66.6f, 1},
                                           {3, 66.7f, 2},
                                           {3, 100, 2},
                                           {1, 0, 0},
                                           {1, 100, 0},
                                           {0, 50, 0}}) {
        c->_models.clear();
        for (int i = 0; i < k.models; ++i) c->_models.emplace_back(world.Create(fmt::format("m{}", i)));
        EXPECT_EQ(c->GetModelIndexByHealth(k.health), k.index) << k.models << " models, health " << k.health;
        c->SetCurrentHealth(k.health);
        for (int i = 0; i < k.models; ++i) EXPECT_EQ(c->_models[i]->activeSelf(), i == k.index);
    }
    c->SetCurrentHealth(250);
    EXPECT_EQ(c->CurrentHealth(), 100.0f);
    c->SetCurrentHealth(-4);
    EXPECT_EQ(c->CurrentHealth(), 0.0f);
}

TEST_F(HarvestingWorld, TreeModelChangerSwapsModelsWhileABarrierOverlaps) {
    Load(R"({"id": "tree", "position": [0, 0, 0], "components": [
                {"type": "SphereCollider", "isTrigger": true, "radius": 1},
                {"type": "TreeModelChanger", "_unlockedModel": "#open", "_lockedModel": "#locked", "_changeParticle": "#fx:ParticleSystem"}],
             "children": [{"id": "open"}, {"id": "locked"}, {"id": "fx", "components": [{"type": "ParticleSystem", "playOnAwake": false}]}]})");
    // The particle system is loaded with playOnAwake off; otherwise it could already be playing
    // and the checks below would prove nothing.
    auto* fx = Get<engine::ParticleSystem>("fx");
    Step();
    EXPECT_TRUE(Find("open")->activeSelf());
    EXPECT_FALSE(Find("locked")->activeSelf());
    engine::GameObject* barrier = Body("Barrier", "EnvironmentBlocker");
    MoveTo(barrier, {0, 0, 0});
    Step();
    EXPECT_FALSE(Find("open")->activeSelf());
    EXPECT_TRUE(Find("locked")->activeSelf());
    // Locking swaps the models silently. Only the barrier's leaving starts the effect, and it does
    // so in the frame of the move, while the model swap is checked one frame later.
    EXPECT_FALSE(fx->isPlaying());
    MoveTo(barrier, {100, 0, 0});
    EXPECT_TRUE(fx->isPlaying()) << "the barrier leaving plays the change";
    Step();
    EXPECT_TRUE(Find("open")->activeSelf());
}

}  // namespace
}  // namespace game::testing
