#pragma once
// UI_PopupMenu: a menu whose buttons fan out from a point. The items are the direct children of
// _itemsParent (in child order); collapsed, all sit on _collapsePoint's anchored position;
// expanded, item k (from 1) sits at that position + _itemSpacing * k. The menu button calls
// ToggleState. Starts collapsed.
//
// A toggle while items are still travelling replaces their tweens, so two tweens never fight
// over one item.

#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/component.h"
#include "platform/math/ease.h"
#include "platform/reflect/reflector_fwd.h"
#include "platform/ui/rect_transform.h"

namespace game {

class UI_PopupMenu : public engine::Component {
public:
    glm::vec2 _itemSpacing{0.0f};
    float _expandDuration = 0.0f;
    engine::Ease _expandEase = engine::Ease::Unset;
    float _collapseDuration = 0.0f;
    engine::Ease _collapseEase = engine::Ease::Unset;
    engine::Ref<engine::RectTransform> _collapsePoint;
    engine::Ref<engine::RectTransform> _itemsParent;
    bool _animate = false;
    bool _expanded = false;

    void Awake() override;

    void ToggleState();
    void Expand(bool animate);
    void Collapse(bool animate);
    void Setup();

    bool IsExpanded() const { return _expanded; }
    const std::vector<engine::Ref<engine::RectTransform>>& Items() const { return _items; }

    static void Reflect(engine::Reflector<UI_PopupMenu>& r);

private:
    void MoveItem(engine::RectTransform& item, glm::vec2 to, bool animate, float duration, engine::Ease ease);

    std::vector<engine::Ref<engine::RectTransform>> _items;
};

}  // namespace game
