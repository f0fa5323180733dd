#pragma once
// Timed routines on C++20 coroutines.
//
//   Routine Blink() {
//       WaitForSeconds half(0.5f);
//       while (true) { Toggle(); co_await half; }
//   }
//   StartRoutine(Blink());
//
// A Routine does nothing until it is started; Start runs it synchronously up to its first wait
// (or its end) before returning. After that the scheduler resumes it from Engine::Step:
//   - NextFrame, WaitForSeconds, WaitForSecondsRealtime, WaitUntil, WaitWhile: in ResumeFrame
//     (after Update). A wait made in frame N is first checked in frame N+1, so NextFrame always
//     resumes in the following frame and a wait is never satisfied in the frame that made it.
//     WaitForSeconds(s) resumes in the first checked frame where Time.time >= (Time.time at the
//     suspension) + s; WaitForSecondsRealtime the same on realtimeSinceStartup.
//   - WaitForFixedUpdate: in ResumeAfterFixedStep, at the end of the first physics step that
//     starts after the suspension (a wait made inside FixedUpdate skips the step in progress).
//   - co_await handle: when that routine ends (finishes or is stopped). When it finishes inside a
//     resume pass, the waiter continues right after it, in the same pass; when it is stopped from
//     outside, the waiter continues in the next ResumeFrame.
// Wait objects hold no state of their own, so one object may be awaited any number of times, by
// any number of routines; it must outlive every suspension on it (a local or a temporary in the
// co_await expression both do).
//
// A routine belongs to a component. Deactivating or destroying the component's object ends it
// (the engine calls StopAllOnObject), disabling the component does not. A routine whose component
// has been destroyed (Destroy() called) is not resumed again, even before the end-of-frame free.
// A stop requested while the routine itself is executing (it stops itself, or deactivates its
// own object) takes effect at its next suspension: the frame is never destroyed under its feet.
//
// Hazard: a coroutine lambda's captures live in the lambda object, not in the frame. Start a
// routine from a member function or a free function taking its arguments by value.

#include <concepts>
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Component;
class GameObject;
class RoutineScheduler;
struct RoutinePromise;

