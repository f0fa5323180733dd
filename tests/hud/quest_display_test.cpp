// The quest panel: following the running quest, the claim view, the claim button, the preview
// button, the celebration and the hint.

#include <string>
#include <vector>

#include "hud/ui_quest_display.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_particle_effect.h"
#include "progression/quest_world.h"

namespace game::testing {
namespace {

// Plays short quest lines against a full panel and checks what is visible at each stage.
// BootWithPanel starts the quests with the panel already in the scene; the tests then move time
// forward, change the wallet or press buttons, and look objects up by id. The inherited events
// list records quest begins and claims in order. The ids in this scene are used both by its own
// references and by the test helpers, so they must change together.
constexpr const char* kPanel = R"(
  {"id": "canvas", "components": [{"type": "Canvas"}], "children": [
    {"id": "panel", "components": [
       {"type": "RectTransform"},
       {"type": "UI_QuestDisplay", "_fillDuration": 0.5, "_questImages": ["#icon:Image"], "_progressFill": "#fill:Image",
        "_displayText": "#task:Text", "_progressText": "#progress:Text", "_questParent": "#panel_root",
        "_displayObject": "#task_view", "_claimObject": "#claim_view", "_claimButton": "#claim:Button",
        "_previewButton": "#preview:Button", "_completionParticles": "#celebration:UI_QuestCompletionParticles"},
       {"type": "UI_QuestHintDisplay", "_hintShowDelay": 2, "_hintObject": "#hint"}],
     "children": [
       {"id": "panel_root", "children": [
         {"id": "icon", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
         {"id": "fill", "components": [{"type": "RectTransform"}, {"type": "Image", "imageType": "Filled", "fillAmount": 1}]},
         {"id": "task", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
         {"id": "progress", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
         {"id": "task_view", "children": [
           {"id": "preview", "components": [{"type": "RectTransform", "sizeDelta": [100, 100]}, {"type": "Image"}, {"type": "Button"}]}]},
         {"id": "claim_view", "children": [
           {"id": "claim", "components": [{"type": "RectTransform", "sizeDelta": [100, 100]}, {"type": "Image"}, {"type": "Button"}]}]},
         {"id": "celebration", "components": [{"type": "UIParticleEffect"}, {"type": "AudioSource"},
           {"type": "UI_QuestCompletionParticles", "_particleSystem": "#celebration:UIParticleEffect", "_audioSource": "#celebration:AudioSource"}]}]},
       {"id": "hint", "name": "Hint"}]}]})";

class QuestPanel : public QuestWorld {
protected:
    // The first quest begins 1 s after the start and the next one 0.5 s after a claim. The tests
    // step 1.1 s and 0.6 s to get just past these delays.
    void BootWithPanel(const std::string& quests) {
        BootQuests(quests, R"("_questsActivationDelay": 1, "_delayAfterQuestCompleted": 0.5)", kPanel);
    }
    // The id must exist in the loaded scene; the result of Find is dereferenced unchecked, and the
    // helpers below rely on it.
    engine::GameObject& Obj(const char* id) { return *world->Find(id); }
    // Looks at the whole parent chain, so a view inside a hidden panel_root counts as inactive
    // too.
    bool Active(const char* id) { return Obj(id).activeInHierarchy(); }
    std::string TextOf(const char* id) { return Obj(id).GetComponent<engine::Text>()->text(); }
    float Fill() { return Obj("fill").GetComponent<engine::Image>()->fillAmount(); }
    bool Press(const char* id) { return engine::ui::Click(Obj(id).GetComponent<engine::Button>()); }
    int Celebrations() { return Obj("celebration").GetComponent<engine::UIParticleEffect>()->playCount(); }
};

TEST_F(QuestPanel, FollowsTheQuestFromTaskViewToClaimAndTheNextQuest) {
    BootWithPanel(CollectWood("q1", 10) + ", " + PressSpace("q2", 1));
    Step();
    EXPECT_FALSE(Active("panel_root")) << "hidden until a quest begins";
    StepSeconds(1.1f);
    ASSERT_TRUE(Active("panel_root"));
    EXPECT_EQ(TextOf("task"), "Collect wood");
    EXPECT_EQ(TextOf("progress"), "0/10");
    // The scene sets fillAmount to 1, so a 0 here can only come from the panel's own refresh.
    EXPECT_EQ(Fill(), 0.0f) << "the first refresh is not animated";
    EXPECT_TRUE(Active("task_view"));
    EXPECT_FALSE(Active("claim_view"));

    wood->SetAmount(4);
    EXPECT_EQ(TextOf("progress"), "4/10");
    // Half of the 0.5 s fill time, so the bar must be strictly between its old value 0 and its
    // target 4/10.
    StepSeconds(0.25f);
    EXPECT_GT(Fill(), 0.0f);
    EXPECT_LT(Fill(), 0.4f) << "the bar moves over _fillDuration";
    // 0.55 s in total, past the end of the fill.
    StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(Fill(), 0.4f);

    // The claim button is out of reach in the task view, and Claim refuses an incomplete quest.
    Obj("panel").GetComponent<UI_QuestDisplay>()->Claim();
    EXPECT_EQ(events, (std::vector<std::string>{"begin q1"}));
    EXPECT_EQ(Celebrations(), 0);

    // Drops the calls recorded so far, so only those made by the preview button are compared.
    attention->calls.clear();
    attention->showing = true;
    EXPECT_TRUE(Press("preview"));
    EXPECT_TRUE(attention->calls.empty()) << "no replay while the camera is busy";
    attention->showing = false;
    EXPECT_TRUE(Press("preview"));
    EXPECT_EQ(attention->calls, (std::vector<std::string>{"camera Dock"})) << "a replay moves the camera, not the pointer";

    // 20 is above the 10 asked for, so passing the target completes the quest as well as meeting
    // it.
    wood->SetAmount(20);
    EXPECT_TRUE(Active("claim_view"));
    EXPECT_FALSE(Active("task_view"));
    // No frame is stepped between the press and the checks: the claim, the celebration and the
    // hiding all happen within the click.
    EXPECT_TRUE(Press("claim"));
    EXPECT_EQ(events, (std::vector<std::string>{"begin q1", "claim q1"}));
    EXPECT_EQ(Celebrations(), 1);
    EXPECT_FALSE(Active("panel_root")) << "hidden after the claim";

    StepSeconds(0.6f);
    ASSERT_TRUE(Active("panel_root"));
    EXPECT_EQ(TextOf("progress"), "0/1");
    EXPECT_TRUE(Active("task_view"));
    EXPECT_EQ(log().Count(engine::LogLevel::Error), 0);
}

TEST_F(QuestPanel, QuestRestoredCompleteShowsTheClaimViewAtOnce) {
    // Has to be in place before the boot. A count of 3 meets the target of 3, so the quest is
    // complete the moment it begins.
    SetSaveFile(R"({"currentQuestSaveData": {"Count": 3}})");
    BootWithPanel(PressSpace("q1", 3));
    StepSeconds(1.1f);
    EXPECT_TRUE(Active("claim_view"));
    EXPECT_FALSE(Active("task_view"));
    EXPECT_FLOAT_EQ(Fill(), 1.0f);
    EXPECT_TRUE(Press("claim"));
    EXPECT_EQ(events, (std::vector<std::string>{"begin q1", "claim q1"}));
}

TEST_F(QuestPanel, HintShowsAtOnceForTheFirstQuestAndAfterTheDelayLater) {
    // A target of 0 makes both quests complete as soon as they begin, so the claim view shows
    // without any input and only the hint's timing is left to test.
    BootWithPanel(PressSpace("q1", 0) + ", " + PressSpace("q2", 0));
    StepSeconds(1.1f);
    ASSERT_TRUE(Active("claim_view"));
    Step();
    EXPECT_TRUE(Active("hint")) << "first quest: the timer starts at 0";

    EXPECT_TRUE(Press("claim"));
    // The second quest begins 0.5 s after the claim, so about 0.1 s of its 2 s hint delay is used
    // up here. Another 1.8 s stays just under the delay, and the last 0.3 s goes past it.
    StepSeconds(0.6f);
    ASSERT_EQ(events.back(), "begin q2");
    Step();
    EXPECT_FALSE(Active("hint")) << "later quests wait _hintShowDelay";
    StepSeconds(1.8f);
    EXPECT_FALSE(Active("hint"));
    StepSeconds(0.3f);
    EXPECT_TRUE(Active("hint"));
}

TEST_F(QuestPanel, PanelCreatedWhileAQuestRunsShowsIt) {
    // Boots without a panel, so the quest begins and reaches 3 of 10 with nothing listening. The
    // panel loaded afterwards has missed the begin event and must take its state from the running
    // quest.
    BootQuests(CollectWood("q1", 10));
    StepSeconds(1.1f);
    wood->SetAmount(3);
    // kPanel is a single object without the enclosing list, so it is wrapped here to make a
    // complete scene.
    ASSERT_TRUE(world->Loads(std::string(R"({"objects": [)") + kPanel + "]}"));
    EXPECT_TRUE(Active("panel_root"));
    EXPECT_EQ(TextOf("progress"), "3/10");
}

}  // namespace
}  // namespace game::testing
