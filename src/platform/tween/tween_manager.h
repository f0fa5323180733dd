#pragma once
// The tween manager: owns every tween and sequence in pooled, generation-checked slots and
// advances them once per frame (step 7 of Engine::Step, after routines and before animators).
//
// Update order and timing:
//   - Tweens advance in creation order, so of two tweens writing one property the newer wins.
//   - A tween created during a frame (also inside a tween callback) starts at the next tween
//     update: it reads its start values then (after its delay) and is advanced by that frame's
//     full delta.
//   - Scaled tweens advance by Time::deltaTime, SetUpdate(true) ones by unscaledDeltaTime.
// Liveness: a tween with a target (every Transform tween, any tween given SetTarget) checks the
// target's liveness slot before it touches it; once the target is destroyed the tween is killed
// without any callback. A sequence dies the same way when any tween inside it lost its target.
// Killing frees nothing while a callback runs: slots go back to their pools when the outermost
// update or control call returns, so a callback may kill its own tween.
//
// Memory: pools start at the capacities given (the game sets 512 tweens / 128 sequences) and
// grow by chunks when exhausted, logging one warning per pool. Records never move. Once the
// pools hold enough slots, creating a tween allocates nothing (callbacks up to 64 bytes of
// capture, getters/setters up to 24 bytes, curves no longer than one seen before in that slot).

#include <cstdint>
#include <vector>

#include "platform/core/engine.h"
#include "platform/tween/tween_records.h"

namespace engine::tween {

class TweenManager final : public EngineModule {
public:
    static constexpr int kDefaultTweenCapacity = 512;
    static constexpr int kDefaultSequenceCapacity = 128;

    explicit TweenManager(int tweenCapacity = kDefaultTweenCapacity, int sequenceCapacity = kDefaultSequenceCapacity);
    ~TweenManager() override;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The manager handles and the Do* functions talk to: the most recently created one alive.
    static TweenManager* Current() { return s_current; }
    // Current(), or a new module added to the current engine when there is none.
    static TweenManager& Instance();

    // EngineModule: advances by the engine's frame times.
    void TweenUpdate() override;
    // Advances every playing tween; usable without an engine (tests, benchmarks).
    void Update(float deltaTime, float unscaledDeltaTime);

    // Grows the pools to at least these many slots (never shrinks).
    void SetCapacity(int tweens, int sequences);
    int tweenCapacity() const { return static_cast<int>(_tweeners.capacity()); }
    int sequenceCapacity() const { return static_cast<int>(_sequences.capacity()); }
    // Live tweens / sequences, nested ones included.
    int tweenCount() const { return static_cast<int>(_tweeners.inUse()) - _pendingTweeners; }
    int sequenceCount() const { return static_cast<int>(_sequences.inUse()) - _pendingSequences; }

    // Kills every top-level tween or sequence whose target is `target`, in the order their
    // target was set; returns how many. Found through a per-target list, not a scan.
    int Kill(const Object* target, bool complete = false);
    int KillAll(bool complete = false);
    // A top-level tween or sequence targets `target` (and is playing, when asked).
    bool IsTweening(const Object* target, bool alsoCheckIfPlaying = false) const;

