#pragma once
// CollisionWorld: the engine's wrapper around a Bullet collision world (btCollisionWorld on a
// btDbvtBroadphase, no dynamics). It knows bodies (a convex shape at a pose, a layer, a trigger
// flag, a pairing group and an opaque user pointer), keeps the set of overlapping trigger pairs,
// and answers overlap, ray and capsule-sweep queries. It knows nothing of components: the
// physics module maps bodies to colliders.
//
// Trigger pairs are re-evaluated only for bodies that moved (or changed shape, layer or trigger
// flag) since the last UpdateTriggers(); everything else keeps its previous overlap state. A
// moved static body can only pair with a moving one, so while few bodies move it is tested
// against those directly instead of querying the tree.
//
// A body can be switched off and on (SetEnabled) without leaving the broadphase: pooled pieces
// keep their proxy and shape, so respawning one allocates nothing and never counts as an
// addition. A disabled body is invisible to pairs and queries. A scene load's bodies go into the
// broadphase together (DeferPlacement / EndDeferral: one top-down build); otherwise the tree is
// rebuilt compactly only once the bodies added since the last build reach an eighth of the
// world, which keeps the rebuild's cost proportional to the additions that caused it. A pair
// is eligible when at least one side is a trigger, at least one side is a moving body (static
// level geometry never triggers static level geometry), the layers collide in the matrix and the
// two bodies are in different groups.
//
// Queries never allocate: candidates come from the broadphase's AABB tree (its traversal stack
// lives on the C++ stack), then a boolean narrow test (closed forms for the common pairs, Bullet's
// GJK for the rest). Sweeps and penetration recovery use Bullet's pooled collision algorithms.

#include <array>
#include <cassert>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <LinearMath/btTransform.h>

class btCollisionWorld;
class btCollisionObject;
class btConvexInternalShape;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btOverlappingPairCache;

namespace engine::physics {

// Index of a body's record in the world's table. Internal to the world and its files.
using BodySlot = std::int32_t;

// A handle to a body: its slot and the generation the slot had when the body was added. Removing
// a body bumps its slot's generation, so a handle kept past Remove reads invalid (IsValid) rather
// than naming whichever body takes the slot next, as Ref<T> does for objects. The default handle
// names no body.
struct BodyId {
    BodySlot slot = -1;
    std::uint32_t generation = 0;
    explicit operator bool() const { return generation != 0; }
    friend bool operator==(const BodyId&, const BodyId&) = default;
};
inline constexpr BodyId kNoBody{};
inline constexpr std::uint32_t kAllLayers = 0xffffffffu;

enum class ShapeType : std::uint8_t { Box, Sphere, Capsule };

// A shape in world units (scale already applied), centred on the body's pose.
struct ShapeDesc {
    ShapeType type = ShapeType::Box;
    glm::vec3 halfExtents{0.5f};  // Box
    float radius = 0.5f;          // Sphere, Capsule
    float height = 2.0f;          // Capsule: total height, caps included (a sphere when <= 2 radius)
    int axis = 1;                 // Capsule: 0 = X, 1 = Y, 2 = Z

    friend bool operator==(const ShapeDesc&, const ShapeDesc&) = default;
};

struct BodyDesc {
    ShapeDesc shape;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    int layer = 0;
    bool isTrigger = false;
    // Part of a moving body (a rigidbody or a character). Two static bodies never pair.
    bool moving = false;
    // Bodies of the same group never pair (colliders on one moving body, or one object).
    std::uint64_t group = 0;
    void* user = nullptr;
    std::uint64_t userTag = 0;  // more owner data, read without touching the owner (its liveness key)
};

struct TriggerEvent {
    BodyId a;  // a trigger (the lower id when both are)
    BodyId b;
    bool enter;  // false: exit
};

struct RayHitInfo {
    BodyId body = kNoBody;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};

struct SweepHit {
    BodyId body = kNoBody;
    float fraction = 1.0f;  // of the motion
    glm::vec3 normal{0.0f};  // from the obstacle toward the swept shape
    glm::vec3 point{0.0f};
};

// Receives overlap results; returning false ends the query (the caller's buffer is full).
struct OverlapSink {
    virtual bool Add(BodyId id) = 0;

protected:
    ~OverlapSink() = default;
};

class CollisionWorld {
public:
    CollisionWorld();
    ~CollisionWorld();
    CollisionWorld(const CollisionWorld&) = delete;
    CollisionWorld& operator=(const CollisionWorld&) = delete;

    // collides[a] bit b set when layers a and b interact. Changing it re-evaluates every pair.
    void SetCollisionMatrix(const std::array<std::uint32_t, 32>& matrix);
    bool LayersCollide(int a, int b) const { return (_matrix[a & 31] >> (b & 31)) & 1u; }

