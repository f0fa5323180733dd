#pragma once
// Shared by the collision world's files (collision_world.cpp: bodies and the broadphase;
// collision_pairs.cpp: trigger pairs; collision_queries.cpp: overlap and ray queries;
// collision_sweep.cpp: the character sweep; collision_narrow.cpp: the narrow-phase tests).
// Not part of the engine's interface.

#include <algorithm>
#include <cstdint>
#include <memory>

#include <btBulletCollisionCommon.h>

#include "platform/physics/collision_world.h"

namespace engine::physics::detail {

inline btVector3 ToBt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
inline glm::vec3 ToGlm(const btVector3& v) { return glm::vec3(float(v.x()), float(v.y()), float(v.z())); }
inline btQuaternion ToBt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline glm::quat ToGlm(const btQuaternion& q) { return glm::quat(float(q.w()), float(q.x()), float(q.y()), float(q.z())); }
inline btTransform Pose(const glm::vec3& p, const glm::quat& q) { return btTransform(ToBt(q), ToBt(p)); }

constexpr float kMinDimension = 1e-4f;

inline std::uint64_t PairKey(BodySlot a, BodySlot b) {
    auto lo = static_cast<std::uint32_t>(std::min(a, b));
    auto hi = static_cast<std::uint32_t>(std::max(a, b));
    return (std::uint64_t(lo) << 32) | hi;
}
inline BodySlot KeyLo(std::uint64_t k) { return static_cast<BodySlot>(k >> 32); }
inline BodySlot KeyHi(std::uint64_t k) { return static_cast<BodySlot>(k & 0xffffffffu); }

inline bool BoundsOverlap(const glm::vec3& amin, const glm::vec3& amax, const glm::vec3& bmin, const glm::vec3& bmax) {
    return amin.x <= bmax.x && bmin.x <= amax.x && amin.y <= bmax.y && bmin.y <= amax.y && amin.z <= bmax.z &&
           bmin.z <= amax.z;
}

// Bullet shapes for a description, and the narrow-phase overlap test (collision_narrow.cpp).
std::unique_ptr<btConvexInternalShape> MakeShape(const ShapeDesc& d);
// Resizes in place where Bullet allows it, so scale animations do not reallocate shapes.
bool ResizeInPlace(btConvexInternalShape* shape, const ShapeDesc& from, const ShapeDesc& to);

// A shape for the narrow tests: its parameters and pose (kept in the body records, so the common
// tests touch no Bullet object) and the Bullet shape for GJK.
struct Convex {
    const ShapeDesc& desc;
    const btTransform& pose;
    const btConvexShape* shape;
};

// Boolean overlap of two shapes whose bounds overlap. Touching counts as overlapping.
bool ShapesOverlap(const Convex& a, const Convex& b);

template <class Collect>
struct AabbCollector final : btBroadphaseAabbCallback {
    explicit AabbCollector(Collect& c) : collect(c) {}
    Collect& collect;
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        collect(static_cast<BodySlot>(o->getUserIndex()));
        return true;
    }
};

// The one adaptor for Bullet's result callbacks: Bullet asks it which proxies to test, and it
// asks the world's filter (disabled bodies, triggers, layers, the caller's skip predicate).
template <class Callback>
struct BodyFilter : Callback {
    using Callback::Callback;
    bool (*accept)(const void* ctx, BodySlot id) = nullptr;
    const void* ctx = nullptr;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return accept(ctx, static_cast<BodySlot>(o->getUserIndex()));
    }
};

}  // namespace engine::physics::detail

namespace engine::physics {

// The broadphase's AABB walk, filtered by the exact bounds and the enabled flag.
template <class Collect>
void CollisionWorld::QueryAabb(const glm::vec3& min, const glm::vec3& max, Collect&& collect) const {
    auto filtered = [&](BodySlot id) {
        const Body& b = _bodies[id];
        if (b.enabled && detail::BoundsOverlap(min, max, b.min, b.max)) collect(id);
    };
    detail::AabbCollector<decltype(filtered)> cb(filtered);
    _broadphase->aabbTest(detail::ToBt(min), detail::ToBt(max), cb);
}

}  // namespace engine::physics
