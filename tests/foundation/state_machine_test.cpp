// Type-keyed state machine: transitions, re-entry, ticks and a transition from inside a Tick.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/state_machine.h"

namespace {

using Log = std::vector<std::string>;

// Drives the state machine with two states that write their enter, exit and tick calls to one
// shared log, so a test checks order by comparing lists of strings. The fixture builds both states
// on the same machine and log and hands them over through Initialize, which leaves no state
// active. A test then enters states and ticks the machine, and compares what the log has gathered.
class Recorded : public game::StateBase {
public:
    Recorded(game::StateMachine& m, Log& log, std::string name) : StateBase(m), _log(log), _name(std::move(name)) {}
    void Enter() override { _log.push_back(_name + " enter"); }
    void Exit() override { _log.push_back(_name + " exit"); }
    void Tick() override { _log.push_back(_name + " tick"); }

protected:
    Log& _log;
    std::string _name;
};

class B;
class A : public Recorded {
public:
    A(game::StateMachine& m, Log& log) : Recorded(m, log, "A") {}
    bool leaveOnTick = false;
    void Tick() override;
};
class B : public Recorded {
public:
    B(game::StateMachine& m, Log& log) : Recorded(m, log, "B") {}
    int entered = 0;
    void Enter() override {
        ++entered;
        Recorded::Enter();
    }
};
// Defined after B because it reads B's entered count, which needs the complete type.
void A::Tick() {
    Recorded::Tick();
    if (!leaveOnTick) return;
    // Exit of A and Enter of B both run inside this call, so the count read below is already 1.
    EnterState<B>();
    // The rest of this step runs on a state that is no longer active.
    _log.push_back("A after switch, B entered " + std::to_string(GetState<B>()->entered));
}

struct MachineTest : ::testing::Test {
    MachineTest() {
        std::vector<std::unique_ptr<game::IState>> states;
        states.push_back(std::make_unique<A>(machine, log));
        states.push_back(std::make_unique<B>(machine, log));
        machine.Initialize(std::move(states));
    }
    game::StateMachine machine;
    Log log;
};

TEST_F(MachineTest, TickBeforeAnyEnterDoesNothing) {
    machine.Tick();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(machine.activeState(), nullptr);
}

TEST_F(MachineTest, EnterExitsTheActiveStateFirstAndTickReachesOnlyTheNewOne) {
    machine.Enter<A>();
    machine.Enter<B>();
    machine.Tick();
    EXPECT_EQ(log, (Log{"A enter", "A exit", "B enter", "B tick"}));
    EXPECT_EQ(machine.activeState(), machine.GetState<B>());
}

TEST_F(MachineTest, EnteringTheActiveStateExitsAndEntersItAgain) {
    machine.Enter<A>();
    machine.Enter<A>();
    EXPECT_EQ(log, (Log{"A enter", "A exit", "A enter"}));
}

TEST_F(MachineTest, SwitchFromInsideTickHasExitedWhenTheCallReturns) {
    machine.Enter<A>();
    // The flag is set on the registered instance, the same one the next Tick runs.
    machine.GetState<A>()->leaveOnTick = true;
    machine.Tick();
    machine.Tick();
    // The first Tick yields the four entries from "A tick" to the after-switch line; the second
    // reaches B alone.
    EXPECT_EQ(log, (Log{"A enter", "A tick", "A exit", "B enter", "A after switch, B entered 1", "B tick"}));
}

}  // namespace
