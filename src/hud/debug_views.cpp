/*
 * Measures the frame rate over windows of real time and writes it to a label, and keeps an image
 * in step with a toggle. The counter adds up frames and seconds in Update until a window is full,
 * then shows the average and starts again. The sprite setter works on events instead: after Start
 * it runs only when the toggle changes.
 */
#include "hud/debug_views.h"

#include <cmath>
#include <limits>

#include "foundation/content_format.h"
#include "foundation/orvik_logger.h"
#include "platform/core/engine.h"
#include "platform/reflect/reflector.h"

namespace game {

void Debug_UI_FPSView::Awake() {
    _fpsText.Reset(GetComponent<engine::Text>());
    if (!_fpsText) ORVIK_ERROR(this, "Debug_UI_FPSView [", Name(), "] has no Text on its object");
}

void Debug_UI_FPSView::Update() {
    _frameCount += 1;
    // Real frames over real time: a debug time scale speeds the game up, not the frame rate.
    _deltaTimeSum += engine::Time::unscaledDeltaTime();
    if (_deltaTimeSum < _fpsUpdateInterval) return;

    // With the default interval of 0.5, 31 frames that took 0.52 s give 59.6, shown as 59. The
    // bound below is strict because the largest int rounds up to 2147483648 as a float, which
    // would not fit the cast.
    const float rate = static_cast<float>(_frameCount) / _deltaTimeSum;
    // Truncated toward zero; a window of no time at all (interval 0) shows 0.
    const int fps = std::isfinite(rate) && rate < static_cast<float>(std::numeric_limits<int>::max())
                        ? static_cast<int>(rate)
                        : 0;
    // Cleared before the label check, so the next window starts fresh even without a label.
    _frameCount = 0;
    _deltaTimeSum = 0.0f;
    engine::Text* text = _fpsText.Get();
    if (!text) return;
    text->SetText(FormatContentText(this, "Debug_UI_FPSView", Name(), _fpsTextFormat, _formatErrorLogged, fps));
}

void Debug_UI_ToggleSpriteSetter::Start() {
    engine::Toggle* toggle = GetComponent<engine::Toggle>();
    if (!toggle) {
        ORVIK_ERROR(this, "Debug_UI_ToggleSpriteSetter [", Name(), "] has no Toggle on its object");
        return;
    }
    toggle->onValueChanged.AddListener(this, &Debug_UI_ToggleSpriteSetter::SetSprite);
    // The listener hears only later changes, so the starting state is applied by hand.
    SetSprite(toggle->isOn());
}

void Debug_UI_ToggleSpriteSetter::SetSprite(bool isOn) {
    if (engine::Image* image = _image.Get()) image->SetSprite(isOn ? _onSprite : _offSprite);
}

void Debug_UI_FPSView::Reflect(engine::Reflector<Debug_UI_FPSView>& r) {
    r.Field("_fpsUpdateInterval", &Debug_UI_FPSView::_fpsUpdateInterval);
    r.FormatField<int>("_fpsTextFormat", &Debug_UI_FPSView::_fpsTextFormat);
}

void Debug_UI_ToggleSpriteSetter::Reflect(engine::Reflector<Debug_UI_ToggleSpriteSetter>& r) {
    r.Field("_image", &Debug_UI_ToggleSpriteSetter::_image);
    r.Field("_onSprite", &Debug_UI_ToggleSpriteSetter::_onSprite);
    r.Field("_offSprite", &Debug_UI_ToggleSpriteSetter::_offSprite);
}

}  // namespace game
