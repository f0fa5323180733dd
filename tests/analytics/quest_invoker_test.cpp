// Quest begins and claims reach the analytics channel with the quest's id and index.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analytics/analytics_channel.h"
#include "progression/progression_world.h"
#include "progression/quest_base.h"
#include "progression/quest_system.h"

namespace game::testing {
namespace {

using OrvikGames::Analytics::AnalyticsChannel;
using OrvikGames::Analytics::StepStatus;
using OrvikGames::Analytics::StepStatusName;

// Adds nothing to ProgressionWorld; it gives these tests a suite name of their own.
class QuestInvokerTest : public ProgressionWorld {};

TEST_F(QuestInvokerTest, BeginAndClaimOfOneQuestReportTheSameIndex) {
    std::string quests;
    // Ids count from 1 and indices from 0, so the quest at index 6 is q7. An eighth quest leaves
    // one to move on to after the claim.
    for (int i = 1; i <= 8; ++i)
        quests += std::string(i > 1 ? ", " : "") + R"({"$type": "QuestClickButton", "_questId": "q)" + std::to_string(i) +
                  R"(", "keyCode": "Space", "_maxCount": 0})";
    // Written before Boot so that the session starts at q7 instead of q1.
    SetSaveFile(R"({"questSystemSaveData": {"CurrentQuestIndex": 6}})");
    Boot(R"({"id": "invoker", "components": [{"type": "AnalyticsInvoker_QuestEvents"}]},
          {"id": "quests", "components": [{"type": "QuestSystem", "_questsActivationDelay": 0, "_quests": [)" + quests + "]}]}");
    std::vector<std::string> reported;
    // Subscribed before the first step, since the Started report comes during the steps below and
    // would otherwise be missed.
    AnalyticsChannel::QuestStatusEvent().Subscribe([&](const std::string& id, int index, StepStatus status) {
        reported.push_back(id + " " + std::to_string(index) + " " + StepStatusName(status));
    });
    Step(2);
    ASSERT_NE(QuestSystem::Instance()->CurrentQuest(), nullptr);
    QuestSystem::Instance()->CurrentQuest()->Claim();
    // Claiming moves the quest index on to 7, yet Completed must still carry 6, the index its
    // Started was reported with.
    EXPECT_EQ(reported, (std::vector<std::string>{"q7 6 Started", "q7 6 Completed"}));
    EXPECT_EQ(QuestSystem::QuestIndex(), 7);
}

}  // namespace
}  // namespace game::testing
