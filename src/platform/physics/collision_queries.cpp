// Overlap and ray queries against the collision world.

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/physics/collision_detail.h"

namespace engine::physics {

using namespace detail;

// Finds which bodies a box or sphere overlaps and which body a ray meets first. An overlap query
// has two stages: the broadphase tree yields candidates by bounds, then the narrow test decides,
// and each hit goes to a sink that can stop the query. The array versions only wrap the caller's
// buffer in such a sink. Rays use Bullet's own traversal with a filter applied per body. Queries
// that walk the tree need deferred bodies placed first, while the single-body test reads just that
// body's record.
void CollisionWorld::Overlap(const ShapeDesc& shape, const glm::vec3& center, const glm::quat& rotation,
                             OverlapSink& sink, std::uint32_t layerMask, bool includeTriggers) {
    assert(_unplaced.empty() && "bodies wait outside the broadphase: PlaceDeferred first");
    // Both shapes live on the stack and only one is used, which spares a heap allocation per
    // query. The clamp turns a zero or negative size into kMinDimension.
    btBoxShape box(ToBt(glm::max(shape.halfExtents, glm::vec3(kMinDimension))));
    btSphereShape sphere(std::max(shape.radius, kMinDimension));
    const btConvexShape* query = shape.type == ShapeType::Sphere ? static_cast<btConvexShape*>(&sphere) : &box;
    const btTransform pose = Pose(center, rotation);
    btVector3 mn, mx;
    query->getAabb(pose, mn, mx);
    ShapeDesc q = shape;
    // Any type but Sphere is queried as a box, and the descriptor must agree with the Bullet shape
    // it accompanies into the narrow test.
    if (q.type != ShapeType::Sphere) q.type = ShapeType::Box;
    const Convex probe{q, pose, query};

    bool open = true;
    auto visit = [&](BodySlot id) {
        // The visitor returns nothing and so cannot end the tree walk. Once the sink has refused
        // more, later candidates drop out here; otherwise ArraySink would write past its buffer.
        if (!open) return;
        Body& b = _bodies[id];
        // Add and SetLayer keep layers within 0 to 31, so the shift stays defined.
        if (!b.enabled || !((layerMask >> b.layer) & 1u) || (b.trigger && !includeTriggers)) return;
        if (ShapesOverlap(probe, {b.desc, b.pose, b.shape.get()})) open = sink.Add(HandleOf(id));
    };
    QueryAabb(ToGlm(mn), ToGlm(mx), visit);
}

namespace {
struct ArraySink final : OverlapSink {
    ArraySink(BodyId* out, int capacity) : out(out), capacity(capacity) {}
    BodyId* out;
    int capacity;
    int count = 0;
    // Writes before it checks, so capacity must be at least 1, which the callers ensure by
    // returning early. With capacity 2 the first Add returns true (1 < 2) and the second false (2
    // < 2), ending the query exactly when the buffer is full.
    bool Add(BodyId id) override {
        out[count++] = id;
        return count < capacity;
    }
};
}  // namespace

int CollisionWorld::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& rotation,
                               BodyId* out, int capacity, std::uint32_t layerMask, bool includeTriggers) {
    if (capacity <= 0) return 0;
    ShapeDesc d;
    d.type = ShapeType::Box;
    d.halfExtents = halfExtents;
    ArraySink sink(out, capacity);
    Overlap(d, center, rotation, sink, layerMask, includeTriggers);
    return sink.count;
}

int CollisionWorld::OverlapSphere(const glm::vec3& center, float radius, BodyId* out, int capacity,
                                  std::uint32_t layerMask, bool includeTriggers) {
    if (capacity <= 0) return 0;
    ShapeDesc d;
    d.type = ShapeType::Sphere;
    d.radius = radius;
    ArraySink sink(out, capacity);
    Overlap(d, center, glm::quat(1, 0, 0, 0), sink, layerMask, includeTriggers);
    return sink.count;
}

// Compares against the body's stored bounds and pose instead of the tree, so it also works for a
// body still waiting for placement. It applies no layer, trigger or enabled filter; that is left
// to the caller.
bool CollisionWorld::ShapeOverlapsBody(const ShapeDesc& shape, const glm::vec3& position, const glm::quat& rotation,
                                       BodyId handle) {
    const BodySlot body = SlotOf(handle);
    btBoxShape box(ToBt(glm::max(shape.halfExtents, glm::vec3(kMinDimension))));
    btSphereShape sphere(std::max(shape.radius, kMinDimension));
    const btConvexShape* query = shape.type == ShapeType::Sphere ? static_cast<btConvexShape*>(&sphere) : &box;
    const btTransform pose = Pose(position, rotation);
    Body& b = _bodies[body];
    btVector3 mn, mx;
    query->getAabb(pose, mn, mx);
    if (!BoundsOverlap(ToGlm(mn), ToGlm(mx), b.min, b.max)) return false;
    ShapeDesc q = shape;
    if (q.type != ShapeType::Sphere) q.type = ShapeType::Box;
    return ShapesOverlap({q, pose, query}, {b.desc, b.pose, b.shape.get()});
}

namespace {

using FilteredRay = BodyFilter<btCollisionWorld::ClosestRayResultCallback>;

}  // namespace

bool CollisionWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RayHitInfo& hit,
                             std::uint32_t layerMask, bool includeTriggers, BodyPredicate skip,
                             const void* skipCtx) const {
    assert(_unplaced.empty() && "bodies wait outside the broadphase: PlaceDeferred first");
    float len = glm::length(direction);
    // Written as negated comparisons so that NaN is rejected along with zero and negative values.
    if (!(len > 1e-12f) || !(maxDistance > 0.0f)) return false;
    // An unlimited ray is a long one: Bullet needs a finite end point.
    constexpr float kLongest = 1e5f;
    float dist = std::min(maxDistance, kLongest);
    glm::vec3 dir = direction / len;
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * dist);
    struct Ctx {
        const CollisionWorld* self;
        std::uint32_t mask;
        bool triggers;
        BodyPredicate skip;
        const void* skipCtx;
    } ctx{this, layerMask, includeTriggers, skip, skipCtx};
    FilteredRay cb(from, to);
    cb.ctx = &ctx;
    cb.accept = [](const void* p, BodySlot id) {
        auto* c = static_cast<const Ctx*>(p);
        const Body& b = c->self->_bodies[id];
        // The skip predicate runs before the layer and trigger tests, so it may be called for
        // bodies the mask would exclude.
        if (!b.enabled || (c->skip && c->skip(c->skipCtx, c->self->HandleOf(id)))) return false;
        return ((c->mask >> b.layer) & 1u) && (c->triggers || !b.trigger);
    };
    _world->rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    // Add stores the slot as the object's user index, which leads from Bullet's object back to a
    // handle.
    hit.body = HandleOf(static_cast<BodySlot>(cb.m_collisionObject->getUserIndex()));
    hit.point = ToGlm(cb.m_hitPointWorld);
    hit.normal = glm::normalize(ToGlm(cb.m_hitNormalWorld));
    // The fraction is relative to the clamped length, not to maxDistance or the length of
    // direction. For direction (0, 0, 2) and maxDistance 10 the ray ends 10 units away, and a
    // fraction of 0.25 gives 2.5.
    hit.distance = float(cb.m_closestHitFraction) * dist;
    return true;
}

}  // namespace engine::physics
