// Money: picking bills up into the wallet, pick-up piles, and stacks saved and rebuilt.

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "economy/money.h"
#include "economy_world.h"
#include "persistence/internal_save_handler.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace game::testing {
namespace {

// Fixture with a player who can pick up bills, an empty wallet, a bill pool and an effect
// recorder. Bills move between the pool, the piles and the picker, so a test can follow them
// through the wallet amount and the pool's inactive count.
class MoneyTest : public EconomyWorld {
protected:
    MoneyTest() {
        money = AddResource("money", 0);
        pool = MakePool<MoneyObject, MoneyObjectPool>();
        fx = InstallRecordingEffects(world, {"cash_pickup"});
        player = world.Create("player");
        // The position is part of the expected effect text: a pickup here is recorded at "1,0,2".
        player->transform().SetPosition({1, 0, 2});
        picker = player->AddComponent<MoneyObjectPicker>();
        picker->_moneyResource = money;
        picker->_moneyPickupPlayableId = "cash_pickup";
        playerCollider = player->AddComponent<engine::BoxCollider>();
    }
    // The value is set on each bill taken, because a pooled bill may still carry the value from
    // its last use.
    MoneyObject* Bill(int value) {
        MoneyObject* b = pool->GetObject();
        b->SetValue(value);
        return b;
    }

