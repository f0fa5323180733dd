// GameData's JSON form and the game database's service of its subsystems.

#include <string>
#include <vector>

#include "persistence/game_database.h"
#include "platform/reflect/reflector.h"
#include "save_store_fixture.h"

namespace game::testing {
namespace {

using engine::Json;

// Checks the saved record first on its own, as JSON text and back, and then inside a running
// store. There, probe subsystems listed in a GameDatabase component note each call and all use one
// resource entry, "shared", so the order of calls shows in the stored amount. Downloads run on the
// first step after booting, uploads when a save is forced, and a subsystem's Updated event marks
// the save dirty.
TEST(GameDataTest, JsonFormIsTheThreeFieldsByName) {
    GameData data;
    data.ResourceData().Resources()["wood"] = 12;
    data.ResourceData().Resources()["iron"] = 0;
    data.StatUpgradeData()["tools"]["axe_damage"] = 2;
    data.SettingsData().Booleans()["music"] = false;
    const Json j = data;
    // The text is compared whole, so key order counts: wood stays before iron, as inserted, and
    // the zero amount is written rather than dropped.
    EXPECT_EQ(j.dump(), R"({"resourceData":{"resources":{"wood":12,"iron":0}},)"
                        R"("statUpgradeData":{"Upgrades":{"tools":{"axe_damage":2}}},)"
                        R"("settingsData":{"booleans":{"music":false}}})");
    const GameData back = j.get<GameData>();
    // Compared in JSON form, which covers all three parts at once.
    EXPECT_EQ(Json(back), j);
    EXPECT_EQ(Json(GameData{}).dump(),
              R"({"resourceData":{"resources":{}},"statUpgradeData":{"Upgrades":{}},"settingsData":{"booleans":{}}})");
}

TEST(GameDataTest, OlderRecordsLoadAndBadShapesThrowOutsideTheStore) {
    // Written before settings existed, with a null part: the missing parts start empty.
    const auto partial = Json::parse(R"({"resourceData": {"resources": {"wood": 3}}, "statUpgradeData": null})")
                             .get<GameData>();
    EXPECT_EQ(partial.ResourceData().Resources().find("wood")->second, 3);
    EXPECT_TRUE(partial.SettingsData().Booleans().empty());
    // A wrong type inside a part throws, and so does a part of the wrong kind below. The
    // conversion does not catch this itself; a caller has to.
    EXPECT_THROW((void)Json::parse(R"({"resourceData": {"resources": {"wood": "x"}}})").get<GameData>(),
                 std::exception);
    EXPECT_THROW((void)Json::parse(R"({"resourceData": []})").get<GameData>(), std::exception);
}

// Even a read through [] adds the group, and the empty group then appears in the JSON.
TEST(GameDataTest, IndexingAnUnknownUpgradeGroupAddsAnEmptyOne) {
    StatUpgradeData data;
    EXPECT_TRUE(data["speed"].empty());
    EXPECT_EQ(Json(data).dump(), R"({"Upgrades":{"speed":{}}})");
}

// A subsystem that records its calls and writes one resource amount.
class ProbeSubsystem : public engine::Component, public IDatabaseSubsystem {
public:
    std::string _id;
    int _value = 0;
    // Null until BootWithProbes() sets it, hence the guards before each push.
    std::vector<std::string>* calls = nullptr;
    // Stays -1 when the entry is missing or no download has run.
    int downloaded = -1;

    engine::Event<>& Updated() override { return _updated; }
    void Download() override {
        if (calls) calls->push_back(_id + ".download");
        auto& r = GameDatabase::GameData().ResourceData().Resources();
        // Tested with contains first, because [] would add the entry to the live record.
        downloaded = r.contains("shared") ? r["shared"] : -1;
    }
    void Upload() override {
        if (calls) calls->push_back(_id + ".upload");
        GameDatabase::GameData().ResourceData().Resources()["shared"] = _value;
    }
    void Change() { _updated.Raise(); }

