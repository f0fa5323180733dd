// The debug menu's reloads on the real content, headless: the whole game is torn down and built
// again from the save file (or from nothing), as often as the player asks, and what comes back
// is one of everything, hooked up afresh.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "integration/shipped_game.h"
#include "analytics/analytics_channel.h"
#include "app/session.h"
#include "economy/resource.h"
#include "feedback/audio_manager.h"
#include "feedback/playable_manager.h"
#include "hud/debug_reload_handler.h"
#include "persistence/game_database.h"
#include "persistence/internal_save_handler.h"
#include "persistence/save_manager.h"
#include "persistence/settings_database.h"
#include "persistence/save_store_fixture.h"
#include "platform/core/transform.h"
#include "platform/services/analytics.h"
#include "platform/base/log.h"
#include "platform/storage/fault_file_system.h"
#include "platform/storage/files.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "progression/unlockable_manager.h"
#include "progression/xp_manager.h"

namespace {

using game::OrvikGames::Analytics::AnalyticsChannel;

class DebugReloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "th-debug-reload-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dataDir = pattern;
    }
    void TearDown() override {
        session.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dataDir, ignored);
    }

    void Start() {
        app::SessionConfig c;
        c.contentDir = std::filesystem::path(TH_SOURCE_DIR) / "content";
        c.dataDir = dataDir;
        session = std::make_unique<app::Session>(c);
        ASSERT_TRUE(session->ok());
        engine::GameAnalyticsService::SetBackend(std::make_unique<engine::RecordingAnalyticsBackend>());
        engine::PublisherAnalyticsFacade::SetBackend(std::make_unique<engine::RecordingAnalyticsBackend>());
    }
    void Boot() {
        ASSERT_TRUE(session->Boot());
        Frames(3);
        ASSERT_NE(Find("Island"), nullptr) << "in the gameplay scene";
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) session->Step(1.0f / 60.0f);
    }

    engine::GameObject* Find(const std::string& name) const { return shipped::FindByName(session->engine(), name); }
    // Presses a button of the real UI the way a player does.
    void Press(const std::string& name) {
        engine::GameObject* o = Find(name);
        ASSERT_NE(o, nullptr) << name;
        ASSERT_TRUE(engine::ui::Click(o->GetComponent<engine::Button>())) << name;
    }
    void OpenDebugMenu() {
        Press("MenuButton");
        Frames(20);
        Press("DebugButton");
    }

    game::Resource* Res(const std::string& id) {
        return session->content().assets().Load<game::Resource>("assets/resources/" + id);
    }
    std::string CounterText(const std::string& id) {
        engine::GameObject* counter = Find(fmt::format("{}{}Counter", static_cast<char>(std::toupper(id[0])), id.substr(1)));
        return counter ? counter->transform().Find("Amount")->gameObject().GetComponent<engine::Text>()->text() : "";
    }
    template <class T>
    std::size_t Count() const {
        return session->engine().FindObjectsOfType<T>(true).size();
    }
    // One of every manager, and exactly the subscriptions a fresh start makes.
    void ExpectOneOfEverything(const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(Count<game::SaveSystem::Internal::InternalSaveHandler>(), 1u);
        EXPECT_EQ(Count<game::SaveManager>(), 1u);
        EXPECT_EQ(Count<game::GameDatabase>(), 1u);
        EXPECT_EQ(Count<game::SettingsDatabase>(), 1u);
        EXPECT_EQ(Count<game::UnlockableManager>(), 1u);
        EXPECT_EQ(Count<game::XPManager>(), 1u);
        EXPECT_EQ(Count<game::PlayableManager>(), 1u);
        EXPECT_EQ(Count<game::AudioManager>(), 1u);
        EXPECT_EQ(Count<game::Debug_ReloadHandler>(), 1u);
        EXPECT_EQ(AnalyticsChannel::GameplayStartedEvent().SubscriberCount(), 2u);
        EXPECT_EQ(AnalyticsChannel::QuestStatusEvent().SubscriberCount(), 2u);
        EXPECT_EQ(AnalyticsChannel::AverageFPSEvent().SubscriberCount(), 1u);
        EXPECT_EQ(Res("wood")->AmountChanged.SubscriberCount(), woodSubscribers);
        EXPECT_EQ(game::UnlockableManager::Instance()->ObjectUnlocked.SubscriberCount(), unlockSubscribers);
    }

    std::filesystem::path dataDir;
    std::unique_ptr<app::Session> session;
    std::size_t woodSubscribers = 0;
    std::size_t unlockSubscribers = 0;
};

