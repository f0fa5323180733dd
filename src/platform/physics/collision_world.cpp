// The collision world's bodies: adding, removing, switching off and on, poses and shapes, and
// the broadphase tree. Trigger pairs are in collision_pairs.cpp, queries in
// collision_queries.cpp, the character sweep in collision_sweep.cpp.

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/physics/collision_detail.h"

namespace engine::physics {

using namespace detail;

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
        if (b.object && b.placed) _world->removeCollisionObject(b.object.get());
    }
}

void CollisionWorld::OptimizeBroadphase() { RebuildBroadphase(); }

void CollisionWorld::DeferPlacement() { _deferring = true; }

void CollisionWorld::EndDeferral() {
    PlaceDeferred();
    _deferring = false;
}

void CollisionWorld::PlaceDeferred() {
    if (_unplaced.empty()) return;
    // A large batch (a scene load) goes into a fresh tree built top-down once; a few late ones
    // are inserted into the tree as it is.
    const bool rebuild = _unplaced.size() >= 64 && _unplaced.size() * 8 >= static_cast<std::size_t>(_liveBodies);
    if (rebuild) SwapToFreshBroadphase();
    InsertionOrder(_unplaced);
    for (std::uint32_t id : _unplaced) {
        Body& b = _bodies[id];
        if (!b.object || b.placed) continue;
        _world->addCollisionObject(b.object.get());
        b.placed = true;
    }
    _unplaced.clear();
    if (rebuild) FinishFreshBroadphase();
}

void CollisionWorld::InsertionOrder(std::vector<std::uint32_t>& ids) {
    // Bullet's tree inserts without rebalancing, so bodies laid out in order (a scene's grid of
    // trees, in file order) build a deep, list-like tree and insertion turns quadratic. A fixed
    // shuffle keeps the expected depth logarithmic; the top-down rebuild then fixes the shape.
    std::uint32_t state = 0x9e3779b9u;
    for (std::size_t i = ids.size(); i > 1; --i) {
        state = state * 1664525u + 1013904223u;
        std::swap(ids[i - 1], ids[(state >> 8) % i]);
    }
}

void CollisionWorld::RebuildBroadphase() {
    SwapToFreshBroadphase();
    FinishFreshBroadphase();
}

void CollisionWorld::SwapToFreshBroadphase() {
    // Query time is dominated by cache misses on tree nodes. Nodes inserted one by one during a
    // scene load end up scattered between the engine's own allocations; a fresh broadphase filled
    // before the old one is freed gets its leaves and (top-down rebuilt) inner nodes from
    // consecutive memory.
    auto fresh = std::make_unique<btDbvtBroadphase>(_pairCache.get());
    fresh->m_deferedcollide = true;
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    std::vector<btBroadphaseProxy*> old;
    old.reserve(static_cast<std::size_t>(_liveBodies));
    std::vector<std::uint32_t> order;
    order.reserve(static_cast<std::size_t>(_liveBodies));
    for (std::size_t i = 0; i < _bodies.size(); ++i)
        if (_bodies[i].object && _bodies[i].placed) order.push_back(static_cast<std::uint32_t>(i));
    InsertionOrder(order);
    for (std::uint32_t i : order) {
        Body& b = _bodies[i];
        btBroadphaseProxy* op = b.object->getBroadphaseHandle();
        old.push_back(op);
        btVector3 mn, mx;
        b.shape->getAabb(b.pose, mn, mx);
        b.object->setBroadphaseHandle(fresh->createProxy(mn - threshold, mx + threshold, b.shape->getShapeType(),
                                                         b.object.get(), op->m_collisionFilterGroup,
                                                         op->m_collisionFilterMask, _dispatcher.get()));
    }
    for (btBroadphaseProxy* op : old) _broadphase->destroyProxy(op, _dispatcher.get());
    _world->setBroadphase(fresh.get());
    _broadphase = std::move(fresh);
}

