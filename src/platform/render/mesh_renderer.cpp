/*
 * Tracks enabled mesh renderers and chooses between a shared material and a private copy of it.
 * The copy is made on demand, and a flag says whether it is the one drawn. Assigning a material
 * only clears that flag.
 */
#include "platform/render/mesh_renderer.h"

#include <array>
#include <utility>

#include "platform/render/enabled_set.h"

namespace engine {

MeshRenderer::~MeshRenderer() { detail::RemoveEnabled(this, _enabledSlot); }

void MeshRenderer::OnEnable() { detail::AddEnabled(this, _enabledSlot); }
void MeshRenderer::OnDisable() { detail::RemoveEnabled(this, _enabledSlot); }
const std::vector<MeshRenderer*>& MeshRenderer::enabledRenderers() { return detail::EnabledSet<MeshRenderer>(); }

std::optional<PrimitiveMesh> MeshRenderer::ParsePrimitive(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, PrimitiveMesh>, 7> kNames{{
        {"Cube", PrimitiveMesh::Cube},
        {"Sphere", PrimitiveMesh::Sphere},
        {"Cylinder", PrimitiveMesh::Cylinder},
        {"Capsule", PrimitiveMesh::Capsule},
        {"Cone", PrimitiveMesh::Cone},
        {"Plane", PrimitiveMesh::Plane},
        {"Quad", PrimitiveMesh::Quad},
    }};
    // The match is exact and case-sensitive: "Cube" gives a primitive, "cube" gives nullopt.
    for (const auto& [n, p] : kNames)
        if (n == name) return p;
    return std::nullopt;
}

void MeshRenderer::SetSharedMaterial(Material* m) {
    _sharedMaterial = m;
    // The instance is kept, not freed, so pointers from material() stay valid.
    _instanceActive = false;
}

void MeshRenderer::SetMaterial(Material* m) {
    // Passing the active instance back in stops here; otherwise it would become its own shared
    // material.
    if (m == renderMaterial()) return;
    SetSharedMaterial(m);
}

Material* MeshRenderer::material() {
    if (_instanceActive) return _instance.get();
    if (!_instance) {
        _instance = _sharedMaterial ? _sharedMaterial->CreateInstance() : std::make_unique<Material>("Default (Instance)");
    } else if (_sharedMaterial) {
        // CopyPropertiesFrom leaves the name alone, so it is set separately to follow the newly
        // assigned material.
        std::string keep = _sharedMaterial->Name() + " (Instance)";
        _instance->CopyPropertiesFrom(*_sharedMaterial);
        _instance->SetName(std::move(keep));
    } else {
        _instance->CopyPropertiesFrom(Material("Default"));
        _instance->SetName("Default (Instance)");
    }
    _instanceActive = true;
    return _instance.get();
}

}  // namespace engine
