#pragma once
// Collider components. A collider is in the physics module's collision world while it is enabled
// and its object is active in hierarchy (OnEnable adds it, OnDisable removes it; removal drops
// its trigger pairs without exit callbacks). The module mirrors the transform (position,
// rotation, lossy scale) before each physics step, together with edits made through the setters
// (SetSize, SetRadius, ...); queries between two steps see the poses of the last step. Only
// colliders that moved or were edited are visited by a step: the rest cost nothing.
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
#include "platform/reflect/reflector_fwd.h"

namespace engine {

class PhysicsModule;

class Collider : public Component {
public:
    bool isTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool isTrigger) { Edit(_isTrigger, isTrigger); }
    // Local offset of the shape.
    const glm::vec3& center() const { return _center; }
    void SetCenter(const glm::vec3& center) { Edit(_center, center); }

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
    // Writes a shape field; the world sees it at the next step (through the engine's
    // changed-transform list, which brings this object's colliders up to date).
    template <class T>
    void Edit(T& field, const T& value) {
        if (field == value) return;
        field = value;
        FieldsChanged();
    }
    void FieldsChanged();

    bool _isTrigger = false;
    glm::vec3 _center{0.0f};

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
    const glm::vec3& size() const { return _size; }
    void SetSize(const glm::vec3& size) { Edit(_size, size); }
    physics::ShapeDesc WorldShape(glm::vec3& position, glm::quat& rotation) const override;
    static void Reflect(Reflector<BoxCollider>& r);

protected:
    Applied CurrentFields() const override;

private:
    glm::vec3 _size{1.0f};
};

class SphereCollider final : public Collider {
public:
    float radius() const { return _radius; }
    void SetRadius(float radius) { Edit(_radius, radius); }
    physics::ShapeDesc WorldShape(glm::vec3& position, glm::quat& rotation) const override;
    static void Reflect(Reflector<SphereCollider>& r);

protected:
    Applied CurrentFields() const override;

private:
    float _radius = 0.5f;
};

class CapsuleCollider final : public Collider {
public:
    float radius() const { return _radius; }
    void SetRadius(float radius) { Edit(_radius, radius); }
    // Total height, caps included.
    float height() const { return _height; }
    void SetHeight(float height) { Edit(_height, height); }
    // 0 = X, 1 = Y, 2 = Z (local axes).
    int direction() const { return _direction; }
    void SetDirection(int direction) { Edit(_direction, direction); }
    physics::ShapeDesc WorldShape(glm::vec3& position, glm::quat& rotation) const override;
    static void Reflect(Reflector<CapsuleCollider>& r);

protected:
    Applied CurrentFields() const override;

private:
    float _radius = 0.5f;
    float _height = 2.0f;
    int _direction = 1;
};

}  // namespace engine
