#pragma once
// Internal storage of the tween manager: the pooled records and their chunked pools. Game code
// never includes this; it talks to tweens through handles (tween_handle.h).

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/math/animation_curve.h"
#include "platform/math/ease.h"
#include "platform/tween/tween_handle.h"

namespace engine {
class Transform;
}

namespace engine::tween::detail {

inline constexpr std::uint32_t kNone = ~0u;

// State shared by tweeners and sequences. Field order keeps what every update reads first.
// Records are cache-line aligned so that the core is exactly one line and a tweener's next line
// holds everything else its update reads.
struct alignas(64) TweenCore {
    enum Flag : std::uint16_t {
        kAlive = 1 << 0,      // allocated and not killed
        kPlaying = 1 << 1,    // not paused
        kStarted = 1 << 2,    // start values read, OnStart ran
        kComplete = 1 << 3,   // at the end of its last loop
        kNested = 1 << 4,     // driven by a sequence
        kAutoKill = 1 << 5,
        kRelative = 1 << 6,
        kUnscaled = 1 << 7,
        kHasTarget = 1 << 8,  // target liveness is checked every update
        kDelayDone = 1 << 9,
        kSequence = 1 << 10,
        kLocked = 1 << 11,    // a sequence that has been updated can no longer take items
        // A started single-loop tweener without a curve: its updates take the short path
        // until it nears its end. Cleared by every setting that breaks those conditions.
        kSimple = 1 << 12,
        kCustomLerp = 1 << 13,  // a getter/setter tweener: the update writes through the setter
    };
    // Read by every update: the first 40 bytes; the whole core is one cache line.
    std::uint32_t generation = 1;
    std::uint16_t flags = 0;
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    float elapsed = 0;               // loops included; negative while the delay runs
    float duration = 0;              // one loop
    float invDuration = 0;           // 1 / duration, set at start (0 for a zero duration)
    float overshoot = kDefaultOvershoot;
    float period = 0;
    int loops = 1;                   // -1: forever
    std::uint8_t callbackKinds = 0;  // CallbackKind bits present in the list
    std::uint32_t callbackHead = kNone;
    std::uint32_t curve = kNone;     // index into the curve pool
    float delay = 0;
    std::uint32_t callbackTail = kNone;
    // The target's liveness slot; it also identifies the target for Kill(target).
    std::uint32_t targetSlot = 0;
    std::uint32_t targetGeneration = 0;
    std::uint32_t index = 0;         // own slot in its pool