    BodyId Add(const BodyDesc& desc);
    // Drops the body and every pair it was in, without exit events.
    void Remove(BodyId id);
    bool IsValid(BodyId id) const;
    // Switches a body off (its pairs dropped without exit events, invisible to queries) or back
    // on (re-evaluated at the next UpdateTriggers). It keeps its slot, shape and proxy.
    void SetEnabled(BodyId id, bool enabled);
    bool IsEnabled(BodyId id) const { return IsValid(id) && _bodies[id.slot].enabled; }
    // Rebuilds the broadphase tree from the bodies as they are now, in consecutive memory.
    void OptimizeBroadphase();
    // Scene loads: bodies added after DeferPlacement wait outside the broadphase (invisible to
    // queries and pairs) until PlaceDeferred, which builds the tree once for all of them instead
    // of inserting thousands one by one. Queries and UpdateTriggers expect nothing waiting: the
    // physics module places them before it queries or steps.
    void DeferPlacement();
    // Places what waits; later additions still wait until EndDeferral.
    void PlaceDeferred();
    void EndDeferral();
    bool HasUnplaced() const { return !_unplaced.empty(); }

    void SetPose(BodyId id, const glm::vec3& position, const glm::quat& rotation);
    void SetShape(BodyId id, const ShapeDesc& shape);
    void SetLayer(BodyId id, int layer);
    void SetTrigger(BodyId id, bool isTrigger);
    void SetGroup(BodyId id, std::uint64_t group, bool moving);

    void* User(BodyId id) const { return _bodies[SlotOf(id)].user; }
    std::uint64_t UserTag(BodyId id) const { return _bodies[SlotOf(id)].userTag; }
    int Layer(BodyId id) const;
    bool IsTrigger(BodyId id) const;
    const ShapeDesc& Shape(BodyId id) const;
    glm::vec3 Position(BodyId id) const;
    glm::quat Rotation(BodyId id) const;
    // Exact world bounds of the shape.
    void Bounds(BodyId id, glm::vec3& min, glm::vec3& max) const {
        min = _bodies[SlotOf(id)].min;
        max = _bodies[SlotOf(id)].max;
    }
    // Enabled bodies.
    int BodyCount() const { return _enabledBodies; }
    // Every enabled body id, for brute-force comparisons and debug views.
    template <class F>
    void ForEachBody(F&& f) const {
        for (BodySlot i = 0; i < static_cast<BodySlot>(_bodies.size()); ++i)
            if (_bodies[i].object && _bodies[i].enabled) f(HandleOf(i));
    }
    // Bodies added (not re-enabled) since the broadphase was last rebuilt.
    int addedSinceRebuild() const { return _addedSinceRebuild; }

    // Re-evaluates the pairs of every body changed since the last call and returns the enter and
    // exit events, exits first. The span is valid until the next call that changes the world.
    std::span<const TriggerEvent> UpdateTriggers();
    bool InPair(BodyId a, BodyId b) const;
    std::size_t PairCount() const { return _pairs.size(); }

    // Bodies overlapping the shape, at most `capacity` written to `out` (the count written is
    // returned). Layers outside `layerMask` and, unless asked for, triggers are skipped.
    int OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& rotation, BodyId* out,
                   int capacity, std::uint32_t layerMask = kAllLayers, bool includeTriggers = true);
    int OverlapSphere(const glm::vec3& center, float radius, BodyId* out, int capacity,
                      std::uint32_t layerMask = kAllLayers, bool includeTriggers = true);
    // A box (halfExtents) or sphere (radius) query feeding `sink`.
    void Overlap(const ShapeDesc& shape, const glm::vec3& center, const glm::quat& rotation, OverlapSink& sink,
                 std::uint32_t layerMask = kAllLayers, bool includeTriggers = true);
    // Narrow overlap test of a shape at a pose against one body (used by the queries and by
    // brute-force peers in benchmarks).
    bool ShapeOverlapsBody(const ShapeDesc& shape, const glm::vec3& position, const glm::quat& rotation, BodyId body);

