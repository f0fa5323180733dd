#pragma once
// MeshRenderer: draws a mesh with a material (the window backend draws; headless it is data).
// `mesh` is a primitive name ("Cube", "Sphere", "Cylinder", "Capsule", "Cone", "Plane", "Quad"; for
// tests and debugging) or the content path of a model ("models/trees/oak": a glTF file, see
// content/model_file.h, or an OBJ one).
//
// Materials: sharedMaterial() is the asset, shared with every renderer using it. material()
// gives this renderer its own copy on first call and draws with it from then on, so writes to
// it change only this renderer. The copy is owned by the renderer and lives (at one address) as
// long as the renderer: assigning another material (SetSharedMaterial/SetMaterial) switches
// drawing back to the assigned asset, and the next material() call re-copies into the same
// instance, so a pointer taken from material() never dangles while the renderer exists. Keep a
// Ref<Material> to it across frames like any pointer into a scene object.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/reflect/reflector_fwd.h"
#include "platform/render/enabled_set.h"
#include "platform/render/material.h"

namespace engine {

enum class PrimitiveMesh { Cube, Sphere, Cylinder, Capsule, Cone, Plane, Quad };

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    ~MeshRenderer() override;

    const std::string& mesh() const { return _mesh; }
    void SetMesh(std::string mesh) { _mesh = std::move(mesh); }
    // The primitive `mesh` names, or nullopt for a model path.
    std::optional<PrimitiveMesh> primitive() const { return ParsePrimitive(_mesh); }
    static std::optional<PrimitiveMesh> ParsePrimitive(std::string_view name);

    // Whether the renderer draws into the sun's shadow map (it receives shadows either way).
    // Ground, pads and decals that lie flat turn it off: they would only shadow themselves, at
    // the cost of a draw call each.
    bool castShadows() const { return _castShadows; }
    void SetCastShadows(bool cast) { _castShadows = cast; }

    Material* sharedMaterial() const { return _sharedMaterial; }
    // Draws with `m` from now on; an existing instance stops being drawn (see above).
    void SetSharedMaterial(Material* m);
    // Same as SetSharedMaterial; a no-op when `m` is already what is drawn, so assigning the
    // same material every frame costs nothing.
    void SetMaterial(Material* m);
    // This renderer's own material, copied from sharedMaterial() on first call (from a default
    // material when there is none).
    Material* material();
    bool hasMaterialInstance() const { return _instanceActive; }
    // What the backend draws with: the instance when active, else the shared material (may be null).
    const Material* renderMaterial() const { return _instanceActive ? _instance.get() : _sharedMaterial; }

    // Every enabled renderer on an active object, in enabling order (the backend's draw list).
    static const std::vector<MeshRenderer*>& enabledRenderers();

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(Reflector<MeshRenderer>& r);

    // Position in the enabled set (render/enabled_set.h).
    detail::EnabledSlot& EnabledSlotOf() { return _enabledSlot; }

private:
    detail::EnabledSlot _enabledSlot;
    std::string _mesh = "Cube";
    Material* _sharedMaterial = nullptr;
    std::unique_ptr<Material> _instance;
    bool _instanceActive = false;
    bool _castShadows = true;
};

}  // namespace engine
