/*
 * Turns the screen size and a canvas's settings into a scale and a root frame, and keeps the list
 * of enabled canvases from which the drawing order is built. Enabling appends a canvas and stamps
 * it with a rising number; disabling takes it out again. The sorted list is rebuilt from that
 * registry on each call, so a changed sorting order or parent needs no notification.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/base/screen.h"
#include "platform/core/game_object.h"
#include "platform/base/statics.h"
#include "platform/input/input.h"
#include "platform/reflect/reflector.h"
#include "platform/ui/rect_transform.h"

namespace engine {
namespace {

struct CanvasRegistry {
    std::vector<Canvas*> enabled;
    std::uint64_t sequence = 0;
};

CanvasRegistry& Registry() { return ResettableStatic<CanvasRegistry>(); }

}  // namespace

// Works on logarithms so that doubling and halving cancel: a 2160x960 screen against 1080x1920
// gives logs 1 and -1, which at match 0.5 meet at 0, a scale of 1. Sizes of zero or less return 1,
// keeping the division and log2 defined.
float CanvasScaleFactor(glm::vec2 screen, glm::vec2 reference, float match) {
    if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
    const float m = std::clamp(match, 0.0f, 1.0f);
    const float logWidth = std::log2(screen.x / reference.x);
    const float logHeight = std::log2(screen.y / reference.y);
    return std::exp2(logWidth + (logHeight - logWidth) * m);
}

float CanvasShortSideScaleFactor(glm::vec2 screen, glm::vec2 reference) {
    const float screenShort = std::min(screen.x, screen.y), referenceShort = std::min(reference.x, reference.y);
    if (referenceShort <= 0 || screenShort <= 0) return 1.0f;
    return screenShort / referenceShort;
}

float Canvas::scaleFactor() const {
    if (_renderMode == CanvasRenderMode::WorldSpace) return 1.0f;
    if (_matchShortSide) return CanvasShortSideScaleFactor(Screen::size(), _referenceResolution);
    return CanvasScaleFactor(Screen::size(), _referenceResolution, _matchWidthOrHeight);
}

bool Canvas::isRootCanvas() const {
    // Starts at the parent, so the canvas does not count itself.
    for (const GameObject* o = gameObject().parent(); o; o = o->parent())
        if (o->GetComponent<Canvas>()) return false;
    return true;
}

UIFrame Canvas::RootFrame() const {
    UIFrame f;
    if (_renderMode == CanvasRenderMode::WorldSpace) {
        const RectTransform* rt = GetComponent<RectTransform>();
        const glm::vec2 size = rt ? rt->sizeDelta() : glm::vec2(0.0f);
        const glm::vec2 pivot = rt ? rt->pivot() : glm::vec2(0.5f);
        // A 200x100 size with pivot (0.5, 0.5) spans (-100, -50) to (100, 50), leaving the pivot
        // at the origin.
        f.rect.min = -size * pivot;
        f.rect.max = f.rect.min + size;
        return f;
    }
    const float s = scaleFactor();
    // Dividing by the scale gives canvas units: 2160x3840 pixels at scale 2 are 1080x1920 units.
    f.rect.max = Screen::size() / s;
    f.toScreen.scale = glm::vec2(s);
    return f;
}

std::span<Canvas* const> Canvas::Enabled() { return Registry().enabled; }

void Canvas::SortedRoots(std::vector<Canvas*>& out, bool includeWorldSpace) {
    out.clear();
    for (Canvas* c : Registry().enabled)
        if ((includeWorldSpace || c->_renderMode == CanvasRenderMode::ScreenSpaceOverlay) && c->isActiveAndEnabled() &&
            c->isRootCanvas())
            out.push_back(c);
    // Insertion sort: stable, and unlike std::stable_sort it never allocates a buffer (this runs
    // on every press and every drawn frame, over a handful of canvases).
    auto before = [](const Canvas* a, const Canvas* b) {
        if (a->_sortingOrder != b->_sortingOrder) return a->_sortingOrder < b->_sortingOrder;
        // Numbers are unique among enabled canvases, so ties always resolve.
        return a->_enableSequence < b->_enableSequence;
    };
    for (std::size_t i = 1; i < out.size(); ++i)
        for (std::size_t k = i; k > 0 && before(out[k], out[k - 1]); --k) std::swap(out[k], out[k - 1]);
}

void Canvas::OnEnable() {
    CanvasRegistry& r = Registry();
    // Re-enabling takes a fresh number, which moves the canvas above others of equal sorting
    // order.
    _enableSequence = ++r.sequence;
    r.enabled.push_back(this);
}

void Canvas::OnDisable() { std::erase(Registry().enabled, this); }

void Canvas::Reflect(Reflector<Canvas>& r) {
    r.Field("renderMode", &Canvas::_renderMode);
    r.Field("sortingOrder", &Canvas::_sortingOrder);
    r.Field("referenceResolution", &Canvas::_referenceResolution);
    r.Field("matchShortSide", &Canvas::_matchShortSide);
    r.Field("matchWidthOrHeight", &Canvas::_matchWidthOrHeight);
}

}  // namespace engine
