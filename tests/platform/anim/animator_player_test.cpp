// The controller state machine without an engine: events per loop, transitions, triggers,
// conditions, layer weights and curve blending.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/animator_player.h"
#include "platform/math/rotation.h"
#include "platform/base/log.h"

namespace engine {
namespace {

// Runs the animator state machine by itself, without an engine or game objects. Small builders
// make parameters, transitions and states for controllers written in code; a player is bound to
// such a controller, advanced by fixed time steps, and then asked for its current state, times,
// parameters, weights, fired events or blended pose. The indices given to the player follow the
// order in which the controller lists its parameters, layers and states. The last test needs no
// player and checks what baking a faulty controller reports and leaves out.
AnimatorParameter Param(std::string name, AnimatorParameterType type, float f = 0.0f) {
    AnimatorParameter p;
    p.name = std::move(name);
    p.type = type;
    p.defaultFloat = f;
    return p;
}

AnimatorTransition To(std::string destination, std::vector<AnimatorCondition> conditions = {}) {
    AnimatorTransition t;
    t.destination = std::move(destination);
    t.conditions = std::move(conditions);
    return t;
}

AnimatorState State(std::string name, float length = 1.0f, bool loop = true) {
    AnimatorState s;
    s.name = std::move(name);
    s.length = length;
    s.loop = loop;
    return s;
}

// Advance appends to fired and nothing here empties it, so a test sees the events of all its steps
// in the order they came.
struct Stepper {
    AnimatorPlayer player;
    std::vector<AnimatorPlayer::FiredEvent> fired;
    void Step(float dt, int times = 1) {
        for (int i = 0; i < times; ++i) player.Advance(dt, fired);
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (auto& f : fired) out.push_back(f.event->function);
        return out;
    }
};

// One run over a 1 s clip with a single event: steps advances of dt seconds each, and expected is
// the total number of hits over all of them.
struct EventCase {
    const char* name;
    float eventTime;
    bool loop;
    float speedParam;  // value of "chopSpeed"
    float dt;
    int steps;
    int expected;
};

class EventsPerLoop : public ::testing::TestWithParam<EventCase> {};

TEST_P(EventsPerLoop, FiresOncePerPassedLoop) {
    const EventCase& c = GetParam();
    AnimatorController controller("swing");
    controller.parameters = {Param("chopSpeed", AnimatorParameterType::Float, 1.0f)};
    AnimatorState swing = State("Swing", 1.0f, c.loop);
    swing.speedParameter = "chopSpeed";
    swing.events = {{c.eventTime, "Hit"}};
    controller.layers = {{"Base", 1.0f, "", {swing}, {}}};

    Stepper s;
    s.player.Bind(&controller);
    // Index 0 is chopSpeed, the only parameter; the value set here replaces its default of 1
    // before the first step.
    s.player.SetFloat(0, c.speedParam);
    s.Step(c.dt, c.steps);
    EXPECT_EQ(static_cast<int>(s.fired.size()), c.expected);
}

// Clip time is dt times steps times speed. One frame of 3.2 s passes 0.5, 1.5 and 2.5, so it hits
// three times; half speed over 2.2 s reaches only 1.1 and hits once. Over 3.3 s an event at 0
// fires on entry and at 1, 2 and 3, which makes four, while an event at the clip's end fires at 1,
// 2 and 3. A clip that does not loop fires its end event once, and an event time of 5 is pulled
// back to the end of the 1 s clip.
INSTANTIATE_TEST_SUITE_P(
    Clip, EventsPerLoop,
    ::testing::Values(EventCase{"MidClipOneLoop", 0.5f, true, 1.0f, 0.1f, 10, 1},
                      EventCase{"MidClipTwoLoops", 0.5f, true, 1.0f, 0.25f, 8, 2},
                      EventCase{"OneFrameSpansThreeLoops", 0.5f, true, 1.0f, 3.2f, 1, 3},
                      EventCase{"DoubleSpeedDoublesHits", 0.5f, true, 2.0f, 0.1f, 10, 2},
                      EventCase{"HalfSpeedHalvesHits", 0.5f, true, 0.5f, 0.1f, 22, 1},
                      EventCase{"ZeroSpeedNeverHits", 0.5f, true, 0.0f, 0.1f, 50, 0},
                      EventCase{"AtZeroOnEntryAndEachWrap", 0.0f, true, 1.0f, 0.3f, 11, 4},
                      EventCase{"AtEndOfEachLoop", 1.0f, true, 1.0f, 0.3f, 11, 3},
                      EventCase{"OnceClipEndFiresOnce", 1.0f, false, 1.0f, 0.3f, 20, 1},
                      EventCase{"OnceClipPastLengthClampsToEnd", 5.0f, false, 1.0f, 0.3f, 20, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AnimatorPlayerEvents, SeveralEventsInOneStepKeepClipOrderAcrossTheWrap) {
    AnimatorController controller("walk");
    AnimatorState walk = State("Walk");
    // The later event is listed first, so the expected order can only come from the event times,
    // not from the list.
    walk.events = {{0.7f, "RightStep"}, {0.2f, "LeftStep"}};
    controller.layers = {{"Base", 1.0f, "", {walk}, {}}};
    Stepper s;
    s.player.Bind(&controller);
    s.Step(0.5f);  // passes 0.2
    s.Step(0.9f);  // 0.5 -> 1.4: passes 0.7, wraps, passes 0.2 again
    EXPECT_EQ(s.Names(), (std::vector<std::string>{"LeftStep", "RightStep", "LeftStep"}));
}

TEST(AnimatorPlayerEvents, LayerAtZeroWeightKeepsTimeButReportsNothing) {
    AnimatorController controller("arms");
    AnimatorState swing = State("Swing");
    swing.events = {{0.5f, "Hit"}};
    controller.layers = {{"Base", 1.0f, "", {State("Idle")}, {}}, {"Arms", 0.0f, "", {swing}, {}}};
    Stepper s;
    s.player.Bind(&controller);
    s.Step(0.6f);
    EXPECT_TRUE(s.fired.empty());
    EXPECT_NEAR(s.player.stateTime(1), 0.6f, 1e-6f);
    s.player.SetLayerWeight(1, 0.3f);
    s.Step(1.0f);  // 0.6 -> 1.6 passes 0.5 of the second loop
    // Only the hit passed after the weight was raised is reported; the one passed at 0.5 s with
    // weight 0 is not delivered late.
    ASSERT_EQ(s.fired.size(), 1u);
    EXPECT_EQ(s.fired[0].layer, 1);
}

// Idle <-> Walk on a bool; Swing (once) returns to Idle by exit time.
class AnimatorPlayerTransitions : public ::testing::Test {
protected:
    // The tests address parameters by their place in this list: 0 is working, 1 is levelUp, 2 is
    // swing. Bind comes last, when the controller is complete.
    void SetUp() override {
        controller.parameters = {Param("working", AnimatorParameterType::Bool),
                                 Param("levelUp", AnimatorParameterType::Trigger),
                                 Param("swing", AnimatorParameterType::Trigger)};
        AnimatorState idle = State("Idle");
        idle.transitions = {To("Work", {{AnimatorConditionMode::If, "working"}}),
                            To("Swing", {{AnimatorConditionMode::If, "swing"}})};
        AnimatorState work = State("Work");
        work.transitions = {To("Idle", {{AnimatorConditionMode::IfNot, "working"}})};
        AnimatorState swing = State("Swing", 0.5f, false);
        // Without a condition, the exit time alone lets Swing end. It is a share of the clip, so 1
        // means the end of the 0.5 s, not one second.
        AnimatorTransition back = To("Idle");
        back.hasExitTime = true;
        back.exitTime = 1.0f;
        swing.transitions = {back};
        AnimatorLayer base{"Base", 1.0f, "Idle", {idle, work, swing, State("LevelUp", 1.0f, false)}, {}};
        // This transition belongs to the layer instead of one state, so no state has to list it to
        // reach LevelUp.
        base.anyStateTransitions = {To("LevelUp", {{AnimatorConditionMode::If, "levelUp"}})};
        controller.layers = {base};
        s.player.Bind(&controller);
    }
    // The player reports a state index; the name is found at the same index in the layer's state
    // list.
    std::string Current() const {
        return controller.layers[0].states[s.player.currentState(0)].name;
    }
    AnimatorController controller{"building"};
    Stepper s;
};

TEST_F(AnimatorPlayerTransitions, BoolDrivesBothWays) {
    s.Step(0.1f, 3);
    EXPECT_EQ(Current(), "Idle");
    s.player.SetBool(0, true);
    s.Step(0.1f);
    EXPECT_EQ(Current(), "Work");
    EXPECT_NEAR(s.player.stateTime(0), 0.1f, 1e-6f) << "the new state plays from 0 in the frame it is entered";
    s.Step(0.1f, 5);
    EXPECT_EQ(Current(), "Work") << "a held bool must not re-enter";
    // The entering step and five more of 0.1 s make 0.6; entering Work again would have set the
    // time back to 0.
    EXPECT_NEAR(s.player.stateTime(0), 0.6f, 1e-5f);
    s.player.SetBool(0, false);
    s.Step(0.1f);
    EXPECT_EQ(Current(), "Idle");
}

TEST_F(AnimatorPlayerTransitions, TriggerIsConsumedByTheTransitionThatUsesIt) {
    // Triggers are set and read through the bool calls; a transition that uses one sets it back to
    // false.
    s.player.SetBool(1, true);
    s.Step(0.1f);
    EXPECT_EQ(Current(), "LevelUp");
    EXPECT_FALSE(s.player.GetBool(1));
    s.Step(0.1f, 3);
    EXPECT_EQ(Current(), "LevelUp");
    // The entering step already plays 0.1 s, so four steps give 0.4 of the 1 s clip. A restart
    // would have left a smaller value.
    EXPECT_NEAR(s.player.normalizedTime(0), 0.4f, 1e-5f) << "a consumed trigger must not restart the state";
}

TEST_F(AnimatorPlayerTransitions, TriggerNoTransitionUsesStaysSet) {
    s.player.SetBool(0, true);
    s.Step(0.1f);
    ASSERT_EQ(Current(), "Work");
    s.player.SetBool(2, true);  // only Idle listens to "swing"
    s.Step(0.1f, 3);
    // Three steps in Work leave the trigger set, because Work's own transition looks only at
    // working and the layer's only at levelUp.
    EXPECT_TRUE(s.player.GetBool(2));
    s.player.SetBool(0, false);
    s.Step(0.1f);  // back to Idle
    s.Step(0.1f);  // Idle now takes the waiting trigger
    EXPECT_EQ(Current(), "Swing");
    EXPECT_FALSE(s.player.GetBool(2));
}

TEST_F(AnimatorPlayerTransitions, ExitTimeWaitsForTheClipToEnd) {
    s.player.SetBool(2, true);
    s.Step(0.1f);
    ASSERT_EQ(Current(), "Swing");
    s.Step(0.1f, 3);  // 0.4 of 0.5 s
    EXPECT_EQ(Current(), "Swing");
    // Transitions are decided before the step's time is added, so a step that brings the clip to
    // 0.5 s still ends in Swing and a later one has to leave it.
    s.Step(0.1f, 2);  // reaches the end, the next evaluation leaves
    s.Step(0.1f);
    EXPECT_EQ(Current(), "Idle");
}

TEST_F(AnimatorPlayerTransitions, PlayJumpsWithoutTransition) {
    // The arguments are the layer, the state index and the start time, and the jump takes effect
    // without a step. Work lasts 1 s, so 0.25 reads the same in seconds and as a share of the
    // clip.
    s.player.Play(0, 1, 0.25f);
    EXPECT_EQ(Current(), "Work");
    EXPECT_NEAR(s.player.stateTime(0), 0.25f, 1e-6f);
}

// Both value and threshold are floats so that one table can hold float and int parameters; the
// test casts value back for the int cases.
struct ConditionCase {
    const char* name;
    AnimatorParameterType type;
    AnimatorConditionMode mode;
    float value;
    float threshold;
    bool passes;
};

class Conditions : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(Conditions, Decide) {
    const ConditionCase& c = GetParam();
    AnimatorController controller("c");
    controller.parameters = {Param("p", c.type)};
    AnimatorState a = State("A");
    // The condition is the only way out of A, so being in B after one step means that it passed.
    a.transitions = {To("B", {{c.mode, "p", c.threshold}})};
    controller.layers = {{"Base", 1.0f, "", {a, State("B")}, {}}};
    Stepper s;
    s.player.Bind(&controller);
    if (c.type == AnimatorParameterType::Int)
        s.player.SetInt(0, static_cast<int>(c.value));
    else
        s.player.SetFloat(0, c.value);
    s.Step(0.1f);
    EXPECT_EQ(s.player.currentState(0) == 1, c.passes);
}

// Greater and Less are strict: 0.1 against 0.1 passes neither. An int parameter may be compared
// with a fractional threshold, as 3 is greater than 2.5, while the equality modes are used with
// ints only.
INSTANTIATE_TEST_SUITE_P(
    Modes, Conditions,
    ::testing::Values(ConditionCase{"FloatGreater", AnimatorParameterType::Float, AnimatorConditionMode::Greater, 0.2f, 0.1f, true},
                      ConditionCase{"FloatGreaterIsStrict", AnimatorParameterType::Float, AnimatorConditionMode::Greater, 0.1f, 0.1f, false},
                      ConditionCase{"FloatLess", AnimatorParameterType::Float, AnimatorConditionMode::Less, 0.05f, 0.1f, true},
                      ConditionCase{"FloatLessIsStrict", AnimatorParameterType::Float, AnimatorConditionMode::Less, 0.1f, 0.1f, false},
                      ConditionCase{"IntGreater", AnimatorParameterType::Int, AnimatorConditionMode::Greater, 3, 2.5f, true},
                      ConditionCase{"IntLess", AnimatorParameterType::Int, AnimatorConditionMode::Less, 3, 2.5f, false},
                      ConditionCase{"IntEquals", AnimatorParameterType::Int, AnimatorConditionMode::Equals, 2, 2, true},
                      ConditionCase{"IntEqualsOther", AnimatorParameterType::Int, AnimatorConditionMode::Equals, 3, 2, false},
                      ConditionCase{"IntNotEqual", AnimatorParameterType::Int, AnimatorConditionMode::NotEqual, 3, 2, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AnimatorPlayerLayers, WeightsStartAtDefaultsClampAndBaseStaysOne) {
    AnimatorController controller("layers");
    // The base layer asks for 0.2 but reads 1 after Bind, and setting it to 0 below changes
    // nothing either. Only the upper layer starts at its own default.
    controller.layers = {{"Base", 0.2f, "", {State("Idle")}, {}}, {"Arms", 0.4f, "", {State("Idle")}, {}}};
    AnimatorPlayer p;
    p.Bind(&controller);
    EXPECT_FLOAT_EQ(p.GetLayerWeight(0), 1.0f);
    EXPECT_FLOAT_EQ(p.GetLayerWeight(1), 0.4f);
    p.SetLayerWeight(0, 0.0f);
    // Weights are clamped to the range 0 to 1: 7 becomes 1 here, and -1 becomes 0 below.
    p.SetLayerWeight(1, 7.0f);
    EXPECT_FLOAT_EQ(p.GetLayerWeight(0), 1.0f);
    EXPECT_FLOAT_EQ(p.GetLayerWeight(1), 1.0f);
    p.SetLayerWeight(1, -1.0f);
    EXPECT_FLOAT_EQ(p.GetLayerWeight(1), 0.0f);
}

TEST(AnimatorPlayerLayers, UpperLayerBlendsItsCurveOverTheBaseByWeight) {
    AnimatorController controller("arms");
    AnimatorState raise = State("Raise", 1.0f);
    // Rotation holds 90 degrees over the whole clip, while position rises from 0 to 2 in y, so at
    // 0.5 s its value is (0, 1, 0).
    raise.curves = {{"Arm", AnimatedProperty::LocalRotation, {{0.0f, {90, 0, 0}}, {1.0f, {90, 0, 0}}}},
                    {"Arm", AnimatedProperty::LocalPosition, {{0.0f, {0, 0, 0}}, {1.0f, {0, 2, 0}}}}};
    controller.layers = {{"Base", 1.0f, "", {State("Idle")}, {}}, {"Arms", 0.5f, "", {raise}, {}}};
    AnimatorPlayer p;
    p.Bind(&controller);
    // The two curves share the target Arm but differ in property, so each gets its own binding.
    // The rest and out arrays need one slot per binding.
    ASSERT_EQ(controller.bindings().size(), 2u);
    std::vector<AnimatorPlayer::FiredEvent> fired;
    p.Advance(0.5f, fired);
    std::vector<AnimatorPlayer::PoseValue> rest(2), out(2);
    rest[1].vector = {1, 0, 0};
    p.EvaluatePose(rest, out);
    const int rotation = controller.bindings()[0].property == AnimatedProperty::LocalRotation ? 0 : 1;
    // The base layer has no curve for Arm, so a weight of 0.5 goes half way from rest to 90
    // degrees, which is 45.
    EXPECT_NEAR(math::Angle(out[rotation].rotation, glm::quat(1, 0, 0, 0)), 45.0f, 0.01f);
    glm::vec3 pos = out[1 - rotation].vector;  // half way between rest (1,0,0) and the key value (0,1,0)
    EXPECT_NEAR(pos.x, 0.5f, 1e-5f);
    EXPECT_NEAR(pos.y, 0.5f, 1e-5f);
    p.SetLayerWeight(1, 0.0f);
    p.EvaluatePose(rest, out);
    // At weight 0 the result has to equal the rest value exactly, so this comparison has no
    // tolerance.
    EXPECT_EQ(out[1 - rotation].vector, rest[1 - rotation].vector);
}

TEST(AnimatorControllerBake, ReportsBadReferencesAndDropsThoseTransitions) {
    AnimatorController controller("broken");
    controller.parameters = {Param("speed", AnimatorParameterType::Float), Param("go", AnimatorParameterType::Bool)};
    AnimatorState idle = State("Idle");
    idle.speedParameter = "go";  // not a float
    idle.transitions = {To("Nowhere", {{AnimatorConditionMode::If, "go"}}),
                        To("Run", {{AnimatorConditionMode::If, "missing"}}),
                        To("Run", {{AnimatorConditionMode::Equals, "speed", 1}}),  // Equals needs an int
                        To("Run"),                                               // could fire every frame
                        To("Run", {{AnimatorConditionMode::If, "go"}})};
    controller.layers = {{"Base", 1.0f, "", {idle, State("Run")}, {}}};
    // The capture has to exist before Bake runs, as Bake writes the errors that are counted below.
    LogCapture log;
    EXPECT_FALSE(controller.Bake());
    // One error per fault: the speed parameter of the wrong type, the unknown state, the unknown
    // parameter, Equals on a float, and the transition with neither condition nor exit time.
    EXPECT_EQ(log.Count(LogLevel::Error), 5);
    EXPECT_TRUE(log.Contains("Nowhere"));
    EXPECT_TRUE(log.Contains("missing"));
    // Only the last transition, to Run on go, is well formed. The faulty ones are left out of the
    // baked list, so baked positions can differ from authored ones.
    ASSERT_EQ(controller.bakedLayers()[0].states[0].transitions.size(), 1u);
    // The state itself survives a bad speed parameter; it is baked as having none.
    EXPECT_EQ(controller.bakedLayers()[0].states[0].speedParameter, AnimatorController::kNone);
}

}  // namespace
}  // namespace engine
