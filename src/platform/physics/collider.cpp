/*
 * Connects collider components to the physics module and describes their shapes to it. Enabling
 * looks the module up and adds the collider; disabling and destruction go through the stored
 * module pointer instead. WorldShape combines fields and transform into a world-space shape, while
 * CurrentFields captures the raw local fields for change detection, so a new shape field belongs
 * in both.
 */
#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/physics/physics_module.h"
#include "platform/reflect/reflector.h"

namespace engine {

namespace {

// Null without a current engine; OnEnable then leaves the collider out of any world.
PhysicsModule* FindPhysics() { return Engine::HasCurrent() ? Engine::Current().FindModule<PhysicsModule>() : nullptr; }

float MaxAbs(float a, float b) { return std::max(std::abs(a), std::abs(b)); }

}  // namespace

Collider::~Collider() {
    // Freed without OnDisable (a staged object that was never activated, or a torn-down tree).
    if (_module) _module->Release(*this);
}

void Collider::OnEnable() {
    if (PhysicsModule* m = FindPhysics()) m->Add(*this);
}

void Collider::OnDisable() {
    // Tests the pointer rather than inWorld(), so a parked collider is removed as well.
    if (_module) _module->Remove(*this);
}

void Collider::FieldsChanged() { transform().ReportChange(); }

void Collider::GetBounds(glm::vec3& min, glm::vec3& max) const {
    // Both outputs are written first, so a collider outside a world still returns defined values.
    min = max = glm::vec3(0.0f);
    if (inWorld()) _module->world().Bounds(_body, min, max);
}

physics::ShapeDesc BoxCollider::WorldShape(glm::vec3& position, glm::quat& rotation) const {
    const Transform& t = transform();
    position = t.TransformPoint(_center);
    rotation = t.rotation();
    physics::ShapeDesc d;
    d.type = physics::ShapeType::Box;
    // The absolute value keeps mirrored scales valid: size 2 under scale -3 gives a half extent of
    // 3.
    d.halfExtents = glm::abs(_size * t.lossyScale()) * 0.5f;
    return d;
}

physics::ShapeDesc SphereCollider::WorldShape(glm::vec3& position, glm::quat& rotation) const {
    const Transform& t = transform();
    position = t.TransformPoint(_center);
    rotation = t.rotation();
    glm::vec3 s = t.lossyScale();
    physics::ShapeDesc d;
    d.type = physics::ShapeType::Sphere;
    // A sphere cannot stretch, so the largest axis scale applies: radius 0.5 under (1, -4, 2)
    // becomes 2.
    d.radius = std::abs(_radius) * std::max(MaxAbs(s.x, s.y), std::abs(s.z));
    return d;
}

physics::ShapeDesc CapsuleCollider::WorldShape(glm::vec3& position, glm::quat& rotation) const {
    const Transform& t = transform();
    position = t.TransformPoint(_center);
    rotation = t.rotation();
    glm::vec3 s = t.lossyScale();
    // Keeps the scale indexing below in range; a direction of 5 is treated as 2 (Z).
    int axis = std::clamp(_direction, 0, 2);
    physics::ShapeDesc d;
    d.type = physics::ShapeType::Capsule;
    d.axis = axis;
    // The modulo picks the two axes across the capsule: for Y (1) these are Z (2) and X (0).
    d.radius = std::abs(_radius) * MaxAbs(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    d.height = std::abs(_height * s[axis]);
    return d;
}

Collider::Applied BoxCollider::CurrentFields() const {
    Applied a;
    a.isTrigger = _isTrigger;
    a.center = _center;
    a.size = _size;
    return a;
}

Collider::Applied SphereCollider::CurrentFields() const {
    Applied a;
    a.isTrigger = _isTrigger;
    a.center = _center;
    a.radius = _radius;
    return a;
}

Collider::Applied CapsuleCollider::CurrentFields() const {
    Applied a;
    a.isTrigger = _isTrigger;
    a.center = _center;
    a.radius = _radius;
    a.height = _height;
    // Stored unclamped, so going from 2 to 5 counts as an edit although the shape is the same.
    a.direction = _direction;
    return a;
}

void Collider::Reflect(Reflector<Collider>& r) { r.Field("isTrigger", &Collider::_isTrigger).Field("center", &Collider::_center); }
void BoxCollider::Reflect(Reflector<BoxCollider>& r) { r.Base<Collider>().Field("size", &BoxCollider::_size); }
void SphereCollider::Reflect(Reflector<SphereCollider>& r) { r.Base<Collider>().Field("radius", &SphereCollider::_radius); }
void CapsuleCollider::Reflect(Reflector<CapsuleCollider>& r) {
    r.Base<Collider>()
        .Field("radius", &CapsuleCollider::_radius)
        .Field("height", &CapsuleCollider::_height)
        .Field("direction", &CapsuleCollider::_direction);
}

}  // namespace engine
