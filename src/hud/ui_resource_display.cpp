/*
 * Redraws a counter from its resource's amount events and replays one stored punch tween. OnEnable
 * draws the icon and text directly, without a punch; later amounts come in through
 * DisplayResourceAmount. On a hideable counter, the listener added in Start switches the object
 * itself on and off.
 */
#include "hud/ui_resource_display.h"

#include "foundation/orvik_logger.h"
#include "hud/number_formatter.h"
#include "platform/core/game_object.h"
#include "platform/reflect/reflector.h"
#include "platform/tween/tweens.h"

namespace game {

void UI_ResourceDisplay::OnEnable() {
    if (!_resource) {
        ORVIK_ERROR(this, "UI_ResourceDisplay [", Name(), "] has no [_resource]");
        return;
    }
    _resource->AmountChanged.Subscribe(this, &UI_ResourceDisplay::DisplayResourceAmount);
    UpdateResourceIcon();
    UpdateResourceText(_resource->Amount());
}

void UI_ResourceDisplay::Start() {
    // Silent, because OnEnable reports the missing resource.
    if (!_resource) return;
    _resource->AmountChanged.Subscribe(this, &UI_ResourceDisplay::HideResource);
    // No event has come yet, so the starting amount is applied by hand: a hideable counter at 0
    // switches itself off here, and the tween below is still built.
    HideResource(_resource->Amount());
    if (engine::Text* label = _amountText.Get()) {
        // Without auto-kill the finished tween stays usable, so Restart can replay it; the pause
        // keeps it from playing right away.
        _scaleTween = engine::tween::DoPunchScale(label->transform(), glm::vec3(_force), _duration, 10, 1.0f)
                          .SetAutoKill(false);
        _scaleTween.Pause();
    }
}

void UI_ResourceDisplay::OnDisable() {
    if (_resource) _resource->AmountChanged.Unsubscribe(this, &UI_ResourceDisplay::DisplayResourceAmount);
}

void UI_ResourceDisplay::DisplayResourceAmount(int amount) {
    UpdateResourceText(amount);
    PlayScaleAnimation();
}

void UI_ResourceDisplay::HideResource(int amount) {
    if (!_isHideable) return;
    gameObject().SetActive(amount > 0);
}

void UI_ResourceDisplay::UpdateResourceText(int amount) {
    if (engine::Text* label = _amountText.Get()) label->SetText(NumberFormatter::Format(amount, _numberFormat));
}

// Needs _resource to be set; OnEnable calls it only after its null check.
void UI_ResourceDisplay::UpdateResourceIcon() {
    if (engine::Image* icon = _iconImage.Get()) icon->SetSprite(_resource->Icon());
}

void UI_ResourceDisplay::PlayScaleAnimation() {
    // Before the first frame there is no tween yet: the initial display does not punch.
    if (!_scaleTween.IsActive()) return;
    _scaleTween.Restart();
}

void UI_ResourceDisplay::Reflect(engine::Reflector<UI_ResourceDisplay>& r) {
    r.Field("_resource", &UI_ResourceDisplay::_resource);
    r.Field("_iconImage", &UI_ResourceDisplay::_iconImage);
    r.Field("_amountText", &UI_ResourceDisplay::_amountText);
    r.Field("_numberFormat", &UI_ResourceDisplay::_numberFormat);
    r.Field("_isHideable", &UI_ResourceDisplay::_isHideable);
    r.Field("_force", &UI_ResourceDisplay::_force);
    r.Field("_duration", &UI_ResourceDisplay::_duration);
}

}  // namespace game