    // ---- building blocks of the Do* functions and handles (tweens.h) ----
    // A fresh playing, auto-killing tweener / sequence, registered for the next update.
    detail::Tweener& CreateTweener();
    detail::Sequence& CreateSequence();
    // The live record of a handle, or null.
    detail::TweenCore* Find(detail::HandleId id);
    const detail::TweenCore* Find(detail::HandleId id) const;
    // Find, and null as well once the tween's target (or any target inside a sequence) died:
    // such a tween is killed at the next update and already reads inactive.
    const detail::TweenCore* FindLive(detail::HandleId id) const;
    void SetTargetOf(detail::TweenCore& core, const Object* target);
    void SetCurveOf(detail::TweenCore& core, const AnimationCurve& curve);
    void SetEaseOf(detail::TweenCore& core, Ease ease, float overshoot, float period);
    void AddCallback(detail::TweenCore& core, CallbackKind kind, TweenCallback&& callback);
    void Restart(detail::TweenCore& core, bool includeDelay, bool play);
    void Complete(detail::TweenCore& core);
    void Kill(detail::TweenCore& core, bool complete);
    void SequenceInsert(detail::Sequence& sequence, float atTime, detail::TweenCore& child, bool join);
    void SequenceInsertCallback(detail::Sequence& sequence, float atTime, TweenCallback&& callback);
    void SequencePrependInterval(detail::Sequence& sequence, float seconds);

private:
    struct ActiveEntry {
        detail::TweenCore* core;
        std::uint32_t generation;
    };
    // Defers slot release while callbacks may still be running (see the file comment).
    class Scope {
    public:
        explicit Scope(TweenManager& m) : _m(m) { ++_m._depth; }
        ~Scope() {
            if (--_m._depth == 0) _m.FlushReleases();
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        TweenManager& _m;
    };

    void Advance(detail::TweenCore& core, float dt);
    // The short path of a kSimple tweener; false when the full Advance must run instead.
    bool AdvanceSimple(detail::Tweener& t, float dt);
    void Startup(detail::TweenCore& core);
    // Moves to `elapsed` (clamped to the timeline), applies values and runs OnUpdate and, on
    // reaching the end, OnComplete. Returns true when the end was reached by this call.
    bool Goto(detail::TweenCore& core, float elapsed, bool fire);
    // Plays the timeline of loop `loop` up to `position` (pre-ease), replaying wrapped loops.
    void GotoSequence(detail::Sequence& s, int loop, float position, bool fire);
    void ApplySequence(detail::Sequence& s, float from, float to, bool fire);
    void GotoChild(detail::HandleId child, float localTime, bool fire);
    void ResetToStart(detail::TweenCore& core);
    float Factor(const detail::TweenCore& core, float position) const;
    bool TargetsAlive(const detail::TweenCore& core) const;
    void Fire(detail::TweenCore& core, CallbackKind kind);
    void KillCore(detail::TweenCore& core, bool complete, bool callbacks);
    void FlushReleases();
    void Release(detail::TweenCore& core);
    void GrowWarning(bool sequences);
    void Validate() const;

    // Per-target lists: every record with a target is linked, in the order its target was set,
    // into the list of the target's liveness slot, until its slot is released. Links live beside
    // the pools (indexed like them) so the records keep their one-line layout.
    struct TargetLink {
        std::uint32_t prev = detail::kNone, next = detail::kNone;
        std::uint32_t targetSlot = detail::kNone;  // the list it is on, kNone when none
    };
    struct TargetList {
        std::uint32_t head = detail::kNone, tail = detail::kNone;
    };
    static std::uint32_t RefOf(const detail::TweenCore& core) {
        return core.index | (core.IsSequence() ? detail::HandleId::kSequenceBit : 0u);
    }
    detail::TweenCore& CoreOf(std::uint32_t ref);
    TargetLink& LinkOf(std::uint32_t ref);
    void LinkTarget(detail::TweenCore& core, std::uint32_t targetSlot);
    void UnlinkTarget(detail::TweenCore& core);

    static inline TweenManager* s_current = nullptr;

    detail::ChunkPool<detail::Tweener> _tweeners;
    detail::ChunkPool<detail::Sequence> _sequences;
    detail::ChunkPool<detail::CallbackNode> _callbacks;
    detail::ChunkPool<AnimationCurve> _curves;
    std::vector<ActiveEntry> _active;
    std::vector<detail::TweenCore*> _releases;
    std::vector<TargetLink> _tweenerLinks;
    std::vector<TargetLink> _sequenceLinks;
    std::vector<TargetList> _targetLists;  // indexed by the target's liveness slot
    std::vector<ActiveEntry> _killScratch;
    int _pendingTweeners = 0;
    int _pendingSequences = 0;
    int _depth = 0;
    bool _warnedTweens = false;
    bool _warnedSequences = false;
};

}  // namespace engine::tween
