#include "platform/physics/collision_world.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include <btBulletCollisionCommon.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

namespace engine::physics {

namespace {

btVector3 ToBt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
glm::vec3 ToGlm(const btVector3& v) { return glm::vec3(float(v.x()), float(v.y()), float(v.z())); }
btQuaternion ToBt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
glm::quat ToGlm(const btQuaternion& q) { return glm::quat(float(q.w()), float(q.x()), float(q.y()), float(q.z())); }
btTransform Pose(const glm::vec3& p, const glm::quat& q) { return btTransform(ToBt(q), ToBt(p)); }

constexpr float kMinDimension = 1e-4f;

std::uint64_t PairKey(BodyId a, BodyId b) {
    auto lo = static_cast<std::uint32_t>(std::min(a, b));
    auto hi = static_cast<std::uint32_t>(std::max(a, b));
    return (std::uint64_t(lo) << 32) | hi;
}
BodyId KeyLo(std::uint64_t k) { return static_cast<BodyId>(k >> 32); }
BodyId KeyHi(std::uint64_t k) { return static_cast<BodyId>(k & 0xffffffffu); }

float CylinderHeight(const ShapeDesc& d, float radius) { return std::max(0.0f, d.height - 2.0f * radius); }

btConvexInternalShape* MakeShape(const ShapeDesc& d) {
    switch (d.type) {
        case ShapeType::Box:
            return new btBoxShape(ToBt(glm::max(d.halfExtents, glm::vec3(kMinDimension))));
        case ShapeType::Sphere:
            return new btSphereShape(std::max(d.radius, kMinDimension));
        case ShapeType::Capsule: {
            float r = std::max(d.radius, kMinDimension);
            float h = CylinderHeight(d, r);
            if (d.axis == 0) return new btCapsuleShapeX(r, h);
            if (d.axis == 2) return new btCapsuleShapeZ(r, h);
            return new btCapsuleShape(r, h);
        }
    }
    return nullptr;
}

// Resizes in place where Bullet allows it, so scale animations do not reallocate shapes.
bool ResizeInPlace(btConvexInternalShape* shape, const ShapeDesc& from, const ShapeDesc& to) {
    if (from.type != to.type) return false;
    if (to.type == ShapeType::Box) {
        btVector3 half = ToBt(glm::max(to.halfExtents, glm::vec3(kMinDimension)));
        shape->setSafeMargin(half);
        btScalar m = shape->getMargin();
        shape->setImplicitShapeDimensions(half - btVector3(m, m, m));
        return true;
    }
    if (to.type == ShapeType::Sphere) {
        static_cast<btSphereShape*>(shape)->setUnscaledRadius(std::max(to.radius, kMinDimension));
        return true;
    }
    return false;  // capsules keep their radius in the margin: rebuild
}

bool IsIdentity(const glm::quat& q) { return q.w >= 1.0f - 1e-7f || q.w <= -1.0f + 1e-7f; }

// Boolean overlap of two convex shapes: GJK on the shapes' cores (margins off), which is all a
// yes/no answer needs; the contact pipeline would also run EPA for a penetration depth nobody
// reads, at several times the cost. Touching counts as overlapping.
bool GjkOverlap(const btConvexShape* a, const btTransform& ta, const btConvexShape* b, const btTransform& tb) {
    btGjkEpaSolver2::sResults r;
    btVector3 guess = tb.getOrigin() - ta.getOrigin();
    if (guess.fuzzyZero()) guess = btVector3(1, 0, 0);
    if (btGjkEpaSolver2::Distance(a, ta, b, tb, guess, r)) return r.distance <= a->getMargin() + b->getMargin();
    return true;  // the cores intersect (or GJK gave up on shapes that just touch)
}

btScalar Radius(const ShapeDesc& d) { return std::max(d.radius, kMinDimension); }
btScalar HalfCylinder(const ShapeDesc& d) { return CylinderHeight(d, float(Radius(d))) * 0.5f; }
btVector3 Half(const ShapeDesc& d) { return ToBt(glm::max(d.halfExtents, glm::vec3(kMinDimension))); }
btVector3 Clamp(const btVector3& p, const btVector3& h) {
    return btVector3(btClamped(p.x(), -h.x(), h.x()), btClamped(p.y(), -h.y(), h.y()), btClamped(p.z(), -h.z(), h.z()));
}

// A shape for the narrow tests: its parameters and pose (kept in the body records, so the common
// tests touch no Bullet object) and the Bullet shape for GJK.
struct Convex {
    const ShapeDesc& desc;
    const btTransform& pose;
    const btConvexShape* shape;
};

bool SphereBox(const Convex& s, const Convex& b) {
    btVector3 local = b.pose.invXform(s.pose.getOrigin());
    btScalar r = Radius(s.desc);
    return (local - Clamp(local, Half(b.desc))).length2() <= r * r;
}

bool SphereCapsule(const Convex& s, const Convex& c) {
    btVector3 axis = c.pose.getBasis().getColumn(c.desc.axis) * HalfCylinder(c.desc);
    btVector3 p = s.pose.getOrigin() - c.pose.getOrigin();
    btScalar len2 = axis.length2();
    btScalar t = len2 > 0 ? btClamped(p.dot(axis) / len2, btScalar(-1), btScalar(1)) : btScalar(0);
    btScalar r = Radius(s.desc) + Radius(c.desc);
    return (p - axis * t).length2() <= r * r;
}

// Distance from a box to points along a segment is convex in the segment parameter, so a
// golden-section search finds its minimum; it stops as soon as a point within the radius shows up.
bool CapsuleBox(const Convex& c, const Convex& b) {
    btVector3 axis = c.pose.getBasis().getColumn(c.desc.axis) * HalfCylinder(c.desc);
    const btVector3 p0 = b.pose.invXform(c.pose.getOrigin() - axis);
    const btVector3 d = b.pose.invXform(c.pose.getOrigin() + axis) - p0;
    const btVector3 h = Half(b.desc);
    const btScalar r = Radius(c.desc), r2 = r * r;
    auto dist2 = [&](btScalar t) {
        btVector3 p = p0 + d * t;
        return (p - Clamp(p, h)).length2();
    };
    if (dist2(0) <= r2 || dist2(1) <= r2) return true;
    const btScalar g = btScalar(0.6180339887);
    btScalar lo = 0, hi = 1;
    btScalar x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
    btScalar f1 = dist2(x1), f2 = dist2(x2);
    for (int i = 0; i < 40; ++i) {
        if (f1 <= r2 || f2 <= r2) return true;
        if (f1 < f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - g * (hi - lo);
            f1 = dist2(x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + g * (hi - lo);
            f2 = dist2(x2);
        }
    }
    return std::min(f1, f2) <= r2;
}

// Exact tests for the common pairs (unrotated boxes, anything against a sphere, capsule against
// box), Bullet's GJK for the rest (rotated box pairs, capsule pairs). The caller has already
// found the bounds to overlap.
bool ShapesOverlap(const Convex& a, const Convex& b) {
    const ShapeType ka = a.desc.type, kb = b.desc.type;
    if (ka == ShapeType::Box && kb == ShapeType::Box && IsIdentity(ToGlm(a.pose.getRotation())) &&
        IsIdentity(ToGlm(b.pose.getRotation())))
        return true;  // unrotated boxes are their bounds
    if (kb == ShapeType::Sphere && ka != ShapeType::Sphere) return ShapesOverlap(b, a);
    if (ka == ShapeType::Sphere) {
        if (kb == ShapeType::Sphere) {
            btScalar r = Radius(a.desc) + Radius(b.desc);
            return (a.pose.getOrigin() - b.pose.getOrigin()).length2() <= r * r;
        }
        return kb == ShapeType::Box ? SphereBox(a, b) : SphereCapsule(a, b);
    }
    if (ka == ShapeType::Capsule && kb == ShapeType::Box) return CapsuleBox(a, b);
    if (ka == ShapeType::Box && kb == ShapeType::Capsule) return CapsuleBox(b, a);
    return GjkOverlap(a.shape, a.pose, b.shape, b.pose);
}

template <class Collect>
struct AabbCollector final : btBroadphaseAabbCallback {
    explicit AabbCollector(Collect& c) : collect(c) {}
    Collect& collect;
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        collect(static_cast<BodyId>(o->getUserIndex()));
        return true;
    }
};

bool BoundsOverlap(const glm::vec3& amin, const glm::vec3& amax, const glm::vec3& bmin, const glm::vec3& bmax) {
    return amin.x <= bmax.x && bmin.x <= amax.x && amin.y <= bmax.y && bmin.y <= amax.y && amin.z <= bmax.z &&
           bmin.z <= amax.z;
}

}  // namespace

CollisionWorld::CollisionWorld() {
    _matrix.fill(0xffffffffu);
    _config = std::make_unique<btDefaultCollisionConfiguration>();
    _dispatcher = std::make_unique<btCollisionDispatcher>(_config.get());
    // Pairs are kept by this class (only for moved bodies, only eligible ones); Bullet's own pair
    // cache would track every AABB overlap of static level geometry for nothing.
    _pairCache = std::make_unique<btNullPairCache>();
    auto bp = std::make_unique<btDbvtBroadphase>(_pairCache.get());
    bp->m_deferedcollide = true;  // no tree-vs-tree pass on every proxy move
    _broadphase = std::move(bp);
    _world = std::make_unique<btCollisionWorld>(_dispatcher.get(), _broadphase.get(), _config.get());
    _world->setForceUpdateAllAabbs(false);
    _pairs.reserve(256);
    _kept.reserve(256);
    _found.reserve(256);
    _merged.reserve(256);
    _moved.reserve(256);
    _movingBodies.reserve(64);
    _candidates.reserve(128);
    _events.reserve(128);
}

CollisionWorld::~CollisionWorld() {
    for (auto& b : _bodies) {
        if (!b.object) continue;
        _world->removeCollisionObject(b.object);
        delete b.object;
        delete b.shape;
    }
}

void CollisionWorld::OptimizeBroadphase() { RebuildBroadphase(); }

void CollisionWorld::RebuildBroadphase() {
    // Query time is dominated by cache misses on tree nodes. Nodes inserted one by one during a
    // scene load end up scattered between the engine's own allocations; a fresh broadphase filled
    // before the old one is freed gets its leaves and (top-down rebuilt) inner nodes from
    // consecutive memory.
    auto fresh = std::make_unique<btDbvtBroadphase>(_pairCache.get());
    fresh->m_deferedcollide = true;
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    std::vector<btBroadphaseProxy*> old;
    old.reserve(static_cast<std::size_t>(_liveBodies));
    for (Body& b : _bodies) {
        if (!b.object) continue;
        btBroadphaseProxy* op = b.object->getBroadphaseHandle();
        old.push_back(op);
        btVector3 mn, mx;
        b.shape->getAabb(b.pose, mn, mx);
        b.object->setBroadphaseHandle(fresh->createProxy(mn - threshold, mx + threshold, b.shape->getShapeType(),
                                                         b.object, op->m_collisionFilterGroup,
                                                         op->m_collisionFilterMask, _dispatcher.get()));
    }
    fresh->optimize();
    for (btBroadphaseProxy* op : old) _broadphase->destroyProxy(op, _dispatcher.get());
    _world->setBroadphase(fresh.get());
    _broadphase = std::move(fresh);
    _addedSinceRebuild = 0;
}

void CollisionWorld::SetCollisionMatrix(const std::array<std::uint32_t, 32>& matrix) {
    if (matrix == _matrix) return;
    _matrix = matrix;
    ForEachBody([this](BodyId id) { MarkMoved(id); });
}

BodyId CollisionWorld::Add(const BodyDesc& desc) {
    BodyId id;
    if (!_free.empty()) {
        id = _free.back();
        _free.pop_back();
    } else {
        id = static_cast<BodyId>(_bodies.size());
        _bodies.emplace_back();
    }
    Body& b = _bodies[id];
    bool wasMoved = b.moved;  // a recycled slot may still be listed in _moved
    b = Body{};
    b.moved = wasMoved;
    b.enabled = true;
    b.desc = desc.shape;
    b.user = desc.user;
    b.userTag = desc.userTag;
    b.group = desc.group;
    b.layer = desc.layer & 31;
    b.trigger = desc.isTrigger;
    b.moving = desc.moving;
    b.shape = MakeShape(desc.shape);
    b.object = new btCollisionObject();
    b.object->setCollisionShape(b.shape);
    b.pose = Pose(desc.position, desc.rotation);
    b.object->setWorldTransform(b.pose);
    b.object->setUserIndex(id);
    _world->addCollisionObject(b.object);
    btVector3 mn, mx;
    b.shape->getAabb(b.object->getWorldTransform(), mn, mx);
    b.min = ToGlm(mn);
    b.max = ToGlm(mx);
    ++_liveBodies;
    ++_enabledBodies;
    ++_addedSinceRebuild;
    UpdateMovingList(id);
    MarkMoved(id);
    return id;
}

void CollisionWorld::UpdateMovingList(BodyId id) {
    Body& b = _bodies[id];
    const bool listed = b.object && b.enabled && b.moving;
    if (listed == (b.movingSlot >= 0)) return;
    if (listed) {
        b.movingSlot = static_cast<std::int32_t>(_movingBodies.size());
        _movingBodies.push_back(id);
    } else {
        auto i = static_cast<std::size_t>(b.movingSlot);
        _movingBodies[i] = _movingBodies.back();
        _bodies[_movingBodies[i]].movingSlot = static_cast<std::int32_t>(i);
        _movingBodies.pop_back();
        b.movingSlot = -1;
    }
}

void CollisionWorld::SetEnabled(BodyId id, bool enabled) {
    assert(IsValid(id) && "SetEnabled of an unknown body");
    Body& b = _bodies[id];
    if (b.enabled == enabled) return;
    if (!enabled && b.pairCount > 0) ErasePairsOf(id);
    b.enabled = enabled;
    _enabledBodies += enabled ? 1 : -1;
    UpdateMovingList(id);
    if (enabled) MarkMoved(id);
}

bool CollisionWorld::IsValid(BodyId id) const {
    return id >= 0 && id < static_cast<BodyId>(_bodies.size()) && _bodies[id].object;
}

void CollisionWorld::Remove(BodyId id) {
    assert(IsValid(id) && "Remove of an unknown body");
    if (!IsValid(id)) return;
    Body& b = _bodies[id];
    if (b.pairCount > 0) ErasePairsOf(id);
    if (b.enabled) --_enabledBodies;
    b.enabled = false;
    UpdateMovingList(id);
    _world->removeCollisionObject(b.object);
    delete b.object;
    delete b.shape;
    b.object = nullptr;
    b.shape = nullptr;
    b.user = nullptr;
    --_liveBodies;
    // The counter stands for additions the tree has not been rebuilt for; a body that leaves
    // before a rebuild no longer needs one.
    if (_addedSinceRebuild > 0) --_addedSinceRebuild;
    _free.push_back(id);
}

void CollisionWorld::ErasePairsOf(BodyId id) {
    std::erase_if(_pairs, [&](std::uint64_t k) {
        BodyId lo = KeyLo(k), hi = KeyHi(k);
        if (lo != id && hi != id) return false;
        --_bodies[lo].pairCount;
        --_bodies[hi].pairCount;
        return true;
    });
}

void CollisionWorld::MarkMoved(BodyId id) {
    Body& b = _bodies[id];
    if (b.moved) return;
    b.moved = true;
    _moved.push_back(id);
}

void CollisionWorld::SetPose(BodyId id, const glm::vec3& position, const glm::quat& rotation) {
    Body& b = _bodies[id];
    b.pose = Pose(position, rotation);
    b.object->setWorldTransform(b.pose);
    btVector3 mn, mx;
    b.shape->getAabb(b.pose, mn, mx);
    b.min = ToGlm(mn);
    b.max = ToGlm(mx);
    _world->updateSingleAabb(b.object);
    MarkMoved(id);
}

void CollisionWorld::SetShape(BodyId id, const ShapeDesc& shape) {
    Body& b = _bodies[id];
    if (b.desc == shape) return;
    if (!ResizeInPlace(b.shape, b.desc, shape)) {
        btConvexInternalShape* fresh = MakeShape(shape);
        b.object->setCollisionShape(fresh);
        delete b.shape;
        b.shape = fresh;
    }
    b.desc = shape;
    SetPose(id, Position(id), Rotation(id));
}

void CollisionWorld::SetLayer(BodyId id, int layer) {
    Body& b = _bodies[id];
    if (b.layer == (layer & 31)) return;
    b.layer = layer & 31;
    MarkMoved(id);
}

void CollisionWorld::SetTrigger(BodyId id, bool isTrigger) {
    Body& b = _bodies[id];
    if (b.trigger == isTrigger) return;
    b.trigger = isTrigger;
    MarkMoved(id);
}

void CollisionWorld::SetGroup(BodyId id, std::uint64_t group, bool moving) {
    Body& b = _bodies[id];
    if (b.group == group && b.moving == moving) return;
    b.group = group;
    b.moving = moving;
    UpdateMovingList(id);
    MarkMoved(id);
}

int CollisionWorld::Layer(BodyId id) const { return _bodies[id].layer; }
bool CollisionWorld::IsTrigger(BodyId id) const { return _bodies[id].trigger; }
const ShapeDesc& CollisionWorld::Shape(BodyId id) const { return _bodies[id].desc; }
glm::vec3 CollisionWorld::Position(BodyId id) const { return ToGlm(_bodies[id].pose.getOrigin()); }
glm::quat CollisionWorld::Rotation(BodyId id) const {
    return ToGlm(_bodies[id].pose.getRotation());
}

template <class Collect>
void CollisionWorld::QueryAabb(const glm::vec3& min, const glm::vec3& max, Collect&& collect) const {
    auto filtered = [&](BodyId id) {
        const Body& b = _bodies[id];
        if (b.enabled && BoundsOverlap(min, max, b.min, b.max)) collect(id);
    };
    AabbCollector<decltype(filtered)> cb(filtered);
    _broadphase->aabbTest(ToBt(min), ToBt(max), cb);
}

bool CollisionWorld::Eligible(const Body& a, const Body& b) const {
    return (a.trigger || b.trigger) && (a.moving || b.moving) && a.group != b.group &&
           LayersCollide(a.layer, b.layer);
}

bool CollisionWorld::Narrow(BodyId ia, BodyId ib) {
    const Body& a = _bodies[ia];
    const Body& b = _bodies[ib];
    return ShapesOverlap({a.desc, a.pose, a.shape}, {b.desc, b.pose, b.shape});
}

bool CollisionWorld::InPair(BodyId a, BodyId b) const {
    return std::binary_search(_pairs.begin(), _pairs.end(), PairKey(a, b));
}

void CollisionWorld::FindPairsOf(BodyId id) {
    const Body& m = _bodies[id];
    if (!m.object || !m.enabled) return;
    auto consider = [&](BodyId c) {
        if (c == id) return;
        const Body& o = _bodies[c];
        // Between two moved bodies the pair is handled once, from the lower id.
        if (o.moved && c < id) return;
        if (!Eligible(m, o)) return;
        if (Narrow(id, c)) _found.push_back(PairKey(id, c));
    };
    // A static body only pairs with moving ones: with few of those, test them directly (a
    // scene load moves thousands of static bodies at once).
    constexpr std::size_t kDirectMovingTest = 64;
    if (!m.moving && _movingBodies.size() <= kDirectMovingTest) {
        for (BodyId c : _movingBodies) {
            const Body& o = _bodies[c];
            if (BoundsOverlap(m.min, m.max, o.min, o.max)) consider(c);
        }
        return;
    }
    _candidates.clear();
    QueryAabb(m.min, m.max, [this](BodyId c) { _candidates.push_back(c); });
    for (BodyId c : _candidates) consider(c);
}

std::span<const TriggerEvent> CollisionWorld::UpdateTriggers() {
    if (_addedSinceRebuild >= 64 && _addedSinceRebuild * 8 >= _liveBodies) RebuildBroadphase();
    _events.clear();
    if (_moved.empty()) return {};
    _kept.clear();
    _found.clear();
    for (std::uint64_t k : _pairs)
        if (!_bodies[KeyLo(k)].moved && !_bodies[KeyHi(k)].moved) _kept.push_back(k);

    for (BodyId id : _moved) FindPairsOf(id);
    std::sort(_found.begin(), _found.end());

    _merged.clear();
    std::merge(_kept.begin(), _kept.end(), _found.begin(), _found.end(), std::back_inserter(_merged));

    auto event = [this](std::uint64_t k, bool enter) {
        BodyId lo = KeyLo(k), hi = KeyHi(k);
        int d = enter ? 1 : -1;
        _bodies[lo].pairCount += d;
        _bodies[hi].pairCount += d;
        // The trigger side first (the lower id when both are triggers).
        bool swap = !_bodies[lo].trigger && _bodies[hi].trigger;
        _events.push_back(swap ? TriggerEvent{hi, lo, enter} : TriggerEvent{lo, hi, enter});
    };
    // Exits first, then enters; both walks are merges of two sorted lists.
    _found.clear();
    auto o = _pairs.begin();
    auto n = _merged.begin();
    while (o != _pairs.end() || n != _merged.end()) {
        if (n == _merged.end() || (o != _pairs.end() && *o < *n)) {
            event(*o++, false);
        } else if (o == _pairs.end() || *n < *o) {
            _found.push_back(*n++);
        } else {
            ++o;
            ++n;
        }
    }
    for (std::uint64_t k : _found) event(k, true);
    _pairs.swap(_merged);

    for (BodyId id : _moved) _bodies[id].moved = false;
    _moved.clear();
    return _events;
}

void CollisionWorld::Overlap(const ShapeDesc& shape, const glm::vec3& center, const glm::quat& rotation,
                             OverlapSink& sink, std::uint32_t layerMask, bool includeTriggers) {
    btBoxShape box(ToBt(glm::max(shape.halfExtents, glm::vec3(kMinDimension))));
    btSphereShape sphere(std::max(shape.radius, kMinDimension));
    const btConvexShape* query = shape.type == ShapeType::Sphere ? static_cast<btConvexShape*>(&sphere) : &box;
    const btTransform pose = Pose(center, rotation);
    btVector3 mn, mx;
    query->getAabb(pose, mn, mx);
    ShapeDesc q = shape;
    if (q.type != ShapeType::Sphere) q.type = ShapeType::Box;
    const Convex probe{q, pose, query};

    bool open = true;
    auto visit = [&](BodyId id) {
        if (!open) return;
        Body& b = _bodies[id];
        if (!b.enabled || !((layerMask >> b.layer) & 1u) || (b.trigger && !includeTriggers)) return;
        if (ShapesOverlap(probe, {b.desc, b.pose, b.shape})) open = sink.Add(id);
    };
    QueryAabb(ToGlm(mn), ToGlm(mx), visit);
}

namespace {
struct ArraySink final : OverlapSink {
    ArraySink(BodyId* out, int capacity) : out(out), capacity(capacity) {}
    BodyId* out;
    int capacity;
    int count = 0;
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

bool CollisionWorld::ShapeOverlapsBody(const ShapeDesc& shape, const glm::vec3& position, const glm::quat& rotation,
                                       BodyId body) {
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
    return ShapesOverlap({q, pose, query}, {b.desc, b.pose, b.shape});
}

namespace {

struct FilteredRay final : btCollisionWorld::ClosestRayResultCallback {
    FilteredRay(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {}
    std::uint32_t mask = kAllLayers;
    bool triggers = true;
    bool (*accept)(const void* ctx, BodyId id) = nullptr;
    const void* ctx = nullptr;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return accept(ctx, static_cast<BodyId>(o->getUserIndex()));
    }
};

}  // namespace

bool CollisionWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RayHitInfo& hit,
                             std::uint32_t layerMask, bool includeTriggers, BodyPredicate skip,
                             const void* skipCtx) const {
    float len = glm::length(direction);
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
    cb.accept = [](const void* p, BodyId id) {
        auto* c = static_cast<const Ctx*>(p);
        const Body& b = c->self->_bodies[id];
        if (!b.enabled || (c->skip && c->skip(c->skipCtx, id))) return false;
        return ((c->mask >> b.layer) & 1u) && (c->triggers || !b.trigger);
    };
    _world->rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    hit.body = static_cast<BodyId>(cb.m_collisionObject->getUserIndex());
    hit.point = ToGlm(cb.m_hitPointWorld);
    hit.normal = glm::normalize(ToGlm(cb.m_hitNormalWorld));
    hit.distance = float(cb.m_closestHitFraction) * dist;
    return true;
}

namespace {

struct SolidSweep final : btCollisionWorld::ClosestConvexResultCallback {
    SolidSweep(const btVector3& from, const btVector3& to, const btVector3& motion)
        : ClosestConvexResultCallback(from, to), motion(motion) {}
    btVector3 motion;
    btScalar minNormalY = -2;
    bool (*accept)(const void* ctx, BodyId id) = nullptr;
    const void* ctx = nullptr;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return accept(ctx, static_cast<BodyId>(o->getUserIndex()));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.dot(motion) >= 0) return 1;  // a surface the motion leaves
        if (n.y() < minNormalY * n.length()) return 1;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

struct DeepestContact final : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self = nullptr;
    bool (*accept)(const void* ctx, BodyId id) = nullptr;
    const void* ctx = nullptr;
    btScalar depth = 0;
    btVector3 push{0, 0, 0};
    btScalar maxUp = -2;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return accept(ctx, static_cast<BodyId>(o->getUserIndex()));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        btScalar d = cp.getDistance();
        if (d >= 0) return 0;
        // m_normalWorldOnB points from B toward A.
        btVector3 n = w0->getCollisionObject() == self ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        maxUp = std::max(maxUp, n.y());
        if (-d > depth) {
            depth = -d;
            push = n * -d;
        }
        return 0;
    }
};

}  // namespace

