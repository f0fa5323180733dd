// Object stacks: slot layouts (single column, the grid's worked example, randomised slots that
// repeat), arrivals while others still fly, re-layout after a removal, taking everything.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "economy/money.h"
#include "economy_world.h"
#include "foundation/shared_animation_asset.h"
#include "platform/services/random.h"

namespace game::testing {
namespace {

// Feeds pooled bills into object stacks and checks where the slots lie and which events are
// raised. A bill passed to ReceiveObject is listed at once, flies to its slot and is reported
// complete when it gets there, while GetObject and GetEveryObject hand bills back out through
// separate events. The log component collects these events in order, so tests can compare whole
// sequences. It is subscribed after the stack has been built, so it hears nothing raised during
// construction.
struct StackLog : engine::Component {
    std::vector<MoneyObject*> completed, given;
    int giveAll = 0;
    // The start value of 99 cannot be mistaken for a recorded size, so a 0 proves that the event
    // came with an empty list.
    std::size_t lastGiveAllSize = 99;
    void Complete(MoneyObject* o) { completed.push_back(o); }
    void Give(MoneyObject* o) { given.push_back(o); }
    void GiveAll(const std::vector<MoneyObject*>& all) {
        ++giveAll;
        lastGiveAllSize = all.size();
    }
};

class StackTest : public EconomyWorld {
protected:
    StackTest() { pool = MakePool<MoneyObject, MoneyObjectPool>(); }

    // setup fills in the stack's fields while it is being made. log is replaced on each call and
    // belongs to the stack made last.
    template <class Stack>
    Stack* MakeStack(auto&& setup) {
        Stack* s = Make<Stack>("stack", setup);
        log = world.Create("log")->AddComponent<StackLog>();
        s->OnObjectReceiveComplete.Subscribe(log, &StackLog::Complete);
        s->OnGiveObject.Subscribe(log, &StackLog::Give);
        s->OnGiveObjects.Subscribe(log, &StackLog::GiveAll);
        return s;
    }
    MoneyObject* Bill(int value = 5) {
        MoneyObject* b = pool->GetObject();
        b->SetValue(value);
        return b;
    }

    MoneyObjectPool* pool = nullptr;
    StackLog* log = nullptr;
};

void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-6f);
    EXPECT_NEAR(a.y, b.y, 1e-6f);
    EXPECT_NEAR(a.z, b.z, 1e-6f);
}

