#pragma once
// Size of the drawing surface in pixels. Headless runs keep the UI reference resolution
// (1080x1920), so screen-space canvases have scale 1 there. The window backend sets it; input
// coordinates, cameras and canvases read it. Reset by engine::Statics.

#include <glm/vec2.hpp>

namespace engine {

class Screen {
public:
    static int width();
    static int height();
    static glm::vec2 size() { return {static_cast<float>(width()), static_cast<float>(height())}; }
    // Sizes below one pixel become one pixel.
    static void SetSize(int width, int height);
};

}  // namespace engine
