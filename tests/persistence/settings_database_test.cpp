// Boolean settings: defaults completing the stored values, notifications, unknown keys.

#include <string>
#include <vector>

#include "persistence/game_database.h"
#include "persistence/settings_database.h"
#include "save_store_fixture.h"

namespace game::testing {
namespace {

using engine::LogLevel;

// Drives the boolean settings through the static SettingsDatabase calls, on top of a test disk and
// a booted scene. A test that needs stored values puts them on the disk first; then it boots,
// steps the world once, and only after that reads, sets or listens. Stored values, defaults from
// an asset and change listeners meet in that one database, so the tests look at returned values,
// saved text, the log and what listeners heard.
class SettingsDatabaseTest : public SaveStoreTest {
protected:
    void BootSettings() {
        auto defaults = std::make_unique<SettingsDefaultValuesAsset>();
        // Vibration defaults to false, so a default of either value is covered.
        defaults->Booleans = {{"music", true}, {"sfx", true}, {"vibration", false}};
        world.content().assets().Add("assets/settings_defaults", std::move(defaults));
        Boot(R"("_dbVersionCode": "1")", "", R"(,
            {"id": "db", "components": [{"type": "GameDatabase", "_databaseSubsystemObjects": ["#settings:SettingsDatabase"]}]},
            {"id": "settings", "components": [{"type": "SettingsDatabase", "_keyToBooleanMapping": "assets/settings_defaults"}]})");
    }
    // Records what reaches it.
    struct Listener : engine::Component {
        std::vector<std::string> heard;
        void OnMusic(bool v) { heard.push_back(std::string("music ") + (v ? "on" : "off")); }
        void OnAny(const std::string& key, bool v) { heard.push_back(key + (v ? " on" : " off") + " (any)"); }
    };
};

TEST_F(SettingsDatabaseTest, StoredValuesWinAndMissingKeysGetTheirDefaults) {
    // Music is stored against its default, legacy has no default, and sfx and vibration are
    // missing from the store.
    disk->SetFile(kSavePath, R"({"gameData": {"settingsData": {"booleans": {"music": false, "legacy": true}}}})");
    SetStoredVersion("1");
    BootSettings();
    world.Step();
    EXPECT_FALSE(SettingsDatabase::GetBool("music"));
    EXPECT_TRUE(SettingsDatabase::GetBool("sfx"));
    EXPECT_FALSE(SettingsDatabase::GetBool("vibration"));
    EXPECT_TRUE(SettingsDatabase::GetBool("legacy"));
    SaveManager::ForceSave();
    // Stored keys come first in their own order, then the added defaults; legacy is kept although
    // no default names it.
    EXPECT_EQ(FileDocument()["gameData"]["settingsData"]["booleans"].dump(),
              R"({"music":false,"legacy":true,"sfx":true,"vibration":false})");
}

TEST_F(SettingsDatabaseTest, EverySetNotifiesEvenWithTheSameValue) {
    BootSettings();
    world.Step();
    auto* listener = world.Create("listener")->AddComponent<Listener>();
    SettingsDatabase::AddBooleanChangeListener("music", listener, &Listener::OnMusic);
    // Registered without a key, the handler hears changes of both music and sfx and is passed the
    // key.
    SettingsDatabase::AddBooleanChangeListener(listener, &Listener::OnAny);
    // Clears the flag after booting, so that only the calls below can make the IsDirty check pass.
    Manager().SetDirty(false);
    SettingsDatabase::SetBool("music", true);  // already true
    SettingsDatabase::SetBool("sfx", false);
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"music on", "music on (any)", "sfx off (any)"}));
    EXPECT_TRUE(Manager().IsDirty());

    SettingsDatabase::RemoveBooleanChangeListener("music", listener, &Listener::OnMusic);
    SettingsDatabase::SetBool("music", false);
    EXPECT_EQ(listener->heard.back(), "music off (any)");
    // Three entries from before plus one: the keyed handler is gone, the one without a key still
    // hears music.
    EXPECT_EQ(listener->heard.size(), 4u);
}

TEST_F(SettingsDatabaseTest, UnknownKeysLogTheKeyAndChangeNothing) {
    BootSettings();
    world.Step();
    world.log().Clear();
    EXPECT_FALSE(SettingsDatabase::GetBool("nope"));
    EXPECT_TRUE(world.log().Contains(LogLevel::Error, "Boolean setting for key [nope] was not found in database"));
    SettingsDatabase::SetBool("nope", true);
    auto* listener = world.Create("listener")->AddComponent<Listener>();
    SettingsDatabase::AddBooleanChangeListener("nope", listener, &Listener::OnMusic);
    // One error each from the get, the set and the registration, since the log was cleared after
    // booting.
    EXPECT_EQ(world.log().Count(LogLevel::Error), 3);
    EXPECT_FALSE(GameDatabase::GameData().SettingsData().Booleans().contains("nope"));
}

TEST_F(SettingsDatabaseTest, ListenersAddedBeforeTheDownloadAreDropped) {
    BootSettings();
    world.Step();
    auto* listener = world.Create("listener")->AddComponent<Listener>();
    SettingsDatabase::AddBooleanChangeListener("music", listener, &Listener::OnMusic);
    // Running Download again discards the registered listeners, so a listener has to register
    // after it to be heard.
    world.Find("settings")->GetComponent<SettingsDatabase>()->Download();
    SettingsDatabase::SetBool("music", false);
    EXPECT_TRUE(listener->heard.empty());
}

}  // namespace
}  // namespace game::testing