TEST_F(DebugReloadTest, ReloadingTwiceRebuildsEverythingFromTheSave) {
    engine::LogCapture log;
    Start();
    Boot();
    woodSubscribers = Res("wood")->AmountChanged.SubscriberCount();
    unlockSubscribers = game::UnlockableManager::Instance()->ObjectUnlocked.SubscriberCount();
    ASSERT_GE(woodSubscribers, 2u) << "the wallet and the HUD counter";

    for (int reload = 1; reload <= 2; ++reload) {
        SCOPED_TRACE("reload " + std::to_string(reload));
        Res("wood")->SetAmount(40 + reload);
        Res("iron")->SetAmount(reload);
        OpenDebugMenu();
        Press("Reload");
        Frames(4);
        ASSERT_NE(Find("Island"), nullptr);
        EXPECT_EQ(Res("wood")->Amount(), 40 + reload);
        EXPECT_EQ(Res("iron")->Amount(), reload);
        EXPECT_EQ(CounterText("wood"), std::to_string(40 + reload));
        ExpectOneOfEverything("after the reload");
        EXPECT_FALSE(Find("DebugPanel")->activeSelf()) << "the menu came back closed";
    }

    // The new managers are the ones listening: a change reaches the HUD and marks the save dirty.
    game::SaveManager::Instance()->SetDirty(false);
    Res("wood")->SetAmount(1500);
    EXPECT_EQ(CounterText("wood"), "1.5K");
    EXPECT_TRUE(game::SaveManager::Instance()->IsDirty());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(DebugReloadTest, ClearingTheDataStartsAFreshGameButKeepsTheMenusOwnAmounts) {
    engine::LogCapture log;
    Start();
    Boot();
    woodSubscribers = Res("wood")->AmountChanged.SubscriberCount();
    unlockSubscribers = game::UnlockableManager::Instance()->ObjectUnlocked.SubscriberCount();
    Res("wood")->SetAmount(42);
    game::SaveManager::ForceSave();

    OpenDebugMenu();
    Press("ClearData");
    Frames(4);
    ASSERT_NE(Find("Island"), nullptr);
    EXPECT_EQ(Res("wood")->Amount(), 0);
    EXPECT_EQ(CounterText("wood"), "0");
    ExpectOneOfEverything("after clearing");

    OpenDebugMenu();
    Press("ClearData");  // again, with nothing saved in between
    Frames(4);
    EXPECT_EQ(Res("wood")->Amount(), 0);
    ExpectOneOfEverything("after clearing twice");
    EXPECT_TRUE(engine::Prefs::HasKey("Debug_SaveData"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// A reload pressed while the autosave is still writing in the background waits for that write:
// the forced save is not skipped, and a cleared file does not come back.
class DebugReloadDuringAutosaveTest : public DebugReloadTest {
protected:
    void StartOnGatedDisk() {
        Start();
        engine::files::SetFileSystem(gate);
        engine::files::SetDataDirOverride("/data");
        Boot();
    }
    // Lets the autosave begin its background write and holds it there. The write starts in a
    // frame; the writer thread reaches the disk in its own time, so that is waited for in real
    // time, not in frames.
    void HoldAnAutosave() {
        gate->Hold();
        for (int i = 0; i < 180 && !game::SaveManager::Instance()->IsAsyncSaving(); ++i) Frames(1);
        ASSERT_TRUE(game::SaveManager::Instance()->IsAsyncSaving());
        for (int i = 0; i < 5000 && !gate->SomeoneWaiting(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(gate->SomeoneWaiting());
    }

    // Frames until the reload has happened: it waits for a background write, which takes real time.
    void FramesUntilReloaded() {
        for (int i = 0; i < 5000; ++i) {
            Frames(1);
            engine::GameObject* panel = Find("DebugPanel");
            if (panel && !panel->activeSelf() && Find("Island")) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        Frames(3);
    }

    std::shared_ptr<engine::FaultFileSystem> disk = std::make_shared<engine::FaultFileSystem>();
    std::shared_ptr<game::testing::GatedFileSystem> gate = std::make_shared<game::testing::GatedFileSystem>(disk);
};

TEST_F(DebugReloadDuringAutosaveTest, TheReloadSavesWhatChangedSinceTheWriteBegan) {
    StartOnGatedDisk();
    OpenDebugMenu();  // its first opening writes the preferences: not while the disk is held
    Res("wood")->SetAmount(50);
    HoldAnAutosave();             // writing 50
    Res("wood")->SetAmount(60);   // not in that write
    Press("Reload");
    gate->Release();
    FramesUntilReloaded();
    ASSERT_NE(Find("Island"), nullptr);
    EXPECT_EQ(Res("wood")->Amount(), 60);
}

TEST_F(DebugReloadDuringAutosaveTest, ClearingDuringAWriteDoesNotLetTheWriteBringTheFileBack) {
    StartOnGatedDisk();
    OpenDebugMenu();
    Res("wood")->SetAmount(50);
    HoldAnAutosave();
    Press("ClearData");
    gate->Release();
    FramesUntilReloaded();
    ASSERT_NE(Find("Island"), nullptr);
    EXPECT_EQ(Res("wood")->Amount(), 0);
}

}  // namespace
