// Advancing animators in steady state allocates nothing: transitions, events delivered to
// components, curves written to transforms. This file replaces the global operator new for the
// whole test program, counting only inside a window.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "platform/anim/animation_events.h"
#include "platform/anim/animator.h"
#include "platform/core/engine.h"

#include "support/allocation_counter.h"


namespace engine {
namespace {

// Counts heap allocations while twenty animators advance, and expects none once they are warmed
// up. Each animator plays a walk state with a speed parameter, a curve on a child object and two
// events that reach a Counter on the same object. The frames before the window run with counting
// off; inside it, speed and the moving flag keep changing so that transitions, events and curves
// all take part.
struct Counter : Component {
    int steps = 0;
    void Step() { ++steps; }
};

TEST(AnimatorAllocation, SteadyStateAdvanceAllocatesNothing) {
    Engine engine;
    anim::RegisterAnimationEvent<Counter>("Step", &Counter::Step);
    AnimatorController controller("walk");
    controller.parameters = {{"speed", AnimatorParameterType::Float, 1.0f}, {"moving", AnimatorParameterType::Bool}};
    AnimatorState idle;
    idle.name = "Idle";
    idle.transitions = {{"Walk", {{AnimatorConditionMode::If, "moving"}}}};
    AnimatorState walk;
    walk.name = "Walk";
    walk.length = 0.4f;
    walk.speedParameter = "speed";
    walk.events = {{0.1f, "Step"}, {0.3f, "Step"}};
    walk.curves = {{"Leg", AnimatedProperty::LocalRotation, {{0.0f, {-30, 0, 0}}, {0.2f, {30, 0, 0}}, {0.4f, {-30, 0, 0}}}}};
    walk.transitions = {{"Idle", {{AnimatorConditionMode::IfNot, "moving"}}}};
    controller.layers = {{"Base", 1.0f, "", {idle, walk}, {}}};

    std::vector<Counter*> counters;
    std::vector<Animator*> animators;
    for (int i = 0; i < 20; ++i) {
        GameObject* o = engine.CreateGameObject("walker");
        // The walk curve names its target Leg, so each walker needs a child of that name.
        engine.CreateGameObject("Leg", &o->transform());
        auto* a = o->AddComponent<Animator>();
        a->SetController(&controller);
        a->SetBool("moving", true);
        animators.push_back(a);
        counters.push_back(o->AddComponent<Counter>());
    }
    // Hashing the names before the window lets the loop set parameters without handling strings.
    const int moving = Animator::StringToHash("moving");
    const int speed = Animator::StringToHash("speed");
    for (int i = 0; i < 120; ++i) Animator::AdvanceAll(1.0f / 60.0f);  // warm-up: every buffer at size

    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < 240; ++i) {
        for (Animator* a : animators) {
            a->SetFloat(speed, 1.0f + 0.5f * static_cast<float>(i % 3));
            // Sets true, false, true, false at frames 0, 60, 120 and 180, so both transitions run
            // inside the window.
            if (i % 60 == 0) a->SetBool(moving, (i / 60) % 2 == 0);
        }
        Animator::AdvanceAll(1.0f / 60.0f);
    }
    g_counting = false;
    EXPECT_EQ(g_allocations, 0);
    // The warm-up covers 2 s, five loops of 0.4 s with two events each; more than ten steps
    // therefore needs some from the window.
    EXPECT_GT(counters.front()->steps, 10) << "the window did deliver events";
}

}  // namespace
}  // namespace engine
