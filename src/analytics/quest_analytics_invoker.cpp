/*
 * Forwards the quest system's begin and claim events to the analytics channel as Started and
 * Completed reports, subscribing in Awake and undoing that in OnDestroy.
 */
#include "analytics/quest_analytics_invoker.h"

#include "analytics/analytics_channel.h"
#include "progression/quest_system.h"

namespace game::OrvikGames::Analytics::EventInvokers {

void AnalyticsInvoker_QuestEvents::Awake() {
    QuestSystem::OnQuestBegin().Subscribe(this, &AnalyticsInvoker_QuestEvents::HandleQuestBegin);
    QuestSystem::OnQuestClaim().Subscribe(this, &AnalyticsInvoker_QuestEvents::HandleQuestClaim);
    _subscribed = true;
}

void AnalyticsInvoker_QuestEvents::OnDestroy() {
    // Destroyed before Awake ran, the component has no subscriptions to remove.
    if (!_subscribed) return;
    QuestSystem::OnQuestBegin().Unsubscribe(this, &AnalyticsInvoker_QuestEvents::HandleQuestBegin);
    QuestSystem::OnQuestClaim().Unsubscribe(this, &AnalyticsInvoker_QuestEvents::HandleQuestClaim);
    _subscribed = false;
}

void AnalyticsInvoker_QuestEvents::HandleQuestBegin(QuestBase& quest) {
    AnalyticsChannel::LogQuestStatus(quest.QuestId(), QuestSystem::QuestIndex(), StepStatus::Started);
}

void AnalyticsInvoker_QuestEvents::HandleQuestClaim(QuestBase& quest) {
    // The index belongs to the quest system, not to the quest, so read it while the event is being
    // raised; later it could already name the next quest.
    AnalyticsChannel::LogQuestStatus(quest.QuestId(), QuestSystem::QuestIndex(), StepStatus::Completed);
}

}  // namespace game::OrvikGames::Analytics::EventInvokers
