/*
 * Moves a list of child rectangles between one shared point and a row of evenly spaced positions.
 * Setup collects the items, ToggleState picks the direction, and Expand and Collapse work out each
 * target and hand it to MoveItem, which jumps there or starts a tween.
 */
#include "hud/ui_popup_menu.h"

#include "foundation/orvik_logger.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/reflect/reflector.h"
#include "platform/tween/tweens.h"

namespace game {

// Setup has to come first, since Collapse moves only what is in _items. The collapse is not
// animated, so the items are in place at once.
void UI_PopupMenu::Awake() {
    Setup();
    Collapse(false);
}

// The list is a snapshot: children added or removed later are not picked up until this runs again.
// Clearing it first keeps a repeated call from listing an item twice.
void UI_PopupMenu::Setup() {
    _items.clear();
    engine::RectTransform* parent = _itemsParent.Get();
    if (!parent) {
        ORVIK_ERROR(this, "UI_PopupMenu [", Name(), "] has no [_itemsParent]");
        return;
    }
    engine::Transform& items = parent->transform();
    for (int i = 0; i < items.childCount(); ++i) {
        engine::Transform* child = items.GetChild(i);
        engine::RectTransform* rect = child->gameObject().GetComponent<engine::RectTransform>();
        if (!rect) {
            ORVIK_WARNING(this, "UI_PopupMenu item [", child->gameObject().Name(), "] has no RectTransform; skipped");
            // A skipped child leaves no gap, because positions follow the index in _items and not
            // the child index.
            continue;
        }
        _items.emplace_back(rect);
    }
}

void UI_PopupMenu::ToggleState() {
    const bool wasExpanded = _expanded;
    _expanded = !_expanded;
    if (wasExpanded)
        Collapse(_animate);
    else
        Expand(_animate);
}

// Targets are computed from the collapse point, not from where the items stand, so interrupted
// moves do not add up to a drift. With the point at (10, 20) and a spacing of (0, -50), the first
// two items go to (10, -30) and (10, -80). A direct call leaves _expanded as it is; only
// ToggleState flips it.
void UI_PopupMenu::Expand(bool animate) {
    engine::RectTransform* point = _collapsePoint.Get();
    if (!point) return;
    const glm::vec2 origin = point->anchoredPosition();
    for (std::size_t i = 0; i < _items.size(); ++i) {
        if (engine::RectTransform* item = _items[i].Get())
            MoveItem(*item, origin + _itemSpacing * static_cast<float>(i + 1), animate, _expandDuration, _expandEase);
    }
}

void UI_PopupMenu::Collapse(bool animate) {
    engine::RectTransform* point = _collapsePoint.Get();
    if (!point) {
        ORVIK_ERROR(this, "UI_PopupMenu [", Name(), "] has no [_collapsePoint]");
        return;
    }
    const glm::vec2 origin = point->anchoredPosition();
    for (auto& ref : _items)
        if (engine::RectTransform* item = ref.Get()) MoveItem(*item, origin, animate, _collapseDuration, _collapseEase);
}

void UI_PopupMenu::MoveItem(engine::RectTransform& item, glm::vec2 to, bool animate, float duration, engine::Ease ease) {
    // Needed for the instant move too: a tween still running would pull the item away from the
    // position just set.
    engine::tween::Kill(&item);
    if (!animate) {
        item.SetAnchoredPosition(to);
        return;
    }
    // The lambdas outlive this call, so they capture a copy of the pointer.
    engine::RectTransform* rect = &item;
    engine::tween::DoVector2(
        item, [rect] { return rect->anchoredPosition(); }, [rect](glm::vec2 v) { rect->SetAnchoredPosition(v); }, to,
        duration)
        .SetEase(ease);
}

void UI_PopupMenu::Reflect(engine::Reflector<UI_PopupMenu>& r) {
    r.Field("_itemSpacing", &UI_PopupMenu::_itemSpacing);
    r.Field("_expandDuration", &UI_PopupMenu::_expandDuration);
    r.Field("_expandEase", &UI_PopupMenu::_expandEase);
    r.Field("_collapseDuration", &UI_PopupMenu::_collapseDuration);
    r.Field("_collapseEase", &UI_PopupMenu::_collapseEase);
    r.Field("_collapsePoint", &UI_PopupMenu::_collapsePoint);
    r.Field("_itemsParent", &UI_PopupMenu::_itemsParent);
    r.Field("_animate", &UI_PopupMenu::_animate);
    r.Field("_expanded", &UI_PopupMenu::_expanded);
    r.Method("ToggleState", &UI_PopupMenu::ToggleState);
}

}  // namespace game
