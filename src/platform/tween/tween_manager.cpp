/*
 * Creates pooled tween and sequence records, plays them frame by frame and recycles them once
 * killed. Creation registers a record in the active list. Update walks that list, giving each
 * running record either a short inline path or Advance, which goes through delay, Startup and
 * Goto. Goto turns elapsed time into a loop and a position, applies the value and runs the
 * callbacks. Death goes through KillCore, which only queues the record; the slot is recycled when
 * the outermost Scope closes. Since callbacks can kill or create tweens, code that goes on using a
 * record afterwards compares its generation first.
 */
#include "platform/tween/tween_manager.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <fmt/format.h>
#include <memory>

#include "platform/base/log.h"

namespace engine::tween {

using detail::CallbackNode;
using detail::HandleId;
using detail::kNone;
using detail::Sequence;
using detail::TweenCore;
using detail::Tweener;

namespace {
// Managers alive, in creation order. The constructor appends and the destructor erases, so back()
// is the newest one left and becomes current again when a newer one goes away.
std::vector<TweenManager*>& Managers() {
    static std::vector<TweenManager*> managers;
    return managers;
}

constexpr std::size_t kPrefetchDistance = 16;

bool IsAlive(std::uint32_t slot, std::uint32_t generation) {
    return engine::detail::ObjectTable::IsAlive(slot, generation);
}

// Both tests are needed: while kill callbacks run, kAlive is already cleared but the generation
// has not advanced yet.
bool Alive(const TweenCore& c, std::uint32_t generation) { return c.generation == generation && c.Has(TweenCore::kAlive); }

// Skips 0 when the counter wraps, because generation 0 marks an empty handle and Find rejects it.
void NextGeneration(TweenCore& c) {
    if (++c.generation == 0) c.generation = 1;
}
}  // namespace

TweenManager::TweenManager(int tweenCapacity, int sequenceCapacity) {
    SetCapacity(tweenCapacity, sequenceCapacity);
    _callbacks.Reserve(static_cast<std::uint32_t>(std::max(tweenCapacity, 1)));
    _releases.reserve(64);
    Managers().push_back(this);
    s_current = this;
}

TweenManager::~TweenManager() {
    std::erase(Managers(), this);
    s_current = Managers().empty() ? nullptr : Managers().back();
}


TweenManager& TweenManager::Instance() {
    if (TweenManager* m = Current()) return *m;
    assert(Engine::HasCurrent() && "tweens need an engine or an explicit TweenManager");
    return Engine::Current().AddModule<TweenManager>();
}

void TweenManager::SetCapacity(int tweens, int sequences) {
    _tweeners.Reserve(static_cast<std::uint32_t>(std::max(tweens, 0)));
    _sequences.Reserve(static_cast<std::uint32_t>(std::max(sequences, 0)));
    // Room for one entry per slot of both pools.
    _active.reserve(_tweeners.capacity() + _sequences.capacity());
    // The links are indexed by slot, so they have to cover the pool's capacity; they are only ever
    // enlarged.
    if (_tweenerLinks.size() < _tweeners.capacity()) _tweenerLinks.resize(_tweeners.capacity());
    if (_sequenceLinks.size() < _sequences.capacity()) _sequenceLinks.resize(_sequences.capacity());
}

void TweenManager::GrowWarning(bool sequences) {
    bool& warned = sequences ? _warnedSequences : _warnedTweens;
    if (warned) return;
    warned = true;
    // Callers warn before they reserve, so the logged number is the capacity that ran out.
    Log::Warning(fmt::format("Tween pool exhausted ({} {}); growing it. Raise the capacity with SetCapacity.",
                             sequences ? _sequences.capacity() : _tweeners.capacity(),
                             sequences ? "sequences" : "tweens"));
}

Tweener& TweenManager::CreateTweener() {
    if (_tweeners.exhausted()) {
        GrowWarning(false);
        _tweeners.Reserve(_tweeners.capacity() + detail::ChunkPool<Tweener>::kChunkSize);
    }
    std::uint32_t index = _tweeners.Acquire();
    Tweener& t = _tweeners[index];
    t.index = index;
    t.flags = TweenCore::kAlive | TweenCore::kPlaying | TweenCore::kAutoKill;
    // The generation is stored with the pointer because the slot may be reused while this entry is
    // still listed; Update then sees the mismatch and drops the old entry.
    _active.push_back({&t, t.generation});
    return t;
}

Sequence& TweenManager::CreateSequence() {
    if (_sequences.exhausted()) {
        GrowWarning(true);
        _sequences.Reserve(_sequences.capacity() + detail::ChunkPool<Sequence>::kChunkSize);
    }
    std::uint32_t index = _sequences.Acquire();
    Sequence& s = _sequences[index];
    s.index = index;
    s.flags = TweenCore::kAlive | TweenCore::kPlaying | TweenCore::kAutoKill | TweenCore::kSequence;
    s.ease = Ease::Linear;
    // Release hands the item storage back to the slot, so this allocates only for a slot that has
    // none yet.
    if (s.items.capacity() == 0) s.items.reserve(8);
    _active.push_back({&s, s.generation});
    return s;
}

TweenCore* TweenManager::Find(HandleId id) {
    return const_cast<TweenCore*>(static_cast<const TweenManager*>(this)->Find(id));
}

const TweenCore* TweenManager::Find(HandleId id) const {
    // A default handle has generation 0 and stops here, before its slot number is used as an
    // index.
    if (id.generation == 0) return nullptr;
    std::uint32_t i = id.index();
    const TweenCore* c = nullptr;
    if (id.isSequence()) {
        if (i < _sequences.capacity()) c = &_sequences[i];
    } else if (i < _tweeners.capacity()) {
        c = &_tweeners[i];
    }
    return c && Alive(*c, id.generation) ? c : nullptr;
}

const TweenCore* TweenManager::FindLive(HandleId id) const {
    const TweenCore* c = Find(id);
    return c && TargetsAlive(*c) ? c : nullptr;
}

// The old link is removed before the new one is made, so a record is on one target's list at most.
// With a null target the flag is cleared, and the zero slot and generation are not consulted.
void TweenManager::SetTargetOf(TweenCore& core, const Object* target) {
    UnlinkTarget(core);
    core.Set(TweenCore::kHasTarget, target != nullptr);
    core.targetSlot = target ? target->Slot() : 0;
    core.targetGeneration = target ? target->Generation() : 0;
    if (target) LinkTarget(core, target->Slot());
}

void TweenManager::SetCurveOf(TweenCore& core, const AnimationCurve& curve) {
    // The short update path evaluates core.ease and knows nothing of curves, so the tween has to
    // go back to the full path.
    core.Set(TweenCore::kSimple, false);
    if (core.curve == kNone) {
        if (_curves.exhausted()) _curves.Reserve(_curves.capacity() + detail::ChunkPool<AnimationCurve>::kChunkSize);
        core.curve = _curves.Acquire();
    }
    _curves[core.curve].Assign(curve);
}

void TweenManager::SetEaseOf(TweenCore& core, Ease ease, float overshoot, float period) {
    // Factor prefers a curve over the ease, so the curve must go for the new ease to take effect.
    // Whichever of the two was set last wins.
    if (core.curve != kNone) {
        _curves.Release(core.curve);
        core.curve = kNone;
    }
    if (ease == Ease::Unset) ease = core.IsSequence() ? Ease::Linear : Ease::OutQuad;
    core.ease = ease;
    core.overshoot = overshoot;
    core.period = period;
}

void TweenManager::AddCallback(TweenCore& core, CallbackKind kind, TweenCallback&& callback) {
    if (!callback) return;
    if (_callbacks.exhausted()) _callbacks.Reserve(_callbacks.capacity() + detail::ChunkPool<CallbackNode>::kChunkSize);
    std::uint32_t n = _callbacks.Acquire();
    CallbackNode& node = _callbacks[n];
    node.fn = std::move(callback);
    node.kind = kind;
    node.next = kNone;
    // Appending at the tail keeps callbacks in the order they were added.
    if (core.callbackTail == kNone)
        core.callbackHead = n;
    else
        _callbacks[core.callbackTail].next = n;
    core.callbackTail = n;
    // The mask lets Fire return without walking the list when no callback of a kind exists.
    core.callbackKinds = static_cast<std::uint8_t>(core.callbackKinds | static_cast<std::uint8_t>(kind));
}

void TweenManager::Fire(TweenCore& core, CallbackKind kind) {
    if ((core.callbackKinds & static_cast<std::uint8_t>(kind)) == 0) return;
    // Holds back slot release, so the node and the record stay readable even when the callback
    // kills its own tween.
    Scope scope(*this);
    std::uint32_t generation = core.generation;
    // KillCore clears kAlive before it fires the kill callbacks, so for that kind a cleared flag
    // must not end the loop.
    bool killing = kind == CallbackKind::Kill;
    for (std::uint32_t n = core.callbackHead; n != kNone; n = _callbacks[n].next) {
        CallbackNode& node = _callbacks[n];
        if (node.kind == kind) node.fn();
        // A callback that killed its own tween ends the other callbacks of this kind.
        if (core.generation != generation || (!killing && !core.Has(TweenCore::kAlive))) return;
    }
}

void TweenManager::TweenUpdate() {
    const TimeState& time = Engine::Current().time();
    Update(time.deltaTime, time.unscaledDeltaTime);
}

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
    Scope scope(*this);
    // Tweens created by callbacks during this pass are appended and wait for the next update.
    std::size_t count = _active.size();
    // The list is compacted in place: kept never passes i, so a write only touches entries already
    // read.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // The pass is memory-bound with many tweens: fetch the two lines a running tweener's
        // update reads (the core, then start, end and setter) a few records ahead.
        if (i + kPrefetchDistance < count) {
            const char* ahead = reinterpret_cast<const char*>(_active[i + kPrefetchDistance].core);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
        }
        // Copied by value, since a callback that creates a tween may reallocate _active.
        ActiveEntry e = _active[i];
        TweenCore& c = *e.core;
        std::uint16_t flags = c.flags;
        // Nested records leave the list here as well, because their sequence drives them from then
        // on.
        if (c.generation != e.generation || (flags & (TweenCore::kAlive | TweenCore::kNested)) != TweenCore::kAlive)
            continue;
        // The common case inline: a running getter/setter tween without a target to check and
        // without OnUpdate callbacks, not yet at its end. It cannot die here.
        constexpr std::uint16_t kHotMask = TweenCore::kPlaying | TweenCore::kComplete | TweenCore::kSimple |
                                           TweenCore::kCustomLerp | TweenCore::kHasTarget;
        constexpr std::uint16_t kHot = TweenCore::kPlaying | TweenCore::kSimple | TweenCore::kCustomLerp;
        if ((flags & kHotMask) == kHot && (c.callbackKinds & static_cast<std::uint8_t>(CallbackKind::Update)) == 0) {
            auto& t = static_cast<Tweener&>(c);
            float elapsed = t.elapsed + ((flags & TweenCore::kUnscaled) ? unscaledDeltaTime : deltaTime);
            // Elapsed time is stored only below the end. Otherwise the record is untouched and the
            // path further down adds the same frame time once.
            if (elapsed < t.duration) {
                t.elapsed = elapsed;
                // Time is passed as a fraction of the duration, so the period is scaled alike:
                // with a duration of 0.5, invDuration is 2 and a period of 0.3 becomes 0.6. Flash
                // and the eases after it take the period as given.
                float period = t.ease >= Ease::Flash ? t.period : t.period * t.invDuration;
                float f = EvaluateEaseUnit(t.ease, elapsed * t.invDuration, t.overshoot, period);
                t.setter(t.start * (1.0f - f) + t.end * f);
                _active[kept++] = e;
                continue;
            }
        }
        if (c.Has(TweenCore::kPlaying) && !c.Has(TweenCore::kComplete)) {
            float dt = c.Has(TweenCore::kUnscaled) ? unscaledDeltaTime : deltaTime;
            if (!c.Has(TweenCore::kSimple) || !AdvanceSimple(static_cast<Tweener&>(c), dt)) Advance(c, dt);
        }
        // Paused and completed tweens stay listed while alive, so they can be resumed or
        // restarted. The check comes after advancing because that may have killed the tween.
        if (Alive(c, e.generation)) _active[kept++] = e;
    }
    // Moves entries added by callbacks down behind the kept ones, preserving creation order. With
    // count 5, kept 3 and two new entries, indices 5 and 6 move to 3 and 4 and the size becomes 5.
    for (std::size_t i = count; i < _active.size(); ++i) _active[kept++] = _active[i];
    _active.resize(kept);