void CollisionWorld::FinishFreshBroadphase() {
    // Top-down with bottom-up groups of 32: Bullet's default of 128 leaves per group costs
    // 60 ms at 10 000 bodies (the bottom-up pass is quadratic in the group), 32 about 4 ms, and
    // queries on the result are faster than on either of the alternatives measured (8 and 128).
    static_cast<btDbvtBroadphase*>(_broadphase.get())->m_sets[0].optimizeTopDown(32);
    _addedSinceRebuild = 0;
}

void CollisionWorld::SetCollisionMatrix(const std::array<std::uint32_t, 32>& matrix) {
    if (matrix == _matrix) return;
    _matrix = matrix;
    ForEachBody([this](BodyId id) { MarkMoved(id.slot); });
}

BodyId CollisionWorld::Add(const BodyDesc& desc) {
    BodySlot id;
    if (!_free.empty()) {
        id = _free.back();
        _free.pop_back();
    } else {
        id = static_cast<BodySlot>(_bodies.size());
        _bodies.emplace_back();
    }
    Body& b = _bodies[id];
    bool wasMoved = b.moved;  // a recycled slot may still be listed in _moved
    const std::uint32_t generation = b.generation;
    b = Body();
    b.moved = wasMoved;
    b.generation = generation;
    b.enabled = true;
    b.desc = desc.shape;
    b.user = desc.user;
    b.userTag = desc.userTag;
    b.group = desc.group;
    b.layer = desc.layer & 31;
    b.trigger = desc.isTrigger;
    b.moving = desc.moving;
    b.shape = MakeShape(desc.shape);
    b.object = std::make_unique<btCollisionObject>();
    b.object->setCollisionShape(b.shape.get());
    b.pose = Pose(desc.position, desc.rotation);
    b.object->setWorldTransform(b.pose);
    b.object->setUserIndex(id);
    if (_deferring) {
        _unplaced.push_back(static_cast<std::uint32_t>(id));
    } else {
        _world->addCollisionObject(b.object.get());
        b.placed = true;
    }
    btVector3 mn, mx;
    b.shape->getAabb(b.object->getWorldTransform(), mn, mx);
    b.min = ToGlm(mn);
    b.max = ToGlm(mx);
    ++_liveBodies;
    ++_enabledBodies;
    ++_addedSinceRebuild;
    UpdateMovingList(id);
    MarkMoved(id);
    return HandleOf(id);
}

