#include "platform/ui/layout_group.h"

#include "platform/core/game_object.h"
#include "platform/reflect/reflector.h"
#include "platform/ui/rect_transform.h"

namespace engine {

void LayoutGroup::Rebuild() {
    float offset = padding;
    for (const auto& child : gameObject().children()) {
        if (!child->activeSelf()) continue;
        RectTransform* rt = child->GetComponent<RectTransform>();
        if (!rt) continue;
        glm::vec2 p = rt->anchoredPosition();
        if (axis == LayoutAxis::Vertical) {
            p.y = -offset;
            offset += rt->rectSize().y + spacing;
        } else {
            p.x = offset;
            offset += rt->rectSize().x + spacing;
        }
        rt->SetAnchoredPosition(p);
    }
}

void LayoutGroup::Reflect(Reflector<LayoutGroup>& r) {
    r.Field("axis", &LayoutGroup::axis).Field("spacing", &LayoutGroup::spacing).Field("padding", &LayoutGroup::padding);
}

}  // namespace engine
