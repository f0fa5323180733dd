// The multi-resource collector: units out of the wallet as pooled objects, the per-entry
// timers, waiting for a missing resource, the saved array, and the unlock memory.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "economy/multi_resource_collector.h"
#include "economy_world.h"
#include "persistence/internal_save_handler.h"

namespace game::testing {
namespace {

// A pooled effect carrying units: "returned" when deactivated.
struct UnitsObject : engine::Component, IPooledValueObject {
    // Objects are created with value 0, so a number read here was put in through SetValue.
    int value = 0;
    engine::Transform& Transform() override { return transform(); }
    int Value() const override { return value; }
    void SetValue(int v) override { value = v; }
    // Only deactivates and destroys nothing, so the pointers kept in `units` stay readable after a
    // landing and activeSelf() tells whether the object was released.
    void ReleaseToPool() override { gameObject().SetActive(false); }
};

// Runs the collector against recorded effects instead of real pools. PResourceSO::GetObject
// reaches the `take` hook, which builds a UnitsObject, keeps it in `units` and hands it back to be
// filled and flown to the collector. Tests then compare three views of one transfer: the wallet,
// the collector's count and the objects made.
class MultiCollectorTest : public EconomyWorld {
protected:
    MultiCollectorTest() {
        fx = InstallRecordingEffects(world, {"cash_drop", "wood_units", "iron_units"});
        // Builds a fresh object on each take, so the growth of `units` equals the number of
        // objects taken, which the curve test relies on.
        fx->take = [this](const std::string&) -> engine::Component* {
            auto* u = world.Create("units")->AddComponent<UnitsObject>();
            units.push_back(u);
            return u;
        };
        wood = Units("wood");
        iron = Units("iron");
        player = Make<MultiResourceCollectorSource>("player");
    }
    PResourceSO* Units(const std::string& id) {
        auto r = std::make_unique<PResourceSO>();
        r->_id = id;
        // Must match a name installed in the constructor: "wood" gives "wood_units".
        r->PlayableId = id + "_units";
        // The asset store takes over the unique_ptr, so the fixture keeps a plain pointer. The
        // downcast holds because the object was made as a PResourceSO just above.
        return static_cast<PResourceSO*>(world.content().assets().Add("assets/resources/" + id, std::move(r)));
    }
    MultiResourceCollector* MakeCollector(int woodNeed, int ironNeed, const char* key = "multi") {
        // The key has to be set inside this callback: the collector has already read its saved
        // record when Make returns, as the restore test shows.
        return Make<MultiResourceCollector>("collector", [&](MultiResourceCollector& c) {
            c._saveSystemId = key;
            c._desiredAmountBySecondsCurve = engine::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
            // Each entry is resource, amount needed, seconds between takes and seconds of delay.
            // With these numbers wood is due at 1.5, 2.0, 2.5 and iron at 2.0, 3.0 seconds after
            // the source is set.
            c._resourceData = {{wood, woodNeed, 0.5f, 1.0f}, {iron, ironNeed, 1.0f, 1.0f}};
        });
    }

