#pragma once
// RectTransform: the UI layout of an object, kept beside its Transform (which stays the object's
// 3D pose; only its local scale takes part in UI layout, applied about the pivot).
//
// An object under a canvas without a RectTransform fills its parent's rect, so grouping objects
// need none. Frames are computed on demand by walking up to the root canvas; nothing is cached,
// so a change of anchors, parent or screen size shows at once.

#include "platform/core/component.h"
#include "platform/reflect/reflector_fwd.h"
#include "platform/ui/ui_rect.h"

namespace engine {

class Canvas;
class GameObject;

class RectTransform : public Component {
public:
    glm::vec2 anchorMin() const { return _anchorMin; }
    glm::vec2 anchorMax() const { return _anchorMax; }
    glm::vec2 pivot() const { return _pivot; }
    glm::vec2 anchoredPosition() const { return _anchoredPosition; }
    glm::vec2 sizeDelta() const { return _sizeDelta; }
    void SetAnchorMin(glm::vec2 v) { _anchorMin = v; }
    void SetAnchorMax(glm::vec2 v) { _anchorMax = v; }
    void SetPivot(glm::vec2 v) { _pivot = v; }
    void SetAnchoredPosition(glm::vec2 v) { _anchoredPosition = v; }
    void SetSizeDelta(glm::vec2 v) { _sizeDelta = v; }
    RectLayout layout() const { return {_anchorMin, _anchorMax, _pivot, _anchoredPosition, _sizeDelta}; }
    void SetLayout(const RectLayout& l);

    // The nearest root canvas above (or on) this object; nullptr when not under a canvas.
    Canvas* rootCanvas() const;
    // Layout rect and map to the screen; a default frame when not under a canvas.
    UIFrame frame() const;
    // Screen pixels (bottom-left origin) for screen-space canvases; canvas units for world space.
    UIRect GetScreenRect() const { return frame().ScreenRect(); }
    // Size of the rect in canvas units (before local scale).
    glm::vec2 rectSize() const { return frame().rect.size(); }
    // Where the pivot is on screen (pixels; canvas units for world-space canvases).
    glm::vec2 pivotScreenPosition() const;
    // Moves the element (through anchoredPosition) so its pivot lands on `screen`: how arrows and
    // markers are placed over a point found on screen (a button, a projected world position).
    // Does nothing when not under a canvas or when a parent's scale is zero.
    void SetPivotScreenPosition(glm::vec2 screen);

    static void Reflect(Reflector<RectTransform>& r);

private:
    // Defaults: a 100x100 rect centred on its parent's centre.
    glm::vec2 _anchorMin{0.5f};
    glm::vec2 _anchorMax{0.5f};
    glm::vec2 _pivot{0.5f};
    glm::vec2 _anchoredPosition{0.0f};
    glm::vec2 _sizeDelta{100.0f};
};

namespace ui {
// The frame of `child` given its parent's frame (RectTransform layout and local scale, or the
// parent's frame when it has no RectTransform).
UIFrame ChildFrame(const UIFrame& parent, const GameObject& child);
// The frame of any object under a canvas (walks up to the root canvas).
UIFrame FrameOf(const GameObject& o);
// The root canvas above (or on) `o`.
Canvas* RootCanvasOf(const GameObject& o);
}  // namespace ui

}  // namespace engine
