/*
 * Translates channel events into calls to two analytics services. A logger subscribes its Safe_
 * handlers to the events it cares about; the plain methods here write a debug message and then
 * build the service call. The game-analytics logger forwards most kinds of report as design or
 * progression events, with ids assembled from the arguments. The publisher logger takes only the
 * gameplay start and the quest steps. The loggers keep no state of their own between events in
 * this code.
 */
#include "analytics/analytics_loggers.h"

#include <fmt/format.h>

#include "foundation/orvik_logger.h"
#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/services/analytics.h"

namespace game::OrvikGames::Analytics {

using engine::GameAnalyticsService;
using engine::ProgressionStatus;
using engine::PublisherAnalyticsFacade;

void AnalyticsLoggerBase::LogMessage(const std::string& message) const {
    // The cast to void below keeps the parameter counted as used even where the macro discards its
    // argument.
    ORVIK_MESSAGE(DebugLogsTag() + message);
    (void)message;
}

// ---- game-analytics service

void GameAnalyticsEventsLogger::Awake() {
    // Done in Awake because the gameplay start is reported from another component's Start, and the
    // service should have been initialised by the time that report is forwarded.
    SafeExecute([] { GameAnalyticsService::Initialize(engine::Application::identifier()); });
}

// Each subscription here needs its twin in OnUnsubscribeToEvents, with the same event and the same
// Safe_ method. A missing twin would leave the event holding a handler of a component that is
// gone.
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
    // Written before the switch, so a status outside the two known values still shows in the debug
    // log, as a number, although nothing is sent for it.
    LogMessage(fmt::format("Quest {0} {1}", questId, StepStatusName(status)));
    // The service takes the parts as text. Quest "chop" with index 2 is sent as "quest", "2",
    // "chop": the index comes before the id, the reverse of this method's parameters.
    const std::string index = std::to_string(questIndex);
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
    LogMessage("Object Unlocked " + objectId);
    // Only the first underscore splits, so "area_forest_2" is sent as "area" and "forest_2". An id
    // without one, such as "bridge", goes whole into a single part. Renaming an id can therefore
    // move it to another group in the reports.
    const auto split = objectId.find('_');
    if (split != std::string::npos)
        GameAnalyticsService::ProgressionEvent(ProgressionStatus::Start, "object_unlock", objectId.substr(0, split),
                                               objectId.substr(split + 1));
    else
        GameAnalyticsService::ProgressionEvent(ProgressionStatus::Start, "object_unlock", objectId);
}

void GameAnalyticsEventsLogger::BooleanSettingChangedEvent(const std::string& settingId, bool value) {
    const char* state = value ? "on" : "off";
    LogMessage("Setting " + settingId + " changed to " + state);
    // The new value is part of the event id, so switching "music" off sends "setting:music:off",
    // and on and off are separate events.
    GameAnalyticsService::DesignEvent("setting:" + settingId + ":" + state);
}

void GameAnalyticsEventsLogger::PlayTimeReachedEvent(int playTimeMinutes) {
    LogMessage(fmt::format("Play Time Reached: {0}", playTimeMinutes));
    // The minute is part of the id: five minutes of play send "play_time_reached:1" up to
    // "play_time_reached:5", one event each.
    GameAnalyticsService::DesignEvent(fmt::format("play_time_reached:{0}", playTimeMinutes));
}

void GameAnalyticsEventsLogger::AverageFPSEvent(int averageFps) {
    LogMessage(fmt::format("Average FPS: {0}", averageFps));
    // The rate arrives as a whole number, so the ids take the form "fps:60", with one id for each
    // distinct rate.
    GameAnalyticsService::DesignEvent(fmt::format("fps:{0}", averageFps));
}

void GameAnalyticsEventsLogger::StatUpgradeEvent(const std::string& upgradeGroup, const std::string& upgradeId,
                                                 int upgradeIndex) {
    LogMessage(fmt::format("Stat Upgrade: {0} {1} {2}", upgradeGroup, upgradeId, upgradeIndex));
    // The group fills the first part, where quests use "quest" and unlocks "object_unlock"; a
    // group with either name would mix with those. Group "axe", id "damage" and index 3 become
    // "axe", "damage", "3". A purchase is complete at once, so no Start is sent before it.
    GameAnalyticsService::ProgressionEvent(ProgressionStatus::Complete, upgradeGroup, upgradeId,
                                           std::to_string(upgradeIndex));
}

// ---- publisher facade

void VelmorAnalyticsEventsLogger::OnSubscribeToEvents() {
    AnalyticsChannel::GameplayStartedEvent().Subscribe(this, &VelmorAnalyticsEventsLogger::Safe_GameplayStartedEvent);
    AnalyticsChannel::QuestStatusEvent().Subscribe(this, &VelmorAnalyticsEventsLogger::Safe_QuestStatusEvent);
}

// Must mirror OnSubscribeToEvents; an event added there has to be removed here as well.
void VelmorAnalyticsEventsLogger::OnUnsubscribeToEvents() {
    AnalyticsChannel::GameplayStartedEvent().Unsubscribe(this, &VelmorAnalyticsEventsLogger::Safe_GameplayStartedEvent);
    AnalyticsChannel::QuestStatusEvent().Unsubscribe(this, &VelmorAnalyticsEventsLogger::Safe_QuestStatusEvent);
}

void VelmorAnalyticsEventsLogger::GameplayStartedEvent() {
    LogMessage("Gameplay Started");
    PublisherAnalyticsFacade::GameplayStarted();
}

void VelmorAnalyticsEventsLogger::QuestStatusEvent(const std::string& questId, int questIndex, StepStatus status) {
    LogMessage(fmt::format("Quest {0} {1}", questId, StepStatusName(status)));
    // The quest id goes only to the debug log. A start passes the index, but a completion passes
    // nothing, so only the order of the calls ties it to its step. Any other status reaches the
    // log and not the facade.
    switch (status) {
        case StepStatus::Started: PublisherAnalyticsFacade::TutorialStepStarted(questIndex); break;
        case StepStatus::Completed: PublisherAnalyticsFacade::TutorialStepCompleted(); break;
    }
}

}  // namespace game::OrvikGames::Analytics
