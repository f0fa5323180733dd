/*
 * Turns the XP manager's level and the XP amount into a level label, a progress text and a bar.
 * Between OnEnable and OnDisable the manager's events trigger refreshes, which work out the values
 * and hand them to virtual setters that a subclass can replace. The initial flag travels along
 * that path: Start passes true to place the values at once, the event handlers pass false to
 * animate.
 */
#include "hud/ui_xp_display.h"

#include <cmath>
#include <cstdint>

#include "foundation/content_format.h"
#include "foundation/orvik_logger.h"
#include "platform/core/transform.h"
#include "platform/reflect/reflector.h"
#include "platform/tween/tweens.h"

namespace game {
namespace {

// Returns a punch that is paused and survives its own end, ready for Restart. A missing label
// gives an empty handle, and the IsActive() checks in the setters then skip the punch.
engine::tween::TweenHandle PreparedPunch(engine::Text* label, const glm::vec3& strength, float duration) {
    if (!label) return {};
    auto tween = engine::tween::DoPunchScale(label->transform(), strength, duration, 10, 1.0f).SetAutoKill(false);
    tween.Pause();
    return tween;
}

}  // namespace

void UI_XPDisplay::OnEnable() {
    XPManager* manager = XPManager::Instance();
    if (!manager) {
        ORVIK_ERROR(this, "UI_XPDisplay [", Name(), "] found no XPManager");
        return;
    }
    // OnDisable must unsubscribe from the manager that took these subscriptions, and by then
    // Instance() may not return the same one.
    _subscribedManager.Reset(manager);
    manager->OnXpChange.Subscribe(this, &UI_XPDisplay::HandleXpChanged);
    manager->OnLevelChange.Subscribe(this, &UI_XPDisplay::HandleLevelChanged);
    manager->OnXpChange.Subscribe(this, &UI_XPDisplay::RefreshProgress);
    manager->OnLevelChange.Subscribe(this, &UI_XPDisplay::RefreshLevel);
}

void UI_XPDisplay::OnDisable() {
    if (XPManager* manager = _subscribedManager.Get()) {
        manager->OnXpChange.Unsubscribe(this, &UI_XPDisplay::HandleXpChanged);
        manager->OnLevelChange.Unsubscribe(this, &UI_XPDisplay::HandleLevelChanged);
        manager->OnXpChange.Unsubscribe(this, &UI_XPDisplay::RefreshProgress);
        manager->OnLevelChange.Unsubscribe(this, &UI_XPDisplay::RefreshLevel);
    }
    _subscribedManager.Reset();
}

void UI_XPDisplay::Start() {
    // Both punches are built after the first draw, so a change that arrives before this point
    // updates the text without a punch.
    UpdateProgressDisplay(true);
    UpdateLevelText(true);
    _levelTextScaleTween = PreparedPunch(_levelText.Get(), _levelTextScale, _levelTextScaleDuration);
    _progressTextScaleTween = PreparedPunch(_progressText.Get(), _progressTextScale, _progressTextScaleDuration);
}

std::string UI_XPDisplay::XpLevelIndexToLevelText(int index) {
    // Widened before adding 1, so even the largest int index gives the right number instead of
    // overflowing.
    return std::to_string(static_cast<std::int64_t>(index) + 1);
}

void UI_XPDisplay::UpdateLevelText(bool initial) {
    XPManager* manager = XPManager::Instance();
    if (!manager) return;
    UpdateLevelText(XpLevelIndexToLevelText(manager->CurrentLevelIndex()), initial);
}

void UI_XPDisplay::UpdateProgressDisplay(bool isInitialUpdate) {
    XPManager* manager = XPManager::Instance();
    if (!manager) return;
    // Handled first because the last level has no next threshold to measure against; the fixed
    // text and fill are used instead.
    if (manager->IsLastLevel()) {
        UpdateProgressText(_maxLevelText, isInitialUpdate);
        UpdateProgressFill(_maxLevelProgress, isInitialUpdate);
        return;
    }
    // With thresholds 100 and 250 and 160 XP, gathered is 60 and span is 150: the default format
    // gives "60/150" and the bar goes to 0.4. The values are held in 64 bits before subtracting,
    // so the differences have room beyond int.
    const std::int64_t from = manager->GetCurrentLevelData().XpThreshold;
    const std::int64_t to = manager->GetNextLevelData().XpThreshold;
    // A display without an XP resource counts as having 0 XP.
    const std::int64_t xp = _xpResource ? _xpResource->Amount() : 0;
    const std::int64_t gathered = xp - from;
    const std::int64_t span = to - from;

    const std::string text =
        FormatContentText(this, "UI_XPDisplay", Name(), _xpDisplayFormatString, _formatErrorLogged, gathered, span);
    // A level spanning no XP (thresholds out of order in the table) shows as full.
    const float fill = span > 0 ? static_cast<float>(gathered) / static_cast<float>(span) : 1.0f;
    UpdateProgressText(text, isInitialUpdate);
    UpdateProgressFill(fill, isInitialUpdate);
}

void UI_XPDisplay::UpdateLevelText(const std::string& text, bool initial) {
    if (engine::Text* label = _levelText.Get()) label->SetText(text);
    if (!initial && _levelTextScaleTween.IsActive()) _levelTextScaleTween.Restart();
}

void UI_XPDisplay::UpdateProgressText(const std::string& text, bool initial) {
    if (engine::Text* label = _progressText.Get()) label->SetText(text);
    if (initial || !_progressTextScaleTween.IsActive()) return;
    XPManager* manager = XPManager::Instance();
    // At the last level the text stays at _maxLevelText, so further XP does not punch a label that
    // has not changed.
    if (manager && manager->IsLastLevel()) return;
    _progressTextScaleTween.Restart();
}

void UI_XPDisplay::UpdateProgressFill(float fillAmount, bool initial) {
    engine::Image* bar = _progressFill.Get();
    if (!bar) return;
    _fillTween.Kill();  // a new target replaces the one still on its way
    if (initial) {
        bar->SetFillAmount(fillAmount);
        return;
    }
    // Compares with the fill on screen, which may be midway through the tween just killed. Going
    // from 0.9 to 0.1, as after a level-up, uses the decrease duration; so does an unchanged
    // value.
    const float duration = bar->fillAmount() < fillAmount ? _fillIncreaseDuration : _fillDecreaseDuration;
    _fillTween = engine::tween::DoFloat(
        *bar, [bar] { return bar->fillAmount(); }, [bar](float f) { bar->SetFillAmount(f); }, fillAmount, duration);
}

void UI_XPDisplay::Reflect(engine::Reflector<UI_XPDisplay>& r) {
    r.Field("_fillIncreaseDuration", &UI_XPDisplay::_fillIncreaseDuration);
    r.Field("_fillDecreaseDuration", &UI_XPDisplay::_fillDecreaseDuration);
    r.Field("_levelTextScaleDuration", &UI_XPDisplay::_levelTextScaleDuration);
    r.Field("_levelTextScale", &UI_XPDisplay::_levelTextScale);
    r.Field("_progressTextScaleDuration", &UI_XPDisplay::_progressTextScaleDuration);
    r.Field("_progressTextScale", &UI_XPDisplay::_progressTextScale);
    r.Field("_xpResource", &UI_XPDisplay::_xpResource);
    r.Field("_progressText", &UI_XPDisplay::_progressText);
    r.Field("_levelText", &UI_XPDisplay::_levelText);
    r.Field("_progressFill", &UI_XPDisplay::_progressFill);
    r.FormatField<std::int64_t, std::int64_t>("_xpDisplayFormatString", &UI_XPDisplay::_xpDisplayFormatString);
    r.Field("_maxLevelProgress", &UI_XPDisplay::_maxLevelProgress);
    r.Field("_maxLevelText", &UI_XPDisplay::_maxLevelText);
    r.Field("_xpChangeEvent", &UI_XPDisplay::_xpChangeEvent);
    r.Field("_levelChangeEvent", &UI_XPDisplay::_levelChangeEvent);
}

}  // namespace game