void CollisionWorld::UpdateMovingList(BodySlot id) {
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

void CollisionWorld::SetEnabled(BodyId handle, bool enabled) {
    const BodySlot id = SlotOf(handle);
    Body& b = _bodies[id];
    if (b.enabled == enabled) return;
    if (!enabled && b.pairCount > 0) ErasePairsOf(id);
    b.enabled = enabled;
    _enabledBodies += enabled ? 1 : -1;
    UpdateMovingList(id);
    if (enabled) MarkMoved(id);
}

bool CollisionWorld::IsValid(BodyId handle) const {
    const BodySlot id = handle.slot;
    return id >= 0 && id < static_cast<BodySlot>(_bodies.size()) && _bodies[id].object &&
           _bodies[id].generation == handle.generation;
}

void CollisionWorld::Remove(BodyId handle) {
    assert(IsValid(handle) && "Remove of an unknown body");
    if (!IsValid(handle)) return;
    const BodySlot id = handle.slot;
    Body& b = _bodies[id];
    if (b.pairCount > 0) ErasePairsOf(id);
    if (b.enabled) --_enabledBodies;
    b.enabled = false;
    UpdateMovingList(id);
    if (b.placed)
        _world->removeCollisionObject(b.object.get());
    else
        std::erase(_unplaced, static_cast<std::uint32_t>(id));
    b.placed = false;
    b.object.reset();
    b.shape.reset();
    b.user = nullptr;
    --_liveBodies;
    // The counter stands for additions the tree has not been rebuilt for; a body that leaves
    // before a rebuild no longer needs one.
    if (_addedSinceRebuild > 0) --_addedSinceRebuild;
    if (++b.generation == 0) b.generation = 1;  // handles to the removed body read invalid
    _free.push_back(id);
}

void CollisionWorld::ErasePairsOf(BodySlot id) {
    std::erase_if(_pairs, [&](std::uint64_t k) {
        BodySlot lo = KeyLo(k), hi = KeyHi(k);
        if (lo != id && hi != id) return false;
        --_bodies[lo].pairCount;
        --_bodies[hi].pairCount;
        return true;
    });
}

void CollisionWorld::MarkMoved(BodySlot id) {
    Body& b = _bodies[id];
    if (b.moved) return;
    b.moved = true;
    _moved.push_back(id);
}

void CollisionWorld::SetPose(BodyId handle, const glm::vec3& position, const glm::quat& rotation) {
    const BodySlot id = SlotOf(handle);
    const btTransform pose = Pose(position, rotation);
    // A character's move sets its pose several times over, mostly to where it already is: the
    // same pose changes neither bounds nor pairs. (Queries may have moved Bullet's object alone.)
    const Body& b = _bodies[id];
    if (pose == b.pose && pose == b.object->getWorldTransform()) return;
    Place(id, pose);
}

void CollisionWorld::Place(BodySlot id, const btTransform& pose) {
    Body& b = _bodies[id];
    b.pose = pose;
    b.object->setWorldTransform(b.pose);
    btVector3 mn, mx;
    b.shape->getAabb(b.pose, mn, mx);
    b.min = ToGlm(mn);
    b.max = ToGlm(mx);
    if (b.placed) _world->updateSingleAabb(b.object.get());  // else placed with this pose
    MarkMoved(id);
}

void CollisionWorld::SetShape(BodyId handle, const ShapeDesc& shape) {
    const BodySlot id = SlotOf(handle);
    Body& b = _bodies[id];
    if (b.desc == shape) return;
    if (!ResizeInPlace(b.shape.get(), b.desc, shape)) {
        std::unique_ptr<btConvexInternalShape> fresh = MakeShape(shape);
        b.object->setCollisionShape(fresh.get());
        b.shape = std::move(fresh);
    }
    b.desc = shape;
    Place(id, Pose(Position(handle), Rotation(handle)));  // new bounds at the same pose
}

void CollisionWorld::SetLayer(BodyId handle, int layer) {
    const BodySlot id = SlotOf(handle);
    Body& b = _bodies[id];
    if (b.layer == (layer & 31)) return;
    b.layer = layer & 31;
    MarkMoved(id);
}

void CollisionWorld::SetTrigger(BodyId handle, bool isTrigger) {
    const BodySlot id = SlotOf(handle);
    Body& b = _bodies[id];
    if (b.trigger == isTrigger) return;
    b.trigger = isTrigger;
    MarkMoved(id);
}

void CollisionWorld::SetGroup(BodyId handle, std::uint64_t group, bool moving) {
    const BodySlot id = SlotOf(handle);
    Body& b = _bodies[id];
    if (b.group == group && b.moving == moving) return;
    b.group = group;
    b.moving = moving;
    UpdateMovingList(id);
    MarkMoved(id);
}

int CollisionWorld::Layer(BodyId handle) const {
    const BodySlot id = SlotOf(handle); return _bodies[id].layer; }
bool CollisionWorld::IsTrigger(BodyId handle) const {
    const BodySlot id = SlotOf(handle); return _bodies[id].trigger; }
const ShapeDesc& CollisionWorld::Shape(BodyId handle) const {
    const BodySlot id = SlotOf(handle); return _bodies[id].desc; }
glm::vec3 CollisionWorld::Position(BodyId handle) const {
    const BodySlot id = SlotOf(handle); return ToGlm(_bodies[id].pose.getOrigin()); }
glm::quat CollisionWorld::Rotation(BodyId handle) const {
    const BodySlot id = SlotOf(handle);
    return ToGlm(_bodies[id].pose.getRotation());
}

}  // namespace engine::physics
