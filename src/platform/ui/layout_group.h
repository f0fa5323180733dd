#pragma once
// LayoutGroup: stacks the active children of its object one after another, so a child that is
// hidden leaves no gap: a column downwards from the top (Vertical) or a row rightwards from the
// left (Horizontal). Each child keeps its own anchors, pivot and size; the group writes only the
// stacking coordinate of its anchored position (the other one stays as authored), starting at
// `padding` and advancing by the child's height (width) plus `spacing`. Children without a
// RectTransform are skipped.
//
// Children are meant to be anchored at the group's top (left) edge with the pivot on that edge
// too; the group then reads like the list a designer expects. It lays out in LateUpdate, after
// the frame's game code has shown and hidden things, so the frame draws and the next frame's
// pointer presses hit the new places; Rebuild() does it at once.

#include <cstdint>

#include "platform/core/component.h"
#include "platform/reflect/reflector_fwd.h"

namespace engine {

enum class LayoutAxis : std::uint8_t { Vertical, Horizontal };

class LayoutGroup : public Component {
public:
    LayoutAxis axis = LayoutAxis::Vertical;
    float spacing = 0.0f;
    float padding = 0.0f;

    void OnEnable() override { Rebuild(); }
    void LateUpdate() override { Rebuild(); }
    // Places the children now.
    void Rebuild();

    static void Reflect(Reflector<LayoutGroup>& r);
};

}  // namespace engine
