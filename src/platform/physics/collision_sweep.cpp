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
    btVector3 normal{0, 0, 0};
    btScalar maxUp = -1;
    bool touched = false;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        btScalar d = cp.getDistance();
        if (d >= 0) return 0;
        touched = true;
        // m_normalWorldOnB points from B toward A.
        btVector3 n = w0->getCollisionObject() == self ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        maxUp = std::max(maxUp, n.y());
        if (-d > depth) {
            depth = -d;
            push = n * -d;
            normal = n;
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

namespace {

// Beyond Bullet's own tolerances: a sweep counts a hit within 1 mm, and GJK's distances are far
// more precise than a centimetre.
constexpr float kNearPad = 0.01f;

}  // namespace

bool CollisionWorld::AnySolidNear(const SolidFilter& filter, const glm::vec3& min, const glm::vec3& max) const {
    bool any = false;
    QueryAabb(min - glm::vec3(kNearPad), max + glm::vec3(kNearPad), [&](BodySlot id) {
        if (!any && SolidFilter::Accept(&filter, id)) any = true;
    });
    return any;
}

// An upright capsule above the flat part of a level box's top, with a gap no larger than the
// distance (less the pad): moving straight down, its lowest point meets that face before
// anything else of the box, since the box lies below the face's plane. The sweep then hits
// with the face's normal, straight up, which passes any slope limit short of zero degrees; a
// capsule resting on the face (a gap within a millimetre either way, Bullet's contact
// tolerance) hits at once with that normal, since the shapes' cores are well apart. Other
// bodies cannot change the yes: the sweep skips surfaces too steep to stand on, and anything
// closer and standable is a hit too.
bool CollisionWorld::LevelBoxTopBelow(const SolidFilter& filter, const glm::vec3& from, float distance) const {
    constexpr float kUpright = 1.0f - 1e-6f;
    constexpr float kMinGap = -1e-3f;
    const Body& s = _bodies[filter.self];
    if (s.desc.type != ShapeType::Capsule || s.desc.axis != 1) return false;
    const glm::quat rot = ToGlm(s.pose.getRotation());
    if (std::abs((rot * glm::vec3(0, 1, 0)).y) < kUpright) return false;
    const float r = std::max(s.desc.radius, kMinDimension);
    const glm::vec3 foot = from - glm::vec3(0, 0.5f * std::max(0.0f, s.desc.height - 2.0f * r), 0);
    const float lowest = foot.y - r;
    bool found = false;
    QueryAabb(glm::vec3(foot.x, lowest - distance, foot.z), glm::vec3(foot.x, lowest, foot.z), [&](BodySlot id) {
        const Body& b = _bodies[id];
        if (found || b.desc.type != ShapeType::Box || !SolidFilter::Accept(&filter, id)) return;
        const glm::quat q = ToGlm(b.pose.getRotation());
        if (std::abs((q * glm::vec3(0, 1, 0)).y) < kUpright) return;
        const auto* box = static_cast<const btBoxShape*>(b.shape.get());
        const glm::vec3 half = ToGlm(box->getHalfExtentsWithMargin());
        const float flat = box->getMargin() + 1e-3f;  // the rounded rim of Bullet's box is not level
        const glm::vec3 local = glm::inverse(q) * (foot - ToGlm(b.pose.getOrigin()));
        if (std::abs(local.x) > half.x - flat || std::abs(local.z) > half.z - flat) return;
        const float gap = lowest - (float(b.pose.getOrigin().y()) + half.y);
        found = gap >= kMinGap && gap <= distance - kNearPad;
    });
    return found;
}

bool CollisionWorld::GroundBelow(BodyId handle, const glm::vec3& from, float distance, float minNormalY) {
    // Bullet's normal of a level face is up to rounding; a limit this close to straight up is
    // left to the sweep.
    constexpr float kLevelNormalY = 0.99f;
    const BodySlot self = SlotOf(handle);
    assert(_unplaced.empty() && "bodies wait outside the broadphase: PlaceDeferred first");
    const SolidFilter filter{this, self, _bodies[self].layer};
    if (distance > 0 && minNormalY <= kLevelNormalY && LevelBoxTopBelow(filter, from, distance)) return true;
    SweepHit hit;
    return Sweep(handle, from, glm::vec3(0, -distance, 0), hit, minNormalY);
}

bool CollisionWorld::Sweep(BodyId handle, const glm::vec3& from, const glm::vec3& motion, SweepHit& hit,
                           std::optional<float> minNormalY) {
    const BodySlot self = SlotOf(handle);
    assert(_unplaced.empty() && "bodies wait outside the broadphase: PlaceDeferred first");
    Body& s = _bodies[self];
    glm::quat rot = Rotation(handle);
    btTransform a = Pose(from, rot), b = Pose(from + motion, rot);
    const SolidFilter filter{this, self, s.layer};
    btVector3 mn, mx;
    s.shape->getAabb(a, mn, mx);
    const glm::vec3 lo = ToGlm(mn), hi = ToGlm(mx);
    // The swept shape stays inside its bounds at both ends taken together (it keeps its rotation).
    if (!AnySolidNear(filter, glm::min(lo, lo + motion), glm::max(hi, hi + motion))) return false;
    SolidSweep cb(a.getOrigin(), b.getOrigin(), ToBt(motion));
    cb.minNormalY = minNormalY.value_or(-2.0f);  // below any normal's y: no limit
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
                                      int iterations, float separation) {
    const BodySlot self = SlotOf(handle);
    assert(_unplaced.empty() && "bodies wait outside the broadphase: PlaceDeferred first");
    Body& s = _bodies[self];
    glm::quat rot = Rotation(handle);
    glm::vec3 p = position;
    groundNormalY.reset();
    const SolidFilter filter{this, self, s.layer};
    for (int i = 0; i < iterations; ++i) {
        const btTransform at = Pose(p, rot);
        btVector3 mn, mx;
        s.shape->getAabb(at, mn, mx);
        if (!AnySolidNear(filter, ToGlm(mn), ToGlm(mx))) break;  // nothing to touch, nothing to report
        s.object->setWorldTransform(at);
        DeepestContact cb;
        cb.self = s.object.get();
        cb.ctx = &filter;
        cb.accept = &SolidFilter::Accept;
        _world->contactTest(s.object.get(), cb);
        if (cb.touched) groundNormalY = std::max(groundNormalY.value_or(-1.0f), float(cb.maxUp));
        if (cb.depth <= 1e-5f) break;
        p += ToGlm(cb.push) + ToGlm(cb.normal) * separation;
    }
    SetPose(handle, p, rot);
    return p - position;
}

}  // namespace engine::physics
