/*
 * Runs coroutines as timed routines: it allocates their frames, records what a suspended one waits
 * for, and resumes or destroys it. A component hands a coroutine to RoutineScheduler::Start, which
 * puts it in a slot and runs it to its first wait. The awaitable's await_suspend fills the
 * RoutineWait in the promise, and ResumeFrame and ResumeAfterFixedStep read it to decide whom to
 * resume. Finish destroys a started frame and bumps the slot generation so old handles go stale.
 * Routine code can grow _slots, so slots are re-read by index after it ran, and a TraversalGuard
 * holds back slot reuse during a pass.
 */
#include "platform/core/routine.h"

#include <fmt/format.h>

#include <cassert>
#include <exception>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define TH_ROUTINE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TH_ROUTINE_ASAN 1
#endif
#endif
#if defined(TH_ROUTINE_ASAN)
#include <sanitizer/asan_interface.h>
#endif

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/base/statics.h"
#include "platform/base/log.h"

namespace engine {

// ---------------------------------------------------------------- frame pool

namespace {
// Free lists per 64-byte size class; frames above the largest class go to the global heap.
// Blocks are only ever reused for frames of the same class and are never returned to the heap
// while the run lasts (Statics resets release the free ones). Under AddressSanitizer free blocks
// stay poisoned, so a use of a destroyed frame is still caught.
constexpr std::size_t kGranule = 64;
// With 64-byte steps the largest pooled frame is 32 * 64 = 2048 bytes.
constexpr std::size_t kClasses = 32;

// Overlays the first bytes of a free block, so the lists need no memory of their own.
struct FreeBlock {
    FreeBlock* next;
};

struct FramePool {
    FreeBlock* free[kClasses] = {};
    void ReleaseFree();
};

void Poison([[maybe_unused]] void* p, [[maybe_unused]] std::size_t n) {
#if defined(TH_ROUTINE_ASAN)
    ASAN_POISON_MEMORY_REGION(p, n);
#endif
}
void Unpoison([[maybe_unused]] void* p, [[maybe_unused]] std::size_t n) {
#if defined(TH_ROUTINE_ASAN)
    ASAN_UNPOISON_MEMORY_REGION(p, n);
#endif
}

// The pool is built before the reset callback is registered, and the static flag makes the
// registration happen once, on first use.
FramePool& Pool() {
    static FramePool pool;
    static const bool registered = [] {
        Statics::Register([] { pool.ReleaseFree(); });
        return true;
    }();
    (void)registered;
    return pool;
}

void FramePool::ReleaseFree() {
    for (std::size_t c = 0; c < kClasses; ++c) {
        while (FreeBlock* b = free[c]) {
            // The next pointer lies inside the poisoned block, so the block must be unpoisoned
            // before it is read.
            Unpoison(b, (c + 1) * kGranule);
            free[c] = b->next;
            ::operator delete(b);
        }
    }
}

// Rounds up to whole granules: 1 to 64 bytes give class 0, 65 gives class 1, 2048 gives class 31,
// and 2049 gives 32, which is past the last list.
std::size_t SizeClass(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGranule; }
}  // namespace

void* RoutinePromise::operator new(std::size_t size) {
    const std::size_t c = SizeClass(size);
    if (c >= kClasses) return ::operator new(size);
    FramePool& pool = Pool();
    if (FreeBlock* b = pool.free[c]) {
        Unpoison(b, (c + 1) * kGranule);
        pool.free[c] = b->next;
        return b;
    }
    // Allocates the full size of the class, not just the requested size, so the block fits any
    // later frame of that class.
    return ::operator new((c + 1) * kGranule);
}

// The size must be the one passed to operator new: it alone tells a pooled block from a heap block
// and picks the list.
void RoutinePromise::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t c = SizeClass(size);
    if (c >= kClasses) {
        ::operator delete(frame);
        return;
    }
    FramePool& pool = Pool();
    auto* b = static_cast<FreeBlock*>(frame);
    b->next = pool.free[c];
    pool.free[c] = b;
    // Comes after the link is written, because a write to the block once it is poisoned would
    // itself be reported.
    Poison(b, (c + 1) * kGranule);
}

// ---------------------------------------------------------------- awaitables

namespace {
// Clears the whole record first, so no deadline, predicate or awaited handle of an earlier wait
// survives into this one. The frame stamp lets Ready refuse waits made in the current frame.
detail::RoutineWait& BeginWait(RoutinePromise& p, detail::WaitKind kind) {
    p.wait = {};
    p.wait.kind = kind;
    p.wait.frame = Engine::Current().time().frameCount;
    return p.wait;
}
}  // namespace

