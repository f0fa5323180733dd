// Narrow-phase tests of the collision world: closed forms for the common pairs, Bullet's GJK for
// the rest, and building and resizing Bullet shapes.

#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "platform/physics/collision_detail.h"

namespace engine::physics::detail {

float CylinderHeight(const ShapeDesc& d, float radius) { return std::max(0.0f, d.height - 2.0f * radius); }

std::unique_ptr<btConvexInternalShape> MakeShape(const ShapeDesc& d) {
    switch (d.type) {
        case ShapeType::Box:
            return std::make_unique<btBoxShape>(ToBt(glm::max(d.halfExtents, glm::vec3(kMinDimension))));
        case ShapeType::Sphere:
            return std::make_unique<btSphereShape>(std::max(d.radius, kMinDimension));
        case ShapeType::Capsule: {
            float r = std::max(d.radius, kMinDimension);
            float h = CylinderHeight(d, r);
            if (d.axis == 0) return std::make_unique<btCapsuleShapeX>(r, h);
            if (d.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
            return std::make_unique<btCapsuleShape>(r, h);
        }
    }
    return nullptr;
}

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

namespace {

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

}  // namespace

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

}  // namespace engine::physics::detail
