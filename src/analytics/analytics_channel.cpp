/*
 * Routes gameplay reports to whoever listens, through one shared set of events. The accessors hand
 * out the same event objects that the Log functions raise, so a handler added through an accessor
 * hears the matching Log call. Nothing is queued: a report made before a handler subscribes is
 * lost to it.
 */
#include "analytics/analytics_channel.h"

#include "platform/base/statics.h"

namespace game::OrvikGames::Analytics {
namespace {

struct ChannelEvents {
    AnalyticsChannel::AverageFPSHandler averageFps;
    AnalyticsChannel::QuestStatusHandler questStatus;
    AnalyticsChannel::ObjectUnlockedHandler objectUnlocked;
    AnalyticsChannel::BooleanSettingChangedHandler booleanSettingChanged;
    AnalyticsChannel::LevelUpEventHandler levelUp;
    AnalyticsChannel::GameplayStartedHandler gameplayStarted;
    AnalyticsChannel::PlayTimeReachedHandler playTimeReached;
    AnalyticsChannel::StatUpgradeHandler statUpgrade;
};

// Looked up again on each use and never cached here, so a reset of the statics takes effect at the
// next call.
ChannelEvents& Events() { return engine::ResettableStatic<ChannelEvents>(); }

// The arguments are forwarded as references, so strings are not copied on the way to Raise. The
// pack may be empty, as it is for LogGameplayStarted.
template <class E, class... A>
void RaiseIfHeard(E& event, A&&... args) {
    if (event.HasSubscribers()) event.Raise(std::forward<A>(args)...);
}

}  // namespace

std::string StepStatusName(StepStatus status) {
    // Without a default label, compilers can warn when a new enumerator has no name here. A value
    // cast from a number, such as 2, passes the switch and comes back as "2".
    switch (status) {
        case StepStatus::Started: return "Started";
        case StepStatus::Completed: return "Completed";
    }
    return std::to_string(static_cast<int>(status));
}

AnalyticsChannel::AverageFPSHandler& AnalyticsChannel::AverageFPSEvent() { return Events().averageFps; }
AnalyticsChannel::QuestStatusHandler& AnalyticsChannel::QuestStatusEvent() { return Events().questStatus; }
AnalyticsChannel::ObjectUnlockedHandler& AnalyticsChannel::ObjectUnlockedEvent() { return Events().objectUnlocked; }
AnalyticsChannel::BooleanSettingChangedHandler& AnalyticsChannel::BooleanSettingChangedEvent() {
    return Events().booleanSettingChanged;
}
AnalyticsChannel::LevelUpEventHandler& AnalyticsChannel::LevelUpEventEvent() { return Events().levelUp; }
AnalyticsChannel::GameplayStartedHandler& AnalyticsChannel::GameplayStartedEvent() { return Events().gameplayStarted; }
AnalyticsChannel::PlayTimeReachedHandler& AnalyticsChannel::PlayTimeReachedEvent() { return Events().playTimeReached; }
AnalyticsChannel::StatUpgradeHandler& AnalyticsChannel::StatUpgradeEvent() { return Events().statUpgrade; }

void AnalyticsChannel::LogAverageFPS(int averageFps) { RaiseIfHeard(Events().averageFps, averageFps); }
void AnalyticsChannel::LogQuestStatus(const std::string& questId, int questIndex, StepStatus status) {
    RaiseIfHeard(Events().questStatus, questId, questIndex, status);
}
// Handlers receive a reference to the caller's string, so one that needs the id after it returns
// must make its own copy.
void AnalyticsChannel::LogObjectUnlocked(const std::string& objectId) { RaiseIfHeard(Events().objectUnlocked, objectId); }
void AnalyticsChannel::LogBooleanSettingChanged(const std::string& settingId, bool value) {
    RaiseIfHeard(Events().booleanSettingChanged, settingId, value);
}
void AnalyticsChannel::LogLevelUpEvent(int newLevel) { RaiseIfHeard(Events().levelUp, newLevel); }
void AnalyticsChannel::LogGameplayStarted() { RaiseIfHeard(Events().gameplayStarted); }
void AnalyticsChannel::LogPlayTimeReached(int playTimeMinutes) {
    RaiseIfHeard(Events().playTimeReached, playTimeMinutes);
}
// Group and id have the same type, so swapping them would still compile; the order must match
// StatUpgradeHandler.
void AnalyticsChannel::LogStatUpgrade(const std::string& upgradeGroup, const std::string& upgradeId, int upgradeIndex) {
    RaiseIfHeard(Events().statUpgrade, upgradeGroup, upgradeId, upgradeIndex);
}

}  // namespace game::OrvikGames::Analytics
