/*
 * Routes touches and the left mouse button to UI handlers, once per frame. ProcessPointers turns
 * input into Press, Drag and Release calls on a fixed pool of pointer slots, each remembering the
 * handler it pressed. Press and Release find what lies under a point through Raycast, which
 * rebuilds the hit entries from the canvases each time. Keyboard input is processed last, and
 * Render then opens the next input frame.
 */
#include "platform/ui/ui_module.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"

namespace engine {
namespace {

// The nearest enabled handler on `o` or above it, not leaving the canvas.
PointerHandler* HandlerFor(const GameObject& o, const GameObject& canvasObject) {
    // The test is for enabled, not interactable, so a button with interactable off is still
    // returned instead of a handler above it.
    for (const GameObject* p = &o; p; p = p->parent()) {
        for (auto& c : p->components())
            if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && h->isActiveAndEnabled()) return h;
        // The canvas object's own components have been tested by now; nothing above it is
        // considered.
        if (p == &canvasObject) break;
    }
    return nullptr;
}

}  // namespace

UIModule::UIModule() {
    _entries.reserve(256);
    _canvases.reserve(16);
}

// Only slots that are down match: a free slot has id 0, which could equal a real finger id.
UIModule::Pointer* UIModule::Find(int id) {
    for (Pointer& p : _pointers)
        if (p.down && p.id == id) return &p;
    return nullptr;
}

// The pool holds one slot more than the touch limit, leaving room for the mouse. When no slot is
// free the result is null and the press is dropped.
UIModule::Pointer* UIModule::Acquire(int id) {
    if (Pointer* p = Find(id)) return p;
    for (Pointer& p : _pointers)
        if (!p.down) {
            p = Pointer{};
            p.id = id;
            return &p;
        }
    return nullptr;
}

PointerHandler* UIModule::PressedBy(int pointerId) const {
    for (const Pointer& p : _pointers)
        if (p.down && p.id == pointerId) return p.pressed.Get();
    return nullptr;
}

PointerEvent UIModule::EventFor(const Pointer& p, glm::vec2 position, PointerHandler* handler) const {
    PointerEvent e;
    e.pointerId = p.id;
    e.position = position;
    e.pressPosition = p.pressPosition;
    if (handler)
        if (Canvas* c = ui::RootCanvasOf(handler->gameObject())) e.canvasScale = c->scaleFactor();
    return e;
}

void UIModule::ProcessPointers() {
    // With no current engine there is no frame counter, so each call counts as a new frame.
    const int frame = Engine::HasCurrent() ? Time::frameCount() : _lastFrame + 1;
    if (frame == _lastFrame) return;
    // Set before any handler runs, so a handler that calls ProcessPointers again in this frame
    // returns at once.
    _lastFrame = frame;

    for (int i = 0; i < Input::touchCount(); ++i) {
        const Touch& t = Input::GetTouch(i);
        switch (t.phase) {
            case TouchPhase::Began:
                if (Pointer* p = Acquire(t.fingerId)) Press(*p, t.position);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                if (Pointer* p = Find(t.fingerId)) Drag(*p, t.position);
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                if (Pointer* p = Find(t.fingerId)) Release(*p, t.position, t.phase == TouchPhase::Canceled);
                break;
        }
    }

    // A finger that vanished without an Ended we saw (input reset, a skipped frame) lets go.
    for (Pointer& p : _pointers) {
        // The mouse never appears in the touch list, so it would be released here on every frame.
        if (!p.down || p.id == PointerEvent::kMousePointerId) continue;
        bool present = false;
        for (int i = 0; i < Input::touchCount() && !present; ++i) present = Input::GetTouch(i).fingerId == p.id;
        if (!present) Release(p, p.lastPosition, true);
    }

    const glm::vec2 mouse = Input::mousePosition();
    const int mouseId = PointerEvent::kMousePointerId;
    // Release comes before press, so a button let go and pressed again within one frame ends the
    // old press first.
    if (Input::GetMouseButtonUp(0))
        if (Pointer* p = Find(mouseId)) Release(*p, mouse, false);
    if (Input::GetMouseButtonDown(0)) {
        if (Pointer* p = Acquire(mouseId)) {
            Press(*p, mouse);
            // Pressed and released between two frames: a whole click.
            if (!Input::GetMouseButton(0)) Release(*p, mouse, false);
        }
    } else if (Pointer* p = Find(mouseId)) {
        // A button that is no longer held, with no button-up seen, counts as canceled: the handler
        // gets OnPointerUp but no click.
        if (Input::GetMouseButton(0))
            Drag(*p, mouse);
        else
            Release(*p, mouse, true);
    }

    // Runs after the pointers, so a field that lost focus to this frame's press is already
    // deactivated.
    InputField::ProcessKeyboard();
}

