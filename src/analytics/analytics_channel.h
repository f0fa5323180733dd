#pragma once
// AnalyticsChannel: the one hub gameplay reports to. Each Log... call raises the matching event
// synchronously with its arguments, and only when someone listens, so with no logger in the
// scene reporting costs a check. The loggers (analytics_loggers.h) subscribe to the events they
// translate for their service; the event invokers (analytics_invokers.h) are the only callers of
// the Log... operations, so no gameplay class knows about analytics.
//
// The events are statics for the whole run; they are reset with engine::Statics, so every
// engine starts with no subscribers.

#include <string>

#include "platform/core/event.h"

namespace game::OrvikGames::Analytics {

enum class StepStatus { Started = 0, Completed = 1 };

// "Started", "Completed"; any other value as its number.
std::string StepStatusName(StepStatus status);

class AnalyticsChannel {
public:
    using AverageFPSHandler = engine::Event<int>;
    using QuestStatusHandler = engine::Event<const std::string&, int, StepStatus>;
    using ObjectUnlockedHandler = engine::Event<const std::string&>;
    using BooleanSettingChangedHandler = engine::Event<const std::string&, bool>;
    using LevelUpEventHandler = engine::Event<int>;
    using GameplayStartedHandler = engine::Event<>;
    using PlayTimeReachedHandler = engine::Event<int>;
    using StatUpgradeHandler = engine::Event<const std::string&, const std::string&, int>;

    // Subscribe / unsubscribe through these.
    static AverageFPSHandler& AverageFPSEvent();
    static QuestStatusHandler& QuestStatusEvent();            // (tutorialStepId, questIndex, status)
    static ObjectUnlockedHandler& ObjectUnlockedEvent();      // (objectId)
    static BooleanSettingChangedHandler& BooleanSettingChangedEvent();  // (settingId, value)
    static LevelUpEventHandler& LevelUpEventEvent();          // (level)
    static GameplayStartedHandler& GameplayStartedEvent();
    static PlayTimeReachedHandler& PlayTimeReachedEvent();    // (playTimeMinutes)
    static StatUpgradeHandler& StatUpgradeEvent();            // (upgradeGroup, upgradeId, upgradeIndex)

    static void LogAverageFPS(int averageFps);
    static void LogQuestStatus(const std::string& questId, int questIndex, StepStatus status);
    static void LogObjectUnlocked(const std::string& objectId);
    static void LogBooleanSettingChanged(const std::string& settingId, bool value);
    static void LogLevelUpEvent(int newLevel);
    static void LogGameplayStarted();
    static void LogPlayTimeReached(int playTimeMinutes);
    static void LogStatUpgrade(const std::string& upgradeGroup, const std::string& upgradeId, int upgradeIndex);
};

}  // namespace game::OrvikGames::Analytics
