/*
 * Places a child rectangle inside its parent from anchors, pivot and size, and maps rectangles
 * through a scale and offset.
 */
#include "platform/ui/ui_rect.h"

#include <glm/common.hpp>

namespace engine {

UIRect LayoutRect(const UIRect& parent, const RectLayout& l) {
    const glm::vec2 psize = parent.size();
    const glm::vec2 anchorMin = parent.min + psize * l.anchorMin;
    const glm::vec2 anchorMax = parent.min + psize * l.anchorMax;
    // With a 200-wide parent at 0, both anchors and pivot 0.5, offset 10 and sizeDelta 100, the
    // child spans 60 to 160.
    const glm::vec2 reference = anchorMin + (anchorMax - anchorMin) * l.pivot;
    const glm::vec2 pivotPos = reference + l.anchoredPosition;
    const glm::vec2 size = (anchorMax - anchorMin) + l.sizeDelta;
    UIRect r;
    r.min = pivotPos - size * l.pivot;
    r.max = r.min + size;
    return r;
}

UIRect UIAffine::Apply(const UIRect& r) const {
    const glm::vec2 a = Apply(r.min);
    const glm::vec2 b = Apply(r.max);
    return {glm::min(a, b), glm::max(a, b)};
}

}  // namespace engine
