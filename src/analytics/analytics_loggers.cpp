/*
 * Turns events from the analytics channel into calls on two services, one logger component for
 * each. The base class calls the subscribe and unsubscribe overrides at start and destruction, and
 * the channel then calls the Safe_ wrappers, which run the plain handlers below inside the
 * exception guard. Each handler writes a debug line before its service call, so if that line
 * throws, the call is skipped too. The loggers share no state with each other; the game-analytics
 * one keeps a string buffer for its event ids.
 */
#include "analytics/analytics_loggers.h"

#include <charconv>
#include <iterator>

#include <fmt/format.h>

#include "foundation/orvik_logger.h"
#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/reflect/reflector.h"
#include "platform/services/analytics.h"

namespace game::OrvikGames::Analytics {

using engine::GameAnalyticsService;
using engine::ProgressionStatus;
using engine::PublisherAnalyticsFacade;

// ---- game-analytics service

void GameAnalyticsEventsLogger::Awake() {
    // Awake is not reached through a Safe_ wrapper, so it needs its own guard. If initialisation
    // throws, the error is logged and the logger still subscribes in Start.
    SafeExecute([] { GameAnalyticsService::Initialize(engine::Application::identifier()); });
}

// Subscribes the Safe_ wrappers, not the plain handlers, which would let an exception out into the
// channel.
void GameAnalyticsEventsLogger::OnSubscribeToEvents() {
    AnalyticsChannel::GameplayStartedEvent().Subscribe(this, &GameAnalyticsEventsLogger::Safe_GameplayStartedEvent);
    AnalyticsChannel::QuestStatusEvent().Subscribe(this, &GameAnalyticsEventsLogger::Safe_QuestStatusEvent);
    AnalyticsChannel::ObjectUnlockedEvent().Subscribe(this, &GameAnalyticsEventsLogger::Safe_ObjectUnlockedEvent);
    AnalyticsChannel::BooleanSettingChangedEvent().Subscribe(this,
                                                             &GameAnalyticsEventsLogger::Safe_BooleanSettingChangedEvent);
    AnalyticsChannel::PlayTimeReachedEvent().Subscribe(this, &GameAnalyticsEventsLogger::Safe_PlayTimeReachedEvent);
    AnalyticsChannel::AverageFPSEvent().Subscribe(this, &GameAnalyticsEventsLogger::Safe_AverageFPSEvent);
    AnalyticsChannel::StatUpgradeEvent().Subscribe(this, &GameAnalyticsEventsLogger::Safe_StatUpgradeEvent);
}

// Mirrors OnSubscribeToEvents pair by pair. An event added there needs its line here too, or the
// channel would keep a subscription to a destroyed logger.
void GameAnalyticsEventsLogger::OnUnsubscribeToEvents() {
    AnalyticsChannel::GameplayStartedEvent().Unsubscribe(this, &GameAnalyticsEventsLogger::Safe_GameplayStartedEvent);
    AnalyticsChannel::QuestStatusEvent().Unsubscribe(this, &GameAnalyticsEventsLogger::Safe_QuestStatusEvent);
    AnalyticsChannel::ObjectUnlockedEvent().Unsubscribe(this, &GameAnalyticsEventsLogger::Safe_ObjectUnlockedEvent);
    AnalyticsChannel::BooleanSettingChangedEvent().Unsubscribe(
        this, &GameAnalyticsEventsLogger::Safe_BooleanSettingChangedEvent);
    AnalyticsChannel::PlayTimeReachedEvent().Unsubscribe(this, &GameAnalyticsEventsLogger::Safe_PlayTimeReachedEvent);
    AnalyticsChannel::AverageFPSEvent().Unsubscribe(this, &GameAnalyticsEventsLogger::Safe_AverageFPSEvent);
    AnalyticsChannel::StatUpgradeEvent().Unsubscribe(this, &GameAnalyticsEventsLogger::Safe_StatUpgradeEvent);
}

void GameAnalyticsEventsLogger::GameplayStartedEvent() {
    LogMessage("Gameplay Started");
    GameAnalyticsService::DesignEvent("GameplayStarted");
}

void GameAnalyticsEventsLogger::QuestStatusEvent(const std::string& questId, int questIndex, StepStatus status) {
    LogMessage("Quest ", questId, ' ', StepStatusName(status));
    // The longest 32-bit value, -2147483648, takes 11 characters, so 16 are enough and ec needs no
    // check. The text has no terminating null, hence the view with an explicit length, valid only
    // until this method returns.
    char digits[16];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, questIndex);
    const std::string_view index(digits, static_cast<std::size_t>(end - digits));
    switch (status) {
        case StepStatus::Started:
            GameAnalyticsService::ProgressionEvent(ProgressionStatus::Start, "quest", index, questId);
            break;
        case StepStatus::Completed:
            GameAnalyticsService::ProgressionEvent(ProgressionStatus::Complete, "quest", index, questId);
            break;
    }
}

