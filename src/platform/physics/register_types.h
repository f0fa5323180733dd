#pragma once

namespace engine {
class TypeRegistry;
// Collider, BoxCollider, SphereCollider, CapsuleCollider, CharacterController and Rigidbody.
void RegisterPhysicsTypes(TypeRegistry& registry);
}  // namespace engine