bool CollisionWorld::Sweep(BodyId self, const glm::vec3& from, const glm::vec3& motion, SweepHit& hit,
                           float minNormalY) {
    Body& s = _bodies[self];
    glm::quat rot = Rotation(self);
    btTransform a = Pose(from, rot), b = Pose(from + motion, rot);
    SolidSweep cb(a.getOrigin(), b.getOrigin(), ToBt(motion));
    cb.minNormalY = minNormalY;
    struct Ctx {
        CollisionWorld* w;
        BodyId self;
        int layer;
    } ctx{this, self, s.layer};
    cb.ctx = &ctx;
    cb.accept = [](const void* p, BodyId id) {
        auto* c = static_cast<const Ctx*>(p);
        const Body& o = c->w->_bodies[id];
        return id != c->self && o.enabled && !o.trigger && c->w->LayersCollide(c->layer, o.layer);
    };
    _world->convexSweepTest(static_cast<btConvexShape*>(s.shape), a, b, cb);
    if (!cb.hasHit()) return false;
    hit.body = static_cast<BodyId>(cb.m_hitCollisionObject->getUserIndex());
    hit.fraction = float(cb.m_closestHitFraction);
    hit.normal = ToGlm(cb.m_hitNormalWorld);
    float nl = glm::length(hit.normal);
    if (nl > 0) hit.normal /= nl;
    hit.point = ToGlm(cb.m_hitPointWorld);
    return true;
}

glm::vec3 CollisionWorld::Depenetrate(BodyId self, const glm::vec3& position, float& groundNormalY, int iterations) {
    Body& s = _bodies[self];
    glm::quat rot = Rotation(self);
    glm::vec3 p = position;
    groundNormalY = -2.0f;
    struct Ctx {
        CollisionWorld* w;
        BodyId self;
        int layer;
    } ctx{this, self, s.layer};
    for (int i = 0; i < iterations; ++i) {
        s.object->setWorldTransform(Pose(p, rot));
        DeepestContact cb;
        cb.self = s.object;
        cb.ctx = &ctx;
        cb.accept = [](const void* c0, BodyId id) {
            auto* c = static_cast<const Ctx*>(c0);
            const Body& o = c->w->_bodies[id];
            return id != c->self && o.enabled && !o.trigger && c->w->LayersCollide(c->layer, o.layer);
        };
        _world->contactTest(s.object, cb);
        groundNormalY = std::max(groundNormalY, float(cb.maxUp));
        if (cb.depth <= 1e-5f) break;
        p += ToGlm(cb.push);
    }
    SetPose(self, p, rot);
    return p - position;
}

}  // namespace engine::physics
