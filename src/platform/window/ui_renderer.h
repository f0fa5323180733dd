#pragma once
// UiRenderer: draws every canvas with Dear ImGui draw lists over the 3D frame. World-space
// canvases (labels over buildings, floating "+N" texts) are placed through their transform and
// the camera, farthest first; screen-space canvases follow in their drawing order, so the HUD is
// always on top. Sprites are read from content on first use (a sprite that cannot be read is
// logged once and drawn as a plain rectangle of its colour). Text is DejaVu Sans at the size
// each Text asks for, scaled with its canvas. While the on-screen joystick is held, its base and
// knob are drawn where the press began. Needs a current OpenGL 3.3 context for its whole life.

#include <filesystem>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/camera/camera_projection.h"
#include "platform/window/scene_renderer.h"

namespace engine::window {

class UiRenderer {
public:
    explicit UiRenderer(std::filesystem::path contentRoot);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    bool ok() const;
    const std::string& error() const;

    // `view` is the camera the 3D frame was drawn with (nullptr: world-space canvases are skipped).
    void Render(glm::ivec2 size, float deltaTime, const CameraProjection* view, RenderStats& stats);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine::window
