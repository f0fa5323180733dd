#pragma once
// Choosing what a pointer press hits, on plain data.
//
// The UI module flattens every screen-space canvas into a list of entries in drawing order
// (canvases by ascending sorting order, then each canvas depth-first, parents before children,
// siblings in child order), so the last entry is drawn on top. Each entry is one element that can
// catch a ray: its rect, whether it is a raycast target, and the pointer handler that would get
// the press (the element's own, or the nearest enabled one above it, like a button behind its
// icon). A handler component that is disabled does not count, so its image is a plain panel.
//
// Rules, from the top down, among entries whose rect contains the point:
//   - raycastTarget == false: invisible to the pointer, skipped;
//   - a handler that is not interactable: skipped, the press falls through to what is below;
//   - no handler at all (a plain image or panel): blocks, nothing is hit;
//   - otherwise: that handler is hit.

#include <span>

#include "platform/ui/ui_rect.h"

namespace engine {
class PointerHandler;
}

namespace engine::ui {

struct HitEntry {
    UIRect rect;
    PointerHandler* handler = nullptr;
    bool raycastTarget = true;
    bool interactable = true;
};

// The entry hit at `point`, or nullptr (nothing there, or a blocker on top).
const HitEntry* PickTopmost(std::span<const HitEntry> entries, glm::vec2 point);

}  // namespace engine::ui
