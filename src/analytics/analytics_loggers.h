#pragma once
// The analytics loggers: one scene component per service, subscribed to the channel's events it
// cares about (analytics_channel.h) and translating each into that service's calls.
//
// Every handler comes in a pair: the subscribed Safe_X runs X through NoExceptionHelper with the
// logger's NoExceptionTag, so neither a throwing service nor a failing debug line can stop the
// channel's other subscribers or the code that reported the event. X writes its debug line
// (DebugLogsTag + text) first, then calls the service.
//
// A logger listens from before its first frame until it is destroyed; events raised before its
// Start are not seen by it.

#include <string>
#include <string_view>

#include "analytics/analytics_channel.h"
#include "analytics/no_exception_helper.h"
#include "foundation/orvik_logger.h"
#include "platform/core/component.h"
#include "platform/reflect/reflector_fwd.h"

namespace game::OrvikGames::Analytics {

class AnalyticsLoggerBase : public engine::Component {
public:
    // Name used in the guard's error lines.
    virtual std::string_view NoExceptionTag() const = 0;
    // Prefix of every debug line (rich-text markup for the development console included).
    virtual std::string_view DebugLogsTag() const = 0;

    void Start() override { OnSubscribeToEvents(); }
    void OnDestroy() override { OnUnsubscribeToEvents(); }

protected:
    virtual void OnSubscribeToEvents() = 0;
    virtual void OnUnsubscribeToEvents() = 0;

    template <class F>
    void SafeExecute(F&& action) {
        NoExceptionHelper::ExecuteAction(std::forward<F>(action), NoExceptionTag());
    }
    // The debug line: the tag, then the pieces.
    template <class... P>
    void LogMessage(const P&... pieces) const {
        ORVIK_MESSAGE(DebugLogsTag(), pieces...);
    }
};

// The game-analytics service: design events and progression events.
class GameAnalyticsEventsLogger : public AnalyticsLoggerBase {
public:
    std::string_view NoExceptionTag() const override { return "Orvik Game Analytics"; }
    std::string_view DebugLogsTag() const override { return "<b><color=#4650F0>[Orvik Game Analytics]</color></b>: "; }

    // Initialises the service (the project's application identifier is its game key).
    void Awake() override;

    void Safe_GameplayStartedEvent() { SafeExecute([&] { GameplayStartedEvent(); }); }
    void Safe_QuestStatusEvent(const std::string& questId, int questIndex, StepStatus status) {
        SafeExecute([&] { QuestStatusEvent(questId, questIndex, status); });
    }
    void Safe_ObjectUnlockedEvent(const std::string& objectId) { SafeExecute([&] { ObjectUnlockedEvent(objectId); }); }
    void Safe_BooleanSettingChangedEvent(const std::string& settingId, bool value) {
        SafeExecute([&] { BooleanSettingChangedEvent(settingId, value); });
    }
    void Safe_PlayTimeReachedEvent(int playTimeMinutes) { SafeExecute([&] { PlayTimeReachedEvent(playTimeMinutes); }); }
    void Safe_AverageFPSEvent(int averageFps) { SafeExecute([&] { AverageFPSEvent(averageFps); }); }
    void Safe_StatUpgradeEvent(const std::string& upgradeGroup, const std::string& upgradeId, int upgradeIndex) {
        SafeExecute([&] { StatUpgradeEvent(upgradeGroup, upgradeId, upgradeIndex); });
    }

    void GameplayStartedEvent();
    // Started: a progression start, Completed: a progression complete, with the parts
    // "quest", the index in decimal, the quest id. Any other status sends nothing.
    void QuestStatusEvent(const std::string& questId, int questIndex, StepStatus status);
    // The id split at its first '_': "house_01" -> object_unlock / house / 01, "boat" ->
    // object_unlock / boat. Always a progression start.
    void ObjectUnlockedEvent(const std::string& objectId);
    void BooleanSettingChangedEvent(const std::string& settingId, bool value);
    void PlayTimeReachedEvent(int playTimeMinutes);
    void AverageFPSEvent(int averageFps);
    void StatUpgradeEvent(const std::string& upgradeGroup, const std::string& upgradeId, int upgradeIndex);

    static void Reflect(engine::Reflector<GameAnalyticsEventsLogger>& r);

protected:
    void OnSubscribeToEvents() override;
    void OnUnsubscribeToEvents() override;

private:
    std::string _eventId;  // design event ids are built here, reusing its capacity
};

// The publisher's analytics facade, which sees the quest line as its tutorial: each quest begin
// is a tutorial step start numbered by the quest index, each claim a step completion.
class VelmorAnalyticsEventsLogger : public AnalyticsLoggerBase {
public:
    std::string_view NoExceptionTag() const override { return "Orvik Velmor Analytics"; }
    std::string_view DebugLogsTag() const override { return "<b><color=#FFCFFD>[Orvik Velmor Analytics]</color></b>: "; }

    void Safe_GameplayStartedEvent() { SafeExecute([&] { GameplayStartedEvent(); }); }
    void Safe_QuestStatusEvent(const std::string& questId, int questIndex, StepStatus status) {
        SafeExecute([&] { QuestStatusEvent(questId, questIndex, status); });
    }

    void GameplayStartedEvent();
    void QuestStatusEvent(const std::string& questId, int questIndex, StepStatus status);

    static void Reflect(engine::Reflector<VelmorAnalyticsEventsLogger>& r);

protected:
    void OnSubscribeToEvents() override;
    void OnUnsubscribeToEvents() override;
};

}  // namespace game::OrvikGames::Analytics
