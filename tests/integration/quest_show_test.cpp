// The quest line of the shipped content leads somewhere: each quest's "Show" flies the view to
// its target and each marks its target with the pointer, and the quests come in an order the
// island can follow (the crystal quest only once the east side has been bought).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/stat_asset.h"
#include "integration/shipped_game.h"
#include "platform/camera/camera.h"
#include "progression/quest_system.h"
#include "progression/quests.h"

namespace {

class QuestShow : public shipped::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        session = std::make_unique<app::Session>(Config());
        ASSERT_TRUE(session->Boot());
        Frames(5);
        const auto systems = session->engine().FindObjectsOfType<game::QuestSystem>(true);
        ASSERT_EQ(systems.size(), 1u);
        quests = systems.front();
    }
    void TearDown() override {
        session.reset();
        GameTest::TearDown();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) session->Step(1.0f / 60.0f);
    }
    std::unique_ptr<app::Session> session;
    game::QuestSystem* quests = nullptr;
};

TEST_F(QuestShow, EveryQuestsShowFliesTheViewToItsTargetAndItsPointerHasOne) {
    ASSERT_GE(quests->Quests().size(), 11u);
    for (const auto& q : quests->Quests()) {
        SCOPED_TRACE(q->QuestId());
        const game::AttentionTargetData& a = q->_attentionTargetData;
        EXPECT_TRUE(a.HasPointerAttention);
        EXPECT_NE(a.PointerSettings.TargetTransform.Get(), nullptr);
        ASSERT_TRUE(a.HasCameraAttention) << "Show would do nothing";
        engine::Transform* target = a.CameraSettings.TargetTransform.Get();
        ASSERT_NE(target, nullptr);

        q->Preview(false);
        Frames(90);  // the blend over
        const glm::vec3 v = engine::Camera::main()->WorldToViewportPoint(target->position());
        EXPECT_GT(v.z, 0.0f);
        EXPECT_NEAR(v.x, 0.5f, 0.2f);
        EXPECT_NEAR(v.y, 0.5f, 0.2f);
        Frames(240);  // back to the player before the next one
    }
}

TEST_F(QuestShow, TheCrystalQuestComesOnlyOnceTheEastSideIsBought) {
    int eastBought = -1, crystal = -1;
    const auto& list = quests->Quests();
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        if (auto* s = dynamic_cast<game::Quest_ReachStatValue*>(list[static_cast<std::size_t>(i)].get());
            s && s->_stat && s->_stat->Id() == "environment_level" && s->_targetValue >= 1.0f)
            eastBought = i;
        if (auto* c = dynamic_cast<game::Quest_CollectOrConsumeResource*>(list[static_cast<std::size_t>(i)].get());
            c && c->_resource && c->_resource->Id() == "crystal" && crystal < 0)
            crystal = i;
    }
    ASSERT_GE(eastBought, 0) << "a quest for buying the east side";
    ASSERT_GE(crystal, 0);
    EXPECT_LT(eastBought, crystal);
}

}  // namespace