void detail::SuspendOnPredicate(RoutinePromise& p, WaitKind kind, bool (*test)(void*), void* context) {
    RoutineWait& w = BeginWait(p, kind);
    w.test = test;
    w.context = context;
}

void NextFrame::await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept {
    BeginWait(h.promise(), detail::WaitKind::NextFrame);
}

void WaitForSeconds::await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept {
    // The deadline is absolute: a wait of 0.5 made at time 2.0 stores 2.5, and later passes only
    // compare against it.
    BeginWait(h.promise(), detail::WaitKind::Seconds).deadline = Engine::Current().time().time + _seconds;
}

void WaitForSecondsRealtime::await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept {
    BeginWait(h.promise(), detail::WaitKind::SecondsRealtime).deadline =
        Engine::Current().time().realtimeSinceStartup + _seconds;
}

void WaitForFixedUpdate::await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept {
    RoutinePromise& p = h.promise();
    BeginWait(p, detail::WaitKind::FixedStep).fixedStep = p.scheduler->NextFixedStepTarget();
}

// Returning false continues the coroutine without suspending. That happens for an ended or empty
// handle and for the routine's own handle, which could otherwise never be satisfied. A routine
// already asked to stop suspends regardless, so that Resume gets control back and finishes it.
bool RoutineAwaiter::await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept {
    RoutinePromise& p = h.promise();
    RoutineScheduler& s = *p.scheduler;
    const bool stopping = !s.IsRunning(p.self);  // stopped itself: suspend so the stop lands now
    if (!stopping && (_awaited == p.self || !s.IsRunning(_awaited))) return false;
    BeginWait(p, detail::WaitKind::Routine).awaited = _awaited;
    return true;
}

void RoutinePromise::unhandled_exception() const noexcept {
    try {
        // Rethrows the exception in flight so the handlers below can tell its type.
        throw;
    } catch (const std::exception& e) {
        Log::Error(fmt::format("A routine threw an exception: {}", e.what()));
    } catch (...) {
        Log::Error("A routine threw an exception of unknown type");
    }
    std::terminate();
}

// ---------------------------------------------------------------- scheduler

RoutineScheduler::~RoutineScheduler() {
    _shuttingDown = true;
    // Index loop: a frame's destructors may reach back into the scheduler (Stop is harmless,
    // Start is refused while shutting down).
    for (std::uint32_t i = 0; i < _slots.size(); ++i)
        if (_slots[i].active) Finish(i);
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    if (!routine._frame) return {};
    GameObject& object = owner.gameObject();
    if (_shuttingDown) return {};
    if (!object.activeInHierarchy() || !owner.IsAlive() || !object.IsAlive()) {
        Log::Error(fmt::format("Routine couldn't be started because the game object '{}' is {}", object.Name(),
                               object.IsAlive() && owner.IsAlive() ? "inactive" : "being destroyed"),
                   &owner);
        return {};  // `routine` destroys the unstarted frame
    }
    // Ended slots become reusable here only when no pass is walking _order. During a pass the new
    // routine takes an already free slot or a fresh one.
    if (_traversals == 0) Recycle();

    std::uint32_t index;
    if (!_free.empty()) {
        index = _free.back();
        _free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(_slots.size());
        _slots.emplace_back();
    }
    Slot& s = _slots[index];
    // Takes the frame out of the Routine, whose destructor would otherwise destroy it when Start
    // returns.
    s.frame = std::exchange(routine._frame, {});
    s.owner = &owner;
    s.object = &object;
    // The slot and generation let the passes test whether the owner still lives without touching
    // the owner pointer.
    s.ownerSlot = owner.Slot();
    s.ownerGeneration = owner.Generation();
    s.active = true;
    s.executing = false;
    s.stopRequested = false;
    const RoutineHandle handle{index, s.generation};
    RoutinePromise& p = s.frame.promise();
    // Must be set before the first resume, because awaitables read both fields through the
    // promise.
    p.scheduler = this;
    p.self = handle;
    _order.push_back(index);
    // Counted and listed before Resume, since the routine may end or be stopped inside that call,
    // which lowers _running again. The reference s must not be used after it, as nested starts can
    // move the slots.
    ++_running;
    Resume(index);
    return handle;
}