#ifndef NDEBUG
    Validate();
#endif
}

bool TweenManager::TargetsAlive(const TweenCore& core) const {
    if (core.Has(TweenCore::kHasTarget) && !IsAlive(core.targetSlot, core.targetGeneration)) return false;
    if (!core.IsSequence()) {
        const auto& t = static_cast<const Tweener&>(core);
        // The transform is checked apart from the target, because SetTarget can name another
        // object while the tween still writes to the transform.
        return !t.transform || IsAlive(t.transformSlot, t.transformGeneration);
    }
    // One dead target anywhere below, nested sequences included, makes the whole sequence count as
    // dead. Items without a child tween are skipped.
    for (const detail::SequenceItem& item : static_cast<const Sequence&>(core).items) {
        if (item.child.generation == 0) continue;
        const TweenCore* child = Find(item.child);
        if (child && !TargetsAlive(*child)) return false;
    }
    return true;
}

inline bool TweenManager::AdvanceSimple(Tweener& t, float dt) {
    float elapsed = t.elapsed + dt;
    if (elapsed >= t.duration) return false;  // completion runs the full path
    // Returning false sends the tween to Advance, which finds the dead target and kills it.
    if (t.Has(TweenCore::kHasTarget) && !IsAlive(t.targetSlot, t.targetGeneration)) return false;
    t.elapsed = elapsed;
    float period = t.ease >= Ease::Flash ? t.period : t.period * t.invDuration;
    float f = EvaluateEaseUnit(t.ease, elapsed * t.invDuration, t.overshoot, period);
    if (t.Has(TweenCore::kCustomLerp)) {
        t.setter(t.start * (1.0f - f) + t.end * f);
    } else {
        // Elapsed time has already moved here, which does no harm: Advance fails its own target
        // check and kills the tween before using it.
        if (t.transform && !IsAlive(t.transformSlot, t.transformGeneration)) return false;
        detail::Apply(t, f, 0);
    }
    if (t.callbackKinds & static_cast<std::uint8_t>(CallbackKind::Update)) Fire(t, CallbackKind::Update);
    return true;
}

