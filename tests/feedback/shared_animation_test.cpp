// Shared punches: pulses ignored or restarted while playing, unregistered objects, the delayed
// animator; the one-off look, move and punch components.

#include <gtest/gtest.h>

#include "feedback/delayed_shared_animator.h"
#include "feedback/shared_animation.h"
#include "feedback/transform_animations.h"
#include "platform/reflect/reflector.h"
#include "platform/tween/tween_manager.h"
#include "platform/tween/tweens.h"
#include "support/world.h"

namespace game::testing {
namespace {

using engine::GameObject;

// The least an animated object needs: it hands out its own transform, and the animation registers
// it through the interface.
class Holder : public engine::Component, public ITransformHolder {
public:
    engine::Transform& Transform() override { return transform(); }
};

class SharedAnimationTest : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 64.0f;

    SharedAnimationTest() {
        world.types().Component<Holder>("Holder");
        auto punch = std::make_unique<SharedPunchscaleAnimation>();
        punch->_duration = 0.25f;  // 16 frames
        // One asset serves every holder in a test, so whatever belongs to a single pulse has to be
        // kept per registered object.
        this->punch = static_cast<SharedPunchscaleAnimation*>(world.content().assets().Add("assets/punch", std::move(punch)));
    }
    Holder* MakeHolder(const std::string& name = "holder") { return world.Create(name)->AddComponent<Holder>(); }
    void Step(int frames) { world.Step(frames, kDt); }
    // Holders start at scale 1, so the tests read any other value as a punch under way.
    static float ScaleX(ITransformHolder& h) { return h.Transform().localScale().x; }

