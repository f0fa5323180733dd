#pragma once
// Handles to tweens and sequences. A handle is two integers (slot and generation): copying it is
// free, and it reads inactive once its tween is killed, even after the slot is reused. Every
// call on an inactive handle does nothing (queries return false / 0).
//
// Settings are meant to be chained right after creation, before the tween's first update:
//   tween::DoMove(t, to, 0.5f).SetEase(Ease::OutBack).OnComplete([this] { Arrived(); });
// Settings that shape the start (SetDelay, SetRelative) have no effect once the tween started.
//
// Callbacks run on the main thread inside the tween update (or inside the control call that
// caused them: Complete, Kill). A tween whose target was destroyed is killed without running
// any of its callbacks, so callbacks may touch the target freely.

#include <cstdint>
#include <utility>

#include "platform/math/ease.h"
#include "platform/tween/inline_function.h"

namespace engine {
class Object;
class AnimationCurve;
}  // namespace engine

namespace engine::tween {

enum class LoopType : std::uint8_t {
    Restart,      // each loop plays from the start
    Yoyo,         // every other loop plays backwards
    Incremental,  // each loop continues from where the previous ended (sequences: as Restart)
};

enum class RotateMode : std::uint8_t {
    Fast,           // to the target orientation the shortest way (target given as Euler angles)
    FastBeyond360,  // interpolates the Euler angles themselves, so (0, 720, 0) spins twice
    WorldAxisAdd,   // adds the angles about the parent's (or world) axes
    LocalAxisAdd,   // adds the angles about the object's own axes
};

// Look-at constraint: with X, Y or Z the object turns only about that axis.
enum class AxisConstraint : std::uint8_t { None, X, Y, Z };

// Callbacks hold captures of up to 64 bytes without allocating: two Refs (16 bytes each) and a
// string, as game code commonly captures.
using TweenCallback = InlineFunction<void(), 64>;

enum class CallbackKind : std::uint8_t { Start = 1, Update = 2, Complete = 4, Kill = 8 };

class TweenHandle;
class SequenceHandle;

namespace detail {
struct HandleId {
    std::uint32_t slot = ~0u;  // top bit set for sequences
    std::uint32_t generation = 0;
    static constexpr std::uint32_t kSequenceBit = 0x80000000u;
    bool isSequence() const { return (slot & kSequenceBit) != 0; }
    std::uint32_t index() const { return slot & ~kSequenceBit; }
    friend bool operator==(const HandleId&, const HandleId&) = default;
};

// The non-template part of every handle; the calls forward to the current TweenManager.
class HandleBase {
public:
    // Alive (not killed, target not destroyed). A completed tween with auto-kill off stays active.
    bool IsActive() const;
    // Active, not paused and not complete (true during a delay and before the first update).
    bool IsPlaying() const;
    bool IsComplete() const;
    // Inside a sequence (controlled by it; the control calls do nothing on it).
    bool IsNested() const;
    // One loop's duration, or every loop's when includeLoops (infinite loops: -1).
    float Duration(bool includeLoops = false) const;
    // Time played, loops included, delay excluded.
    float Elapsed() const;

    // Resumes a paused tween. A complete tween stays complete (use Restart).
    void Play() const;
    void Pause() const;
    // Back to the start values and playing again; the delay runs again when includeDelay.
    void Restart(bool includeDelay = true) const;
    // Back to the start values, paused.
    void Rewind() const;
    // Jumps to the end and completes (OnComplete, then OnKill when auto-kill is on). Tweens
    // looping forever ignore it.
    void Complete() const;
    // Kills now: with complete, first jumps to the end and runs the completion callbacks; the
    // kill callbacks run in both cases. The handle reads inactive afterwards.
    void Kill(bool complete = false) const;

    HandleId id() const { return _id; }
    explicit operator bool() const { return IsActive(); }
    friend bool operator==(const HandleBase& a, const HandleBase& b) { return a._id == b._id; }

protected:
    HandleBase() = default;
    explicit HandleBase(HandleId id) : _id(id) {}
    void SetEaseImpl(Ease ease, float overshoot, float period) const;
    void SetEaseCurveImpl(const AnimationCurve& curve) const;
    void SetLoopsImpl(int loops, LoopType type) const;
    void SetDelayImpl(float seconds) const;
    void SetAutoKillImpl(bool autoKill) const;
    void SetRelativeImpl(bool relative) const;
    void SetUpdateImpl(bool unscaled) const;
    void SetTargetImpl(const Object* target) const;
    void AddCallbackImpl(CallbackKind kind, TweenCallback&& callback) const;

