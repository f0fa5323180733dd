// The real content, headless: a first run boots through the start scene into the gameplay scene
// and saves when paused; a second run on the same data folder restores what the first stored.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "integration/shipped_game.h"
#include "app/session.h"
#include "economy/resource.h"
#include "persistence/game_database.h"
#include "persistence/save_manager.h"
#include "persistence/settings_database.h"
#include "platform/base/log.h"

namespace {

class SaveRestoreTest : public shipped::GameTest {
protected:
    static void StepFrames(app::Session& s, int frames) {
        for (int i = 0; i < frames; ++i) s.Step(1.0f / 60.0f);
    }
    static game::Resource* Wood(app::Session& s) {
        return s.content().assets().Load<game::Resource>("assets/resources/wood");
    }
    static bool InGameplayScene(app::Session& s) {
        bool found = false;
        s.engine().ForEachRoot([&](engine::GameObject& o) { found = found || o.Name() == "Island"; });
        return found;
    }
    std::string SaveText() const {
        std::ifstream in(dataDir / "SaveData");
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

};

TEST_F(SaveRestoreTest, SecondRunRestoresWhatTheFirstStored) {
    {
        engine::LogCapture log;
        app::Session first(Config());
        ASSERT_TRUE(first.ok());
        ASSERT_TRUE(first.Boot());
        StepFrames(first, 3);
        EXPECT_TRUE(InGameplayScene(first));
        ASSERT_NE(game::SaveManager::Instance(), nullptr) << "the store lives on across the scene load";
        EXPECT_EQ(Wood(first)->Amount(), 0);
        EXPECT_TRUE(game::SettingsDatabase::GetBool("music"));

        Wood(first)->SetAmount(42);
        game::SettingsDatabase::SetBool("music", false);
        EXPECT_TRUE(game::SaveManager::Instance()->IsDirty());
        StepFrames(first, 2);
        first.Pause();
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    }
    const auto saved = nlohmann::ordered_json::parse(SaveText());
    EXPECT_EQ(saved["gameData"]["resourceData"]["resources"]["wood"], 42);
    EXPECT_EQ(saved["gameData"]["settingsData"]["booleans"]["music"], false);

    engine::LogCapture log;
    app::Session second(Config());
    ASSERT_TRUE(second.Boot());
    StepFrames(second, 3);
    EXPECT_TRUE(InGameplayScene(second));
    EXPECT_EQ(Wood(second)->Amount(), 42);
    EXPECT_FALSE(game::SettingsDatabase::GetBool("music"));
    EXPECT_TRUE(game::SettingsDatabase::GetBool("sfx"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// The debug menu's full reload: save, destroy the persistent parent, open the start scene again.
// Everything is created anew from the file, and nothing of the old managers is left hooked up.
TEST_F(SaveRestoreTest, FullReloadRestoresFromTheFileAndRehooksTheWallet) {
    engine::LogCapture log;
    app::Session session(Config());
    ASSERT_TRUE(session.Boot());
    StepFrames(session, 3);
    Wood(session)->SetAmount(7);
    game::SaveManager::ForceSave();
    Wood(session)->SetAmount(8);  // not saved: the reload starts from the file

    engine::GameObject* persistent = nullptr;
    session.engine().ForEachRoot([&](engine::GameObject& o) {
        if (o.Name() == "Persistent") persistent = &o;
    });
    ASSERT_NE(persistent, nullptr);
    engine::Destroy(persistent);
    session.engine().LoadScene(0);
    StepFrames(session, 4);

    EXPECT_TRUE(InGameplayScene(session));
    ASSERT_NE(game::SaveManager::Instance(), nullptr);
    EXPECT_EQ(Wood(session)->Amount(), 7);
    EXPECT_FALSE(game::SaveManager::Instance()->IsDirty());
    Wood(session)->SetAmount(9);
    EXPECT_TRUE(game::SaveManager::Instance()->IsDirty());
    session.Pause();
    EXPECT_EQ(nlohmann::ordered_json::parse(SaveText())["gameData"]["resourceData"]["resources"]["wood"], 9);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
