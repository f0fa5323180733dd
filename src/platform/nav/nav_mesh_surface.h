#pragma once
// NavMeshSurface: the navigation mesh of a scene. The navigation module bakes it when the scene
// has loaded (OnSceneLoaded), or at the first physics step after the surface was enabled (scenes
// built from code), or when BuildNavMesh() is called.
//
// What goes in: every enabled solid (non-trigger) collider of the loaded scenes whose object's
// layer is in layerMask (only those under this object when childrenOnly), except character
// controllers and anything carrying a NavMeshAgent. Boxes bake exactly; spheres and capsules as
// their bounding boxes. Surfaces are walkable where their slope is within navMaxSlope; a collider
// on (or under) an object with a NavMeshObstacle is never walkable and blocks what it stands on.
// Sizes come from the project settings (navAgentRadius, navAgentHeight, navCellSize,
// navMaxSlope, navStepHeight). One surface is baked at a time; the last bake wins.

#include "platform/core/component.h"
#include "platform/core/layer_mask.h"
#include "platform/reflect/reflector_fwd.h"

namespace engine {

class NavModule;

class NavMeshSurface final : public Component {
public:
    LayerMask layerMask = LayerMask::Everything();
    bool childrenOnly = false;

    ~NavMeshSurface() override;
    void OnEnable() override;
    void OnDisable() override;
    // Bakes now; false (with a logged reason) when nothing walkable was found.
    bool BuildNavMesh();

    static void Reflect(Reflector<NavMeshSurface>& r);

private:
    friend class NavModule;
    NavModule* _module = nullptr;
};

// Marks the colliders of this object and its children as obstacles: baked, never walkable.
class NavMeshObstacle final : public Component {
public:
    static void Reflect(Reflector<NavMeshObstacle>& r);
};

}  // namespace engine
