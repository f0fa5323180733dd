// A guided start in a fixture scene on the game's own assets: the tutorial points the new player
// at the dock, walking there advances and saves the step, the last step hands over to the quest
// line, and the quest panel follows the deliveries to the claim.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "economy/resource.h"
#include "guidance/attention_camera.h"
#include "guidance/attention_pointer.h"
#include "guidance/tutorial_manager.h"
#include "persistence/internal_save_handler.h"
#include "persistence/save_manager.h"
#include "platform/storage/fault_file_system.h"
#include "platform/storage/files.h"
#include "platform/storage/prefs.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "progression/quest_system.h"
#include "support/world.h"

namespace {

using engine::testing::World;

class GuidedStart : public ::testing::Test {
protected:
    GuidedStart() {
        engine::files::SetFileSystem(disk);
        engine::files::SetDataDirOverride("/data");
        engine::Prefs::SetString(game::SaveSystem::Internal::InternalSaveHandler::DB_VERSION_CODE_KEY, "1");
        (void)engine::Prefs::Save();
    }

    void Boot() {
        std::ifstream in(std::string(TH_SOURCE_DIR) + "/tests/integration/guided_start_scene.json");
        std::stringstream text;
        text << in.rdbuf();
        ASSERT_FALSE(text.str().empty());
        ASSERT_TRUE(world.Loads(text.str()));
        wood = world.content().assets().Load<game::Resource>("assets/resources/wood");
        coins = world.content().assets().Load<game::Resource>("assets/resources/coins");
        ASSERT_NE(wood, nullptr);
        ASSERT_NE(coins, nullptr);
    }
    engine::GameObject& Obj(const char* id) { return *world.Find(id); }
    std::string TextOf(const char* id) { return Obj(id).GetComponent<engine::Text>()->text(); }
    // Walks the player into place and lets physics notice.
    void WalkTo(glm::vec3 p) {
        Obj("player").transform().SetPosition(p);
        world.Step(3);
    }
    // Lets an autosave's background write finish (it runs on its own thread), stepping frames
    // so the save routine sees it done.
    void FinishBackgroundWrite() {
        for (int i = 0; i < 5000 && game::SaveManager::Instance()->IsAsyncSaving(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            world.Step();
        }
        ASSERT_FALSE(game::SaveManager::Instance()->IsAsyncSaving());
    }
    engine::Json SavedFile() {
        auto text = disk->Content("/data/SaveData");
        return text ? engine::Json::parse(*text) : engine::Json();
    }
    game::TutorialTargetBase* ArrowTarget() {
        return Obj("tutorial_arrow").GetComponent<game::TutorialPointerWorldspace>()->Target();
    }

    std::shared_ptr<engine::FaultFileSystem> disk = std::make_shared<engine::FaultFileSystem>();
    World world{engine::testing::WorldOptions{.contentRoot = std::string(TH_SOURCE_DIR) + "/content"}};
    game::Resource* wood = nullptr;
    game::Resource* coins = nullptr;
};

TEST_F(GuidedStart, TutorialLeadsIntoTheQuestLineAndThePanelFollowsTheDeliveries) {
    Boot();
    wood->SetAmount(12);
    coins->SetAmount(0);
    world.Step(30);

    // A new game: the first step points at the dock, the quest line is hidden.
    game::TutorialManager* tutorial = game::TutorialManager::Instance();
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(tutorial->CurrentIndex(), 0);
    EXPECT_EQ(ArrowTarget(), Obj("dock").GetComponent<game::TutorialTargetBase>());
    EXPECT_TRUE(Obj("tutorial_arrow_graphic").activeInHierarchy());
    const glm::vec3 arrow = Obj("tutorial_arrow").transform().position();
    EXPECT_NEAR(arrow.z, -7.0f, 0.05f) << "far away, the arrow floats from the player toward the dock";
    EXPECT_NEAR(arrow.y, 2.0f, 0.05f);
    EXPECT_FALSE(Obj("quests").activeSelf());
    EXPECT_FALSE(Obj("quest_panel_root").activeInHierarchy());

    // Walking to the dock completes the step; the next autosave stores the index.
    WalkTo({0, 0, 10});
    EXPECT_EQ(tutorial->CurrentIndex(), 1);
    EXPECT_EQ(ArrowTarget(), Obj("yard").GetComponent<game::TutorialTargetBase>());
    world.StepSeconds(1.5f);
    FinishBackgroundWrite();
    EXPECT_EQ(SavedFile()["tutorialData"], (engine::Json{{"currentIndex", 1}}));

    // The last step hands over: the quest begins at once, with its panel, pointer and camera.
    WalkTo({12, 0, 10});
    EXPECT_EQ(tutorial->CurrentIndex(), 2);
    EXPECT_EQ(ArrowTarget(), nullptr);
    EXPECT_FALSE(Obj("tutorial_arrow_graphic").activeInHierarchy());
    ASSERT_TRUE(Obj("quests").activeSelf());
    ASSERT_NE(game::QuestSystem::Instance()->CurrentQuest(), nullptr);
    EXPECT_EQ(game::QuestSystem::Instance()->CurrentQuest()->QuestId(), "deliver_wood");
    EXPECT_TRUE(Obj("quest_panel_root").activeInHierarchy());
    EXPECT_EQ(TextOf("quest_task"), "Deliver 10 wood to the dock");
    EXPECT_EQ(TextOf("quest_progress"), "0/10");
    EXPECT_TRUE(Obj("attention_arrow_graphic").activeInHierarchy()) << "the quest marks the dock";
    EXPECT_EQ(Obj("attention_arrow").transform().position(), Obj("dock").transform().position());
    world.Step();
    EXPECT_TRUE(game::AttentionCamera::HasAttention()) << "and flies the camera there";
    EXPECT_FALSE(Obj("joystick").activeSelf()) << "the joystick rests while the camera is away";
    world.StepSeconds(1.6f);
    EXPECT_FALSE(game::AttentionCamera::HasAttention());
    EXPECT_TRUE(Obj("joystick").activeSelf());

    // Deliveries: the dock takes the wood one piece at a time.
    auto* fill = Obj("quest_fill").GetComponent<engine::Image>();
    for (int i = 1; i <= 4; ++i) wood->SetAmount(wood->Amount() - 1);
    EXPECT_EQ(TextOf("quest_progress"), "4/10");
    world.StepSeconds(0.2f);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.4f);
    EXPECT_TRUE(Obj("quest_task_view").activeInHierarchy());
    for (int i = 0; i < 6; ++i) wood->SetAmount(wood->Amount() - 1);
    EXPECT_EQ(TextOf("quest_progress"), "10/10");
    EXPECT_TRUE(Obj("quest_claim_view").activeInHierarchy());
    EXPECT_FALSE(Obj("attention_arrow_graphic").activeInHierarchy()) << "done: the marker goes";

    ASSERT_TRUE(engine::ui::Click(Obj("quest_claim").GetComponent<engine::Button>()));
    EXPECT_EQ(coins->Amount(), 20);
    EXPECT_FALSE(Obj("quest_panel_root").activeInHierarchy());
    world.StepSeconds(1.1f);
    EXPECT_EQ(TextOf("quest_task"), "Collect 20 wood");
    EXPECT_EQ(TextOf("quest_progress"), "0/20");

    FinishBackgroundWrite();  // a save on demand is skipped while one is being written
    game::SaveManager::ForceSave();
    const engine::Json saved = SavedFile();
    EXPECT_EQ(saved["tutorialData"]["currentIndex"], 2);
    EXPECT_EQ(saved["questSystemSaveData"]["CurrentQuestIndex"], 1);
    EXPECT_EQ(saved["currentQuestSaveData"]["Count"], 0);
    EXPECT_EQ(world.log().Count(engine::LogLevel::Error), 0);
}

}  // namespace
