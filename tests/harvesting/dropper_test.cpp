// Droppers: damage turned into pieces with remainders carried between hits, the burst flight
// that credits the wallet as each piece reaches the hitter, and the text shown at once.

#include <gtest/gtest.h>

#include <vector>

#include "economy/economy_world.h"
#include "harvesting/resource_dropper.h"

namespace game::testing {
namespace {

struct FakeChoppable : engine::Component, IChoppable {
    float health = 100.0f;
    float CurrentHealth() const override { return health; }
    void Hit(float damage, engine::Transform* player) {
        OnDamageTake.Raise({player, damage});
        health -= damage;
    }
};

class DropperTest : public EconomyWorld {
protected:
    DropperTest() {
        wood = AddResource("wood", 0);
        pool = MakePool<WoodObject, WoodObjectPool>();
        fx = InstallRecordingEffects(world, {"wood_drop"});
        tree = world.Create("tree")->AddComponent<FakeChoppable>();
        player = world.Create("player");
        player->transform().SetPosition({3, 0, 0});
    }
    WoodDropper* MakeDropper(int perBatch, int multiplier, int increaser) {
        return Make<WoodDropper>("dropper", [&](WoodDropper& d) {
            d._resource = wood;
            d._choppable = tree;
            d._particleId = "wood_drop";
            d._damageToDrop = perBatch;
            d._resourceDropMultiplier = multiplier;
            d._resourceDropIncreaser = increaser;
        });
    }

    Resource* wood = nullptr;
    WoodObjectPool* pool = nullptr;
    RecordingEffects* fx = nullptr;
    FakeChoppable* tree = nullptr;
    engine::GameObject* player = nullptr;
};

TEST_F(DropperTest, DamageBecomesPiecesWithTheRemainderCarried) {
    struct Case {
        const char* what;
        int perBatch, multiplier, increaser;
        std::vector<float> hits;
        std::vector<int> drops, remainders;
    };
    const Case cases[] = {
        {"small hits add up", 10, 2, 0, {4, 4, 4}, {0, 0, 2}, {4, 8, 2}},
        {"every hit drops one more", 10, 1, 1, {3, 12, 5}, {1, 2, 2}, {3, 5, 0}},
        {"fractions are cut", 2, 1, 0, {2.9f, 2.9f}, {1, 1}, {0, 0}},
        {"the killing hit clears", 10, 1, 0, {95, 9}, {9, 1}, {5, 0}},
        {"a batch below 1 counts as 1", 0, 1, 0, {3}, {3}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tree->health = 100.0f;
        WoodDropper* d = MakeDropper(c.perBatch, c.multiplier, c.increaser);
        for (std::size_t i = 0; i < c.hits.size(); ++i) {
            tree->Hit(c.hits[i], &player->transform());
            EXPECT_EQ(d->ResourceDropCount(), c.drops[i]) << i;
            EXPECT_EQ(d->Remainder(), c.remainders[i]) << i;
        }
        engine::Destroy(&d->gameObject());
        world.Step(1);
    }
}

TEST_F(DropperTest, PiecesCreditTheWalletAsTheyReachTheHitter) {
    WoodDropper* d = MakeDropper(10, 1, 0);
    d->_jumpDuration = 0.3f;
    d->_moveDuration = 0.3f;
    tree->Hit(30, &player->transform());
    EXPECT_EQ(fx->played, (std::vector<std::string>{"wood_drop@3,1,0:+3"}));  // at once
    EXPECT_EQ(wood->Amount(), 0);
    StepSeconds(0.2f);
    EXPECT_EQ(wood->Amount(), 0);  // still jumping
    StepSeconds(0.6f);
    EXPECT_EQ(wood->Amount(), 3);
    EXPECT_EQ(pool->store()->CountInactive(), 3);  // none left in the world
}

TEST_F(DropperTest, DisabledDropperIgnoresHits) {
    WoodDropper* d = MakeDropper(10, 1, 0);
    d->SetEnabled(false);
    tree->Hit(50, &player->transform());
    EXPECT_EQ(d->ResourceDropCount(), 0);
    EXPECT_EQ(pool->store()->CountAll(), 0);
}

}  // namespace
}  // namespace game::testing