void GameAnalyticsEventsLogger::ObjectUnlockedEvent(const std::string& objectId) {
    LogMessage("Object Unlocked ", objectId);
    // A view lets both halves be cut out without allocating. Only the first '_' splits:
    // "old_house_01" gives "old" and "house_01".
    const std::string_view id = objectId;
    const auto split = id.find('_');
    if (split != std::string_view::npos)
        GameAnalyticsService::ProgressionEvent(ProgressionStatus::Start, "object_unlock", id.substr(0, split),
                                               id.substr(split + 1));
    else
        GameAnalyticsService::ProgressionEvent(ProgressionStatus::Start, "object_unlock", objectId);
}

void GameAnalyticsEventsLogger::BooleanSettingChangedEvent(const std::string& settingId, bool value) {
    const char* state = value ? "on" : "off";
    LogMessage("Setting ", settingId, " changed to ", state);
    // assign drops the previous id but keeps the buffer. Key "sound" with value false becomes
    // "setting:sound:off".
    _eventId.assign("setting:");
    _eventId += settingId;
    _eventId += ':';
    _eventId += state;
    GameAnalyticsService::DesignEvent(_eventId);
}

void GameAnalyticsEventsLogger::PlayTimeReachedEvent(int playTimeMinutes) {
    LogMessage("Play Time Reached: ", playTimeMinutes);
    // format_to appends through the inserter, so the id left by the previous event must be cleared
    // first. 5 minutes gives "play_time_reached:5".
    _eventId.clear();
    fmt::format_to(std::back_inserter(_eventId), "play_time_reached:{0}", playTimeMinutes);
    GameAnalyticsService::DesignEvent(_eventId);
}

void GameAnalyticsEventsLogger::AverageFPSEvent(int averageFps) {
    LogMessage("Average FPS: ", averageFps);
    // Cleared for the same reason as in PlayTimeReachedEvent; an average of 60 gives "fps:60".
    _eventId.clear();
    fmt::format_to(std::back_inserter(_eventId), "fps:{0}", averageFps);
    GameAnalyticsService::DesignEvent(_eventId);
}

void GameAnalyticsEventsLogger::StatUpgradeEvent(const std::string& upgradeGroup, const std::string& upgradeId,
                                                 int upgradeIndex) {
    LogMessage("Stat Upgrade: ", upgradeGroup, ' ', upgradeId, ' ', upgradeIndex);
    char digits[16];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, upgradeIndex);
    // The group takes the place that the fixed words "quest" and "object_unlock" have in the other
    // progression events. The index is sent as received, so the first step, index 0, is reported
    // as "0".
    GameAnalyticsService::ProgressionEvent(ProgressionStatus::Complete, upgradeGroup, upgradeId,
                                           std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

// ---- publisher facade

void VelmorAnalyticsEventsLogger::OnSubscribeToEvents() {
    AnalyticsChannel::GameplayStartedEvent().Subscribe(this, &VelmorAnalyticsEventsLogger::Safe_GameplayStartedEvent);
    AnalyticsChannel::QuestStatusEvent().Subscribe(this, &VelmorAnalyticsEventsLogger::Safe_QuestStatusEvent);
}

// Must stay the mirror of the two subscriptions above.
void VelmorAnalyticsEventsLogger::OnUnsubscribeToEvents() {
    AnalyticsChannel::GameplayStartedEvent().Unsubscribe(this, &VelmorAnalyticsEventsLogger::Safe_GameplayStartedEvent);
    AnalyticsChannel::QuestStatusEvent().Unsubscribe(this, &VelmorAnalyticsEventsLogger::Safe_QuestStatusEvent);
}

void VelmorAnalyticsEventsLogger::GameplayStartedEvent() {
    LogMessage("Gameplay Started");
    PublisherAnalyticsFacade::GameplayStarted();
}

void VelmorAnalyticsEventsLogger::QuestStatusEvent(const std::string& questId, int questIndex, StepStatus status) {
    LogMessage("Quest ", questId, ' ', StepStatusName(status));
    // The quest id goes only into the debug line. Completion carries no index, so the facade gets
    // the step number from the Started call alone.
    switch (status) {
        case StepStatus::Started: PublisherAnalyticsFacade::TutorialStepStarted(questIndex); break;
        case StepStatus::Completed: PublisherAnalyticsFacade::TutorialStepCompleted(); break;
    }
}

// Only the base is declared; _eventId is scratch space rebuilt for each event, so it is left out.
void GameAnalyticsEventsLogger::Reflect(engine::Reflector<GameAnalyticsEventsLogger>& r) {
    r.Base<AnalyticsLoggerBase>();
}

void VelmorAnalyticsEventsLogger::Reflect(engine::Reflector<VelmorAnalyticsEventsLogger>& r) {
    r.Base<AnalyticsLoggerBase>();
}

}  // namespace game::OrvikGames::Analytics
