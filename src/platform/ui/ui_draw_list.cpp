/*
 * Flattens the visible UI into a list for drawing. BuildDrawList gets the sorted root canvases and
 * CollectDrawn descends each one, passing every object's frame to its children so that no frame is
 * recomputed from the root.
 */
#include "platform/ui/ui_draw_list.h"

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_particle_effect.h"

namespace engine {
namespace {

void CollectDrawn(const GameObject& o, const UIFrame& parentFrame, const Canvas& root, std::vector<UIDrawItem>& out) {
    // Returning here skips the whole subtree.
    if (!o.activeInHierarchy()) return;
    // The root arrives with its own RootFrame, so running ChildFrame on it would apply its layout
    // again.
    const UIFrame frame = &o == &root.gameObject() ? parentFrame : ui::ChildFrame(parentFrame, o);
    for (auto& c : o.components()) {
        if (!c->isActiveAndEnabled()) continue;
        UIDrawItem item;
        // Each drawable component gets its own item, in component order; an effect that is not
        // playing gets none.
        if (auto* image = dynamic_cast<const Image*>(c.get()))
            item.image = image;
        else if (auto* text = dynamic_cast<const Text*>(c.get()))
            item.text = text;
        else if (auto* fx = dynamic_cast<const UIParticleEffect*>(c.get()); fx && fx->isPlaying())
            item.particles = fx;
        else
            continue;
        item.canvas = &root;
        item.rect = frame.ScreenRect();
        item.scale = frame.toScreen.scale;
        out.push_back(item);
    }
    for (auto& child : o.children()) CollectDrawn(*child, frame, root, out);
}

}  // namespace

void BuildDrawList(std::vector<UIDrawItem>& out, std::vector<Canvas*>& canvases) {
    out.clear();
    Canvas::SortedRoots(canvases, true);
    for (const Canvas* c : canvases) CollectDrawn(c->gameObject(), c->RootFrame(), *c, out);
}

}  // namespace engine
