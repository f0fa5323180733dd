#pragma once

namespace engine {
class TypeRegistry;
// Material, MeshRenderer, ParticleSystem, TrailRenderer, Light and the material property records.
void RegisterRenderTypes(TypeRegistry& registry);
}  // namespace engine
