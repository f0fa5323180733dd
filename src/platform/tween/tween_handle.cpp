/*
 * Implements tween handles as thin wrappers around an id. Each call looks the id up again in the
 * current TweenManager, so a handle may outlive its tween: commands then do nothing and queries
 * return false or 0. Simple settings are written straight to the TweenCore, while the rest is
 * passed to the manager. Sequence calls return the handle itself, found or not, so chains keep
 * working.
 */
#include "platform/tween/tween_handle.h"

#include <algorithm>

#include "platform/tween/tween_manager.h"

namespace engine::tween {

using detail::TweenCore;

namespace {
TweenManager* Manager() { return TweenManager::Current(); }
// A non-null result also means there is a current manager, which is why callers then use Manager()
// without a check.
TweenCore* Resolve(detail::HandleId id) {
    TweenManager* m = Manager();
    return m ? m->Find(id) : nullptr;
}
// For queries: a tween whose target died reads inactive before the update that kills it.
const TweenCore* ResolveLive(detail::HandleId id) {
    TweenManager* m = Manager();
    return m ? m->FindLive(id) : nullptr;
}
}  // namespace

namespace detail {

bool HandleBase::IsActive() const { return ResolveLive(_id) != nullptr; }

bool HandleBase::IsPlaying() const {
    const TweenCore* c = ResolveLive(_id);
    // A completed tween reads as not playing even if its kPlaying flag is still set.
    return c && c->Has(TweenCore::kPlaying) && !c->Has(TweenCore::kComplete);
}

bool HandleBase::IsComplete() const {
    const TweenCore* c = ResolveLive(_id);
    return c && c->Has(TweenCore::kComplete);
}

bool HandleBase::IsNested() const {
    const TweenCore* c = Resolve(_id);
    return c && c->Has(TweenCore::kNested);
}

float HandleBase::Duration(bool includeLoops) const {
    // Uses Resolve, not ResolveLive, so the length can still be read after the target has died.
    const TweenCore* c = Resolve(_id);
    if (!c) return 0.0f;
    return includeLoops ? c->TotalDuration() : c->duration;
}

float HandleBase::Elapsed() const {
    const TweenCore* c = Resolve(_id);
    // Elapsed is negative during the delay (see SetDelayImpl); callers see 0 until it has passed.
    return c ? std::max(c->elapsed, 0.0f) : 0.0f;
}

void HandleBase::Play() const {
    // Nested tweens ignore Play and Pause, so a child cannot be stopped or started apart from its
    // sequence through its own handle.
    if (TweenCore* c = Resolve(_id); c && !c->Has(TweenCore::kNested)) c->Set(TweenCore::kPlaying, true);
}

void HandleBase::Pause() const {
    if (TweenCore* c = Resolve(_id); c && !c->Has(TweenCore::kNested)) c->Set(TweenCore::kPlaying, false);
}

void HandleBase::Restart(bool includeDelay) const {
    if (TweenCore* c = Resolve(_id)) Manager()->Restart(*c, includeDelay, true);
}

void HandleBase::Rewind() const {
    // Takes the same path as Restart, with the delay always included.
    if (TweenCore* c = Resolve(_id)) Manager()->Restart(*c, true, false);
}

void HandleBase::Complete() const {
    if (TweenCore* c = Resolve(_id)) Manager()->Complete(*c);
}

void HandleBase::Kill(bool complete) const {
    if (TweenCore* c = Resolve(_id)) Manager()->Kill(*c, complete);
}

void HandleBase::SetEaseImpl(Ease ease, float overshoot, float period) const {
    if (TweenCore* c = Resolve(_id)) Manager()->SetEaseOf(*c, ease, overshoot, period);
}

void HandleBase::SetEaseCurveImpl(const AnimationCurve& curve) const {
    if (TweenCore* c = Resolve(_id)) Manager()->SetCurveOf(*c, curve);
}

void HandleBase::SetLoopsImpl(int loops, LoopType type) const {
    TweenCore* c = Resolve(_id);
    if (!c) return;
    // Any negative count is stored as -1 and 0 becomes 1: -5 gives -1, 0 gives 1, 3 stays 3.
    c->loops = loops < 0 ? -1 : std::max(loops, 1);
    c->Set(TweenCore::kSimple, false);
    c->loopType = type;
}

void HandleBase::SetDelayImpl(float seconds) const {
    TweenCore* c = Resolve(_id);
    // A started tween keeps its delay, since resetting elapsed below would throw away its
    // progress.
    if (!c || c->Has(TweenCore::kStarted)) return;
    c->delay = std::max(seconds, 0.0f);
    // The delay is kept as negative time: a delay of 2 starts elapsed at -2, and the tween proper
    // begins at 0.
    c->elapsed = -c->delay;
    c->Set(TweenCore::kDelayDone, false);
}

void HandleBase::SetAutoKillImpl(bool autoKill) const {
    if (TweenCore* c = Resolve(_id)) c->Set(TweenCore::kAutoKill, autoKill);
}

void HandleBase::SetRelativeImpl(bool relative) const {
    TweenCore* c = Resolve(_id);
    // ReadStart uses this flag to work out the end value, so it can change only before the tween
    // starts.
    if (c && !c->Has(TweenCore::kStarted)) c->Set(TweenCore::kRelative, relative);
}

void HandleBase::SetUpdateImpl(bool unscaled) const {
    if (TweenCore* c = Resolve(_id)) c->Set(TweenCore::kUnscaled, unscaled);
}

void HandleBase::SetTargetImpl(const Object* target) const {
    if (TweenCore* c = Resolve(_id)) Manager()->SetTargetOf(*c, target);
}

void HandleBase::AddCallbackImpl(CallbackKind kind, TweenCallback&& callback) const {
    // The callback is handed over only when the tween is found; otherwise the caller's object is
    // left untouched.
    if (TweenCore* c = Resolve(_id)) Manager()->AddCallback(*c, kind, std::move(callback));
}

}  // namespace detail

namespace {
detail::Sequence* ResolveSequence(detail::HandleId id) {
    // The cast below is unchecked, so an id that is not a sequence must be turned into null first.
    TweenCore* c = id.isSequence() ? Resolve(id) : nullptr;
    return static_cast<detail::Sequence*>(c);
}
}  // namespace

SequenceHandle SequenceHandle::Append(TweenHandle tween) const {
    detail::Sequence* s = ResolveSequence(_id);
    TweenCore* child = Resolve(tween.id());
    // The time of -1 marks an append. Insert clamps its time to 0 or more, so it cannot send this
    // value by accident.
    if (s && child) Manager()->SequenceInsert(*s, -1.0f, *child, false);
    return *this;
}

SequenceHandle SequenceHandle::Join(TweenHandle tween) const {
    detail::Sequence* s = ResolveSequence(_id);
    TweenCore* child = Resolve(tween.id());
    // The last argument tells a join from an insert at time 0.
    if (s && child) Manager()->SequenceInsert(*s, 0.0f, *child, true);
    return *this;
}

SequenceHandle SequenceHandle::Insert(float atTime, TweenHandle tween) const {
    detail::Sequence* s = ResolveSequence(_id);
    TweenCore* child = Resolve(tween.id());
    if (s && child) Manager()->SequenceInsert(*s, std::max(atTime, 0.0f), *child, false);
    return *this;
}

SequenceHandle SequenceHandle::AppendInterval(float seconds) const {
    detail::Sequence* s = ResolveSequence(_id);
    // An interval has no child: it only lengthens the sequence. Locked sequences and lengths of 0
    // or less are left alone.
    if (s && !s->Has(TweenCore::kLocked) && seconds > 0.0f) s->duration += seconds;
    return *this;
}

SequenceHandle SequenceHandle::PrependInterval(float seconds) const {
    if (detail::Sequence* s = ResolveSequence(_id)) Manager()->SequencePrependInterval(*s, seconds);
    return *this;
}

void SequenceHandle::InsertCallbackImpl(float atTime, TweenCallback&& callback) const {
    // Unlike Insert, the time is passed on without clamping.
    if (detail::Sequence* s = ResolveSequence(_id)) Manager()->SequenceInsertCallback(*s, atTime, std::move(callback));
}

}  // namespace engine::tween