// The generation check rejects a handle whose slot has since ended or been reused. A routine with
// a pending stop already counts as not running.
bool RoutineScheduler::IsRunning(RoutineHandle h) const {
    if (!h || h.index >= _slots.size()) return false;
    const Slot& s = _slots[h.index];
    return s.active && !s.stopRequested && s.generation == h.generation;
}

Component* RoutineScheduler::OwnerOf(RoutineHandle h) const { return IsRunning(h) ? _slots[h.index].owner : nullptr; }

void RoutineScheduler::Stop(RoutineHandle h) {
    if (!IsRunning(h)) return;
    Slot& s = _slots[h.index];
    if (s.executing) {
        // The frame is on the call stack and cannot be destroyed now. The count drops at once, and
        // Finish sees the flag and does not lower it a second time.
        s.stopRequested = true;
        --_running;
        return;
    }
    Finish(h.index);
}

void RoutineScheduler::StopAll(Component& owner) {
    if (_running == 0) return;
    TraversalGuard guard(*this);
    // The size is read again on each round because destroying a frame may start routines that
    // append to _order. Ended slots have a null owner and so never match.
    for (std::size_t i = 0; i < _order.size(); ++i) {
        const std::uint32_t index = _order[i];
        const Slot& s = _slots[index];
        if (s.owner == &owner) Stop({index, s.generation});
    }
}

void RoutineScheduler::StopAllOnObject(GameObject& object) {
    if (_running == 0) return;
    TraversalGuard guard(*this);
    for (std::size_t i = 0; i < _order.size(); ++i) {
        const std::uint32_t index = _order[i];
        const Slot& s = _slots[index];
        if (s.object == &object) Stop({index, s.generation});
    }
}

// Bookkeeping is complete before the frame goes, so code run by its destructors already sees the
// routine as ended. The index goes to _ended rather than _free, which delays reuse until Recycle.
void RoutineScheduler::Finish(std::uint32_t index) {
    Slot& s = _slots[index];
    assert(s.active && !s.executing);
    std::coroutine_handle<RoutinePromise> frame = std::exchange(s.frame, {});
    if (!s.stopRequested) --_running;
    s.active = false;
    s.stopRequested = false;
    s.owner = nullptr;
    s.object = nullptr;
    // Outstanding handles stop matching here. On wraparound 0 is skipped, since it marks an empty
    // handle.
    if (++s.generation == 0) s.generation = 1;
    _ended.push_back(index);
    // Last: the frame's destructors may start or stop routines, which may grow _slots.
    frame.destroy();
}

// Order entries are dropped together with freeing their slots. If an old entry stayed behind, a
// reused slot would be listed twice and visited twice per pass.
void RoutineScheduler::Recycle() {
    if (_ended.empty()) return;
    std::erase_if(_order, [this](std::uint32_t index) { return !_slots[index].active; });
    _free.insert(_free.end(), _ended.begin(), _ended.end());
    _ended.clear();
}

void RoutineScheduler::Resume(std::uint32_t index) {
    std::coroutine_handle<RoutinePromise> frame = _slots[index].frame;
    // Taken before Finish bumps the generation, so that waiters, which stored this same handle,
    // still match it.
    const RoutineHandle self{index, _slots[index].generation};
    _slots[index].executing = true;
    frame.resume();
    Slot& s = _slots[index];  // re-read: the routine may have started others
    s.executing = false;
    // An ordinary suspension stops here. Only a routine that reached its end or has a pending stop
    // goes on to be finished.
    if (!frame.done() && !s.stopRequested) return;
    Finish(index);
    ResumeWaitersOf(self);
}

// Resumes those waiting on the ended routine, in start order. This recurses: if A waits on B and B
// on C, the end of C resumes B, and if B then ends, A follows in the same pass.
void RoutineScheduler::ResumeWaitersOf(RoutineHandle ended) {
    TraversalGuard guard(*this);
    for (std::size_t i = 0; i < _order.size(); ++i) {
        const std::uint32_t index = _order[i];
        const Slot& s = _slots[index];
        if (!s.active || s.executing || s.stopRequested) continue;
        const detail::RoutineWait& w = s.frame.promise().wait;
        if (w.kind != detail::WaitKind::Routine || w.awaited != ended) continue;
        if (detail::ObjectTable::IsAlive(s.ownerSlot, s.ownerGeneration))
            Resume(index);
        else
            Finish(index);
    }
}

