/*
 * Feeds AnalyticsChannel from two kinds of source. The frame-rate and play-time invokers add up
 * frame time in Update and report when a threshold is reached, while the application-state invoker
 * reports once from Start. The others subscribe to a game event, pass its arguments on unchanged,
 * and unsubscribe in OnDestroy with the same object and method they subscribed with.
 */
#include "analytics/analytics_invokers.h"

#include <cmath>
#include <limits>

#include "analytics/analytics_channel.h"
#include "foundation/orvik_logger.h"
#include "platform/core/engine.h"
#include "platform/reflect/reflector.h"
#include "progression/stat_upgrade_events_channel.h"

namespace game::OrvikGames::Analytics::EventInvokers {
namespace {

// Half to even in the default rounding mode; saturates instead of overflowing (an authored
// window of 0 s over frames of 0 s gives an infinite rate).
int RoundHalfToEven(float value) {
    // NaN compares false with both limits below, so without this check it would reach the int
    // cast, which is undefined for it.
    if (std::isnan(value)) return 0;
    const float rounded = std::nearbyint(value);
    // As a float, the int maximum rounds up to 2147483648, one past the range, so the test needs
    // >= to keep that value from the cast.
    if (rounded >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (rounded <= static_cast<float>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(rounded);
}

}  // namespace

void AnalyticsInvoker_ApplicationState::Start() { AnalyticsChannel::LogGameplayStarted(); }

void AnalyticsInvoker_AverageFps::Update() {
    _timer += engine::Time::deltaTime();
    _frames += 1;
    if (_timer < _logIntervalSeconds) return;
    // Divides by the time really elapsed, not the nominal interval, so overshoot does not skew the
    // rate: 301 frames in 5.02 s give 59.96, reported as 60.
    const float average = static_cast<float>(_frames / _timer);
    AnalyticsChannel::LogAverageFPS(RoundHalfToEven(average));
    _timer = 0.0;
    _frames = 0;
}

void AnalyticsInvoker_ObjectUnlock::Start() {
    UnlockableManager* manager = UnlockableManager::Instance();
    if (!manager) {
        ORVIK_ERROR(this, "AnalyticsInvoker_ObjectUnlock found no UnlockableManager");
        return;
    }
    // OnDestroy goes by this reference rather than Instance(), so it unsubscribes from the manager
    // used here.
    _subscribedManager.Reset(manager);
    manager->ObjectUnlocked.Subscribe(this, &AnalyticsInvoker_ObjectUnlock::HandleObjectUnlocked);
}

void AnalyticsInvoker_ObjectUnlock::OnDestroy() {
    if (UnlockableManager* manager = _subscribedManager.Get())
        manager->ObjectUnlocked.Unsubscribe(this, &AnalyticsInvoker_ObjectUnlock::HandleObjectUnlocked);
}

void AnalyticsInvoker_ObjectUnlock::HandleObjectUnlocked(const std::string& unlockableId) {
    AnalyticsChannel::LogObjectUnlocked(unlockableId);
}

void AnalyticsInvoker_PlayTime::Update() {
    _timer += engine::Time::deltaTime();
    if (_timer < kSecondsPerMinute) return;
    _timer = 0.0f;
    // Raised before the call, so the report includes the minute just completed.
    _playTimeMinutes += 1;
    AnalyticsChannel::LogPlayTimeReached(_playTimeMinutes);
}

void AnalyticsInvoker_SettingsChanged::Start() {
    // The listener calls are static, so OnDestroy only tests this reference and calls nothing
    // through it.
    _subscribedDatabase.Reset(SettingsDatabase::Instance());
    SettingsDatabase::AddBooleanChangeListener(this, &AnalyticsInvoker_SettingsChanged::HandleBooleanSettingChanged);
}

void AnalyticsInvoker_SettingsChanged::OnDestroy() {
    if (_subscribedDatabase)
        SettingsDatabase::RemoveBooleanChangeListener(this,
                                                      &AnalyticsInvoker_SettingsChanged::HandleBooleanSettingChanged);
}

void AnalyticsInvoker_SettingsChanged::HandleBooleanSettingChanged(const std::string& key, bool value) {
    AnalyticsChannel::LogBooleanSettingChanged(key, value);
}

// The channel is reached through a static, so subscribing need not wait for another object's
// Awake.
void AnalyticsInvoker_UpgradeEvents::Awake() {
    StatUpgradeEventsChannel::UpgradeEvent().Subscribe(this, &AnalyticsInvoker_UpgradeEvents::HandleUpgrade);
}

void AnalyticsInvoker_UpgradeEvents::OnDestroy() {
    StatUpgradeEventsChannel::UpgradeEvent().Unsubscribe(this, &AnalyticsInvoker_UpgradeEvents::HandleUpgrade);
}

void AnalyticsInvoker_UpgradeEvents::HandleUpgrade(const std::string& upgradeGroup, const std::string& upgradeId,
                                                   int upgradeIndex) {
    AnalyticsChannel::LogStatUpgrade(upgradeGroup, upgradeId, upgradeIndex);
}

void AnalyticsInvoker_AverageFps::Reflect(engine::Reflector<AnalyticsInvoker_AverageFps>& r) {
    r.Field("_logIntervalSeconds", &AnalyticsInvoker_AverageFps::_logIntervalSeconds);
}

}  // namespace game::OrvikGames::Analytics::EventInvokers
