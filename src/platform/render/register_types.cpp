/*
 * Describes the render types to the reflection system. Each Reflect function ties a string name to
 * a member, and RegisterRenderTypes enters the types in the registry under their own names. The
 * names are separate from the C++ identifiers, so renaming a member leaves the reflected name as
 * it was. Members bound this way are reached directly, without passing through the class's
 * setters.
 */
#include "platform/render/register_types.h"

#include "platform/reflect/reflector.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/sky.h"
#include "platform/render/trail_renderer.h"

namespace engine {

// The vector and color records below use the same two names, so all three read as name and value
// pairs.
void MaterialFloat::Reflect(Reflector<MaterialFloat>& r) {
    r.Field("name", &MaterialFloat::name);
    r.Field("value", &MaterialFloat::value);
}

void MaterialVector::Reflect(Reflector<MaterialVector>& r) {
    r.Field("name", &MaterialVector::name);
    r.Field("value", &MaterialVector::value);
}

void MaterialColor::Reflect(Reflector<MaterialColor>& r) {
    r.Field("name", &MaterialColor::name);
    r.Field("value", &MaterialColor::value);
}

void Material::Reflect(Reflector<Material>& r) {
    r.Field("color", &Material::_color);
    r.Field("shader", &Material::_shader);
    r.Field("floats", &Material::_floats);
    r.Field("vectors", &Material::_vectors);
    r.Field("colors", &Material::_colors);
}

// The renderer's own material copy and its active flag are left out: they are runtime state that
// material() creates on demand.
void MeshRenderer::Reflect(Reflector<MeshRenderer>& r) {
    r.Field("mesh", &MeshRenderer::_mesh);
    r.Field("sharedMaterial", &MeshRenderer::_sharedMaterial);
    r.Field("castShadows", &MeshRenderer::_castShadows);
}

// Only settings are listed, not the ring, clock or play flags. Direct writes skip the clamping in
// the setters and the resize in SetMaxParticles, which is why the simulation checks burst count,
// rate and pool size again when it uses them. The start speed and size have no setter, so this is
// their way to differ from the defaults.
void ParticleSystem::Reflect(Reflector<ParticleSystem>& r) {
    r.Field("duration", &ParticleSystem::_duration);
    r.Field("loop", &ParticleSystem::_loop);
    r.Field("playOnAwake", &ParticleSystem::_playOnAwake);
    r.Field("startLifetime", &ParticleSystem::_startLifetime);
    r.Field("startSpeed", &ParticleSystem::_startSpeed);
    r.Field("startSize", &ParticleSystem::_startSize);
    r.Field("startColor", &ParticleSystem::_startColor);
    r.Field("maxParticles", &ParticleSystem::_maxParticles);
    r.Field("emissionEnabled", &ParticleSystem::_emissionEnabled);
    r.Field("rateOverTime", &ParticleSystem::_rateOverTime);
    r.Field("burstCount", &ParticleSystem::_burstCount);
}

// The recorded points stay out, being rebuilt by sampling. Both widths, the color and the minimum
// distance have no setter in the class.
void TrailRenderer::Reflect(Reflector<TrailRenderer>& r) {
    r.Field("time", &TrailRenderer::_time);
    r.Field("emitting", &TrailRenderer::_emitting);
    r.Field("minVertexDistance", &TrailRenderer::_minVertexDistance);
    r.Field("startWidth", &TrailRenderer::_startWidth);
    r.Field("endWidth", &TrailRenderer::_endWidth);
    r.Field("color", &TrailRenderer::_color);
}

void Light::Reflect(Reflector<Light>& r) {
    r.Field("color", &Light::_color);
    r.Field("intensity", &Light::_intensity);
    r.Field("ambientColor", &Light::_ambientColor);
    r.Field("shadowStrength", &Light::_shadowStrength);
}

void Sky::Reflect(Reflector<Sky>& r) {
    r.Field("topColor", &Sky::_topColor);
    r.Field("horizonColor", &Sky::_horizonColor);
    r.Field("fogColor", &Sky::_fogColor);
    r.Field("fogStart", &Sky::_fogStart);
    r.Field("fogEnd", &Sky::_fogEnd);
}

// A new render type needs a line here as well as its Reflect function, under the kind that suits
// it: record, asset or component.
void RegisterRenderTypes(TypeRegistry& registry) {
    registry.Record<MaterialFloat>("MaterialFloat");
    registry.Record<MaterialVector>("MaterialVector");
    registry.Record<MaterialColor>("MaterialColor");
    registry.Asset<Material>("Material");
    registry.Component<MeshRenderer>("MeshRenderer");
    registry.Component<ParticleSystem>("ParticleSystem");
    registry.Component<TrailRenderer>("TrailRenderer");
    registry.Component<Light>("Light");
    registry.Component<Sky>("Sky");
}

}  // namespace engine