void TweenManager::Advance(TweenCore& c, float dt) {
    // Comes before anything is read from or written to the target. The kill runs no callbacks, as
    // they may use the destroyed object.
    if (!TargetsAlive(c)) {
        KillCore(c, false, false);
        return;
    }
    std::uint32_t generation = c.generation;
    if (!c.Has(TweenCore::kDelayDone)) {
        // The delay runs as negative elapsed time.
        float e = c.elapsed + dt;
        if (e < 0.0f) {
            c.elapsed = e;
            return;
        }
        c.elapsed = 0.0f;
        // Time left over after the delay goes into playing. From elapsed -0.5 with steps of 0.2 it
        // reads -0.3, then -0.1, and the third step starts the tween with 0.1 to play.
        dt = e;
        c.Set(TweenCore::kDelayDone, true);
    }
    if (!c.Has(TweenCore::kStarted)) {
        Startup(c);
        if (!Alive(c, generation)) return;
    }
    if (Goto(c, c.elapsed + dt, true)) {
        // Goto has already reached the end and run OnComplete, so this kill does not complete
        // again; it only adds the kill callbacks.
        if (Alive(c, generation) && c.Has(TweenCore::kAutoKill)) KillCore(c, false, true);
    } else if (Alive(c, generation) && !c.IsSequence() && c.loops == 1 && c.curve == kNone && c.duration > 0.0f) {
        // Promotes the tween to the short path after a full update. By now the delay is over, the
        // start value is read and invDuration is set, and with one loop and no curve the short
        // path needs nothing more.
        c.Set(TweenCore::kSimple, true);
    }
}

