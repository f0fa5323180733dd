#pragma once
// AnalyticsInvoker_QuestEvents: reports every quest begin (Started) and claim (Completed) with
// the quest's id and the quest system's index at that moment. The claim is announced before the
// system advances its index, so both reports of one quest carry the same index. Listens from its
// creation until destroyed, so a quest begun in the first frame is heard.

#include "platform/core/component.h"
#include "progression/quest_base.h"

namespace game::OrvikGames::Analytics::EventInvokers {

class AnalyticsInvoker_QuestEvents : public engine::Component {
public:
    void Awake() override;
    void OnDestroy() override;

private:
    void HandleQuestBegin(QuestBase& quest);
    void HandleQuestClaim(QuestBase& quest);

    bool _subscribed = false;
};

}  // namespace game::OrvikGames::Analytics::EventInvokers
