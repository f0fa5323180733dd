#pragma once
// SceneRenderer: draws the 3D world as the main camera sees it. Needs a current OpenGL 3.3
// context for its whole life.
//
// One frame: the enabled mesh renderers are gathered with their world matrices and culled
// against the view; opaque ones are sorted by mesh and material and drawn instanced, one call
// per pair; a shadow map is drawn first from the scene's light over what the camera sees;
// transparent ones follow, back to front, without writing depth; then particles (camera-facing
// quads) and trails (ribbons) in one dynamic buffer each. Every buffer is reused from frame to
// frame, so a steady scene draws without allocating.

#include <filesystem>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/camera/camera_projection.h"

namespace engine::window {

struct RenderStats {
    int drawCalls = 0;
    int meshInstances = 0;  // mesh renderers drawn in the main pass
    int particles = 0;
};

class SceneRenderer {
public:
    // `contentRoot` is where models are read from ("models/tree" -> models/tree.gltf, else
    // models/tree.glb, else models/tree.obj).
    explicit SceneRenderer(std::filesystem::path contentRoot);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // False when the shaders or the shadow target could not be made (error() says why).
    bool ok() const;
    const std::string& error() const;

    // Draws into the bound framebuffer of `size` pixels (and leaves it bound); `time` drives
    // scrolling materials.
    // Adds its draw calls to `stats`.
    void Render(glm::ivec2 size, float time, RenderStats& stats);

    // The main camera's view of the last frame; false when there was no camera.
    bool lastView(CameraProjection& out) const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine::window