void TweenManager::Startup(TweenCore& c) {
    // Set before any callback runs, so an OnStart callback that completes its own tween does not
    // start it a second time.
    c.Set(TweenCore::kStarted, true);
    c.invDuration = c.duration > 0.0f ? 1.0f / c.duration : 0.0f;
    if (c.IsSequence())
        c.Set(TweenCore::kLocked, true);
    else
        detail::ReadStart(static_cast<Tweener&>(c));
    // Fired after the start value is read, so what OnStart changes on the target does not alter
    // that value.
    Fire(c, CallbackKind::Start);
}

float TweenManager::Factor(const TweenCore& core, float position) const {
    if (core.curve != kNone) {
        const AnimationCurve& curve = _curves[core.curve];
        // Maps the position onto the curve's key range. With keys from 0 to 2 and a duration of
        // 0.5, position 0.25 gives x = 0.5 and samples the curve at 1. A zero duration samples the
        // last key.
        float x = core.duration > 0.0f ? std::clamp(position / core.duration, 0.0f, 1.0f) : 1.0f;
        return curve.Evaluate(curve.startTime() + x * (curve.endTime() - curve.startTime()));
    }
    return EvaluateEase(core.ease, position, core.duration, core.overshoot, core.period);
}

bool TweenManager::Goto(TweenCore& core, float elapsed, bool fire) {
    std::uint32_t generation = core.generation;
    bool wasComplete = core.Has(TweenCore::kComplete);
    float total = core.TotalDuration();
    // A negative total means endless looping and never counts as the end, unless the duration is
    // zero, which is at its end at once.
    bool atEnd = core.duration <= 0.0f || (total >= 0.0f && elapsed >= total);
    if (atEnd) elapsed = std::max(total, 0.0f);
    core.elapsed = std::max(elapsed, 0.0f);

    int loop;
    float p;
    if (core.duration <= 0.0f) {
        loop = std::max(core.loops, 1) - 1;
        p = 0.0f;
    } else if (atEnd) {
        // Set directly rather than derived from elapsed time, so the final value lands exactly on
        // the end without rounding error.
        loop = core.loops - 1;
        p = core.duration;
    } else if (core.elapsed <= 0.0f) {
        loop = 0;
        p = 0.0f;
    } else {
        // A time exactly on a loop boundary shows the end of the loop that just finished, so
        // the end value of every loop is seen even when frames line up with the loops.
        float whole = std::ceil(core.elapsed / core.duration) - 1.0f;
        // With a duration of 0.5, elapsed 1.2 gives whole = 2 and p = 0.2, while 1.0 gives whole =
        // 1 and p = 0.5. The cap keeps the conversion within int range on very long runs.
        loop = static_cast<int>(std::min(whole, 1.0e9f));
        p = std::clamp(core.elapsed - whole * core.duration, 0.0f, core.duration);
    }
    // Odd loops of a yoyo run backwards: duration 0.5 and p = 0.2 show position 0.3. A yoyo with
    // two loops therefore finishes at position 0, its start value.
    float position = (core.loopType == LoopType::Yoyo && (loop & 1)) ? core.duration - p : p;

    if (core.IsSequence()) {
        // Takes the position before easing, unlike the tweener branch, which eases through Factor
        // first.
        GotoSequence(static_cast<Sequence&>(core), loop, position, fire);
        if (!Alive(core, generation)) return false;
    } else {
        detail::Apply(static_cast<Tweener&>(core), Factor(core, position),
                      core.loopType == LoopType::Incremental ? loop : 0);
    }
    // Stored after the timeline has played, so GotoSequence still sees the loop applied by the
    // previous call.
    if (core.IsSequence()) static_cast<Sequence&>(core).appliedLoop = loop;
    if (fire) {
        Fire(core, CallbackKind::Update);
        if (!Alive(core, generation)) return false;
    }
    // Set between the two callbacks, so the tween already reads complete inside OnComplete and a
    // Complete call made there returns at once.
    core.Set(TweenCore::kComplete, atEnd);
    if (atEnd && !wasComplete) {
        if (fire) Fire(core, CallbackKind::Complete);
        return true;
    }
    return false;
}

