#include "platform/ui/layout_group.h"

#include "platform/core/game_object.h"
#include "platform/reflect/reflector.h"
#include "platform/ui/rect_transform.h"

namespace engine {

void LayoutGroup::Rebuild() {
    float offset = padding;
    // Under a canvas, the group's frame is found once rather than once per child all the way up
    // (moving the children leaves it be); a child's frame is the one below it.
    int framed = 0;  // 1: found, -1: no canvas above the group
    UIFrame frame;
    for (const auto& child : gameObject().children()) {
        if (!child->activeSelf()) continue;
        RectTransform* rt = child->GetComponent<RectTransform>();
        if (!rt) continue;
        if (framed == 0) {
            framed = ui::RootCanvasOf(gameObject()) ? 1 : -1;
            if (framed > 0) frame = ui::FrameOf(gameObject());
        }
        const glm::vec2 size = framed > 0 ? ui::ChildFrame(frame, *child).rect.size() : rt->rectSize();
        glm::vec2 p = rt->anchoredPosition();
        if (axis == LayoutAxis::Vertical) {
            p.y = -offset;
            offset += size.y + spacing;
        } else {
            p.x = offset;
            offset += size.x + spacing;
        }
        rt->SetAnchoredPosition(p);
    }
}

void LayoutGroup::Reflect(Reflector<LayoutGroup>& r) {
    r.Field("axis", &LayoutGroup::axis).Field("spacing", &LayoutGroup::spacing).Field("padding", &LayoutGroup::padding);
}

}  // namespace engine
