#pragma once
// Rectangle maths of the UI, on plain data.
//
// Layout follows the anchor model: a child's anchors are fractions of its parent's rect; the
// anchored position is the pivot's offset from the anchor reference point (the anchors'
// rectangle interpolated at the pivot); sizeDelta is the size beyond the anchors' rectangle.
// Canvas units are reference pixels; UIAffine maps them to screen pixels (canvas scale) and
// carries the transforms' local scale about each pivot. Rotation of UI elements is not modelled.

#include <glm/vec2.hpp>

namespace engine {

struct UIRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    glm::vec2 size() const { return max - min; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    // Closed on every edge: a press exactly on a border counts as inside.
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    friend bool operator==(const UIRect&, const UIRect&) = default;
};

struct RectLayout {
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f};
};

// The rect of an element laid out inside `parent` (both in the same units).
UIRect LayoutRect(const UIRect& parent, const RectLayout& layout);
// The pivot point of a laid-out rect.
inline glm::vec2 PivotPoint(const UIRect& r, glm::vec2 pivot) { return r.min + r.size() * pivot; }

// p -> p * scale + offset (componentwise).
struct UIAffine {
    glm::vec2 scale{1.0f};
    glm::vec2 offset{0.0f};

    glm::vec2 Apply(glm::vec2 p) const { return p * scale + offset; }
    // Rects stay min <= max even under negative (mirroring) scale.
    UIRect Apply(const UIRect& r) const;
    // this after `inner`: Then(inner).Apply(p) == Apply(inner.Apply(p)).
    UIAffine Then(const UIAffine& inner) const { return {scale * inner.scale, scale * inner.offset + offset}; }
    static UIAffine ScaleAbout(glm::vec2 pivot, glm::vec2 s) { return {s, pivot - pivot * s}; }
};

// Where an element sits: its rect in the layout space of its canvas, and the map from that space
// to screen pixels (or, for world-space canvases, to the canvas's local units).
struct UIFrame {
    UIRect rect;
    UIAffine toScreen;

    UIRect ScreenRect() const { return toScreen.Apply(rect); }
    // Canvas units per screen pixel along x (the canvas scale times local scales).
    float ScaleX() const { return toScreen.scale.x; }
};

}  // namespace engine
