/*
 * Checks when coroutines owned by components start, resume, stop and are freed. A fixture holds
 * one engine and one host component, whose routines write notes tagged with the frame number; a
 * test steps frames of 0.25 s and compares the notes. A shared_ptr passed by value into a routine
 * shows whether its coroutine frame still exists, because the use count falls back to 1 once that
 * frame is freed. Other tests give the routine a pointer to a result variable, which must outlive
 * the routine's last write.
 */
#include "platform/core/routine.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/base/log.h"

namespace {

using engine::NextFrame;
using engine::Routine;
using engine::RoutineHandle;
using engine::Time;
using engine::WaitForFixedUpdate;
using engine::WaitForSeconds;
using engine::WaitForSecondsRealtime;
using engine::WaitUntil;
using engine::WaitWhile;

// A frame of a quarter second is exact in binary, so deadlines land on frames without rounding.
constexpr float kFrame = 0.25f;

struct Host : engine::Component {
    std::vector<std::string> log;
    // Filled in by the test from StartRoutine's return value, so it is not yet valid during the
    // part of a routine that runs synchronously.
    RoutineHandle self;

    // Produces entries such as "tick1@1", which tie the text to the frame in which it was written.
    void Note(const std::string& s) { log.push_back(s + "@" + std::to_string(Time::frameCount())); }

    // The token is taken by value so that the coroutine frame owns a copy. While the routine
    // exists the count is 2; freeing the frame brings it back to 1.
    Routine Ticker(std::shared_ptr<int> token) {
        Note("start");
        while (true) {
            co_await NextFrame();
            Note("tick" + std::to_string(++*token));
        }
    }
    // The first wait comes before the stop because self is assigned only after StartRoutine has
    // returned, and the part up to that wait runs inside StartRoutine.
    Routine StopsItself() {
        Note("a");
        co_await NextFrame();
        StopRoutine(self);
        Note("b");  // still runs: the stop lands at the next suspension
        co_await NextFrame();
        Note("never");
    }
    // Deactivating the object stops its routines, including the one that is running. As with a
    // direct stop, the code goes on to its next co_await and is not resumed from there.
    Routine DeactivatesItsObject() {
        co_await NextFrame();
        gameObject().SetActive(false);
        Note("deactivated");
        co_await NextFrame();
        Note("never");
    }
    // With n of 0 the loop never suspends and the routine finishes during its start. The name is a
    // by-value parameter because the coroutine may outlive the caller's temporary string.
    Routine Frames(int n, std::string name) {
        for (int i = 0; i < n; ++i) co_await NextFrame();
        Note(name + " done");
    }
    Routine AwaitsChild(int childFrames) {
        Note("outer");
        // StartRoutine runs the child to its first wait and returns a handle; awaiting the handle
        // parks the outer routine until the child has ended.
        co_await StartRoutine(Frames(childFrames, "child"));
        Note("outer resumed");
    }
    Routine AwaitsHandle(RoutineHandle h) {
        co_await h;
        Note("after handle");
    }
};

// The component starts a WaitForFixedUpdate routine from inside a fixed step.
struct FixedStarter : engine::Component {
    std::vector<std::uint64_t> resumedAtStep;
    bool started = false;
    void FixedUpdate() override {
        // FixedUpdate runs for every step, so without this flag each step would start another
        // routine.
        if (started) return;
        started = true;
        StartRoutine(Run());
    }
    Routine Run() {
        co_await WaitForFixedUpdate();
        // Records the number of the step after which the routine resumed, which shows whether the
        // step that started it was counted.
        resumedAtStep.push_back(engine::Engine::Current().time().fixedStepCount);
    }
};

class RoutineTest : public ::testing::Test {
protected:
    // Members are initialized in declaration order, so the engine has to stay above the object and
    // the component that are created through it.
    engine::Engine e;
    engine::GameObject* go = e.CreateGameObject("host");
    Host* host = go->AddComponent<Host>();

