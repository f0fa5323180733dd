/*
 * Implements button and toggle clicks and the single gate they pass through. Click builds an event
 * at the control's centre and hands it to DispatchClick, which checks the handler and its canvas
 * before calling OnPointerClick. A button then raises its event, while a toggle flips its value,
 * updates its graphic and notifies listeners.
 */
#include "platform/ui/selectable.h"

#include "platform/core/game_object.h"
#include "platform/reflect/reflector.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace engine {

void Button::OnPointerClick(const PointerEvent&) { onClick.Invoke(); }

void Toggle::SetIsOn(bool value) {
    // An unchanged value raises nothing, so a listener that sets the same value again does not
    // recurse.
    if (value == _isOn) return;
    // The value and graphic change before the event, so listeners calling isOn() see the new
    // state.
    SetIsOnWithoutNotify(value);
    onValueChanged.Invoke(value);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    _isOn = value;
    UpdateGraphic();
}

Graphic* Toggle::graphic() const { return _graphic.Get(); }

void Toggle::SetGraphic(Graphic* g) {
    _graphic.Reset(g);
    UpdateGraphic();
}

void Toggle::UpdateGraphic() {
    if (Graphic* g = _graphic.Get()) g->SetEnabled(_isOn);
}

// Reflection binds _isOn and _graphic directly, bypassing the setters, so the graphic is matched
// to the value here.
void Toggle::OnEnable() { UpdateGraphic(); }

void Toggle::OnPointerClick(const PointerEvent&) { SetIsOn(!_isOn); }

void Selectable::Reflect(Reflector<Selectable>& r) {
    r.Base<PointerHandler>();
    r.Field("interactable", &Selectable::_interactable);
}

void Button::Reflect(Reflector<Button>& r) {
    r.Base<Selectable>();
    r.Field("onClick", &Button::onClick);
}

void Toggle::Reflect(Reflector<Toggle>& r) {
    r.Base<Selectable>();
    r.Field("isOn", &Toggle::_isOn);
    r.Field("graphic", &Toggle::_graphic);
    r.Field("onValueChanged", &Toggle::onValueChanged);
    r.Method("SetIsOn", &Toggle::SetIsOn);
    r.Method("SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify);
}

namespace ui {

bool DispatchClick(PointerHandler& handler, const PointerEvent& event) {
    if (!handler.IsAlive() || !handler.IsInteractable()) return false;
    // Under a canvas, the canvas must be on. A control with no canvas at all (logic tests build
    // bare objects) is still clickable by script; it can never be hit by a real pointer.
    if (Canvas* canvas = RootCanvasOf(handler.gameObject()); canvas && !canvas->isActiveAndEnabled()) return false;
    handler.OnPointerClick(event);
    return true;
}

bool Click(PointerHandler& handler) {
    PointerEvent e;
    e.pointerId = PointerEvent::kMousePointerId;
    // A dead handler has no object to query; DispatchClick then returns false. Without a canvas,
    // canvasScale stays 1.
    if (handler.IsAlive()) {
        const UIFrame f = FrameOf(handler.gameObject());
        e.position = e.pressPosition = f.ScreenRect().center();
        if (Canvas* canvas = RootCanvasOf(handler.gameObject())) e.canvasScale = canvas->scaleFactor();
    }
    return DispatchClick(handler, e);
}

}  // namespace ui
}  // namespace engine