    // Closest hit along the ray within maxDistance (direction need not be unit length). An
    // optional `skip` predicate removes bodies from consideration (e.g. colliders destroyed this
    // frame), so the ray reports the next body behind them.
    using BodyPredicate = bool (*)(const void* ctx, BodyId id);
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RayHitInfo& hit,
                 std::uint32_t layerMask = kAllLayers, bool includeTriggers = true, BodyPredicate skip = nullptr,
                 const void* skipCtx = nullptr) const;

    // Sweeps the shape of `self` (at `from`, the body's rotation) by `motion` against solid bodies
    // whose layers collide with self's layer. Hits on surfaces the motion leaves (normal along the
    // motion) are ignored, so a shape resting on the ground can walk off it.
    // With minNormalY, surfaces whose normal points less upward are ignored too (a probe for
    // standable ground next to a steep wall).
    bool Sweep(BodyId self, const glm::vec3& from, const glm::vec3& motion, SweepHit& hit,
               std::optional<float> minNormalY = std::nullopt);
    // Would Sweep(self, from, (0, -distance, 0), hit, minNormalY) hit? The same answer, without the
    // sweep when a level box top under an upright capsule settles it (a character on flat ground).
    bool GroundBelow(BodyId self, const glm::vec3& from, float distance, float minNormalY);
    // Pushes `self` (placed at `position`) out of the solid bodies it penetrates, each push going
    // `separation` beyond the contact. Returns the correction applied; `groundNormalY` gets the
    // largest upward normal component of the contacts seen (none when nothing touched).
    glm::vec3 Depenetrate(BodyId self, const glm::vec3& position, std::optional<float>& groundNormalY,
                          int iterations = 4, float separation = 0.0f);

    btCollisionWorld& bullet() { return *_world; }

private:
    struct Body {
        std::unique_ptr<btCollisionObject> object;  // null for a free slot
        std::unique_ptr<btConvexInternalShape> shape;
        ShapeDesc desc;
        btTransform pose = btTransform::getIdentity();  // mirrors the object's world transform, kept here for cache-friendly tests
        void* user = nullptr;
        std::uint64_t userTag = 0;
        std::uint64_t group = 0;
        int layer = 0;
        int pairCount = 0;
        bool trigger = false;
        bool moving = false;
        bool moved = false;
        std::uint32_t generation = 1;  // bumped when the body is removed; never 0
        bool enabled = true;
        bool placed = false;  // in Bullet's world and broadphase
        std::int32_t movingSlot = -1;  // index in _movingBodies while enabled and moving
        glm::vec3 min{0.0f}, max{0.0f};
    };
    struct SolidFilter;
    // Is a solid body (by the filter) within a pad of these bounds? Nothing can be hit or touched
    // outside them, so a query that finds nothing here needs no narrow test.
    bool AnySolidNear(const SolidFilter& filter, const glm::vec3& min, const glm::vec3& max) const;
    bool LevelBoxTopBelow(const SolidFilter& filter, const glm::vec3& from, float distance) const;
    // The slot of a live handle (asserted), and the handle of a live slot.
    BodySlot SlotOf(BodyId id) const {
        assert(IsValid(id) && "a stale or empty body handle");
        return id.slot;
    }
    BodyId HandleOf(BodySlot slot) const { return {slot, _bodies[static_cast<std::size_t>(slot)].generation}; }
    bool InPairSlots(BodySlot a, BodySlot b) const;
    void MarkMoved(BodySlot id);
    // Puts the body at the pose: Bullet's object, the bounds, the broadphase, the moved mark.
    void Place(BodySlot id, const btTransform& pose);
    // Keeps _movingBodies equal to the enabled moving bodies.
    void UpdateMovingList(BodySlot id);
    void FindPairsOf(BodySlot id);
    void RebuildBroadphase();
    void SwapToFreshBroadphase();
    static void InsertionOrder(std::vector<std::uint32_t>& ids);
    void FinishFreshBroadphase();
    bool Eligible(const Body& a, const Body& b) const;
    bool Narrow(BodySlot a, BodySlot b);
    void ErasePairsOf(BodySlot id);
    template <class Collect>
    void QueryAabb(const glm::vec3& min, const glm::vec3& max, Collect&& collect) const;

    std::unique_ptr<btCollisionConfiguration> _config;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<btOverlappingPairCache> _pairCache;
    std::unique_ptr<btBroadphaseInterface> _broadphase;
    std::unique_ptr<btCollisionWorld> _world;

    // Bodies added since the broadphase trees were last rebuilt. Insertion one by one leaves a
    // deep tree after a scene load; UpdateTriggers rebuilds it once enough were added.
    int _addedSinceRebuild = 0;
    bool _deferring = false;
    std::vector<std::uint32_t> _unplaced;
    std::vector<Body> _bodies;
    std::vector<BodySlot> _free;
    int _liveBodies = 0;     // allocated (enabled or not)
    int _enabledBodies = 0;
    std::vector<BodySlot> _movingBodies;
    std::array<std::uint32_t, 32> _matrix{};

    // Sorted keys (lo << 32 | hi) of overlapping eligible pairs.
    std::vector<std::uint64_t> _pairs;
    std::vector<std::uint64_t> _kept;
    std::vector<std::uint64_t> _found;
    std::vector<std::uint64_t> _merged;
    std::vector<BodySlot> _moved;
    std::vector<BodySlot> _candidates;
    std::vector<TriggerEvent> _events;
};

}  // namespace engine::physics
