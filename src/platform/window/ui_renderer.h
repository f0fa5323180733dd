#pragma once
// UiRenderer: draws every canvas with Dear ImGui draw lists over the 3D frame. World-space
// canvases (labels over buildings, floating "+N" texts) are placed through their transform and
// the camera, farthest first; screen-space canvases follow in their drawing order, so the HUD is
// always on top. Sprites are read from content on first use (a sprite that cannot be read is
// logged once and drawn as a plain rectangle of its colour). Text is DejaVu Sans at the size
// each Text asks for, scaled with its canvas, fitted to its rect: wrapped at spaces to the
// rect's width, then shrunk (to no less than 45 % of its size) until the lines fit its height. While the on-screen joystick is held, its base and
// knob are drawn where the press began. Needs a current OpenGL 3.3 context for its whole life.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/camera/camera_projection.h"
#include "platform/window/scene_renderer.h"

namespace engine {
class Text;
}

namespace engine::window {

// A screen-space text as the last Render laid it out, in window pixels (top-left origin).
struct DrawnText {
    struct Box {
        glm::vec2 min{0.0f}, max{0.0f};
    };
    const Text* text = nullptr;
    Box box;  // the Text's rect
    Box ink;  // the block of lines it drew
    float pixels = 0.0f;  // the font size it was drawn at
    int lines = 0;
    bool fits = true;  // the block lies within the rect (false: shrunk to the floor and still too big)
};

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
    // The screen-space texts the last Render drew (empty ones are not listed).
    const std::vector<DrawnText>& drawnTexts() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine::window
