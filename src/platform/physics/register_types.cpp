#include "platform/physics/register_types.h"

#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/reflect/reflector.h"

namespace engine {

void Rigidbody::Reflect(Reflector<Rigidbody>& r) {
    r.Field("isKinematic", &Rigidbody::isKinematic).Field("useGravity", &Rigidbody::useGravity);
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