// Slots fill a centred 3 by 3 layer along x, then z, then upwards, with 0.3 between neighbours.
// Slot 19 is 2 * 9 + 0 * 3 + 1: layer 2, first row, middle column, hence (0, 2a, -a).
TEST_F(StackTest, GridSlotsFollowTheWorkedExample) {
    auto* stack = MakeStack<MoneyStack>([](MoneyStack&) {});
    const float a = 0.2f + 0.1f;
    const struct {
        int slot;
        glm::vec3 at;
    } cases[] = {{0, {-a, 0, -a}}, {1, {0, 0, -a}}, {2, {a, 0, -a}}, {3, {-a, 0, 0}},
                 {8, {a, 0, a}},   {9, {-a, a, -a}}, {19, {0, 2 * a, -a}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        ExpectNear(stack->GetObjectPosition(c.slot), c.at);
    }
}

// A slot is claimed on reception, not on landing. Otherwise bills received in the same frame would
// all aim at the first slot.
TEST_F(StackTest, ObjectsReceivedInOneFrameTakeConsecutiveSlotsAndLandThere) {
    auto* stack = MakeStack<MoneySingleColumnStack>([](MoneySingleColumnStack& s) {
        s._startingObjectOffset = {0, 1, 0};
        s._receiveAnimationSettings.Duration = 0.2f;
    });
    std::vector<MoneyObject*> bills{Bill(), Bill(), Bill()};
    for (MoneyObject* b : bills) stack->ReceiveObject(b);
    EXPECT_EQ(stack->ObjectCount(), 3);  // listed while still flying
    // The column starts at the offset's height of 1 and rises by 0.25 per bill, so three bills put
    // the next slot at 1 + 3 * 0.25 = 1.75.
    ExpectNear(stack->GetNextObjectPosition(), {0, 1.75f, 0});
    StepSeconds(1.2f);
    EXPECT_EQ(log->completed, bills);
    for (int i = 0; i < 3; ++i) {
        // Landed bills are children of the stack, which is why the slot position is compared with
        // their local position.
        EXPECT_EQ(&bills[i]->transform().parent()->gameObject(), &stack->gameObject());
        ExpectNear(bills[i]->transform().localPosition(), {0, 1 + 0.25f * i, 0});
    }
}

TEST_F(StackTest, RemovingFromTheMiddleReportsInterruptedArrivalsOnce) {
    auto* stack = MakeStack<MoneySingleColumnStack>([](MoneySingleColumnStack&) {});
    std::vector<MoneyObject*> bills;
    for (int i = 0; i < 5; ++i) {
        bills.push_back(Bill(i));
        stack->ReceiveObject(bills.back());
    }
    // A single step leaves all five bills in flight, so the removal below interrupts arrivals
    // instead of moving bills at rest.
    Step();
    MoneyObject* taken = stack->GetObject(1);
    ASSERT_EQ(taken, bills[1]);
    taken->Reparent(nullptr);  // its new owner takes it over
    EXPECT_EQ(log->given, (std::vector<MoneyObject*>{bills[1]}));
    // 2, 3, 4 moved down at once and reported their arrival there
    EXPECT_EQ(log->completed, (std::vector<MoneyObject*>{bills[2], bills[3], bills[4]}));
    // Bills 2, 3 and 4 now sit in slots 1, 2 and 3, at heights 0.25, 0.5 and 0.75.
    for (int i = 1; i < 4; ++i) ExpectNear(stack->GetObjectList()[i]->transform().localPosition(), {0, 0.25f * i, 0});
    StepSeconds(1.5f);
    // Bill 0 lies below the gap, so its flight went on and it reports last. Bill 1 was taken
    // before it landed and is never reported as arrived.
    EXPECT_EQ(log->completed, (std::vector<MoneyObject*>{bills[2], bills[3], bills[4], bills[0]}));
    // Without an index the top bill is given. Five bills minus the two taken leaves 3.
    EXPECT_EQ(stack->GetObject(), bills[4]);
    EXPECT_EQ(stack->ObjectCount(), 3);
}

TEST_F(StackTest, EmptyStackGivesNullAndAnEmptyList) {
    auto* stack = MakeStack<MoneyStack>([](MoneyStack&) {});
    // An empty stack answers with null and raises no give event, whereas taking everything raises
    // its event even when there is nothing to take.
    EXPECT_EQ(stack->GetObject(), nullptr);
    EXPECT_TRUE(log->given.empty());
    EXPECT_TRUE(stack->GetEveryObject().empty());
    EXPECT_EQ(log->giveAll, 1);
    EXPECT_EQ(log->lastGiveAllSize, 0u);

    // This places the bills in list order without using ReceiveObject.
    stack->InitializeWithObjects({Bill(5), Bill(20)});
    const std::vector<MoneyObject*> all = stack->GetEveryObject();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1]->Value(), 20);  // bottom first
    EXPECT_EQ(log->giveAll, 2);
    EXPECT_TRUE(log->given.empty());  // no per-object event
    EXPECT_EQ(stack->ObjectCount(), 0);
}