void UIModule::Render() { Input::BeginFrame(); }

void UIModule::Press(Pointer& p, glm::vec2 position) {
    PointerHandler* hit = Raycast(position);
    p.down = true;
    // `hit` may be null. The slot still goes down, so a press begun on empty space does not start
    // pressing a control it later slides over.
    p.pressed.Reset(hit);
    p.pressPosition = p.lastPosition = position;
    // Pressing anywhere but the focused field, empty space included, takes its focus away before
    // the new handler hears of the press.
    if (InputField* focused = InputField::Focused(); focused && focused != hit) focused->DeactivateInputField();
    if (hit) hit->OnPointerDown(EventFor(p, position, hit));
}

void UIModule::Drag(Pointer& p, glm::vec2 position) {
    if (position == p.lastPosition) return;
    p.lastPosition = position;
    // There is no new raycast, so drags keep reaching the pressed handler after the pointer leaves
    // its rect.
    if (PointerHandler* h = p.pressed.Get(); h && h->isActiveAndEnabled()) h->OnDrag(EventFor(p, position, h));
}

void UIModule::Release(Pointer& p, glm::vec2 position, bool canceled) {
    // Free the slot first: handlers may press again (ui::Click) or trigger another release.
    Ref<PointerHandler> pressed = p.pressed;
    Pointer copy = p;
    p = Pointer{};
    PointerHandler* h = pressed.Get();
    if (!h) return;
    // The target is found before OnPointerUp runs, so UI changes made by that callback do not
    // alter what the release was over.
    PointerHandler* over = canceled ? nullptr : Raycast(position);
    const PointerEvent e = EventFor(copy, position, h);
    if (h->isActiveAndEnabled()) h->OnPointerUp(e);
    // The Ref is read again because OnPointerUp may have destroyed the handler, leaving `h`
    // dangling.
    if (over == h && pressed.Get()) ui::DispatchClick(*h, e);
}

PointerHandler* UIModule::Raycast(glm::vec2 screenPoint) {
    BuildEntries();
    const ui::HitEntry* hit = ui::PickTopmost(_entries, screenPoint);
    return hit ? hit->handler : nullptr;
}

void UIModule::BuildEntries() {
    _entries.clear();
    Canvas::SortedRoots(_canvases, false);
    for (const Canvas* c : _canvases) Collect(c->gameObject(), c->RootFrame(), *c);
}

void UIModule::Collect(const GameObject& o, const UIFrame& parentFrame, const Canvas& root) {
    if (!o.activeInHierarchy()) return;
    const bool isRoot = &o == &root.gameObject();
    const UIFrame frame = isRoot ? parentFrame : ui::ChildFrame(parentFrame, o);

    bool hasGraphic = false, catchesRays = false, ownHandler = false;
    for (auto& c : o.components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (auto* g = dynamic_cast<Graphic*>(c.get())) {
            hasGraphic = true;
            catchesRays = catchesRays || g->raycastTarget();
        } else if (dynamic_cast<PointerHandler*>(c.get())) {
            ownHandler = true;
        }
    }
    // A control without any graphic still catches presses in its rect; graphics decide otherwise.
    const bool isTarget = hasGraphic ? catchesRays : ownHandler;
    if (isTarget) {
        ui::HitEntry e;
        e.rect = frame.ScreenRect();
        // The handler may sit on an ancestor, so a label inside a button leads to the button. A
        // graphic with no handler is still entered, with a null one.
        e.handler = HandlerFor(o, root.gameObject());
        e.interactable = e.handler ? e.handler->IsInteractable() : true;
        _entries.push_back(e);
    }
    // Children are added after their parent, the same order in which the draw list is built.
    for (auto& child : o.children()) Collect(*child, frame, root);
}

}  // namespace engine