    Resource* money = nullptr;
    MoneyObjectPool* pool = nullptr;
    RecordingEffects* fx = nullptr;
    engine::GameObject* player = nullptr;
    MoneyObjectPicker* picker = nullptr;
    engine::BoxCollider* playerCollider = nullptr;
};

// 5 + 5 + 20 = 30 is shown as a single "+30" at the player and not as one effect per bill. An
// empty pickup leaves the wallet, the effects and the listeners untouched.
TEST_F(MoneyTest, PickupAddsTheSumShowsItOnceAndReturnsTheBills) {
    int picked = 0;
    picker->OnObjectsPicked.Subscribe([&picked](const std::vector<MoneyObject*>& all) { picked += int(all.size()); });
    picker->Pickup({Bill(5), Bill(5), Bill(20)});
    EXPECT_EQ(money->Amount(), 30);
    EXPECT_EQ(fx->played, (std::vector<std::string>{"cash_pickup@1,0,2:+30"}));
    EXPECT_EQ(picked, 3);
    EXPECT_EQ(pool->store()->CountInactive(), 3);

    picker->Pickup({});  // nothing at all
    EXPECT_EQ(money->Amount(), 30);
    EXPECT_EQ(fx->played.size(), 1u);
    EXPECT_EQ(picked, 3);
}

// A plain int addition would overflow in two of these cases. In the first, kMax - 1000 plus 1200
// passes the top by 200. In the third, the two bills alone already exceed the range before the
// wallet is added. The second stays 5 below the top, so a clamp that cuts in too early would fail.
TEST_F(MoneyTest, PickupPastTheIntRangeStopsAtTheTopAndAtZero) {
    constexpr int kMax = std::numeric_limits<int>::max();
    struct Case {
        int wallet;
        std::vector<int> bills;
        int expected;
    };
    const Case cases[] = {
        {kMax - 1000, {600, 600}, kMax},
        {kMax - 10, {5}, kMax - 5},
        {2'000'000'000, {kMax, kMax}, kMax},
        {3, {-10}, 0},  // a negative bill (bad content) empties the wallet but takes it no lower
    };
    for (const Case& c : cases) {
        money->SetAmount(c.wallet);
        std::vector<MoneyObject*> bills;
        for (int v : c.bills) bills.push_back(Bill(v));
        picker->Pickup(bills);
        EXPECT_EQ(money->Amount(), c.expected) << c.wallet;
    }
}

// The pile and its zone are separate objects, and tests call the zone's trigger methods directly,
// so no physics is involved. The pile starts with 5 + 7 = 12, and the shrink of 0.2 s sets how
// long a hand-over takes.
class PilePickupTest : public MoneyTest {
protected:
    PilePickupTest() {
        stack = Make<MoneyStack>("pile");
        zone = Make<CollectableMoneyStack>("zone", [this](CollectableMoneyStack& z) {
            z._stack = stack;
            z._shrinkDuration = 0.2f;
        });
        stack->InitializeWithObjects({Bill(5), Bill(7)});
        // A collider with no picker on its object, standing for anything else that may enter the
        // zone.
        stranger = world.Create("stranger")->AddComponent<engine::BoxCollider>();
    }
    MoneyStack* stack = nullptr;
    CollectableMoneyStack* zone = nullptr;
    engine::BoxCollider* stranger = nullptr;
};

// The picker is fixed at entry, so leaving at once does not cancel the hand-over. Bills stay on
// the pile until the shrink ends, which is why the wallet still reads 0 just after the exit.
TEST_F(PilePickupTest, PickerGetsTheWholePileAfterTheShrinkEvenIfItLeft) {
    zone->OnTriggerEnter(*stranger);  // no picker: does not block
    zone->OnTriggerEnter(*playerCollider);
    EXPECT_EQ(zone->Picker(), picker);
    zone->OnTriggerExit(*playerCollider);
    EXPECT_EQ(money->Amount(), 0);  // the objects stay during the shrink
    StepSeconds(0.3f);
    EXPECT_EQ(money->Amount(), 12);
    EXPECT_EQ(stack->ObjectCount(), 0);
    // The scale is put back after the hand-over; otherwise bills landing later would be drawn
    // shrunken.
    EXPECT_EQ(stack->transform().localScale(), glm::vec3(1.0f));
}

TEST_F(PilePickupTest, EmptyPileStillShrinksAndHandsOverNothing) {
    (void)stack->GetEveryObject();
    int handovers = 0;
    picker->OnObjectsPicked.Subscribe([&handovers](const std::vector<MoneyObject*>&) { ++handovers; });
    zone->OnTriggerEnter(*playerCollider);
    // Half of the 0.2 s shrink has passed, so the scale must be below 1 but has not been restored
    // yet.
    StepSeconds(0.1f);
    EXPECT_LT(stack->transform().localScale().x, 1.0f) << "the pile's picture shrinks";
    EXPECT_EQ(zone->transform().localScale(), glm::vec3(1.0f)) << "the zone does not";
    StepSeconds(0.2f);
    EXPECT_EQ(money->Amount(), 0);
    EXPECT_EQ(handovers, 0);  // the money picker ignores an empty list
    EXPECT_TRUE(fx->played.empty());
}

// Here the stack shares its object with the zone, so scaling the stack would also scale the
// trigger volume. Nothing is scaled in this arrangement, but the 0.2 s wait before the hand-over
// remains.
TEST_F(MoneyTest, AStackOnTheZonesOwnObjectIsHandedOverAfterTheWaitWithNothingShrunk) {
    MoneyStack* own = nullptr;
    auto* zone = Make<CollectableMoneyStack>("zone", [&](CollectableMoneyStack& z) {
        own = z.gameObject().AddComponent<MoneyStack>();
        z._stack = own;
        z._shrinkDuration = 0.2f;
    });
    own->InitializeWithObjects({Bill(5)});
    zone->OnTriggerEnter(*playerCollider);
    StepSeconds(0.1f);
    EXPECT_EQ(money->Amount(), 0);
    EXPECT_EQ(zone->transform().localScale(), glm::vec3(1.0f));
    StepSeconds(0.2f);
    EXPECT_EQ(money->Amount(), 5);
}

// The bill of 9 lands after the first hand-over and stays on the pile for 1.5 s with the player
// still inside. The next entry collects it, taking the wallet from 12 to 21.
TEST_F(PilePickupTest, WithoutAutoPickNewArrivalsWaitForTheNextEntry) {
    zone->OnTriggerEnter(*playerCollider);
    StepSeconds(0.3f);
    stack->ReceiveObject(Bill(9));
    StepSeconds(1.5f);
    EXPECT_EQ(money->Amount(), 12);
    EXPECT_EQ(stack->ObjectCount(), 1);
    zone->OnTriggerExit(*playerCollider);
    zone->OnTriggerEnter(*playerCollider);
    StepSeconds(0.3f);
    EXPECT_EQ(money->Amount(), 21);
}

// A pile zone on real physics: the player stands in the trigger volume, off its centre as people
// do, while bills land.
class PileStayTest : public MoneyTest {
protected:
    // Builds the zone while it is inactive, so its components are complete when it first becomes
    // active. The box covers x from -1 to 1 and y from 0 to 2, with the player at x = 0.7. The
    // bills sit on a child object.
    CollectableMoneyStack* MakePile(bool autoPickOnStay) {
        engine::GameObject* zoneObject = world.Create("zone");
        zoneObject->SetActive(false);
        auto* box = zoneObject->AddComponent<engine::BoxCollider>();
        box->SetIsTrigger(true);
        box->SetCenter({0, 1, 0});
        box->SetSize({2, 2, 2});
        engine::GameObject* bills = world.Create("bills", &zoneObject->transform());
        pile = bills->AddComponent<MoneyStack>();
        auto* zone = zoneObject->AddComponent<CollectableMoneyStack>();
        zone->_stack = pile;
        // The shrink is aimed at the child that holds the bills. Scaling the zone's own object
        // would pull the trigger volume in around its centre and could leave the off-centre player
        // outside.
        zone->_shrinkTransform.Reset(&bills->transform());
        zone->_shrinkDuration = 0.2f;
        zone->_autoPickOnStay = autoPickOnStay;
        zoneObject->SetActive(true);
        pile->InitializeWithObjects({Bill(5), Bill(7)});
        player->AddComponent<engine::Rigidbody>();
        player->transform().SetPosition({0.7f, 0.5f, 0});
        return zone;
    }
    MoneyStack* pile = nullptr;
};

// The three later bills add 27. With auto pick they are collected as they land, giving 12 + 27 =
// 39 and an empty pile; without it the wallet stays at 12 and three bills wait.
TEST_F(PileStayTest, StandingInTheZoneKeepsThePickerWhileThePileShrinksAndBillsLand) {
    struct Case {
        bool autoPickOnStay;
        int moneyAfterLandings;
        int billsLeft;
    };
    for (const Case& c : {Case{false, 12, 3}, Case{true, 39, 0}}) {
        SCOPED_TRACE(c.autoPickOnStay ? "auto pick on stay" : "no auto pick");
        money->SetAmount(0);
        CollectableMoneyStack* zone = MakePile(c.autoPickOnStay);
        int lostPicker = 0;
        // Checks after every single frame, because a picker lost and regained between two longer
        // waits would go unnoticed.
        auto watch = [&](int frames) {
            for (int i = 0; i < frames; ++i) {
                Step();
                if (zone->Picker() != picker) ++lostPicker;
                EXPECT_EQ(zone->transform().localScale(), glm::vec3(1.0f)) << "the volume never shrinks";
            }
        };
        // The entry comes from physics here, so up to ten frames are allowed for it to be
        // reported.
        for (int i = 0; i < 10 && !zone->Picker(); ++i) Step();
        ASSERT_EQ(zone->Picker(), picker) << "standing in the zone from the start";
        // Twenty frames are about a third of a second, enough for the 0.2 s shrink and the
        // hand-over after it.
        watch(20);  // shrink, hand-over
        EXPECT_EQ(money->Amount(), 12);
        EXPECT_EQ(pile->transform().localScale(), glm::vec3(1.0f)) << "the picture is back";
        for (int i = 0; i < 3; ++i) {
            pile->ReceiveObject(Bill(9));
            watch(20);
        }
        watch(60);
        EXPECT_EQ(lostPicker, 0) << "the player never left the zone";
        EXPECT_EQ(money->Amount(), c.moneyAfterLandings);
        EXPECT_EQ(pile->ObjectCount(), c.billsLeft);

        // Out and back in: what waited on the pile is handed over.
        player->transform().SetPosition({10, 0.5f, 0});
        StepSeconds(0.1f);
        EXPECT_EQ(zone->Picker(), nullptr);
        player->transform().SetPosition({0.7f, 0.5f, 0});
        StepSeconds(0.3f);
        // Both cases end at 39: without auto pick the 27 is handed over on this entry, and with it
        // nothing was left to collect.
        EXPECT_EQ(money->Amount(), 39);
        engine::Destroy(&zone->gameObject());
        // MakePile adds a Rigidbody to the same player on each call, so this one is removed before
        // the next round.
        engine::Destroy(player->GetComponent<engine::Rigidbody>());
        Step();
    }
}

class MoneySaveTest : public MoneyTest {
protected:
    // The key is set while the stack is being made, before the test runs its first frame. Two
    // stacks made with the same key share one record, which is how a test plays a save followed by
    // a later load.
    MoneyStack* SavedStack(const char* key) {
        return Make<MoneyStack>("saved stack", [key](MoneyStack& s) {
            s.gameObject().AddComponent<MoneyStackSaveHandler>()->_saveKey = key;
        });
    }
};

// The slot positions are taken from the first stack's layout and compared with the second stack's
// bills, so the test covers order and placement as well as values.
TEST_F(MoneySaveTest, StackIsSavedBottomFirstAndRebuiltInTheSameSlots) {
    Boot();
    MoneyStack* first = SavedStack("pile_a");
    Step();
    first->InitializeWithObjects({Bill(5), Bill(5)});
    first->ReceiveObject(Bill(20));  // still flying: saved all the same
    SaveManager::ForceSave();
    EXPECT_EQ(SaveSystem::Internal::InternalSaveHandler::Root()["pile_a"].dump(), "[5,5,20]");
    std::vector<glm::vec3> slots;
    for (int i = 0; i < 3; ++i) slots.push_back(first->GetObjectPosition(i));

    MoneyStack* restored = SavedStack("pile_a");
    Step();
    // One frame after creation the second stack is already full, though the test gave it no bills.
    // The list length is asserted first because the loop indexes into it.
    ASSERT_EQ(restored->ObjectCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const MoneyObject* b = restored->GetObjectList()[i].Get();
        EXPECT_EQ(b->Value(), (std::vector<int>{5, 5, 20})[i]);
        // The comparison is exact: rebuilt bills sit in their slots and do not fly in.
        EXPECT_EQ(b->transform().localPosition(), slots[i]);
    }
}

// A saved pile larger than any play makes (an edited or damaged save) loads as at most
// kMaxSavedBills bills holding all of its money, with one line; one within the cap loads as saved.
TEST_F(MoneySaveTest, AnOversizedPileLoadsCappedWithAllItsMoney) {
    // The cap is read from the handler, but the warning text below contains 2 * cap + 7 written
    // out as 2007, so a different cap means changing that text too.
    const std::size_t cap = MoneyStackSaveHandler::kMaxSavedBills;
    struct Case {
        const char* key;
        std::size_t bills;
        std::size_t loaded;
        long long total = 0;
    };
    Case cases[] = {{"at_cap", cap, cap}, {"over_cap", cap * 2 + 7, cap}};
    Boot();
    for (Case& c : cases) {
        std::vector<int> saved(c.bills);
        // Values run from 1 to 50 and repeat, and the assignment inside the sum stores each one
        // while adding it. 2007 bills make 40 full rounds of 1275 plus 1 to 7, which is 51,028 in
        // total.
        for (std::size_t i = 0; i < saved.size(); ++i) c.total += saved[i] = static_cast<int>(i % 50) + 1;
        SaveManager::Upload(c.key, saved);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        MoneyStack* stack = SavedStack(c.key);
        Step();
        ASSERT_EQ(static_cast<std::size_t>(stack->ObjectCount()), c.loaded);
        long long loaded = 0;
        for (const auto& bill : stack->GetObjectList()) loaded += bill.Get()->Value();
        // The loaded bills must add up to the same total even when fewer of them exist, so the
        // money of the bills above the cap has to be carried by the ones that remain.
        EXPECT_EQ(loaded, c.total);
    }
    // The count covers both piles, so a pile exactly at the cap must load without a warning.
    EXPECT_EQ(world.log().Count(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(world.log().Contains(engine::LogLevel::Warning, "[over_cap] holds 2007 bills"));
}

// With nothing stored under the key, the bill placed before the first frame must survive it. The
// later save then creates the record from that bill.
TEST_F(MoneySaveTest, NoSavedKeyLeavesTheStackAsTheSceneMadeIt) {
    Boot();
    MoneyStack* stack = SavedStack("pile_missing");
    stack->InitializeWithObjects({Bill(1)});
    Step();
    EXPECT_EQ(stack->ObjectCount(), 1);
    SaveManager::ForceSave();
    EXPECT_EQ(SaveSystem::Internal::InternalSaveHandler::Root()["pile_missing"].dump(), "[1]");
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

TEST_F(MoneyTest, GlimmerSweepsTheSharedMaterialAfterEachInterval) {
    auto* material = static_cast<engine::Material*>(
        world.content().assets().Add("assets/bills", std::make_unique<engine::Material>()));
    // A starting value the sweep does not begin from, so reading 5 back proves that the material
    // has not been touched during the wait.
    material->SetFloat("_Glimmer_Position", 5.0f);
    Make<MoneyStackGimmerAnimator>("glimmer", [&](MoneyStackGimmerAnimator& g) {
        g._material = material;
        g._interval = 0.5f;
        g._duration = 0.25f;
    });
    StepSeconds(0.4f);
    EXPECT_EQ(material->GetFloat("_Glimmer_Position"), 5.0f);  // still waiting
    // 0.6 s in total: the wait ended at 0.5 s and the sweep has run for 0.1 of its 0.25 s.
    StepSeconds(0.2f);
    EXPECT_LT(material->GetFloat("_Glimmer_Position"), 0.0f);  // started from -1
    StepSeconds(0.12f);
    EXPECT_GT(material->GetFloat("_Glimmer_Position"), 0.5f);  // nearly across
    // The first sweep ends at 0.75 s and the second wait at 1.25 s. The total is now 1.3 s, so the
    // second sweep has just begun and the value is negative again.
    StepSeconds(0.58f);  // the next loop waits again, then sweeps from -1 again
    EXPECT_LT(material->GetFloat("_Glimmer_Position"), 0.0f);
}

}  // namespace
}  // namespace game::testing
