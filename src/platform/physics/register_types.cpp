/*
 * Registers the physics components with the type registry and holds the Rigidbody and
 * CharacterController hooks that recompute body groups. When such a component arrives or goes
 * away, the module regroups the colliders on its object and below.
 */
#include "platform/physics/register_types.h"

#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_module.h"
#include "platform/physics/rigidbody.h"
#include "platform/reflect/reflector.h"

namespace engine {

void Rigidbody::Reflect(Reflector<Rigidbody>& r) {
    r.Field("isKinematic", &Rigidbody::isKinematic).Field("useGravity", &Rigidbody::useGravity);
}

namespace {
// Does nothing without an engine or physics module, so these components can be destroyed after
// either is gone.
void RegroupBelow(GameObject& o) {
    if (!Engine::HasCurrent()) return;
    if (PhysicsModule* m = Engine::Current().FindModule<PhysicsModule>()) m->Regroup(o);
}
}  // namespace

void Rigidbody::Awake() { RegroupBelow(gameObject()); }
// Runs while this component is marked as destroying, so the regroup no longer sees it.
void Rigidbody::OnDestroy() { RegroupBelow(gameObject()); }
// This component is itself a collider, so the base cleanup runs before the remaining colliders are
// regrouped.
void CharacterController::OnDestroy() {
    Collider::OnDestroy();
    RegroupBelow(gameObject());
}

void RegisterPhysicsTypes(TypeRegistry& registry) {
    registry.Component<Collider>("Collider");
    registry.Component<BoxCollider>("BoxCollider");
    registry.Component<SphereCollider>("SphereCollider");
    registry.Component<CapsuleCollider>("CapsuleCollider");
    registry.Component<CharacterController>("CharacterController");
    registry.Component<Rigidbody>("Rigidbody");
}

}  // namespace engine