    void Steps(int n) {
        for (int i = 0; i < n; ++i) e.Step(kFrame);
    }
    engine::RoutineScheduler& routines() { return e.routines(); }
};

// Awaits a single wait object and stores the frame in which it resumed. The wait is moved into the
// coroutine frame and so lives as long as the routine; if it never completes, the caller's initial
// value stays untouched.
template <class W>
Routine AwaitOnce(W wait, int* resumedFrame) {
    co_await wait;
    *resumedFrame = Time::frameCount();
}

TEST_F(RoutineTest, RunsSynchronouslyToItsFirstWait) {
    auto token = std::make_shared<int>(0);
    RoutineHandle h = host->StartRoutine(host->Ticker(token));
    EXPECT_EQ(host->log, (std::vector<std::string>{"start@0"}));
    EXPECT_TRUE(routines().IsRunning(h));
    Steps(2);
    EXPECT_EQ(host->log, (std::vector<std::string>{"start@0", "tick1@1", "tick2@2"}));
    // The routine is suspended between frames, so stopping it frees its coroutine frame
    // immediately rather than at a later pass.
    host->StopRoutine(h);
    EXPECT_FALSE(routines().IsRunning(h));
    EXPECT_EQ(token.use_count(), 1);  // the frame (and its copy of the token) is gone
}

TEST_F(RoutineTest, UnstartedRoutineOnlyOwnsItsFrame) {
    auto token = std::make_shared<int>(0);
    {
        // Calling the coroutine creates its frame and copies the token, but runs none of the body.
        // The Routine object owns that frame and frees it when the scope ends without a start.
        Routine r = host->Ticker(token);
        EXPECT_TRUE(host->log.empty());
        EXPECT_EQ(token.use_count(), 2);
    }
    EXPECT_EQ(token.use_count(), 1);
}

struct TimingCase {
    const char* name;
    // A factory instead of a finished routine, so that predicates read the frame count when the
    // routine is about to start and not when the table is built.
    std::function<Routine(int*)> make;
    float timeScale;
    // Counted from the frame count at the start of the case; a negative value means the wait must
    // not complete.
    int expectedFrame;
};

TEST_F(RoutineTest, EachWaitResumesInTheExpectedFrame) {
    // Started between frames 2 and 3 (Time.time 0.5 at scale 1, realtime 0.5).
    const TimingCase cases[] = {
        {"next frame", [](int* f) { return AwaitOnce(NextFrame(), f); }, 1, 3},
        {"seconds 0", [](int* f) { return AwaitOnce(WaitForSeconds(0), f); }, 1, 3},
        {"seconds 0.5", [](int* f) { return AwaitOnce(WaitForSeconds(0.5f), f); }, 1, 4},
        {"seconds 0.6", [](int* f) { return AwaitOnce(WaitForSeconds(0.6f), f); }, 1, 5},
        {"seconds 0.5 at half speed", [](int* f) { return AwaitOnce(WaitForSeconds(0.5f), f); }, 0.5f, 6},
        {"seconds frozen", [](int* f) { return AwaitOnce(WaitForSeconds(0.1f), f); }, 0, -1},
        {"realtime 0.5 at half speed", [](int* f) { return AwaitOnce(WaitForSecondsRealtime(0.5f), f); }, 0.5f, 4},
        {"until true", [](int* f) { return AwaitOnce(WaitUntil([] { return true; }), f); }, 1, 3},
        {"until 3 frames on",
         [](int* f) {
             // Evaluated after the two lead-in frames, so start is base + 2 and the predicate
             // first holds in base + 5.
             const int start = Time::frameCount();
             return AwaitOnce(WaitUntil([start] { return Time::frameCount() >= start + 3; }), f);
         },
         1, 5},
        {"while false", [](int* f) { return AwaitOnce(WaitWhile([] { return false; }), f); }, 1, 3},
        {"while 2 frames on",
         [](int* f) {
             // The same start of base + 2: the condition still holds in base + 3 and fails in base
             // + 4, which is where the routine resumes.
             const int start = Time::frameCount();
             return AwaitOnce(WaitWhile<>([start] { return Time::frameCount() < start + 2; }), f);
         },
         1, 4},
        {"fixed update", [](int* f) { return AwaitOnce(WaitForFixedUpdate(), f); }, 1, 3},
        {"fixed update frozen", [](int* f) { return AwaitOnce(WaitForFixedUpdate(), f); }, 0, -1},
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Set for every case, because the scale belongs to the engine that the cases share and
        // would otherwise carry over from the previous one.
        engine::Engine::Current().time().timeScale = c.timeScale;
        auto* g = e.CreateGameObject(c.name);
        auto* h = g->AddComponent<Host>();
        // Frame numbers keep rising from case to case, so expectations are offsets from this
        // value.
        const int base = Time::frameCount();
        Steps(2);
        int resumed = -1;
        h->StartRoutine(c.make(&resumed));
        // Even a wait that is already satisfied, such as zero seconds or a true predicate, does
        // not complete during the synchronous start.
        EXPECT_EQ(resumed, -1);
        // Long enough for the latest case: at half speed a frame adds 0.125 s, so 0.5 s takes four
        // frames and ends at offset 6. The 0.6 s wait is due at 1.1 s; frame 4 stands at 1.0 s and
        // frame 5 at 1.25 s, so it resumes in frame 5.
        Steps(6);
        EXPECT_EQ(resumed, c.expectedFrame < 0 ? -1 : base + c.expectedFrame);
        // In the frozen cases the routine is still suspended and holds the address of resumed.
        // Destroying its owner and finishing a frame frees it before that variable goes out of
        // scope.
        engine::Destroy(g);
        e.Step(kFrame);
    }
}

TEST_F(RoutineTest, WaitsMadeDuringUpdateAreFirstCheckedNextFrame) {
    struct Starter : engine::Component {
        int resumed = -1;
        bool done = false;
        void Update() override {
            if (done) return;
            // Set before the start, so later Updates do not start a second routine on the same
            // result.
            done = true;
            StartRoutine(AwaitOnce(WaitUntil([] { return true; }), &resumed));
        }
    };
    auto* s = go->AddComponent<Starter>();
    e.Step(kFrame);  // Update starts it in frame 1, before the frame's resume pass
    EXPECT_EQ(s->resumed, -1);
    e.Step(kFrame);
    EXPECT_EQ(s->resumed, 2);
}

TEST_F(RoutineTest, WaitObjectsCanBeAwaitedRepeatedly) {
    std::vector<int> frames;
    int polls = 0;
    struct Runner {
        static Routine Run(std::vector<int>* out, int* polls) {
            // Both wait objects live in the coroutine frame and are awaited twice each, so every
            // await has to take its deadline or begin its polling anew.
            WaitForSeconds second(0.5f);
            // True on every second poll. Suspended in frame 4, it is polled in 5 (count 1, false)
            // and 6 (count 2, true), then in 7 and 8, which gives frames 6 and 8.
            WaitUntil everyOther([polls] { return ++*polls % 2 == 0; });
            for (int i = 0; i < 2; ++i) {
                co_await second;
                out->push_back(Time::frameCount());
            }
            for (int i = 0; i < 2; ++i) {
                co_await everyOther;
                out->push_back(Time::frameCount());
            }
        }
    };
    host->StartRoutine(Runner::Run(&frames, &polls));
    Steps(10);
    // Deadlines are taken at each suspension: 0.5 s after frame 0, then after frame 2; the
    // predicate is polled from the frame after each suspension.
    EXPECT_EQ(frames, (std::vector<int>{2, 4, 6, 8}));
}

TEST_F(RoutineTest, FixedUpdateWaitsResumeAfterTheNextPhysicsStep) {
    // Shorter steps separate "next step" from "next frame": a routine can resume twice within one
    // frame of 0.25 s.
    Time::SetFixedDeltaTime(0.125f);  // two steps per frame
    std::vector<std::uint64_t> steps;
    struct Runner {
        static Routine Run(std::vector<std::uint64_t>* out) {
            for (int i = 0; i < 3; ++i) {
                co_await WaitForFixedUpdate();
                out->push_back(engine::Engine::Current().time().fixedStepCount);
            }
        }
    };
    Steps(1);  // steps 1 and 2
    host->StartRoutine(Runner::Run(&steps));
    // Added after steps 1 and 2 have run, so its first FixedUpdate belongs to step 3.
    auto* starter = go->AddComponent<FixedStarter>();
    Steps(2);
    // The runner was started between steps, so step 3 already satisfies its first wait. The two
    // frames run steps 3 to 6, and the three waits use the first three of them.
    EXPECT_EQ(steps, (std::vector<std::uint64_t>{3, 4, 5}));
    // Started inside FixedUpdate of step 3: the step in progress does not count.
    EXPECT_EQ(starter->resumedAtStep, (std::vector<std::uint64_t>{4}));
}

TEST_F(RoutineTest, DeactivationStopsRoutinesButDisablingDoesNot) {
    auto child = e.CreateGameObject("child", &go->transform());
    auto* childHost = child->AddComponent<Host>();
    auto token = std::make_shared<int>(0);
    auto childToken = std::make_shared<int>(0);
    host->StartRoutine(host->Ticker(token));
    childHost->StartRoutine(childHost->Ticker(childToken));

    // Disabling the component leaves its routine registered and ticking; what matters is whether
    // the object is active.
    host->SetEnabled(false);
    Steps(1);
    EXPECT_EQ(*token, 1);
    EXPECT_EQ(routines().Count(), 2u);

    host->SetEnabled(true);
    // The child becomes inactive through its parent, so its routine is stopped too. Both coroutine
    // frames are freed inside this call, as the use counts show without another Step.
    go->SetActive(false);
    EXPECT_EQ(routines().Count(), 0u);
    EXPECT_EQ(token.use_count(), 1);
    EXPECT_EQ(childToken.use_count(), 1);
    go->SetActive(true);
    Steps(1);
    EXPECT_EQ(*token, 1);  // reactivation does not restart anything
}

TEST_F(RoutineTest, DestroyedOwnerIsNeverResumedAgain) {
    auto token = std::make_shared<int>(0);
    host->StartRoutine(host->Ticker(token));
    Steps(1);
    engine::Destroy(go);  // freed at the end of the next frame, after its resume pass
    Steps(1);
    // The owner still occupies memory during that resume pass, yet its routine is skipped, so the
    // token keeps the value from the first frame.
    EXPECT_EQ(*token, 1);
    EXPECT_EQ(token.use_count(), 1);
    EXPECT_EQ(routines().Count(), 0u);
}

TEST_F(RoutineTest, StopFromInsideLandsAtTheNextSuspension) {
    // The handle is stored while the routine waits at its first co_await; it resumes in frame 1
    // and then finds self valid.
    host->self = host->StartRoutine(host->StopsItself());
    Steps(3);
    EXPECT_EQ(host->log, (std::vector<std::string>{"a@0", "b@1"}));
    EXPECT_FALSE(routines().IsRunning(host->self));

    host->log.clear();
    // Three frames have passed, so the routine starts in frame 3 and resumes in frame 4.
    host->StartRoutine(host->DeactivatesItsObject());
    Steps(3);
    EXPECT_EQ(host->log, (std::vector<std::string>{"deactivated@4"}));
    EXPECT_EQ(routines().Count(), 0u);
}

TEST_F(RoutineTest, PredicateMayStopItsOwnRoutine) {
    int resumed = -1;
    RoutineHandle h;
    // h is captured by reference because it receives its value after StartRoutine returns. The
    // predicate is first polled in the next frame, when h is set.
    h = host->StartRoutine(AwaitOnce(WaitUntil([&] {
                                         host->StopRoutine(h);
                                         // Reports the wait as satisfied although the routine was
                                         // just stopped. The stop wins, so the body must not
                                         // continue and resumed stays at -1.
                                         return true;
                                     }),
                                     &resumed));
    Steps(2);
    EXPECT_EQ(resumed, -1);
    EXPECT_EQ(routines().Count(), 0u);
}

TEST_F(RoutineTest, AwaitingAnotherRoutine) {
    // The outer routine continues in the frame the child finishes, right after it.
    host->StartRoutine(host->AwaitsChild(2));
    Steps(3);
    EXPECT_EQ(host->log, (std::vector<std::string>{"outer@0", "child done@2", "outer resumed@2"}));

    // A child that ends during its synchronous start: the outer continues at once.
    host->log.clear();
    // The child takes no waits and has ended by the time its handle is awaited, so the outer
    // routine does not suspend and all three notes fall in frame 3.
    host->StartRoutine(host->AwaitsChild(0));
    EXPECT_EQ(host->log, (std::vector<std::string>{"outer@3", "child done@3", "outer resumed@3"}));

    // A routine stopped from outside releases its waiter at the next resume pass.
    host->log.clear();
    auto token = std::make_shared<int>(0);
    RoutineHandle ticker = host->StartRoutine(host->Ticker(token));
    host->StartRoutine(host->AwaitsHandle(ticker));
    Steps(1);
    // The waiter does not run inside this call: the log checked next is unchanged, and "after
    // handle" appears one frame later.
    host->StopRoutine(ticker);
    EXPECT_EQ(host->log, (std::vector<std::string>{"start@3", "tick1@4"}));
    Steps(1);
    EXPECT_EQ(host->log, (std::vector<std::string>{"start@3", "tick1@4", "after handle@5"}));
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectLogsAnErrorAndRunsNothing) {
    go->SetActive(false);
    auto token = std::make_shared<int>(0);
    engine::LogCapture capture;
    RoutineHandle h = host->StartRoutine(host->Ticker(token));
    // The handle is empty, so callers can test it to learn that nothing was started. The rejected
    // routine is destroyed with its frame, which is why the token's count returns to 1.
    EXPECT_FALSE(h);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "inactive"));
    EXPECT_TRUE(host->log.empty());
    EXPECT_EQ(token.use_count(), 1);
}

TEST_F(RoutineTest, StopRoutineIgnoresHandlesOfOtherComponents) {
    // A second component on the same object: routines belong to the component that started them,
    // not to the object, so neither stop call on this one may touch the host's ticker.
    auto* other = go->AddComponent<Host>();
    auto token = std::make_shared<int>(0);
    RoutineHandle h = host->StartRoutine(host->Ticker(token));
    other->StopRoutine(h);
    other->StopAllRoutines();
    EXPECT_TRUE(routines().IsRunning(h));
    host->StopAllRoutines();
    EXPECT_FALSE(routines().IsRunning(h));
}

}  // namespace
