/*
 * Works out where a UI element sits on screen by walking its parents. RootCanvasOf finds the
 * outermost canvas; FrameBelow then recurses up to that canvas and builds frames back down, one
 * ChildFrame per level. RectTransform's query methods go through these functions, and
 * SetPivotScreenPosition runs the mapping backwards to find an anchoredPosition.
 */
#include "platform/ui/rect_transform.h"

#include "platform/core/game_object.h"
#include "platform/reflect/reflector.h"
#include "platform/ui/canvas.h"

namespace engine {
namespace ui {

Canvas* RootCanvasOf(const GameObject& o) {
    Canvas* root = nullptr;
    // The walk goes on to the top after a match, so with canvases on both a parent and a
    // grandparent, the grandparent's is returned.
    for (const GameObject* p = &o; p; p = p->parent())
        if (Canvas* c = p->GetComponent<Canvas>()) root = c;
    return root;
}

UIFrame ChildFrame(const UIFrame& parent, const GameObject& child) {
    const RectTransform* rt = child.GetComponent<RectTransform>();
    if (!rt) return parent;
    UIFrame f;
    f.rect = LayoutRect(parent.rect, rt->layout());
    const glm::vec3 s = child.transform().localScale();
    f.toScreen = parent.toScreen.Then(UIAffine::ScaleAbout(PivotPoint(f.rect, rt->pivot()), {s.x, s.y}));
    return f;
}

namespace {
UIFrame FrameBelow(const GameObject& o, const Canvas& root) {
    // This ends the recursion. `root` must be on `o` or an ancestor, because parent() is
    // dereferenced below without a check.
    if (&o == &root.gameObject()) return root.RootFrame();
    return ChildFrame(FrameBelow(*o.parent(), root), o);
}
}  // namespace

UIFrame FrameOf(const GameObject& o) {
    const Canvas* root = RootCanvasOf(o);
    return root ? FrameBelow(o, *root) : UIFrame{};
}

}  // namespace ui

Canvas* RectTransform::rootCanvas() const { return ui::RootCanvasOf(gameObject()); }
UIFrame RectTransform::frame() const { return ui::FrameOf(gameObject()); }

glm::vec2 RectTransform::pivotScreenPosition() const {
    const UIFrame f = frame();
    return f.toScreen.Apply(PivotPoint(f.rect, _pivot));
}

void RectTransform::SetPivotScreenPosition(glm::vec2 screen) {
    const GameObject& o = gameObject();
    const Canvas* root = ui::RootCanvasOf(o);
    // The root canvas's own object takes its frame from RootFrame, so its anchoredPosition would
    // not move it.
    if (!root || &root->gameObject() == &o || !o.parent()) return;
    const UIFrame parent = ui::FrameOf(*o.parent());
    if (parent.toScreen.scale.x == 0.0f || parent.toScreen.scale.y == 0.0f) return;
    // Own local scale acts about the pivot, so the pivot maps through the parent's frame alone.
    const glm::vec2 local = (screen - parent.toScreen.offset) / parent.toScreen.scale;
    const glm::vec2 psize = parent.rect.size();
    const glm::vec2 anchorMin = parent.rect.min + psize * _anchorMin;
    const glm::vec2 anchorMax = parent.rect.min + psize * _anchorMax;
    // With a parent 200 wide starting at 0, both anchors at 0.5 and local x at 150, the anchor
    // point is 100 and the result is 50.
    _anchoredPosition = local - (anchorMin + (anchorMax - anchorMin) * _pivot);
}

void RectTransform::SetLayout(const RectLayout& l) {
    _anchorMin = l.anchorMin;
    _anchorMax = l.anchorMax;
    _pivot = l.pivot;
    _anchoredPosition = l.anchoredPosition;
    _sizeDelta = l.sizeDelta;
}

void RectTransform::Reflect(Reflector<RectTransform>& r) {
    r.Field("anchorMin", &RectTransform::_anchorMin);
    r.Field("anchorMax", &RectTransform::_anchorMax);
    r.Field("pivot", &RectTransform::_pivot);
    r.Field("anchoredPosition", &RectTransform::_anchoredPosition);
    r.Field("sizeDelta", &RectTransform::_sizeDelta);
}

}  // namespace engine