// Tells whether the wait is over. It may also finish the routine, when its own predicate stopped
// it, and then returns false so the caller leaves the slot alone.
bool RoutineScheduler::Ready(std::uint32_t index) {
    Slot& s = _slots[index];
    const detail::RoutineWait& w = s.frame.promise().wait;
    const TimeState& t = Engine::Current().time();
    const bool nextFrame = t.frameCount > w.frame;
    switch (w.kind) {
        case detail::WaitKind::NextFrame: return nextFrame;
        case detail::WaitKind::Seconds: return nextFrame && t.time >= w.deadline;
        case detail::WaitKind::SecondsRealtime: return nextFrame && t.realtimeSinceStartup >= w.deadline;
        // Has no next-frame condition, so a waiter can continue in the first ResumeFrame that
        // finds the awaited routine ended.
        case detail::WaitKind::Routine: return !IsRunning(w.awaited);
        case detail::WaitKind::Until:
        case detail::WaitKind::While: {
            if (!nextFrame) return false;
            // The predicate lives in the routine's frame: keep the frame alive while it runs.
            s.executing = true;
            const bool value = w.test(w.context);
            // Fetched again because the predicate may have started routines and moved the slots.
            // The reference w stays good, as it points into the frame.
            Slot& after = _slots[index];
            after.executing = false;
            if (after.stopRequested) {
                Finish(index);
                return false;
            }
            return w.kind == detail::WaitKind::Until ? value : !value;
        }
        // Fixed-step waits are handled by ResumeAfterFixedStep, never by the frame pass.
        case detail::WaitKind::FixedStep:
        case detail::WaitKind::None: return false;
    }
    return false;
}

void RoutineScheduler::ResumeFrame() {
    if (_running == 0) return;
    TraversalGuard guard(*this);
    // Routines started during this pass are appended past `count` and wait for the next one.
    const std::size_t count = _order.size();
    // A fixed count is valid because the guard keeps _order from shrinking; routines that end
    // meanwhile leave inactive entries, which are skipped.
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t index = _order[i];
        const Slot& s = _slots[index];
        if (!s.active || s.executing || s.stopRequested) continue;
        if (!detail::ObjectTable::IsAlive(s.ownerSlot, s.ownerGeneration)) {
            Finish(index);  // the owner was destroyed: never resume it again
            continue;
        }
        if (Ready(index)) Resume(index);
    }
}

std::uint64_t RoutineScheduler::NextFixedStepTarget() const {
    // Inside FixedUpdate or the physics step of step k the count still reads k-1, and step k
    // started before the suspension, so the wait belongs to step k+1. During the resume pass of
    // step k the count already reads k.
    const bool inStepBeforeResume = Engine::Current().time().inFixedStep && !_inFixedResume;
    // With 4 steps counted, a wait made in FixedUpdate of step 5 gives 6. One made in the resume
    // pass of step 5, or in Update after it, reads 5 and also gives 6.
    return _fixedSteps + (inStepBeforeResume ? 2 : 1);
}

void RoutineScheduler::ResumeAfterFixedStep() {
    // Counts the step before the early return, so targets stay right even when no routine was
    // running.
    ++_fixedSteps;
    if (_running == 0) return;
    TraversalGuard guard(*this);
    // Makes a wait renewed during this pass aim at the next step. Its target is then above
    // _fixedSteps, so the routine is not resumed twice for one step.
    _inFixedResume = true;
    const std::size_t count = _order.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t index = _order[i];
        const Slot& s = _slots[index];
        if (!s.active || s.executing || s.stopRequested) continue;
        if (!detail::ObjectTable::IsAlive(s.ownerSlot, s.ownerGeneration)) {
            Finish(index);
            continue;
        }
        const detail::RoutineWait& w = s.frame.promise().wait;
        if (w.kind == detail::WaitKind::FixedStep && _fixedSteps >= w.fixedStep) Resume(index);
    }
    _inFixedResume = false;
}

// ---------------------------------------------------------------- Component

RoutineHandle Component::StartRoutine(Routine routine) {
    return Engine::Current().routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    RoutineScheduler& s = Engine::Current().routines();
    // OwnerOf gives null for an ended or empty handle, so those, and routines of other components,
    // are left alone.
    if (s.OwnerOf(handle) == this) s.Stop(handle);
}

void Component::StopAllRoutines() { Engine::Current().routines().StopAll(*this); }

bool Component::IsRoutineRunning(RoutineHandle handle) const {
    const RoutineScheduler& s = Engine::Current().routines();
    return s.IsRunning(handle) && s.OwnerOf(handle) == this;
}

}  // namespace engine