    HandleId _id;
};

template <class Derived>
class HandleOps : public HandleBase {
public:
    // Ease::Unset means the default: OutQuad for tweens, Linear for sequences.
    Derived SetEase(Ease ease, float overshootOrAmplitude = kDefaultOvershoot, float period = 0.0f) const {
        SetEaseImpl(ease, overshootOrAmplitude, period);
        return self();
    }
    // The curve is copied; it is sampled over its own key range (first to last key time).
    Derived SetEase(const AnimationCurve& curve) const {
        SetEaseCurveImpl(curve);
        return self();
    }
    // loops -1 repeats forever; 0 counts as 1.
    Derived SetLoops(int loops, LoopType type = LoopType::Restart) const {
        SetLoopsImpl(loops, type);
        return self();
    }
    Derived SetDelay(float seconds) const {
        SetDelayImpl(seconds);
        return self();
    }
    // With auto-kill off a completed tween stays alive (paused at its end) for Restart/Rewind.
    Derived SetAutoKill(bool autoKill) const {
        SetAutoKillImpl(autoKill);
        return self();
    }
    // The end value is an offset from the start value read when the tween starts.
    Derived SetRelative(bool relative = true) const {
        SetRelativeImpl(relative);
        return self();
    }
    // Unscaled: advances by the real (unscaled) frame time, ignoring timeScale.
    Derived SetUpdate(bool unscaled) const {
        SetUpdateImpl(unscaled);
        return self();
    }
    // The object the tween belongs to, for Kill(target)/IsTweening(target) and liveness: when it
    // is destroyed the tween dies silently. Transform tweens target their transform already.
    Derived SetTarget(const Object* target) const {
        SetTargetImpl(target);
        return self();
    }
    // Several callbacks of each kind may be added; they run in the order added.
    // OnStart: once, when the tween first starts (after its delay).
    template <class F>
    Derived OnStart(F&& f) const {
        AddCallbackImpl(CallbackKind::Start, TweenCallback(std::forward<F>(f)));
        return self();
    }
    // OnUpdate: after every update that moved the tween.
    template <class F>
    Derived OnUpdate(F&& f) const {
        AddCallbackImpl(CallbackKind::Update, TweenCallback(std::forward<F>(f)));
        return self();
    }
    // OnComplete: when the last loop ends (also from Complete() and Kill(true)).
    template <class F>
    Derived OnComplete(F&& f) const {
        AddCallbackImpl(CallbackKind::Complete, TweenCallback(std::forward<F>(f)));
        return self();
    }
    // OnKill: when the tween dies (auto-kill after completion, or Kill), never for a dead target.
    template <class F>
    Derived OnKill(F&& f) const {
        AddCallbackImpl(CallbackKind::Kill, TweenCallback(std::forward<F>(f)));
        return self();
    }

protected:
    using HandleBase::HandleBase;

private:
    Derived self() const { return static_cast<const Derived&>(*this); }
};
}  // namespace detail

class TweenHandle : public detail::HandleOps<TweenHandle> {
public:
    TweenHandle() = default;
    explicit TweenHandle(detail::HandleId id) : HandleOps(id) {}
};

// A timeline of tweens and callbacks. Items are placed at build time; a sequence must be built
// before its first update (adding to a started sequence is a programmer error). Tweens added
// to a sequence are driven by it: their own control calls stop working, and infinite loops on
// them become a very large count (the sequence then runs practically forever). Settings of a
// tween must be made before it is added (its length on the timeline is fixed then). The
// sequence's easing remaps its whole timeline.
class SequenceHandle : public detail::HandleOps<SequenceHandle> {
public:
    SequenceHandle() = default;
    explicit SequenceHandle(detail::HandleId id) : HandleOps(id) {}
    operator TweenHandle() const { return TweenHandle(_id); }

    // At the end of the timeline.
    SequenceHandle Append(TweenHandle tween) const;
    // At the start time of the last appended or inserted tween (in parallel with it).
    SequenceHandle Join(TweenHandle tween) const;
    SequenceHandle Insert(float atTime, TweenHandle tween) const;
    SequenceHandle AppendInterval(float seconds) const;
    SequenceHandle PrependInterval(float seconds) const;
    template <class F>
    SequenceHandle AppendCallback(F&& f) const {
        InsertCallbackImpl(-1.0f, TweenCallback(std::forward<F>(f)));
        return *this;
    }
    template <class F>
    SequenceHandle InsertCallback(float atTime, F&& f) const {
        InsertCallbackImpl(atTime, TweenCallback(std::forward<F>(f)));
        return *this;
    }

private:
    void InsertCallbackImpl(float atTime, TweenCallback&& callback) const;
};

}  // namespace engine::tween
