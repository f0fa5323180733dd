// Tween timing, loops, callbacks, control and pools, on plain values and a standalone manager.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/base/log.h"
#include "platform/tween/tweens.h"

namespace engine::tween {
namespace {

// Checks single tweens on plain values against a manager that is updated by hand, so each expected
// number follows from the ease and the elapsed time. A tween is created through the fixture's
// helper, configured by chained setters, and does nothing to its value until an update, a kill
// with completion or a similar call reaches it. Callbacks add names to a shared list, which lets
// the tests verify their order as well as their number. The later tests turn to what lies beneath:
// handles to reused slots, growing pools and callback storage.
class TweenCore : public ::testing::Test {
protected:
    void Step(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) manager.Update(dt, dt);
    }
    // No ease is set here, so a test that does not choose one gets the default, OutQuad.
    TweenHandle Float(float& v, float to, float duration) {
        return DoFloat([&v] { return v; }, [&v](float x) { v = x; }, to, duration);
    }
    // The name is copied into the callback because it runs long after the argument is gone; the
    // list is reached through the fixture.
    std::function<void()> Rec(const std::string& what) {
        return [this, what] { calls.push_back(what); };
    }

    TweenManager manager;
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

TEST_F(TweenCore, ReadsStartAtFirstUpdateEasesOutQuadAndEndsExactly) {
    float v = 0;
    TweenHandle h = Float(v, 10, 1.0f)
                        .OnStart(Rec("start"))
                        .OnComplete(Rec("complete"))
                        .OnComplete(Rec("complete2"))
                        .OnKill(Rec("kill"));
    v = 2;  // after creation, before the first update: this is the start value
    EXPECT_TRUE(h.IsPlaying());
    Step(0.5f);
    // The start is 2, and OutQuad at half time is 1 - 0.5 * 0.5 = 0.75, so the value is 2 + 8 *
    // 0.75 = 8. A start taken at creation would give 7.5.
    EXPECT_FLOAT_EQ(v, 2 + 8 * 0.75f);
    EXPECT_EQ(calls, (Calls{"start"}));
    Step(0.5f);
    EXPECT_EQ(v, 10.0f);
    // A second OnComplete adds to the first instead of replacing it. Both run in the order they
    // were registered, and the kill callback comes last.
    EXPECT_EQ(calls, (Calls{"start", "complete", "complete2", "kill"}));
    EXPECT_FALSE(h.IsActive());
    Step(0.5f);
    EXPECT_EQ(calls.size(), 4u);
    EXPECT_EQ(manager.tweenCount(), 0);
}

TEST_F(TweenCore, EveryLoopTypeAtEachHalfLoop) {
    struct Case {
        int loops;
        LoopType type;
        std::vector<float> expected;  // every 0.5 s of a 1 s linear tween 0 -> 10
        bool completes;
    };
    // A sample on a loop boundary shows the end of the loop just played, so Restart reads 10 at 1
    // s, not 0. Yoyo finishes at 0 after two loops and at 10 after three. Incremental starts each
    // loop where the last ended, 10 to 20 in the second.
    const Case cases[] = {
        {2, LoopType::Restart, {5, 10, 5, 10}, true},
        {2, LoopType::Yoyo, {5, 10, 5, 0}, true},
        {3, LoopType::Yoyo, {5, 10, 5, 0, 5, 10}, true},
        {2, LoopType::Incremental, {5, 10, 15, 20}, true},
        {-1, LoopType::Restart, {5, 10, 5, 10, 5, 10, 5, 10}, false},
        {-1, LoopType::Yoyo, {5, 10, 5, 0, 5, 10}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.loops << " loops, type " << static_cast<int>(c.type));
        float v = 0;
        int completions = 0;
        TweenHandle h = Float(v, 10, 1.0f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] { ++completions; });
        for (float expected : c.expected) {
            Step(0.5f);
            EXPECT_FLOAT_EQ(v, expected);
        }
        EXPECT_EQ(h.IsActive(), !c.completes);
        EXPECT_EQ(completions, c.completes ? 1 : 0);
        // The endless tweens are still alive here and hold a reference to this iteration's v.
        // Without the kill, the next iteration's steps would write to a variable that no longer
        // exists.
        h.Kill();
    }
}

TEST_F(TweenCore, DelayHoldsTheStartAndUnscaledTweensIgnoreTimeScale) {
    float v = 0, u = 0;
    int starts = 0;
    Float(v, 10, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f).OnStart([&] { ++starts; });
    Float(u, 10, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
    // The delay also runs on scaled time, so this update uses up none of it.
    manager.Update(0.0f, 0.25f);  // time scale 0: only the unscaled tween moves
    EXPECT_EQ(v, 0.0f);
    EXPECT_FLOAT_EQ(u, 2.5f);
    Step(0.25f);
    v = 3;  // still in the delay: the tween has not read its start yet
    EXPECT_EQ(starts, 0);
    Step(0.5f);  // 0.25 s ends the delay, 0.25 s of play from 3
    EXPECT_EQ(starts, 1);
    // The part of the step left after the delay is not lost: 0.25 of the way from 3 to 10 gives
    // 4.75.
    EXPECT_FLOAT_EQ(v, 3 + 7 * 0.25f);
}

TEST_F(TweenCore, KillCompleteRunsCompletionThenKillOnceAndPlainKillOnlyKill) {
    float a = 0, b = 0;
    TweenHandle ha = Float(a, 10, 1.0f).OnComplete(Rec("a.complete")).OnKill(Rec("a.kill"));
    TweenHandle hb = Float(b, 10, 1.0f).OnComplete(Rec("b.complete")).OnKill(Rec("b.kill"));
    Step(0.25f);
    // A plain kill must leave the value wherever the last update put it, so that value is
    // remembered for the comparison.
    float bBefore = b;
    ha.Kill(true);
    hb.Kill(false);
    EXPECT_EQ(a, 10.0f);
    EXPECT_EQ(b, bBefore);
    EXPECT_EQ(calls, (Calls{"a.complete", "a.kill", "b.kill"}));
    // Both handles are dead by now, and repeating the kill must neither move a value nor run a
    // callback twice.
    ha.Kill(true);
    hb.Kill();
    Step(1.0f);
    EXPECT_EQ(calls.size(), 3u);
    EXPECT_FALSE(ha.IsActive());

    // Killed before its first update: Kill(true) still reads the start and jumps to the end.
    float c = 4;
    Float(c, 8, 1.0f).OnComplete(Rec("c.complete")).Kill(true);
    EXPECT_EQ(c, 8.0f);
    EXPECT_EQ(calls.back(), "c.complete");
}

TEST_F(TweenCore, CallbacksMayKillTheirOwnTweenAndCreateTweensThatStartNextUpdate) {
    float v = 0, w = 0;
    // The handles are declared first because the callbacks capture them by reference. The update
    // callback runs only from Step, after h has been assigned.
    TweenHandle h;
    TweenHandle second;
    h = Float(v, 10, 1.0f).OnUpdate([&] {
        calls.push_back("update");
        h.Kill();
    });
    h.OnKill([&] { second = Float(w, 10, 1.0f).SetEase(Ease::Linear); });
    // Within this one update the tween's own callback kills it, and its kill callback creates
    // another tween. The manager has to cope with its pool changing in the middle of its pass, and
    // must not advance the newcomer yet.
    Step(0.25f);
    EXPECT_EQ(calls, (Calls{"update"}));
    EXPECT_FALSE(h.IsActive());
    EXPECT_TRUE(second.IsActive());
    EXPECT_EQ(w, 0.0f) << "created during the update: starts at the next one";
    Step(0.25f);
    EXPECT_FLOAT_EQ(w, 2.5f);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(TweenCore, KillByTargetAndIsTweening) {
    Object a("a"), b("b");
    float x = 0, y = 0, z = 0;
    Float(x, 1, 1.0f).SetTarget(&a).OnKill(Rec("x.kill"));
    TweenHandle hy = Float(y, 1, 1.0f).SetTarget(&a).OnComplete(Rec("y.complete"));
    Float(z, 1, 1.0f).SetTarget(&b);
    EXPECT_TRUE(IsTweening(&a));
    hy.Pause();
    EXPECT_TRUE(IsTweening(&a, true));
    // The paused tween counts too, hence 2. Each tween registered just one callback, so x
    // contributes its kill and y its completion, in creation order.
    EXPECT_EQ(Kill(&a, true), 2);
    EXPECT_EQ(calls, (Calls{"x.kill", "y.complete"}));
    EXPECT_EQ(y, 1.0f);
    EXPECT_FALSE(IsTweening(&a));
    EXPECT_TRUE(IsTweening(&b));
    EXPECT_FALSE(IsTweening(nullptr));
}

TEST_F(TweenCore, DestroyedTargetKillsTheTweenWithoutCallbacksOrWrites) {
    // Held by a unique_ptr so that the test can end the target's life while its tween is still
    // running.
    auto owner = std::make_unique<Object>("owner");
    float v = 0;
    int writes = 0;
    TweenHandle h = DoFloat(*owner, [&v] { return v; }, [&](float x) { v = x, ++writes; }, 10, 1.0f)
                        .OnComplete(Rec("complete"))
                        .OnKill(Rec("kill"));
    Step(0.25f);
    EXPECT_EQ(writes, 1);
    owner.reset();
    // The update must notice the dead target before calling the setter, which in practice often
    // writes into the object that has just gone.
    Step(0.25f);
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(calls.empty());

    // Killing one whose target already died calls nothing either.
    auto other = std::make_unique<Object>("other");
    float before = v;
    TweenHandle k = Float(v, 5, 1.0f).SetTarget(other.get()).OnComplete(Rec("complete")).OnKill(Rec("kill"));
    other.reset();
    // Completion would normally write 5 to v. With the target gone, the kill only releases the
    // tween, and v keeps its earlier value.
    k.Kill(true);
    EXPECT_FALSE(k.IsActive());
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(v, before);
}

TEST_F(TweenCore, AutoKillOffStaysForRestartAndRewind) {
    float v = 0;
    int completions = 0;
    TweenHandle h = Float(v, 10, 1.0f).SetEase(Ease::Linear).SetAutoKill(false).OnComplete([&] { ++completions; });
    // The tween reaches its end but stays in the manager: active and complete, yet no longer
    // playing.
    Step(1.0f);
    EXPECT_EQ(v, 10.0f);
    EXPECT_TRUE(h.IsActive());
    EXPECT_FALSE(h.IsPlaying());
    EXPECT_TRUE(h.IsComplete());
    v = 50;  // a restart goes back to the start values read the first time
    h.Restart();
    EXPECT_EQ(v, 0.0f);
    EXPECT_TRUE(h.IsPlaying());
    Step(0.5f);
    EXPECT_FLOAT_EQ(v, 5.0f);
    // Rewind goes back to the start like Restart but stays paused, so the next step changes
    // nothing until Play is called.
    h.Rewind();
    EXPECT_EQ(v, 0.0f);
    EXPECT_FALSE(h.IsPlaying());
    Step(0.5f);
    EXPECT_EQ(v, 0.0f);
    h.Play();
    Step(1.0f);
    EXPECT_EQ(v, 10.0f);
    // The first run and the one after Play count. The pass cut short by Rewind never reached its
    // end.
    EXPECT_EQ(completions, 2);
    h.Complete();  // already complete: nothing
    EXPECT_EQ(completions, 2);
}

TEST_F(TweenCore, PauseHoldsAndCompleteJumpsToTheEnd) {
    float v = 0;
    TweenHandle h = Float(v, 10, 1.0f).SetEase(Ease::Linear).SetLoops(3, LoopType::Yoyo).OnKill(Rec("kill"));
    Step(0.25f);
    h.Pause();
    Step(0.5f);
    EXPECT_FLOAT_EQ(v, 2.5f);
    // Completing goes to where the last loop ends, even from a pause. With three yoyo loops that
    // is 10; with two it would be 0. Auto-kill then follows as usual.
    h.Complete();
    EXPECT_EQ(v, 10.0f);
    EXPECT_EQ(calls, (Calls{"kill"}));

    float w = 0;
    TweenHandle forever = Float(w, 10, 1.0f).SetLoops(-1);
    Step(0.25f);
    forever.Complete();
    EXPECT_TRUE(forever.IsActive()) << "tweens looping forever ignore Complete";
}

TEST_F(TweenCore, EaseParametersReachTheEaseOnEveryUpdate) {
    struct Case {
        Ease ease;
        float overshoot;
        float period;
    };
    // The first update starts the tween, later ones take the short path: both must agree.
    const Case cases[] = {{Ease::OutBack, 3.0f, 0}, {Ease::OutElastic, 1.0f, 0.8f}, {Ease::Flash, 3.0f, 0.5f},
                          {Ease::InOutSine, 0, 0}, {Ease::Linear, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EaseName(c.ease)));
        float v = 0;
        Float(v, 10, 2.0f).SetEase(c.ease, c.overshoot, c.period);
        // These are times in seconds of a 2 s tween, matching the accumulated steps, and are
        // passed to the ease with the duration.
        for (float t : {0.5f, 1.0f, 1.5f}) {
            Step(0.5f);
            EXPECT_NEAR(v, 10 * EvaluateEase(c.ease, t, 2.0f, c.overshoot, c.period), 1e-4f);
        }
        Step(0.5f);
        // The end is compared with the ease's own final value instead of a fixed 10, so the check
        // does not assume that an ease finishes at 1.
        EXPECT_EQ(v, 10 * EvaluateEase(c.ease, 2.0f, 2.0f, c.overshoot, c.period));
    }
}

TEST_F(TweenCore, VectorValuesEndExactlyAndEaseEveryComponent) {
    glm::vec2 anchored(1, 2);
    glm::vec4 colour(0.1f, 0.2f, 0.3f, 1.0f);
    DoVector2([&] { return anchored; }, [&](glm::vec2 v) { anchored = v; }, glm::vec2(-3, 7), 1.0f)
        .SetEase(Ease::InOutBack);
    DoVector4([&] { return colour; }, [&](const glm::vec4& v) { colour = v; }, glm::vec4(0.7f, 0.6f, 0.5f, 0.0f), 1.0f)
        .SetEase(Ease::Linear);
    Step(0.5f);
    EXPECT_FLOAT_EQ(colour.w, 0.5f);
    EXPECT_FLOAT_EQ(colour.x, 0.4f);
    Step(0.5f);
    EXPECT_EQ(anchored, glm::vec2(-3, 7));
    // Exact equality is intended: computing start + (end - start) in floats may miss the end by a
    // rounding error.
    EXPECT_EQ(colour, glm::vec4(0.7f, 0.6f, 0.5f, 0.0f));
}

TEST_F(TweenCore, ZeroDurationCompletesOnItsFirstUpdate) {
    float v = 1;
    TweenHandle h = Float(v, 3, 0.0f).OnComplete(Rec("complete"));
    EXPECT_EQ(v, 1.0f);
    // Even an update of no time at all finishes it. Progress cannot be found by dividing by the
    // duration here, since that would be 0 / 0.
    Step(0.0f);
    EXPECT_EQ(v, 3.0f);
    EXPECT_EQ(calls, (Calls{"complete"}));
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenCore, RelativeEndIsAnOffsetFromTheStart) {
    float v = 4;
    // The end becomes 4 + 2 = 6.
    Float(v, 2, 1.0f).SetRelative();
    Step(1.0f);
    EXPECT_EQ(v, 6.0f);
    float from = 99;
    DoFloatFromTo(-1, 1, 1.0f, [&](float x) { from = x; }).SetEase(Ease::Linear);
    // A from-to tween has no getter, so the 99 plays no part: a quarter of the way from -1 to 1 is
    // -0.5.
    Step(0.25f);
    EXPECT_FLOAT_EQ(from, -0.5f);
}

TEST_F(TweenCore, CurveEasingSamplesTheCurveOverItsKeyRange) {
    // Keys from 0 to 2 (in curve time) mapped onto the tween's one second.
    AnimationCurve curve({{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 0.5f, 0, 0}});
    float v = 0;
    TweenHandle h = Float(v, 10, 1.0f).SetEase(curve);
    // Half of the tween is curve time 1, where the key's value is 1, so v reaches 10. The last key
    // is 0.5, so the tween ends at 5, not at its nominal end value.
    Step(0.5f);
    EXPECT_FLOAT_EQ(v, 10.0f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(v, 5.0f);
    EXPECT_FALSE(h.IsActive());
    // A later SetEase(Ease) replaces the curve.
    float w = 0;
    Float(w, 10, 1.0f).SetEase(curve).SetEase(Ease::Linear);
    Step(0.25f);
    EXPECT_FLOAT_EQ(w, 2.5f);
}

TEST_F(TweenCore, HandlesAreGenerationCheckedAcrossSlotReuse) {
    float v = 0;
    TweenHandle first = Float(v, 1, 1.0f);
    first.Kill();
    TweenHandle second = Float(v, 1, 1.0f);
    // The rest of the test relies on this: only if both handles share an index does it show that
    // the old one is told apart by its generation.
    ASSERT_EQ(first.id().index(), second.id().index()) << "the slot is reused at once";
    EXPECT_FALSE(first.IsActive());
    EXPECT_TRUE(second.IsActive());
    first.Kill();
    first.Pause();
    EXPECT_TRUE(second.IsPlaying());
    EXPECT_FALSE(TweenHandle().IsActive());
}

TEST_F(TweenCore, PoolsGrowPastCapacityWithOneWarning) {
    LogCapture log;
    manager.SetCapacity(300, 1);
    // The capacity is read back because the manager may reserve more than was asked for.
    int capacity = manager.tweenCapacity();
    EXPECT_GE(capacity, 300);
    // More than twice the capacity, so doubling the pool once would not be enough, yet only one
    // warning may appear. The vector gets its full size up front because the tweens keep
    // references to its elements, which a reallocation would invalidate.
    std::vector<float> values(static_cast<std::size_t>(capacity) * 2 + 10, 0.0f);
    std::vector<TweenHandle> handles;
    for (float& v : values) handles.push_back(Float(v, 1, 1.0f).SetEase(Ease::Linear));
    EXPECT_GT(manager.tweenCapacity(), capacity);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    Step(1.0f);
    for (float v : values) ASSERT_EQ(v, 1.0f);
    EXPECT_EQ(manager.tweenCount(), 0);
    const int sequences = manager.sequenceCapacity();
    // The inclusive bound creates one sequence more than fits. The sequence pool warns separately
    // from the tween pool, which brings the total to two.
    for (int i = 0; i <= sequences; ++i) Sequence();
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
}

// What game code hands to OnComplete (two references and a copied id) is held without a heap
// allocation: a pooled piece's completion must not allocate every time it lands.
struct GameCapture {
    Ref<Object> piece, target;
    std::string id;
};
// Checked at compile time, so a smaller inline buffer in the callback type, or a larger capture
// here, stops the build.
static_assert(TweenCallback::kStoresInline<GameCapture>);

}  // namespace
}  // namespace engine::tween
