#pragma once
// The UI as the window backend draws it: a flat list of what is visible, in drawing order.
// Canvases come by ascending sorting order (ties: enable order); within a canvas, depth-first in
// hierarchy order, parents before children, so each item covers the ones before it. Only enabled
// components on objects active in hierarchy are listed; a fully transparent graphic is still
// listed (the renderer may skip it).

#include <vector>

#include "platform/ui/ui_rect.h"

namespace engine {

class Canvas;
class Graphic;
class Image;
class Text;
class UIParticleEffect;

struct UIDrawItem {
    const Canvas* canvas = nullptr;  // the root canvas; world-space ones are placed by its transform
    const Image* image = nullptr;    // exactly one of image, text, particles is set
    const Text* text = nullptr;
    const UIParticleEffect* particles = nullptr;
    // Screen pixels, bottom-left origin (screen space) or canvas units around the canvas pivot
    // (world space).
    UIRect rect;
    // Pixels per canvas unit along x and y at this element (canvas scale times local scales);
    // font sizes are in canvas units and scale with it.
    glm::vec2 scale{1.0f};
};

// Replaces `out` with the current draw list. `out` keeps its capacity, so a steady UI draws
// without allocating.
void BuildDrawList(std::vector<UIDrawItem>& out, std::vector<Canvas*>& canvasScratch);

}  // namespace engine