    // Only these two fields can be filled from the scene; calls and downloaded are left to the
    // test.
    static void Reflect(engine::Reflector<ProbeSubsystem>& r) {
        r.Field("_id", &ProbeSubsystem::_id);
        r.Field("_value", &ProbeSubsystem::_value);
    }

private:
    engine::Event<> _updated;
};

class GameDatabaseTest : public SaveStoreTest {
protected:
    void BootWithProbes() {
        // The type has to be registered before Boot() reads a scene that names it.
        world.types().Component<ProbeSubsystem>("ProbeSubsystem");
        Boot(R"("_dbVersionCode": "1")", "", R"(,
            {"id": "db", "components": [{"type": "GameDatabase",
                "_databaseSubsystemObjects": ["#first:ProbeSubsystem", "#second:ProbeSubsystem"]}]},
            {"id": "first", "components": [{"type": "ProbeSubsystem", "_id": "first", "_value": 1}]},
            {"id": "second", "components": [{"type": "ProbeSubsystem", "_id": "second", "_value": 2}]})");
        first = world.Find("first")->GetComponent<ProbeSubsystem>();
        second = world.Find("second")->GetComponent<ProbeSubsystem>();
        // Hooked up only after booting, so the list holds just the calls made from here on.
        first->calls = second->calls = &calls;
    }
    ProbeSubsystem* first = nullptr;
    ProbeSubsystem* second = nullptr;
    std::vector<std::string> calls;
};

TEST_F(GameDatabaseTest, NewGameStartsEmptyAndTheFirstCycleStoresEveryPart) {
    BootWithProbes();
    world.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"first.download", "second.download"}));
    EXPECT_EQ(first->downloaded, -1);
    // Drops the downloads, so the next check sees the save's calls alone.
    calls.clear();
    SaveManager::ForceSave();
    // Subsystems write before the record is stored; with both writing one entry, the later wins.
    EXPECT_EQ(calls, (std::vector<std::string>{"first.upload", "second.upload"}));
    // The first probe writes 1, the second overwrites it with 2, and 2 is what reaches the file.
    EXPECT_EQ(FileDocument()["gameData"].dump(),
              R"({"resourceData":{"resources":{"shared":2}},"statUpgradeData":{"Upgrades":{}},"settingsData":{"booleans":{}}})");
}

TEST_F(GameDatabaseTest, StoredRecordIsReadBeforeTheSubsystemsFillThemselves) {
    // File and version are in place before booting, and the version equals the "1" that
    // BootWithProbes() gives the scene.
    disk->SetFile(kSavePath, R"({"gameData": {"resourceData": {"resources": {"shared": 40}}}})");
    SetStoredVersion("1");
    BootWithProbes();
    world.Step();
    // Both probes read the stored 40, not their own _value of 1 or 2.
    EXPECT_EQ(first->downloaded, 40);
    EXPECT_EQ(second->downloaded, 40);
}

TEST_F(GameDatabaseTest, AChangeInAnySubsystemMarksTheSaveDirty) {
    BootWithProbes();
    world.Step();
    // Makes sure the save starts clean, so the mark can only come from Change().
    ASSERT_FALSE(Manager().IsDirty());
    // The second probe is used to show that listening does not stop at the first entry.
    second->Change();
    EXPECT_TRUE(Manager().IsDirty());
}

TEST_F(GameDatabaseTest, ValidationNamesObjectsThatAreNotSubsystems) {
    // One entry is an object without a subsystem, the other is null.
    Boot(R"("_dbVersionCode": "1")", "", R"(,
        {"id": "db", "name": "Database", "components": [{"type": "GameDatabase",
            "_databaseSubsystemObjects": ["#plain", null]}]},
        {"id": "plain", "name": "JustAnObject"})");
    auto* db = world.Find("db")->GetComponent<GameDatabase>();
    EXPECT_FALSE(db->ValidateSubsystemObject());
    // Only the plain object is named; the null entry adds no name.
    EXPECT_EQ(db->GetErrorString(), "JustAnObject\n\ncan not be cast to IDatabaseSubsystem!");
    EXPECT_TRUE(world.log().Contains(engine::LogLevel::Error, "can not be cast to IDatabaseSubsystem!"));
    world.Step();  // the empty entries are skipped at download
    SaveManager::ForceSave();
    // Despite the bad entries the record itself is still saved.
    EXPECT_TRUE(FileDocument().contains("gameData"));
}

}  // namespace
}  // namespace game::testing
