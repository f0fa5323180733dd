#pragma once
// PhysicsModule: owns the collision world and the colliders in it, and runs the physics step.
//
// PhysicsStep (frame step 4, after FixedUpdate):
//   1. Take the layer collision matrix from the project settings.
//   2. Mirror into the world the colliders whose transform moved, whose object's layer changed or
//      whose shape was edited (the engine's changed-transform list: colliders that did none of
//      that are not visited). Colliders destroyed this frame are switched off in the world now
//      (their pairs dropped without exits) rather than at the end of the frame.
//   3. Re-evaluate trigger pairs and collect the enter/exit events (exits first).
//   4. Deliver them: OnTriggerEnter/OnTriggerExit(other collider) on every enabled component of
//      the trigger's object, then of the other object. Before each call both colliders must
//      still be alive and in the world as they were when the event was found; a callback that
//      destroys or disables either drops the rest of that event (and nothing dangles).
//
// Find it with Engine::Current().FindModule<PhysicsModule>().

#include <cstdint>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision_world.h"

namespace engine {

class PhysicsModule final : public EngineModule {
public:
    PhysicsModule();
    ~PhysicsModule() override;

    void PhysicsStep(float fixedDelta) override;

    physics::CollisionWorld& world() { return _world; }
    // Mirrors one collider now (the character controller does this before it moves).
    void SyncCollider(Collider& c);
    // Mirrors the colliders added since the last step, whose fields are often set right after
    // AddComponent. Queries and moves call this first; it is cheap (usually nothing to do).
    void SyncAdded();
    // Collider of a body (null for bodies that are not colliders).
    Collider* ColliderOf(physics::BodyId id) const;
    // The same, or null once the collider was destroyed (it stays in the world until the next
    // step); checked without touching the collider.
    Collider* LiveColliderOf(physics::BodyId id) const;
    // Colliders in the world (enabled, on active objects).
    int colliderCount() const { return _inWorld; }

    // Called by Collider::OnEnable/OnDisable: a collider switched off keeps its body (disabled in
    // the world), so a pooled piece that comes back reuses it without allocating.
    void Add(Collider& c);
    void Remove(Collider& c);
    // The collider is being freed: its body leaves the world for good.
    void Release(Collider& c);
    // Re-evaluates which body the in-world colliders of `root` and below belong to, and whether it
    // moves (a Rigidbody or CharacterController was added or removed).
    void Regroup(GameObject& root);
    // A scene's colliders wait outside the broadphase while it is created, and go in together
    // when it is loaded (one top-down build), so play never pays for a rebuild.
    void OnSceneActivating(Scene&) override;
    void OnSceneLoaded(Scene&) override;
    void OnDestroyRequested(Component& c) override;

private:
    struct PendingEvent {
        Ref<Collider> a, b;
        std::uint32_t regA, regB;
        bool enter;
    };
    bool StillPaired(const PendingEvent& e) const;
    void Deliver(Collider& self, Collider& other, const PendingEvent& e);
    // The body a collider belongs to: its group id, and whether that body moves.
    std::uint64_t GroupOf(const Collider& c, bool& moving) const;

    void SyncMoved();
    void ParkDestroyed();

    physics::CollisionWorld _world;
    std::vector<Collider*> _colliders;  // every collider holding a body; each knows its index (Collider::_index)
    int _inWorld = 0;
    // In-world colliders destroyed this frame (Destroy called); switched off at the next step.
    // Each knows its slot (Collider::_dyingSlot), so freeing one nulls its entry.
    std::vector<Collider*> _dying;
    std::vector<PendingEvent> _pending;
    std::vector<Ref<Collider>> _added;
    std::uint32_t _nextRegistration = 0;
};

}  // namespace engine