void TweenManager::ResetToStart(TweenCore& core) {
    // A tween that never started has read no start value, so there is nothing to put back and only
    // the time is reset.
    if (core.Has(TweenCore::kStarted)) {
        if (core.IsSequence()) {
            auto& s = static_cast<Sequence&>(core);
            // Takes the timeline back to 0 with callbacks off. The -1 stored next lies before
            // every position, since positions start at 0.
            ApplySequence(s, s.lastTime, 0.0f, false);
            s.lastTime = -1.0f;
        } else {
            detail::Apply(static_cast<Tweener&>(core), Factor(core, 0.0f), 0);
        }
    }
    core.elapsed = 0.0f;
    if (core.IsSequence()) static_cast<Sequence&>(core).appliedLoop = -1;
    core.Set(TweenCore::kComplete, false);
}

// Also serves as rewind, with play false. kStarted stays set, so the next run keeps the start
// values read the first time and does not fire OnStart again.
void TweenManager::Restart(TweenCore& core, bool includeDelay, bool play) {
    if (!core.Has(TweenCore::kAlive) || core.Has(TweenCore::kNested)) return;
    Scope scope(*this);
    if (!TargetsAlive(core)) {
        KillCore(core, false, false);
        return;
    }
    ResetToStart(core);
    // The short path has no delay handling and must not see the negative elapsed time set below;
    // Advance promotes the tween again later.
    core.Set(TweenCore::kSimple, false);
    core.elapsed = includeDelay ? -core.delay : 0.0f;
    core.Set(TweenCore::kDelayDone, !includeDelay);
    core.Set(TweenCore::kPlaying, play);
}

