/*
 * Scans the drawing-order list backwards and returns the first entry that takes the press, as a
 * pointer into the caller's span.
 */
#include "platform/ui/hit_test.h"

namespace engine::ui {

const HitEntry* PickTopmost(std::span<const HitEntry> entries, glm::vec2 point) {
    for (std::size_t i = entries.size(); i-- > 0;) {
        const HitEntry& e = entries[i];
        if (!e.raycastTarget || !e.rect.Contains(point)) continue;
        if (!e.handler) return nullptr;
        if (!e.interactable) continue;
        return &e;
    }
    return nullptr;
}

}  // namespace engine::ui