// Names one started routine. Empty (false) when the start failed; stays valid as an identity
// after the routine ends (IsRunning turns false, slots are generation-checked).
struct RoutineHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0: empty
    explicit operator bool() const { return generation != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

namespace detail {
enum class WaitKind : std::uint8_t { None, NextFrame, Seconds, SecondsRealtime, FixedStep, Until, While, Routine };

// What a suspended routine waits for; written by the awaitable at the suspension, read by the
// scheduler. Lives in the promise, which is why wait objects are reusable.
struct RoutineWait {
    WaitKind kind = WaitKind::None;
    int frame = 0;                // Time.frameCount at the suspension
    double deadline = 0;          // Seconds / SecondsRealtime
    std::uint64_t fixedStep = 0;  // FixedStep: resume when the scheduler's fixed-step count reaches it
    bool (*test)(void*) = nullptr;  // Until / While
    void* context = nullptr;
    RoutineHandle awaited;          // Routine
};

// Base of everything a Routine may co_await (other awaitables do not compile inside a Routine).
struct WaitBase {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};

void SuspendOnPredicate(RoutinePromise& p, WaitKind kind, bool (*test)(void*), void* context);
}  // namespace detail

class NextFrame : public detail::WaitBase {
public:
    void await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept;
};

// Scaled game time (Time.time).
class WaitForSeconds : public detail::WaitBase {
public:
    explicit WaitForSeconds(float seconds) : _seconds(seconds) {}
    float seconds() const { return _seconds; }
    void await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept;

private:
    float _seconds;
};

// Unscaled wall-clock time of the run (Time.realtimeSinceStartup).
class WaitForSecondsRealtime : public detail::WaitBase {
public:
    explicit WaitForSecondsRealtime(float seconds) : _seconds(seconds) {}
    float seconds() const { return _seconds; }
    void await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept;

private:
    float _seconds;
};

class WaitForFixedUpdate : public detail::WaitBase {
public:
    void await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept;
};

// Resumes in the first checked frame where pred() is true. The predicate runs during
// ResumeFrame; it may stop routines (its own included) or change the world.
template <class F = std::function<bool()>>
class WaitUntil : public detail::WaitBase {
public:
    explicit WaitUntil(F pred) : _pred(std::move(pred)) {}
    void await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept;

private:
    static bool Test(void* self) { return static_cast<bool>(static_cast<const WaitUntil*>(self)->_pred()); }
    mutable F _pred;
};
template <class F>
WaitUntil(F) -> WaitUntil<F>;

// Resumes in the first checked frame where pred() is false.
template <class F = std::function<bool()>>
class WaitWhile : public detail::WaitBase {
public:
    explicit WaitWhile(F pred) : _pred(std::move(pred)) {}
    void await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept;

private:
    static bool Test(void* self) { return static_cast<bool>(static_cast<const WaitWhile*>(self)->_pred()); }
    mutable F _pred;
};
template <class F>
WaitWhile(F) -> WaitWhile<F>;

// co_await on a RoutineHandle. An empty handle, a routine that already ended, or the awaiting
// routine's own handle continue at once.
class RoutineAwaiter {
public:
    explicit RoutineAwaiter(RoutineHandle awaited) : _awaited(awaited) {}
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept;
    void await_resume() const noexcept {}

private:
    RoutineHandle _awaited;
};

class Routine;

struct RoutinePromise {
    Routine get_return_object() noexcept;
    // Lazy: nothing runs until the scheduler starts the routine, so a start that is refused
    // (inactive object) has no side effects, and an unstarted Routine only owns its frame.
    std::suspend_always initial_suspend() const noexcept { return {}; }
    // Suspends at the end so the scheduler, not the coroutine, destroys the frame.
    std::suspend_always final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    // Logs the exception, then terminates: there is no caller to hand it to.
    [[noreturn]] void unhandled_exception() const noexcept;

    template <class W>
        requires std::derived_from<std::remove_cvref_t<W>, detail::WaitBase>
    W&& await_transform(W&& wait) const noexcept {
        return std::forward<W>(wait);
    }
    RoutineAwaiter await_transform(RoutineHandle awaited) const noexcept { return RoutineAwaiter(awaited); }

    // Frames come from a size-class pool, so starting routines every frame allocates nothing
    // once the pool has grown to the peak number of live frames.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;

    detail::RoutineWait wait;
    RoutineScheduler* scheduler = nullptr;
    RoutineHandle self;
};

// Owns a routine's coroutine frame until it is handed to the scheduler.
class Routine {
public:
    using promise_type = RoutinePromise;

    Routine() = default;
    Routine(Routine&& other) noexcept : _frame(std::exchange(other._frame, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            _frame = std::exchange(other._frame, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    explicit operator bool() const { return static_cast<bool>(_frame); }

private:
    friend struct RoutinePromise;
    friend class RoutineScheduler;
    explicit Routine(std::coroutine_handle<RoutinePromise> frame) : _frame(frame) {}
    void Reset() {
        if (_frame) _frame.destroy();
        _frame = {};
    }
    std::coroutine_handle<RoutinePromise> _frame;
};

inline Routine RoutinePromise::get_return_object() noexcept {
    return Routine(std::coroutine_handle<RoutinePromise>::from_promise(*this));
}

template <class F>
void WaitUntil<F>::await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept {
    detail::SuspendOnPredicate(h.promise(), detail::WaitKind::Until, &Test, const_cast<WaitUntil*>(this));
}
template <class F>
void WaitWhile<F>::await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept {
    detail::SuspendOnPredicate(h.promise(), detail::WaitKind::While, &Test, const_cast<WaitWhile*>(this));
}

// Runs every routine of the engine. Owned by the Engine (Engine::routines()).
//
// Storage: slots addressed by handle index, generation-checked, plus the start order. Slots and
// order entries of ended routines are recycled only between traversals, so a pass never sees a
// reused slot, and nothing is allocated per frame in steady state.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    // Destroys the frames of routines still alive (their owners are not touched).
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine up to its first wait and returns its handle (which may already read not
    // running if it ended). On a component whose object is inactive in hierarchy, or that is
    // being destroyed, logs an error, destroys the routine unstarted and returns an empty handle.
    RoutineHandle Start(Component& owner, Routine routine);
    // Ends a routine; nothing for an empty or ended handle. A routine that is executing right
    // now ends at its next suspension.
    void Stop(RoutineHandle handle);
    void StopAll(Component& owner);
    // Every routine of every component of `object` (not its children).
    void StopAllOnObject(GameObject& object);

    // Frame step 6 (after Update): frame, second, real-time second and predicate waits, and
    // waits on routines stopped from outside.
    void ResumeFrame();
    // Frame step 4, after each physics step: WaitForFixedUpdate.
    void ResumeAfterFixedStep();

    // Started and neither ended nor stopped.
    bool IsRunning(RoutineHandle handle) const;
    // The owner of a running routine, else nullptr.
    Component* OwnerOf(RoutineHandle handle) const;
    // Running routines.
    std::size_t Count() const { return _running; }

private:
    friend class WaitForFixedUpdate;

    struct Slot {
        std::coroutine_handle<RoutinePromise> frame;
        Component* owner = nullptr;
        const GameObject* object = nullptr;  // identity only, never dereferenced
        std::uint32_t ownerSlot = 0;         // liveness of the owner, as in Ref
        std::uint32_t ownerGeneration = 0;
        std::uint32_t generation = 1;
        bool active = false;
        bool executing = false;      // on the call stack (resumed, or its predicate is running)
        bool stopRequested = false;  // stopped while executing: end at the next suspension
    };
    // Counts nested traversals of _order; recycling waits until none is in progress.
    struct TraversalGuard {
        RoutineScheduler& s;
        explicit TraversalGuard(RoutineScheduler& sched) : s(sched) { ++s._traversals; }
        ~TraversalGuard() {
            if (--s._traversals == 0) s.Recycle();
        }
    };

    void Resume(std::uint32_t index);
    void ResumeWaitersOf(RoutineHandle ended);
    // Marks the slot ended and destroys its frame. The frame must not be executing.
    void Finish(std::uint32_t index);
    bool Ready(std::uint32_t index);
    void Recycle();
    std::uint64_t NextFixedStepTarget() const;

    std::vector<Slot> _slots;
    std::vector<std::uint32_t> _order;  // slot indices in start order; may hold ended ones
    std::vector<std::uint32_t> _free;
    std::vector<std::uint32_t> _ended;  // ended since the last recycle
    std::size_t _running = 0;
    int _traversals = 0;
    std::uint64_t _fixedSteps = 0;  // ResumeAfterFixedStep calls so far
    bool _inFixedResume = false;
    bool _shuttingDown = false;
};

}  // namespace engine
