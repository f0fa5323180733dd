// The character sweep and penetration recovery (physics/character_motor.cpp drives them).

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/physics/collision_detail.h"

namespace engine::physics {

using namespace detail;

namespace {

// Moves a body's shape through the solid world: one operation finds the first obstacle along a
// motion, the other pushes the shape out of what it penetrates. Both hand Bullet a callback that
// picks the result, and both share one filter that decides which bodies count as solid. The sweep
// leaves the body where it is, while the recovery commits a new pose at its end. Both need
// deferred bodies placed first.
struct SolidSweep final : BodyFilter<btCollisionWorld::ClosestConvexResultCallback> {
    SolidSweep(const btVector3& from, const btVector3& to, const btVector3& motion)
        : BodyFilter(from, to), motion(motion) {}
    btVector3 motion;
    btScalar minNormalY = -2;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Zero counts as leaving: motion (1, 0, 0) over ground with normal (0, 1, 0) gives 0 and
        // is ignored, while (1, -1, 0) gives -1 and is kept. Returning without calling the base
        // leaves the closest hit as it was, so a farther surface can still be found.
        if (n.dot(motion) >= 0) return 1;  // a surface the motion leaves
        // Scaling the limit by the length compares the unit normal's y without normalising.
        if (n.y() < minNormalY * n.length()) return 1;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

struct DeepestContact final : BodyFilter<btCollisionWorld::ContactResultCallback> {
    const btCollisionObject* self = nullptr;
    btScalar depth = 0;
    btVector3 push{0, 0, 0};
    btScalar maxUp = -1;
    // Needed beside maxUp, whose starting value of -1 is also what a flat ceiling overhead yields.
    bool touched = false;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        btScalar d = cp.getDistance();
        // Bullet also reports points that are merely close; a negative distance means real
        // penetration.
        if (d >= 0) return 0;
        touched = true;
        // m_normalWorldOnB points from B toward A.
        btVector3 n = w0->getCollisionObject() == self ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        maxUp = std::max(maxUp, n.y());
        // Keeps only the deepest contact instead of summing, so several points on one face do not
        // push several times. A distance of -0.1 with normal (0, 1, 0) gives push (0, 0.1, 0).
        if (-d > depth) {
            depth = -d;
            push = n * -d;
        }
        return 0;
    }
};

}  // namespace

// What the swept shape collides with: enabled solid bodies other than itself whose layers
// collide with its own.
struct CollisionWorld::SolidFilter {
    const CollisionWorld* world;
    BodySlot self;
    int layer;
    static bool Accept(const void* ctx, BodySlot id) {
        auto* f = static_cast<const SolidFilter*>(ctx);
        const Body& o = f->world->_bodies[id];
        // Without the self test, the body's own object in the tree would count as an obstacle.
        return id != f->self && o.enabled && !o.trigger && f->world->LayersCollide(f->layer, o.layer);
    }
};

// The start is `from`, not the body's stored position, and rotation stays constant along the way.
// On a miss `hit` is left untouched.
bool CollisionWorld::Sweep(BodyId handle, const glm::vec3& from, const glm::vec3& motion, SweepHit& hit,
                           std::optional<float> minNormalY) {
    const BodySlot self = SlotOf(handle);
    assert(_unplaced.empty() && "bodies wait outside the broadphase: PlaceDeferred first");
    Body& s = _bodies[self];
    glm::quat rot = Rotation(handle);
    btTransform a = Pose(from, rot), b = Pose(from + motion, rot);
    SolidSweep cb(a.getOrigin(), b.getOrigin(), ToBt(motion));
    cb.minNormalY = minNormalY.value_or(-2.0f);  // below any normal's y: no limit
    const SolidFilter filter{this, self, s.layer};
    cb.ctx = &filter;
    cb.accept = &SolidFilter::Accept;
    _world->convexSweepTest(static_cast<btConvexShape*>(s.shape.get()), a, b, cb);
    if (!cb.hasHit()) return false;
    hit.body = HandleOf(static_cast<BodySlot>(cb.m_hitCollisionObject->getUserIndex()));
    hit.fraction = float(cb.m_closestHitFraction);
    hit.normal = ToGlm(cb.m_hitNormalWorld);
    float nl = glm::length(hit.normal);
    if (nl > 0) hit.normal /= nl;
    hit.point = ToGlm(cb.m_hitPointWorld);
    return true;
}

glm::vec3 CollisionWorld::Depenetrate(BodyId handle, const glm::vec3& position, std::optional<float>& groundNormalY,
                                      int iterations) {
    const BodySlot self = SlotOf(handle);
    assert(_unplaced.empty() && "bodies wait outside the broadphase: PlaceDeferred first");
    Body& s = _bodies[self];
    glm::quat rot = Rotation(handle);
    glm::vec3 p = position;
    groundNormalY.reset();
    const SolidFilter filter{this, self, s.layer};
    for (int i = 0; i < iterations; ++i) {
        // Only the Bullet object moves during the loop, because contactTest reads its transform.
        // The stored pose, bounds and tree entry catch up in SetPose below.
        s.object->setWorldTransform(Pose(p, rot));
        DeepestContact cb;
        cb.self = s.object.get();
        cb.ctx = &filter;
        cb.accept = &SolidFilter::Accept;
        _world->contactTest(s.object.get(), cb);
        // The maximum runs over all rounds, so ground touched in the first still counts after the
        // push has cleared it.
        if (cb.touched) groundNormalY = std::max(groundNormalY.value_or(-1.0f), float(cb.maxUp));
        // Stops once the remaining depth is negligible. If the rounds run out first, the last push
        // is applied without being tested again.
        if (cb.depth <= 1e-5f) break;
        p += ToGlm(cb.push);
    }
    // Runs even when nothing was pushed, since the caller's position may differ from the stored
    // one. It also marks the body as moved for the next UpdateTriggers.
    SetPose(handle, p, rot);
    return p - position;
}

}  // namespace engine::physics