    engine::testing::World world;
    SharedPunchscaleAnimation* punch = nullptr;
};

// The second field tells whether the scale is still off 1 at frame 20, counted from the first
// pulse.
struct PulseCase {
    bool animateIfTweening;
    bool stillPunchingAfterTheFirstEnds;
};

class SharedPulseTest : public SharedAnimationTest, public ::testing::WithParamInterface<PulseCase> {};

// The first punch would end at frame 16. A second pulse at frame 6 is either ignored, leaving the
// scale at rest by frame 20, or restarts the punch, which then ends at frame 22; the four extra
// frames go past that.
TEST_P(SharedPulseTest, APulseDuringAPulseIsIgnoredUnlessAnimateIfTweening) {
    punch->_animateIfTweening = GetParam().animateIfTweening;
    Holder* h = MakeHolder();
    punch->RegisterAnimatedObject(*h);
    Step(3);
    EXPECT_FLOAT_EQ(ScaleX(*h), 1.0f) << "registering prepares a paused tween";

    punch->Animate(*h);
    Step(6);
    EXPECT_NE(ScaleX(*h), 1.0f);
    punch->Animate(*h);
    Step(14);  // 20 frames after the first pulse: a 16-frame punch has ended unless restarted
    if (GetParam().stillPunchingAfterTheFirstEnds) {
        EXPECT_NE(ScaleX(*h), 1.0f);
        Step(4);
    }
    EXPECT_FLOAT_EQ(ScaleX(*h), 1.0f) << "a punch ends where it started";

    punch->Animate(*h);
    Step(6);
    EXPECT_NE(ScaleX(*h), 1.0f) << "a finished pulse can be played again";
}

INSTANTIATE_TEST_SUITE_P(Pulses, SharedPulseTest, ::testing::Values(PulseCase{false, false}, PulseCase{true, true}),
                         [](const auto& info) { return info.param.animateIfTweening ? "Restarts" : "Ignores"; });

TEST_F(SharedAnimationTest, UnregisteredObjectsAreReportedAndDoNotMove) {
    Holder* h = MakeHolder();
    punch->Animate(*h);
    // Registered and removed at once, so the second Animate shows that unregistering really
    // forgets the object, as if it had never been known.
    punch->RegisterAnimatedObject(*h);
    punch->UnregisterAnimatedObject(*h);
    punch->Animate(*h);
    Step(6);
    EXPECT_FLOAT_EQ(ScaleX(*h), 1.0f);
    // Counted line by line, because finding the message once would not show that both calls were
    // reported.
    int errors = 0;
    for (const auto& line : world.log().Lines())
        if (line.message == "Animated object is not registered for animation!") ++errors;
    EXPECT_EQ(errors, 2);
}

TEST_F(SharedAnimationTest, UnregisteringMidPulseLetsThePulseFinishOnItsOwn) {
    auto* tweens = engine::tween::TweenManager::Current();
    Holder* h = MakeHolder();
    punch->RegisterAnimatedObject(*h);
    punch->Animate(*h);
    Step(6);
    // Remembered so that the scale can be compared right after unregistering, before a frame
    // passes: removal must not move the object.
    const float mid = ScaleX(*h);
    ASSERT_NE(mid, 1.0f);
    punch->UnregisterAnimatedObject(*h);
    EXPECT_FALSE(punch->IsRegistered(*h));
    EXPECT_FLOAT_EQ(ScaleX(*h), mid) << "no snap to the end";
    // Ten of the punch's 16 frames have now run; the eight after the next check carry it past its
    // end.
    Step(4);
    EXPECT_NE(ScaleX(*h), 1.0f) << "still punching";
    Step(8);
    EXPECT_FLOAT_EQ(ScaleX(*h), 1.0f);
    EXPECT_EQ(tweens->tweenCount(), 0) << "the forgotten tween went when its pulse ended";

    // Back while a forgotten pulse still plays: the same tween is taken back, so the rest scale
    // is not read from mid-punch and nothing piles up.
    punch->RegisterAnimatedObject(*h);
    punch->Animate(*h);
    Step(6);
    punch->UnregisterAnimatedObject(*h);
    punch->RegisterAnimatedObject(*h);
    EXPECT_TRUE(punch->IsRegistered(*h));
    // One tween, not two: a second one started in mid-punch would take the swollen scale as its
    // rest scale, and the object would never return to 1.
    EXPECT_EQ(tweens->tweenCount(), 1);
    Step(12);
    EXPECT_FLOAT_EQ(ScaleX(*h), 1.0f);
    punch->Animate(*h);
    Step(6);
    EXPECT_NE(ScaleX(*h), 1.0f) << "still prepared after its pulse ended";
    Step(12);
    EXPECT_FLOAT_EQ(ScaleX(*h), 1.0f);
    // A registered object's tween stays after its pulse ends, ready to be played again. An
    // unregistered one is dropped at that point, which is why the earlier count was 0.
    EXPECT_EQ(tweens->tweenCount(), 1);
}

TEST_F(SharedAnimationTest, EachRegisteredObjectHasItsOwnTweenAndRegisteringTwiceKeepsIt) {
    Holder* a = MakeHolder("a");
    Holder* b = MakeHolder("b");
    punch->RegisterAnimatedObject(*a);
    punch->RegisterAnimatedObject(*b);
    punch->Animate(*a);
    Step(4);
    punch->RegisterAnimatedObject(*a);  // must not replace the running tween
    punch->Animate(*b);
    // Here a is 6 frames into its punch and b is 2, so equal scales would mean that they share a
    // tween.
    Step(2);
    EXPECT_NE(ScaleX(*a), ScaleX(*b)) << "different phases";
    // Brings a to exactly frame 16. Had the second registration started it over at frame 4, it
    // would still be punching.
    Step(10);
    EXPECT_FLOAT_EQ(ScaleX(*a), 1.0f) << "a's pulse ran its course undisturbed";
}

TEST_F(SharedAnimationTest, AnObjectBuiltWhereADeadOneWasIsNotRegistered) {
    Holder* dead = MakeHolder("dead");
    punch->RegisterAnimatedObject(*dead);
    engine::Destroy(&dead->gameObject());
    Step(1);
    EXPECT_FALSE(punch->IsRegistered(*dead));
    // The new holder may get the dead one's memory. A registration matched by address alone would
    // then find the old tween, whose target is gone, so the test must hold whether or not the
    // address is reused.
    Holder* fresh = MakeHolder("fresh");
    punch->RegisterAnimatedObject(*fresh);
    punch->Animate(*fresh);
    Step(4);
    EXPECT_NE(ScaleX(*fresh), 1.0f) << "a fresh tween, whatever address the object got";
}

TEST_F(SharedAnimationTest, DelayedAnimatorPulsesAfterItsDelayWhileEnabled) {
    GameObject* go = world.Create("pad");
    go->SetActive(false);
    auto* animator = go->AddComponent<DelayedSharedAnimator>();
    animator->_animation = punch;
    animator->_delay = 0.5f;
    go->SetActive(true);
    // The animator is itself the registered object, and switching its game object on was enough to
    // register it.
    EXPECT_TRUE(punch->IsRegistered(*animator));
    Step(1);
    animator->Animate();
    // The 0.5 s delay is 32 frames: at frame 30 nothing may have moved, and at frame 36 the punch
    // is about four frames in.
    Step(30);
    EXPECT_FLOAT_EQ(go->transform().localScale().x, 1.0f);
    Step(6);
    EXPECT_NE(go->transform().localScale().x, 1.0f);

    // Frame 66 is well past the delay plus the 16-frame punch, so the switching below happens with
    // no pulse running.
    Step(30);
    animator->SetEnabled(false);
    EXPECT_FALSE(punch->IsRegistered(*animator));
    animator->SetEnabled(true);
    EXPECT_TRUE(punch->IsRegistered(*animator));
}

TEST_F(SharedAnimationTest, MoveKeepsIgnoredAxesAndLookWithoutTargetDoesNothing) {
    GameObject* mover = world.Create("mover");
    mover->transform().SetPosition({0.0f, 5.0f, 0.0f});
    GameObject* destination = world.Create("destination");
    destination->transform().SetPosition({3.0f, 0.0f, 4.0f});
    auto* move = mover->AddComponent<TransformMoveAnimation>();
    move->_targetTransform = &mover->transform();
    move->_destination = &destination->transform();
    move->_duration = 0.25f;
    // The mover starts at height 5 and the destination is at 0, so keeping Y must give (3, 5, 4).
    move->_ignoredAxis = Axis::Y;
    move->Play();
    Step(20);
    EXPECT_EQ(mover->transform().position(), glm::vec3(3.0f, 5.0f, 4.0f));

    auto* look = mover->AddComponent<TransformLookAnimation>();
    look->_targetTransform = &mover->transform();
    // With nothing to look at, Play must not start a tween at all. The move has ended by now, so
    // it cannot be the one that IsTweening finds.
    look->Play();
    EXPECT_FALSE(engine::tween::IsTweening(&mover->transform()));
    GameObject* sight = world.Create("sight");
    // Placed 3 units along +X from where the mover now stands and at the same height, so the
    // expected forward is (1, 0, 0) with no tilt.
    sight->transform().SetPosition({6.0f, 5.0f, 4.0f});
    look->_lookAtTransform = &sight->transform();
    look->_duration = 0.25f;
    look->Play();
    Step(20);
    const glm::vec3 forward = mover->transform().forward();
    EXPECT_NEAR(forward.x, 1.0f, 1e-4f) << "turned to face +X";
}

TEST_F(SharedAnimationTest, PunchScaleComponentReplaysItsOneTween) {
    GameObject* go = world.Create("button");
    auto* p = go->AddComponent<TransformPunchScaleAnimation>();
    p->_targetTransform = &go->transform();
    p->_duration = 0.25f;
    p->_scale = glm::vec3(0.5f);
    p->Play();
    Step(4);
    // The scale four frames in serves as a reference: the same four frames after any restart must
    // give this value again.
    const float early = go->transform().localScale().x;
    EXPECT_NE(early, 1.0f);
    p->Play();  // restarts from the beginning
    Step(4);
    // Carrying on would show frame 8 of the punch here, and starting from the current scale would
    // add to it. Only a rewind to the rest scale gives the same number.
    EXPECT_FLOAT_EQ(go->transform().localScale().x, early);
    Step(20);
    EXPECT_FLOAT_EQ(go->transform().localScale().x, 1.0f);
    p->Play();
    Step(4);
    EXPECT_FLOAT_EQ(go->transform().localScale().x, early) << "kept after completion and played again";
}

}  // namespace
}  // namespace game::testing
