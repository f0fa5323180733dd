/*
 * Answers box, sphere and ray queries by passing them to the physics module's collision world and
 * turning the bodies found back into colliders. Each query first gets the module through a helper
 * that also mirrors freshly added colliders, so an object created moments ago is found with its
 * current fields. Bodies whose collider has already been destroyed are filtered out by both the
 * overlap sink and the ray callback. With no engine or module, queries report nothing.
 */
#include "platform/physics/physics.h"

#include "platform/math/ray.h"
#include "platform/core/engine.h"
#include "platform/physics/physics_module.h"

namespace engine {

namespace {

PhysicsModule* Module() {
    PhysicsModule* m = Engine::HasCurrent() ? Engine::Current().FindModule<PhysicsModule>() : nullptr;
    if (m) m->SyncAdded();
    return m;
}

// Maps world bodies straight into the caller's collider buffer, skipping colliders destroyed
// earlier in this frame (they leave the world at the next step).
struct ColliderSink final : physics::OverlapSink {
    ColliderSink(PhysicsModule& m, Collider** out, int capacity) : module(m), out(out), capacity(capacity) {}
    PhysicsModule& module;
    Collider** out;
    int capacity;
    int count = 0;
    // A destroyed collider takes no slot. With capacity 2, the first live collider leaves count at
    // 1 and returns true; the second fills the buffer and returns false.
    bool Add(physics::BodyId id) override {
        if (Collider* c = module.LiveColliderOf(id)) out[count++] = c;
        return count < capacity;
    }
};

}  // namespace

Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

int Physics::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& rotation,
                        Collider** buffer, int capacity, LayerMask layerMask, bool includeTriggers) {
    PhysicsModule* m = Module();
    // The sink writes before it compares count with capacity, so a capacity of zero must be turned
    // away here or out[0] would be written.
    if (!m || capacity <= 0) return 0;
    ColliderSink sink(*m, buffer, capacity);
    physics::ShapeDesc d;
    d.type = physics::ShapeType::Box;
    d.halfExtents = halfExtents;
    m->world().Overlap(d, center, rotation, sink, layerMask.value, includeTriggers);
    return sink.count;
}

int Physics::OverlapSphere(const glm::vec3& center, float radius, Collider** buffer, int capacity, LayerMask layerMask,
                           bool includeTriggers) {
    PhysicsModule* m = Module();
    if (!m || capacity <= 0) return 0;
    ColliderSink sink(*m, buffer, capacity);
    physics::ShapeDesc d;
    d.type = physics::ShapeType::Sphere;
    d.radius = radius;
    m->world().Overlap(d, center, glm::quat(1, 0, 0, 0), sink, layerMask.value, includeTriggers);
    return sink.count;
}

// Fills hit only on success; on a false return the caller's previous contents remain, so check the
// result before reading it.
bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                      LayerMask layerMask, bool includeTriggers) {
    PhysicsModule* m = Module();
    if (!m) return false;
    physics::RayHitInfo info;
    // Colliders destroyed this frame are still in the world until its end: look past them.
    auto dead = [](const void* module, physics::BodyId id) {
        return static_cast<const PhysicsModule*>(module)->LiveColliderOf(id) == nullptr;
    };
    if (!m->world().Raycast(origin, direction, maxDistance, info, layerMask.value, includeTriggers, dead, m))
        return false;
    Collider* c = m->LiveColliderOf(info.body);
    if (!c) return false;
    hit.collider = c;
    hit.point = info.point;
    hit.normal = info.normal;
    hit.distance = info.distance;
    return true;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask layerMask, bool includeTriggers) {
    return Raycast(ray.origin, ray.direction, maxDistance, hit, layerMask, includeTriggers);
}

// Without a current engine there are no project settings to read, so a fixed downward vector is
// returned.
glm::vec3 Physics::gravity() {
    return Engine::HasCurrent() ? Engine::Current().project().gravity : glm::vec3(0.0f, -9.81f, 0.0f);
}

}  // namespace engine
