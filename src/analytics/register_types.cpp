/*
 * Enters the analytics components in the type registry, each under a string spelled like its
 * class; the strings are literals, so renaming a class leaves its registered name unchanged.
 */
#include "analytics/register_types.h"

#include "analytics/analytics_invokers.h"
#include "analytics/analytics_loggers.h"
#include "analytics/quest_analytics_invoker.h"
#include "platform/reflect/reflector.h"

namespace game {

void RegisterAnalyticsTypes(engine::TypeRegistry& registry) {
    using namespace OrvikGames::Analytics;
    using namespace OrvikGames::Analytics::EventInvokers;
    // Abstract, so it cannot be instantiated itself; both loggers below name it as their base in
    // Reflect.
    registry.Component<AnalyticsLoggerBase>("AnalyticsLoggerBase");
    registry.Component<GameAnalyticsEventsLogger>("GameAnalyticsEventsLogger");
    registry.Component<VelmorAnalyticsEventsLogger>("VelmorAnalyticsEventsLogger");

    registry.Component<AnalyticsInvoker_ApplicationState>("AnalyticsInvoker_ApplicationState");
    registry.Component<AnalyticsInvoker_AverageFps>("AnalyticsInvoker_AverageFps");
    registry.Component<AnalyticsInvoker_ObjectUnlock>("AnalyticsInvoker_ObjectUnlock");
    registry.Component<AnalyticsInvoker_PlayTime>("AnalyticsInvoker_PlayTime");
    // Declared in the nested EventInvokers namespace, so its short name here depends on the second
    // using directive.
    registry.Component<AnalyticsInvoker_QuestEvents>("AnalyticsInvoker_QuestEvents");
    registry.Component<AnalyticsInvoker_SettingsChanged>("AnalyticsInvoker_SettingsChanged");
    registry.Component<AnalyticsInvoker_UpgradeEvents>("AnalyticsInvoker_UpgradeEvents");
}

}  // namespace game