void TweenManager::Complete(TweenCore& core) {
    if (!core.Has(TweenCore::kAlive) || core.Has(TweenCore::kNested) || core.Infinite() ||
        core.Has(TweenCore::kComplete))
        return;
    Scope scope(*this);
    if (!TargetsAlive(core)) {
        KillCore(core, false, false);
        return;
    }
    std::uint32_t generation = core.generation;
    // Completing skips whatever remains of the delay.
    core.Set(TweenCore::kDelayDone, true);
    if (!core.Has(TweenCore::kStarted)) {
        // A tween completed before its first update still has to read its start value and run
        // OnStart before it can jump to the end.
        Startup(core);
        if (!Alive(core, generation)) return;
    }
    if (Goto(core, core.TotalDuration(), true) && Alive(core, generation) && core.Has(TweenCore::kAutoKill))
        KillCore(core, false, true);
}

void TweenManager::Kill(TweenCore& core, bool complete) {
    if (!core.Has(TweenCore::kAlive) || core.Has(TweenCore::kNested)) return;
    Scope scope(*this);
    // With a dead target the callbacks are off, and KillCore then ignores the request to complete
    // as well.
    KillCore(core, complete, TargetsAlive(core));
}

void TweenManager::KillCore(TweenCore& core, bool complete, bool callbacks) {
    if (!core.Has(TweenCore::kAlive)) return;
    Scope scope(*this);
    std::uint32_t generation = core.generation;
    if (complete && callbacks && !core.Infinite() && !core.Has(TweenCore::kComplete)) {
        if (!core.Has(TweenCore::kStarted)) Startup(core);
        if (Alive(core, generation)) Goto(core, core.TotalDuration(), true);
        if (!Alive(core, generation)) return;  // its own callbacks killed it meanwhile
    }
    // Cleared before the kill callbacks, so a Kill call from inside one returns at once and
    // handles to this tween already read inactive.
    core.Set(TweenCore::kAlive, false);
    if (callbacks) Fire(core, CallbackKind::Kill);
    if (core.IsSequence()) {
        for (detail::SequenceItem& item : static_cast<Sequence&>(core).items) {
            if (item.child.generation == 0) continue;
            // Calls KillCore directly because Kill ignores nested records. Children are not
            // completed here, and their kill callbacks run after the sequence's own.
            if (TweenCore* child = Find(item.child)) KillCore(*child, false, callbacks);
        }
    }
    // From here on, old handles and active entries no longer match this record.
    NextGeneration(core);
    _releases.push_back(&core);
    // The pool counts the slot as used until Release, so the live counts subtract these.
    ++(core.IsSequence() ? _pendingSequences : _pendingTweeners);
}