    RecordingEffects* fx = nullptr;
    std::vector<UnitsObject*> units;
    PResourceSO* wood = nullptr;
    PResourceSO* iron = nullptr;
    MultiResourceCollectorSource* player = nullptr;
};

TEST_F(MultiCollectorTest, ObjectCarriesWhatTheWalletHoldsAndNothingFromAnEmptyOne) {
    wood->InitializeValue(7);
    IPooledValueObject* o = wood->GetObject({1, 2, 3}, 10);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->Value(), 7);
    EXPECT_EQ(wood->Amount(), 0);
    EXPECT_EQ(o->Transform().position(), glm::vec3(1, 2, 3));
    const int takes = fx->takes;
    EXPECT_EQ(wood->GetObject({0, 0, 0}, 10), nullptr);
    EXPECT_EQ(fx->takes, takes);  // no object taken from the pool
}

TEST_F(MultiCollectorTest, EveryElapsedIntervalTakesOneOfEachMissingResource) {
    Boot();
    wood->InitializeValue(100);
    iron->InitializeValue(100);
    MultiResourceCollector* c = MakeCollector(10, 5);
    c->SetResourceSource(player);
    StepSeconds(0.95f);
    EXPECT_EQ(c->GetIndexCollectedAmount(0), 0);  // the delay
    StepSeconds(0.6f);                            // wood's first interval
    EXPECT_EQ(c->GetIndexCollectedAmount(0), 1);
    EXPECT_EQ(c->GetIndexCollectedAmount(1), 1);
    // The clock is now at 2.1 s. Both timers fired at 2.0, and either one takes a unit of wood and
    // of iron, so the counts go from 1 to 3.
    StepSeconds(0.55f);  // wood's second and iron's first
    EXPECT_EQ(c->GetIndexCollectedAmount(0), 3);
    EXPECT_EQ(c->GetIndexCollectedAmount(1), 3);
    EXPECT_EQ(wood->Amount(), 97);  // counted as they leave the wallet
    StepSeconds(2.0f);
    EXPECT_EQ(c->GetIndexCollectedAmount(1), 5);  // never more than needed
    EXPECT_EQ(iron->Amount(), 95);
    // Landed objects vanish with the cash effect.
    EXPECT_FALSE(units.front()->gameObject().activeSelf());
    // rfind with position 0 is a prefix test, so only the effect's name is compared and whatever
    // follows the "@" is ignored.
    EXPECT_EQ(fx->played.front().rfind("cash_drop@", 0), 0u);
}

TEST_F(MultiCollectorTest, MissingResourceWaitsWhileTheOtherCompletes) {
    Boot();
    wood->InitializeValue(100);
    // The iron wallet is left empty on purpose. Wood must reach its 3 without being held up, and
    // the collector must stay active for the 2 iron.
    MultiResourceCollector* c = MakeCollector(3, 2);
    c->SetResourceSource(player);
    StepSeconds(5.0f);
    EXPECT_EQ(c->GetIndexCollectedAmount(0), 3);
    EXPECT_EQ(c->GetIndexCollectedAmount(1), 0);
    EXPECT_TRUE(c->gameObject().activeSelf());
    iron->SetAmount(10);
    StepSeconds(2.0f);
    EXPECT_TRUE(c->IsAllCollected());
    EXPECT_FALSE(c->gameObject().activeSelf());  // saved and switched off
    // The saved array follows the order of _resourceData: wood 3, then iron 2.
    EXPECT_EQ(SaveSystem::Internal::InternalSaveHandler::Root()["multi"].dump(), R"({"CollectedAmounts":[3,2]})");
}

TEST_F(MultiCollectorTest, ReenteringRestartsTheDelay) {
    Boot();
    wood->InitializeValue(100);
    iron->InitializeValue(100);
    MultiResourceCollector* c = MakeCollector(10, 5);
    c->SetResourceSource(player);
    // Past the 1.0 s delay but short of wood's first take at 1.5 s, so nothing has been collected
    // when the player leaves.
    StepSeconds(1.3f);
    c->SetResourceSource(nullptr);
    c->SetResourceSource(player);
    // If the delay had not restarted, the clock would stand at 2.2 s and units would have been
    // taken. Counted from the new entry, 0.9 s is still inside the delay.
    StepSeconds(0.9f);
    EXPECT_EQ(c->GetIndexCollectedAmount(0), 0);
    EXPECT_EQ(c->CollectingTimer(), 0.0f);
}

TEST_F(MultiCollectorTest, UnitsPerObjectFollowTheCurveAndAWishBelowOneTakesNothing) {
    Boot();
    struct Case {
        float curve;  // units per object, constant over the collecting time
        int taken;    // by the first interval
    };
    // The expected numbers fit rounding to the nearest whole with halves going to even: 0.6 gives
    // 1, where truncation would give 0, and 2.5 gives 2, where rounding half up would give 3.
    // Results below one take nothing.
    const Case cases[] = {{-2.0f, 0}, {-0.6f, 0}, {0.0f, 0}, {0.4f, 0}, {0.6f, 1}, {2.5f, 2}, {3.0f, 3}};
    for (const Case& k : cases) {
        wood->SetAmount(100);
        const std::size_t objectsBefore = units.size();
        // Iron needs 0, so wood's timer alone acts. All cases share one save key, and the counts
        // below hold only if an unfinished collector leaves no record behind for the next case.
        MultiResourceCollector* c = MakeCollector(10, 0, "curve");
        c->_desiredAmountBySecondsCurve = engine::AnimationCurve::Constant(0.0f, 10.0f, k.curve);
        c->SetResourceSource(player);
        StepSeconds(1.6f);  // the delay and one interval
        EXPECT_EQ(wood->Amount(), 100 - k.taken) << k.curve;
        EXPECT_EQ(c->GetIndexCollectedAmount(0), k.taken) << k.curve;
        EXPECT_EQ(units.size() - objectsBefore, k.taken > 0 ? 1u : 0u) << k.curve << ": objects taken from the pool";
        // Stops this collector before the next case, or it would go on drawing from the same wood
        // wallet.
        c->gameObject().SetActive(false);
    }
}

TEST_F(MultiCollectorTest, AnObjectForLessThanOneUnitIsNeverMade) {
    // The wallet is filled so that the refusal can come only from the amount asked for, not from
    // an empty wallet.
    wood->InitializeValue(7);
    for (int ask : {0, -3}) {
        EXPECT_EQ(wood->GetObject({0, 0, 0}, ask), nullptr) << ask;
        EXPECT_EQ(wood->Amount(), 7) << ask;
    }
    EXPECT_EQ(fx->takes, 0);
}

TEST_F(MultiCollectorTest, SavedRecordIsRestoredAndACompleteOneSwitchesOff) {
    Boot();
    // Both records must be stored before the collectors are made, because they are read during
    // creation.
    SaveManager::Upload("multi_a", engine::Json::parse(R"({"CollectedAmounts": [4]})"));
    SaveManager::Upload("multi_b", engine::Json::parse(R"({"CollectedAmounts": [10, 5]})"));
    MultiResourceCollector* partial = MakeCollector(10, 5, "multi_a");
    EXPECT_EQ(partial->CollectedValues(), (std::vector<int>{4, 0}));  // short record padded
    EXPECT_TRUE(partial->gameObject().activeSelf());
    // The stored 10 and 5 equal both needs, so the collector is finished before any source is set.
    MultiResourceCollector* done = MakeCollector(10, 5, "multi_b");
    EXPECT_FALSE(done->gameObject().activeSelf());
}

TEST_F(MultiCollectorTest, UnlockSaverRemembersTheUnlock) {
    Boot();
    engine::GameObject* extra = world.Create("extra");
    extra->SetActive(false);
    auto make = [&] {
        return Make<MultiCollectorUnlockSaver>("gate", [&](MultiCollectorUnlockSaver& s) {
            // Both savers use this id, which is how the second finds the unlock made by the first.
            s._unlockId = "pump_gate";
            s._objectsToActivate = {extra};
        });
    };
    MultiCollectorUnlockSaver* first = make();
    EXPECT_FALSE(first->gameObject().activeSelf());
    first->Unlock();
    EXPECT_TRUE(first->gameObject().activeSelf());
    EXPECT_TRUE(extra->activeSelf());
    // Switched off again so that the last check proves the second saver activates it from the
    // stored unlock, without a call to Unlock.
    extra->SetActive(false);
    MultiCollectorUnlockSaver* second = make();
    EXPECT_TRUE(second->IsUnlocked());
    EXPECT_TRUE(second->gameObject().activeSelf());
    EXPECT_TRUE(extra->activeSelf());
}

}  // namespace
}  // namespace game::testing
