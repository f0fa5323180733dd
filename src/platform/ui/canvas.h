#pragma once
// Canvas: the root of a UI tree. Screen-space canvases cover the screen and scale their
// reference resolution (1080x1920 by default) to it; world-space canvases are laid out in their
// own units (the renderer places them through the object's transform) and are not hit by pointer
// presses, which the game does not need.
//
// Scaling matches the screen's width and height in the proportion matchWidthOrHeight
// (0 = width, 1 = height), averaged in log space, so a screen twice as wide and equally tall
// scales by 2 at 0, by 1 at 1 and by sqrt(2) at 0.5. With matchShortSide the reference's short
// side is scaled onto the screen's short side instead, whatever the orientation: a HUD authored
// for a 1080-wide portrait phone keeps its element sizes on a landscape screen 1080 units tall,
// where matching width and height would blow it up past the screen's height.
//
// Enabled canvases are kept in a registry (enable order) that the UI module reads; a canvas under
// another canvas is part of its parent's tree and draws in hierarchy order there.

#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/component.h"
#include "platform/reflect/reflector_fwd.h"
#include "platform/ui/ui_rect.h"

namespace engine {

enum class CanvasRenderMode : std::uint8_t { ScreenSpaceOverlay, WorldSpace };

class Canvas : public Component {
public:
    static constexpr glm::vec2 kReferenceResolution{1080.0f, 1920.0f};

    CanvasRenderMode renderMode() const { return _renderMode; }
    void SetRenderMode(CanvasRenderMode m) { _renderMode = m; }
    int sortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }
    glm::vec2 referenceResolution() const { return _referenceResolution; }
    void SetReferenceResolution(glm::vec2 r) { _referenceResolution = r; }
    float matchWidthOrHeight() const { return _matchWidthOrHeight; }
    void SetMatchWidthOrHeight(float m) { _matchWidthOrHeight = m; }
    bool matchShortSide() const { return _matchShortSide; }
    void SetMatchShortSide(bool on) { _matchShortSide = on; }

    // Screen pixels per canvas unit (1 for world-space canvases).
    float scaleFactor() const;
    // No Canvas above it.
    bool isRootCanvas() const;
    // The canvas's own frame: for screen space the whole screen in canvas units, mapped to pixels;
    // for world space the rect of its RectTransform's size around its pivot, in canvas units.
    UIFrame RootFrame() const;
    // Registration order among enabled canvases; later is drawn above earlier on equal sortingOrder.
    std::uint64_t enableSequence() const { return _enableSequence; }

    // Enabled canvases, in enable order. Valid until the next enable or disable of a canvas.
    static std::span<Canvas* const> Enabled();
    // Replaces `out` with the live root canvases in drawing order: ascending sortingOrder, ties
    // by enable order. World-space canvases only when `includeWorldSpace`.
    static void SortedRoots(std::vector<Canvas*>& out, bool includeWorldSpace);

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(Reflector<Canvas>& r);

private:
    CanvasRenderMode _renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    int _sortingOrder = 0;
    glm::vec2 _referenceResolution = kReferenceResolution;
    float _matchWidthOrHeight = 0.5f;
    bool _matchShortSide = false;
    std::uint64_t _enableSequence = 0;
};

// Screen pixels per canvas unit for a screen-space canvas (pure, for tests and the renderer).
float CanvasScaleFactor(glm::vec2 screen, glm::vec2 reference, float matchWidthOrHeight);
// The same with matchShortSide: short side over short side.
float CanvasShortSideScaleFactor(glm::vec2 screen, glm::vec2 reference);

}  // namespace engine