// Only x is randomised, and the repeat flag on y ties the random draw to the layer. Slots 0 to 8
// share one offset, and slots 9 and 12, both in layer 1, share another.
TEST_F(StackTest, RandomisedSlotsRepeatPerFlaggedCoordinate) {
    auto* stack = MakeStack<RandomizedMoneyStack>([](RandomizedMoneyStack& s) {
        s._positionOptions.randomize.x = true;
        s._positionOptions.min = {-1, 0, 0};
        s._positionOptions.max = {1, 0, 0};
        s._positionOptions.repeat.y = true;
    });
    const auto offset = [&](int slot) {
        MultiColumnStack<MoneyObject>& grid = *stack;
        // The qualified call skips the override and gives the plain grid position, so the
        // difference is the random offset alone.
        return stack->GetObjectPosition(slot).x - grid.MultiColumnStack<MoneyObject>::GetObjectPosition(slot).x;
    };
    const float layer0 = offset(0);
    for (int slot = 1; slot < 9; ++slot) EXPECT_FLOAT_EQ(offset(slot), layer0) << slot;
    EXPECT_NE(offset(9), layer0);
    EXPECT_FLOAT_EQ(offset(12), offset(9));
    // The same seed each time: the layout and the shared generator's next draw repeat.
    (void)stack->GetObjectPosition(4);
    // The preceding position query left the shared generator seeded for slot 4. This draw records
    // what follows such a query, so no other draw may come between the two.
    const float next = engine::Random::value();
    EXPECT_FLOAT_EQ(offset(4), layer0);
    EXPECT_FLOAT_EQ(engine::Random::value(), next);
    // Slot 13 is 9 + 3 + 1, so its layer, row and column are all 1. One is added to each
    // coordinate before weighting, which gives 7 + 6 + 18 + 2 = 33.
    EXPECT_EQ(stack->GetSeed(13, {true, true, true}, 7), 7 + 3 * (1 + 1) + 3 * (1 + 1) * 3 + (1 + 1));
}

TEST_F(StackTest, InitializerPrefillsFromThePoolWithoutEvents) {
    auto* stack = MakeStack<MoneyStack>([](MoneyStack&) {});
    // The stack is switched off while the initializer is added, so that the starting amount is set
    // before the component wakes up and reads it.
    stack->gameObject().SetActive(false);
    stack->gameObject().AddComponent<MoneyObjectStackInitializer>()->_startingAmount = 4;
    stack->gameObject().SetActive(true);
    // The log was subscribed before the prefill, so an arrival event raised by it would have been
    // recorded.
    Step();
    EXPECT_EQ(stack->ObjectCount(), 4);
    EXPECT_TRUE(log->completed.empty());
    ExpectNear(stack->GetObjectList()[3]->transform().localPosition(), stack->GetObjectPosition(3));
}

// Records what the stack asks of its pulse.
struct PulseLog : SharedAnimationAsset {
    // The three overrides only note their names in call order, and no real animation is played.
    std::vector<std::string> calls;
    void RegisterAnimatedObject(ITransformHolder&) override { calls.push_back("register"); }
    void UnregisterAnimatedObject(ITransformHolder&) override { calls.push_back("unregister"); }
    void Animate(ITransformHolder&) override { calls.push_back("animate"); }
};

TEST_F(StackTest, PulsesPlayOnArrivalAndOnGivingWhileEnabled) {
    // The asset store takes ownership, and the raw pointer is kept to read the calls later.
    auto* receive = static_cast<PulseLog*>(world.content().assets().Add("test/receive", std::make_unique<PulseLog>()));
    auto* give = static_cast<PulseLog*>(world.content().assets().Add("test/give", std::make_unique<PulseLog>()));
    auto* stack = MakeStack<MoneyStack>([&](MoneyStack& s) {
        s._receivePulseAnimation = receive;
        s._givePulseAnimation = give;
        s._receiveAnimationSettings.Duration = 0.1f;
        // Movement and rotation are both shortened, so that the arrival falls within the 0.2 s
        // stepped below.
        s._receiveAnimationSettings.RotationDuration = 0.1f;
    });
    stack->ReceiveObject(Bill());
    // Registration happens when the stack is enabled. The pulse itself waits for the landing, so
    // receiving alone adds nothing.
    EXPECT_EQ(receive->calls, (std::vector<std::string>{"register"}));
    StepSeconds(0.2f);
    EXPECT_EQ(receive->calls, (std::vector<std::string>{"register", "animate"}));
    (void)stack->GetObject();
    // Disabling the stack unregisters it from the pulse, which ends the sequence for the give
    // asset.
    stack->gameObject().SetActive(false);
    EXPECT_EQ(give->calls, (std::vector<std::string>{"register", "animate", "unregister"}));
}

}  // namespace
}  // namespace game::testing