    bool Has(Flag f) const { return (flags & f) != 0; }
    void Set(Flag f, bool on) { flags = on ? static_cast<std::uint16_t>(flags | f) : static_cast<std::uint16_t>(flags & ~f); }
    bool IsSequence() const { return Has(kSequence); }
    bool Infinite() const { return loops < 0; }
    // Timeline length in seconds (loops included), < 0 when infinite.
    float TotalDuration() const { return loops < 0 ? -1.0f : duration * static_cast<float>(loops); }
    HandleId Id() const { return {index | (IsSequence() ? HandleId::kSequenceBit : 0u), generation}; }
};

// What a tweener writes.
enum class Property : std::uint8_t { Custom, Position, LocalPosition, LocalScale, Rotation, LocalRotation };
// How it computes the value from the eased factor.
enum class Shape : std::uint8_t {
    Lerp,       // start -> end, only the components in axisMask
    Jump,       // lerp plus parabolic arcs along up
    Punch,      // oscillation about the start value, end holds the punch
    Slerp,      // quaternions, shortest way (start/end hold x, y, z, w)
    EulerLerp,  // Euler angles interpolated (beyond 360)
    AxisAdd,    // start quaternion times / after the Euler offset in end, scaled by the factor
    LookAt,     // slerp to a look rotation computed at start
    Follow,     // lerp towards a moving transform's position
};

// The update of a custom tweener reads the core line and the next one (start, end, setter).
struct Tweener : TweenCore {
    glm::vec4 start{0.0f};
    glm::vec4 end{0.0f};
    InlineFunction<void(glm::vec4), 24> setter;
    Shape shape = Shape::Lerp;
    Property property = Property::Custom;
    std::uint8_t axisMask = 0xF;  // components written by Lerp
    std::uint8_t dims = 1;        // custom value dimension (1..4)
    Transform* transform = nullptr;  // Transform tweens; liveness checked before every write
    std::uint32_t transformSlot = 0;
    std::uint32_t transformGeneration = 0;
    // Shape parameters and start-time data.
    bool hasFrom = false;         // start given at creation instead of read
    bool localAxes = false;       // AxisAdd: about the object's own axes
    AxisConstraint constraint = AxisConstraint::None;
    int jumps = 1;
    int vibrato = 10;
    float power = 0;              // jump height / punch elasticity
    glm::vec3 aux{0.0f};          // LookAt: up; Follow: offset
    const Transform* follow = nullptr;
    std::uint32_t followSlot = 0;
    std::uint32_t followGeneration = 0;
    InlineFunction<glm::vec4(), 24> getter;
};

struct SequenceItem {
    float start = 0;
    float length = 0;           // delay + every loop of the child
    HandleId child;             // invalid for a callback
    TweenCallback callback;
};

struct Sequence : TweenCore {
    std::vector<SequenceItem> items;  // sorted by start time (stable)
    int appliedLoop = -1;             // loop index last applied, -1 before the first
    float lastTime = -1.0f;           // timeline time last applied, -1 before the first
    float lastInsert = 0.0f;          // start of the last appended/inserted tween (Join)
};

struct CallbackNode {
    TweenCallback fn;
    std::uint32_t next = kNone;
    CallbackKind kind = CallbackKind::Start;
};

static_assert(sizeof(TweenCore) == 64, "the core of a tween is one cache line");

// Fixed-size chunks so records never move: callbacks may create tweens (growing the pool) while
// a record of the same pool is being updated or is running one of its callbacks.
template <class T>
class ChunkPool {
public:
    static constexpr std::uint32_t kChunkBits = 8;
    static constexpr std::uint32_t kChunkSize = 1u << kChunkBits;

    T& operator[](std::uint32_t i) { return _chunks[i >> kChunkBits][i & (kChunkSize - 1)]; }
    const T& operator[](std::uint32_t i) const { return _chunks[i >> kChunkBits][i & (kChunkSize - 1)]; }
    std::uint32_t capacity() const { return static_cast<std::uint32_t>(_chunks.size()) * kChunkSize; }
    std::uint32_t inUse() const { return capacity() - static_cast<std::uint32_t>(_free.size()); }
    bool exhausted() const { return _free.empty(); }

    // Grows to at least n slots; returns true when it grew.
    bool Reserve(std::uint32_t n) {
        bool grew = false;
        while (capacity() < n) {
            std::uint32_t base = capacity();
            _chunks.push_back(std::make_unique<T[]>(kChunkSize));
            // The free list hands out low indices first.
            _free.reserve(_free.size() + kChunkSize);
            _free.insert(_free.begin(), kChunkSize, 0);
            for (std::uint32_t k = 0; k < kChunkSize; ++k) _free[k] = base + kChunkSize - 1 - k;
            grew = true;
        }
        return grew;
    }
    std::uint32_t Acquire() {
        std::uint32_t i = _free.back();
        _free.pop_back();
        return i;
    }
    void Release(std::uint32_t i) { _free.push_back(i); }
    const std::vector<std::uint32_t>& freeList() const { return _free; }

private:
    std::vector<std::unique_ptr<T[]>> _chunks;
    std::vector<std::uint32_t> _free;
};

// Reads the start values of a tweener (and resolves relative or computed end values).
void ReadStart(Tweener& t);
// Writes the value at eased factor `factor`; `increments` whole changes are added first
// (incremental loops). The target must be alive.
void Apply(Tweener& t, float factor, int increments);

}  // namespace engine::tween::detail
