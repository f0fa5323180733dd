// Sequence timelines: placement, callbacks at their times, lazy start values, easing of the
// whole timeline, loops.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tween/tweens.h"

namespace engine::tween {
namespace {

// Exercises sequence timelines with a standalone manager that the tests advance by hand. Each test
// builds a sequence from linear float tweens over local variables, moves time with Step and
// compares the values, the recorded callbacks and the handle state with figures worked out from
// the timeline. The free functions take no manager, so the tests depend on the fixture's one being
// current while they run. The locals are captured by reference and must outlive every update that
// can still write to them.
class SequenceTest : public ::testing::Test {
protected:
    void Step(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) manager.Update(dt, dt);
    }
    // Linear easing lets a test compute a value as start + (to - start) * progress. The getter is
    // what the tween calls to learn its start, so a change to v made before the tween begins still
    // counts.
    TweenHandle Linear(float& v, float to, float duration) {
        return DoFloat([&v] { return v; }, [&v](float x) { v = x; }, to, duration).SetEase(Ease::Linear);
    }

    TweenManager manager;
    std::vector<std::string> calls;
};

TEST_F(SequenceTest, PlacesAppendJoinInsertIntervalsAndCallbacksOnOneTimeline) {
    float a = 0, b = 0, c = 0, d = 0;
    SequenceHandle s = Sequence()
                           .Append(Linear(a, 10, 1.0f))          // [0, 1]
                           .Join(Linear(b, 10, 0.5f))            // [0, 0.5]
                           .AppendInterval(0.5f)                 // to 1.5
                           .AppendCallback([&] { calls.push_back("at 1.5"); })
                           .Insert(0.25f, Linear(c, 4, 0.5f))    // [0.25, 0.75]
                           .Append(Linear(d, 8, 0.5f))           // [1.5, 2]
                           .InsertCallback(0.75f, [&] { calls.push_back("at 0.75"); })
                           .OnComplete([&] { calls.push_back("complete"); });
    // The appended parts add up: 1 + 0.5 + 0.5. The joined and inserted tweens end at 0.5 and
    // 0.75, inside that span, and do not lengthen it.
    EXPECT_FLOAT_EQ(s.Duration(), 2.0f);

    struct Frame {
        float a, b, c, d;
        std::vector<std::string> calls;
    };
    // Row i is the state after (i + 1) * 0.25 seconds, with the calls accumulated so far. At 1.75
    // s the last tween is halfway from 1 to 8, so d is 1 + 7 * 0.5 = 4.5; a start read at
    // creation, 0, would give 4.
    const Frame frames[] = {
        {2.5f, 5, 0, 0, {}},
        {5, 10, 2, 0, {}},
        {7.5f, 10, 4, 0, {"at 0.75"}},
        {10, 10, 4, 1, {"at 0.75"}},  // d set to 1 below, before its tween is reached
        {10, 10, 4, 1, {"at 0.75"}},
        {10, 10, 4, 1, {"at 0.75", "at 1.5"}},
        {10, 10, 4, 4.5f, {"at 0.75", "at 1.5"}},
        {10, 10, 4, 8, {"at 0.75", "at 1.5", "complete"}},
    };
    for (std::size_t i = 0; i < std::size(frames); ++i) {
        SCOPED_TRACE(testing::Message() << "t = " << 0.25f * static_cast<float>(i + 1));
        Step(0.25f);
        if (i == 3) d = 1;  // the last tween reads its start when the timeline reaches it
        const Frame& f = frames[i];
        EXPECT_FLOAT_EQ(a, f.a);
        EXPECT_FLOAT_EQ(b, f.b);
        EXPECT_FLOAT_EQ(c, f.c);
        // In this row the test itself has just written d, so comparing it would say nothing about
        // the timeline.
        if (i != 3) {
            EXPECT_FLOAT_EQ(d, f.d);
        }
        EXPECT_EQ(calls, f.calls);
    }
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(manager.tweenCount(), 0) << "the nested tweens die with their sequence";
}

TEST_F(SequenceTest, ConsecutiveTweensOfOneValueChainAndABigStepPassesEveryItem) {
    float v = 0;
    int callbacks = 0;
    Sequence()
        .Append(Linear(v, 5, 1.0f))
        .AppendCallback([&] { ++callbacks; })
        .Append(Linear(v, 10, 1.0f));
    // One step crosses the end of the first tween, the callback and half of the second tween. The
    // first must write its end value 5 before the second reads its start, giving 5 + 5 * 0.5 =
    // 7.5.
    Step(1.5f);
    EXPECT_FLOAT_EQ(v, 7.5f) << "the second tween starts from where the first ended";
    EXPECT_EQ(callbacks, 1);

    float w = 0;
    SequenceHandle s = Sequence().Append(Linear(w, 5, 1.0f)).Append(Linear(w, -5, 1.0f));
    // Five times the length of the timeline: both tweens still run in order, and the value stops
    // exactly at the last end.
    Step(10.0f);
    EXPECT_EQ(w, -5.0f);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, ItsEasingRemapsTheWholeTimeline) {
    float v = 0;
    Sequence().Append(Linear(v, 10, 1.0f)).SetEase(Ease::InQuad);
    // InQuad turns half of the time into 0.5 * 0.5 = 0.25 of the timeline, where the linear tween
    // reads 2.5.
    Step(0.5f);
    EXPECT_FLOAT_EQ(v, 2.5f);
    Step(0.5f);
    EXPECT_EQ(v, 10.0f);

    // The default is linear, not the tweens' OutQuad.
    float w = 0;
    Sequence().Append(Linear(w, 10, 1.0f));
    Step(0.5f);
    EXPECT_FLOAT_EQ(w, 5.0f);
}

TEST_F(SequenceTest, RestartLoopsRewindTheTimelineAndRunCallbacksEveryLoop) {
    // An interval, then a float from -1 to 1: repeated forever.
    float v = 7;
    int ends = 0;
    SequenceHandle s = Sequence()
                           .AppendInterval(0.5f)
                           .Append(DoFloatFromTo(-1, 1, 0.5f, [&v](float x) { v = x; }).SetEase(Ease::Linear))
                           .AppendCallback([&] { ++ends; })
                           .SetLoops(-1);
    // At 1.0 s the value is 1, the end of the first loop, not the start of the second. At 1.25 s
    // the rewind has put the tween back to its start, so the interval now shows -1 where the first
    // loop still showed the untouched 7.
    const float expected[] = {7, -1, 0, 1, -1, -1, 0, 1, -1};
    for (float e : expected) {
        Step(0.25f);
        EXPECT_FLOAT_EQ(v, e);
    }
    // The callback sits at the loop's end and ran at 1.0 s and 2.0 s; the ninth step only enters
    // the third loop.
    EXPECT_EQ(ends, 2);
    EXPECT_TRUE(s.IsActive());
    s.Kill();
    EXPECT_EQ(manager.tweenCount(), 0);
}

TEST_F(SequenceTest, ANestedTweenLoopingForeverKeepsTheSequenceGoing) {
    float v = 0;
    SequenceHandle s = Sequence().Append(Linear(v, 10, 1.0f).SetLoops(-1));
    Step(0.25f, 41);  // ten loops and a quarter
    EXPECT_FLOAT_EQ(v, 2.5f);
    EXPECT_TRUE(s.IsActive());
}

TEST_F(SequenceTest, YoyoLoopsPlayTheTimelineBackwards) {
    float a = 0, b = 0;
    SequenceHandle s = Sequence().Append(Linear(a, 10, 1.0f)).Append(Linear(b, 10, 1.0f)).SetLoops(2, LoopType::Yoyo);
    Step(1.5f);
    EXPECT_FLOAT_EQ(b, 5.0f);
    Step(1.0f);  // 0.5 s back into the second loop
    EXPECT_FLOAT_EQ(b, 5.0f);
    EXPECT_EQ(a, 10.0f);
    // At 3.5 s the timeline stands at 0.5 s going backwards. Crossing the 1 s mark must leave b
    // exactly at its start before a runs back from 10 to 5.
    Step(1.0f);
    EXPECT_EQ(b, 0.0f);
    EXPECT_FLOAT_EQ(a, 5.0f);
    Step(0.5f);
    EXPECT_EQ(a, 0.0f);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, KillCompleteFinishesEveryItemAndNestedTweensAreDrivenByIt) {
    float a = 0, b = 0;
    std::vector<std::string> order;
    TweenHandle inner = Linear(b, 3, 1.0f).OnComplete([&] { order.push_back("inner.complete"); });
    SequenceHandle s = Sequence()
                           .Append(Linear(a, 2, 1.0f))
                           .Append(inner)
                           .OnComplete([&] { order.push_back("complete"); })
                           .OnKill([&] { order.push_back("kill"); });
    EXPECT_TRUE(inner.IsNested());
    Step(0.5f);
    inner.Kill();  // nested: the sequence owns it
    EXPECT_TRUE(inner.IsActive());
    // Half a second in, a is midway and b has not begun. Completing must finish a, then start and
    // finish b with its own callback, before the sequence reports its completion and its kill.
    s.Kill(true);
    EXPECT_EQ(a, 2.0f);
    EXPECT_EQ(b, 3.0f);
    EXPECT_EQ(order, (std::vector<std::string>{"inner.complete", "complete", "kill"}));
    EXPECT_FALSE(inner.IsActive());
}

TEST_F(SequenceTest, SequencesNestInSequences) {
    float a = 0, b = 0;
    int innerDone = 0;
    SequenceHandle inner = Sequence().AppendInterval(0.5f).Append(Linear(b, 2, 0.5f)).OnComplete([&] { ++innerDone; });
    SequenceHandle outer = Sequence().Append(Linear(a, 1, 1.0f)).Append(inner).SetLoops(2);
    // Duration covers one loop: 1 s for a plus 1 s for the inner sequence. The two loops together
    // take 4 s.
    EXPECT_FLOAT_EQ(outer.Duration(), 2.0f);
    // The inner sequence is 0.75 s in: its interval took 0.5 s, and the remaining 0.25 s is half
    // of b's tween.
    Step(1.75f);
    EXPECT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(b, 1.0f);
    Step(0.5f);  // into the second loop: everything rewound, then a quarter played
    EXPECT_FLOAT_EQ(a, 0.25f);
    EXPECT_EQ(b, 0.0f);
    EXPECT_EQ(innerDone, 1);
    Step(2.0f);
    EXPECT_EQ(innerDone, 2);
    EXPECT_EQ(b, 2.0f);
    EXPECT_FALSE(outer.IsActive());
    EXPECT_EQ(manager.sequenceCount(), 0);
}

TEST_F(SequenceTest, RestartOfAKeptSequenceReplaysFromTheStart) {
    float v = 0;
    int completions = 0;
    SequenceHandle s = Sequence().Append(Linear(v, 4, 1.0f)).SetAutoKill(false).OnComplete([&] { ++completions; });
    Step(1.0f);
    EXPECT_EQ(v, 4.0f);
    // Restart rewinds at once, without waiting for an update, and lets the completion callback
    // fire again on the second pass.
    s.Restart();
    EXPECT_EQ(v, 0.0f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(v, 2.0f);
    Step(0.5f);
    EXPECT_EQ(completions, 2);
    EXPECT_TRUE(s.IsActive());
}

}  // namespace
}  // namespace engine::tween
