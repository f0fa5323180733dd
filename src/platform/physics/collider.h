#pragma once
// Collider components. A collider is in the physics module's collision world while it is enabled
// and its object is active in hierarchy (OnEnable adds it, OnDisable removes it; removal drops
// its trigger pairs without exit callbacks). The module mirrors the transform (position,
// rotation, lossy scale) before each physics step, and notices edits of the public fields there;
// queries between two steps see the poses of the last step.
//
// A collider belongs to the moving body of the nearest object (this one or an ancestor) that
// carries a Rigidbody or a CharacterController; without one it is static. Trigger callbacks need
// at least one side on a moving body (a trigger zone resting on the static ground reports
// nothing). Colliders of one body never pair with each other; neither do two colliders of one
// object. The body is looked up when the collider is added, when its parent changes, and when a
// Rigidbody or CharacterController is added to or removed from it or an ancestor.

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/component.h"
#include "platform/physics/collision_world.h"

namespace engine {

template <class T>
class Reflector;
class PhysicsModule;

class Collider : public Component {
public:
    bool isTrigger = false;
    glm::vec3 center{0.0f};  // local offset of the shape

    ~Collider() override;
    void OnEnable() override;
    void OnDisable() override;

    // The shape in world units and its world pose, from the transform as it is now.
    virtual physics::ShapeDesc WorldShape(glm::vec3& position, glm::quat& rotation) const = 0;
    // True while the collider is in a collision world.
    bool inWorld() const { return _module != nullptr && !_parked; }
    physics::BodyId body() const { return _body; }
    // World bounds of the shape as the collision world has it (zero when not in a world).
    void GetBounds(glm::vec3& min, glm::vec3& max) const;

    static void Reflect(Reflector<Collider>& r);

protected:
    // Field values the world was last given, compared before each step.
    struct Applied {
        bool isTrigger = false;
        glm::vec3 center{0.0f};
        glm::vec3 size{0.0f};
        float radius = 0.0f, height = 0.0f;
        int direction = 0;
        friend bool operator==(const Applied&, const Applied&) = default;
    };
    virtual Applied CurrentFields() const = 0;
    PhysicsModule* physicsModule() const { return inWorld() ? _module : nullptr; }

private:
    friend class PhysicsModule;
    // The module holding this collider's body; the body is switched off while _parked.
    PhysicsModule* _module = nullptr;
    bool _parked = false;
    std::int32_t _dyingSlot = -1;
    physics::BodyId _body = physics::kNoBody;
    int _index = -1;
    std::uint32_t _seenChange = 0;
    std::uint32_t _registration = 0;  // bumped on every add, so stale trigger events are dropped
    int _appliedLayer = -1;
    const Transform* _seenParent = nullptr;  // the group is recomputed when the parent changes
    Applied _applied;
};

class BoxCollider final : public Collider {
public:
    glm::vec3 size{1.0f};
    physics::ShapeDesc WorldShape(glm::vec3& position, glm::quat& rotation) const override;
    static void Reflect(Reflector<BoxCollider>& r);

protected:
    Applied CurrentFields() const override;
};

class SphereCollider final : public Collider {
public:
    float radius = 0.5f;
    physics::ShapeDesc WorldShape(glm::vec3& position, glm::quat& rotation) const override;
    static void Reflect(Reflector<SphereCollider>& r);

protected:
    Applied CurrentFields() const override;
};

class CapsuleCollider final : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;  // caps included
    int direction = 1;    // 0 = X, 1 = Y, 2 = Z (local axes)
    physics::ShapeDesc WorldShape(glm::vec3& position, glm::quat& rotation) const override;
    static void Reflect(Reflector<CapsuleCollider>& r);

protected:
    Applied CurrentFields() const override;
};

}  // namespace engine