void TweenManager::FlushReleases() {
    while (!_releases.empty()) {
        TweenCore* c = _releases.back();
        // Removed before releasing: destroying a callback's captures can run code that kills more
        // tweens and flushes again, and each record must be released only once.
        _releases.pop_back();
        Release(*c);
    }
}

void TweenManager::Release(TweenCore& core) {
    UnlinkTarget(core);
    for (std::uint32_t n = core.callbackHead; n != kNone;) {
        CallbackNode& node = _callbacks[n];
        // Read before the node goes back to its pool, since the link is cleared below.
        std::uint32_t next = node.next;
        // Destroys the captures now, so objects they own are not held until the node is used
        // again.
        node.fn.Reset();
        node.next = kNone;
        _callbacks.Release(n);
        n = next;
    }
    if (core.curve != kNone) _curves.Release(core.curve);  // keys kept: the next user reuses them
    std::uint32_t generation = core.generation;
    std::uint32_t index = core.index;
    // Rebuilt in place: cheaper than assigning a fresh record, and the slot keeps its
    // generation (and a sequence its item storage).
    if (core.IsSequence()) {
        auto* s = static_cast<Sequence*>(&core);
        std::vector<detail::SequenceItem> items = std::move(s->items);
        items.clear();
        std::destroy_at(s);
        std::construct_at(s);
        s->items = std::move(items);
        // Reconstruction resets the generation. Restoring the advanced one keeps handles to the
        // dead sequence from matching the slot's next user.
        s->generation = generation;
        s->index = index;
        // The slot is returned only after the record is rebuilt, so the next Acquire finds a fresh
        // one.
        _sequences.Release(index);
        --_pendingSequences;
    } else {
        auto* t = static_cast<Tweener*>(&core);
        std::destroy_at(t);
        std::construct_at(t);
        t->generation = generation;
        t->index = index;
        _tweeners.Release(index);
        --_pendingTweeners;
    }
}

int TweenManager::KillAll(bool complete) {
    Scope scope(*this);
    int count = 0;
    // Fixed up front, so tweens created by kill callbacks survive. Killed entries stay in the list
    // until the next Update drops them.
    std::size_t n = _active.size();
    for (std::size_t i = 0; i < n; ++i) {
        ActiveEntry e = _active[i];
        TweenCore& c = *e.core;
        // Nested tweens die with their sequence and are not counted.
        if (!Alive(c, e.generation) || c.Has(TweenCore::kNested)) continue;
        KillCore(c, complete, TargetsAlive(c));
        ++count;
    }
    return count;
}

void TweenManager::Validate() const {
    // Every live top-level record is in the active list exactly once per generation, and the
    // pools' free lists only hold dead slots.
    auto checkFree = [](const auto& pool) {
        for (std::uint32_t i : pool.freeList()) {
            assert(i < pool.capacity());
            assert(!pool[i].Has(TweenCore::kAlive) && "a free tween slot is alive");
            (void)i;
        }
    };
    checkFree(_tweeners);
    checkFree(_sequences);
    // Entries may be stale here, as a tween created and killed within one update is copied down
    // unchecked. Only the index is tested, which Release preserves.
    for (const ActiveEntry& e : _active) {
        assert(e.core->index < (e.core->IsSequence() ? _sequences.capacity() : _tweeners.capacity()));
        (void)e;
    }
}

}  // namespace engine::tween
