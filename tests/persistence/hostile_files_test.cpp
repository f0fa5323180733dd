// What a hostile tester hands the save store, on a real data folder: damaged preferences, bad
// values in records, unreadable files, folders and FIFOs where files belong, and the leftovers
// of crashes. In every case the game starts, no saved data is deleted or written over, and
// exactly one clear error (or none, where nothing is wrong) says what happened.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <algorithm>
#include <map>
#include <set>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "persistence/game_data.h"
#include "save_store_fixture.h"

namespace game::testing {
namespace {

namespace fs = std::filesystem;
using engine::Json;
using engine::LogLevel;
using SaveSystem::Internal::InternalSaveHandler;

// The real POSIX layer, except that reads of chosen files fail (root can read anything, so
// EACCES cannot be made with chmod) and removals of chosen files fail.
class FailingPosix final : public engine::FileSystem {
public:
    std::map<fs::path, std::string> unreadable;  // path -> strerror text
    std::set<fs::path> undeletable;
    std::set<fs::path> unrenamable;  // as the source of a rename

    engine::FileResult Open(const fs::path& p, engine::OpenMode m, std::unique_ptr<engine::WritableFile>& out) override {
        return _posix.Open(p, m, out);
    }
    engine::FileResult Read(const fs::path& p, std::string& out) override {
        if (auto it = unreadable.find(p); it != unreadable.end() && _posix.Kind(p) == engine::FileKind::Regular)
            return engine::FileResult::Failure("Could not read '" + p.string() + "': " + it->second);
        return _posix.Read(p, out);
    }
    engine::FileResult Rename(const fs::path& a, const fs::path& b) override {
        if (unrenamable.count(a)) return engine::FileResult::Failure("Could not rename '" + a.string() + "': Permission denied");
        return _posix.Rename(a, b);
    }
    engine::FileResult SyncDirectory(const fs::path& d) override { return _posix.SyncDirectory(d); }
    engine::FileResult Remove(const fs::path& p) override {
        if (undeletable.count(p)) return engine::FileResult::Failure("Could not delete '" + p.string() + "': Permission denied");
        return _posix.Remove(p);
    }
    engine::FileResult MakeDirectory(const fs::path& p) override { return _posix.MakeDirectory(p); }
    bool Exists(const fs::path& p) override { return _posix.Exists(p); }
    engine::FileKind Kind(const fs::path& p) override { return _posix.Kind(p); }
    engine::FileResult List(const fs::path& d, std::vector<std::string>& names) override { return _posix.List(d, names); }

private:
    engine::PosixFileSystem _posix;
};

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteText(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

const std::string kGoodSave = R"({
  "gameData": {
    "resourceData": {"resources": {"wood": 45, "iron": 7}},
    "statUpgradeData": {"Upgrades": {"tools": {"damage": 2}}},
    "settingsData": {"booleans": {"music": false}}
  },
  "lastSavedXpLevelIndex": 3
})";
const std::string kGoodPrefs = R"({"f_dbVersionCode": "1"})";

class HostileFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "th-hostile-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        engine::Statics::ResetAll();
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    // A fresh run of the program on the folder: engine, file layer, then the store's two halves.
    void Start(engine::testing::World& world) {
        engine::files::SetFileSystem(layer);
        engine::files::SetDataDirOverride(dir);
        ASSERT_TRUE(world.Loads(R"({"objects": [
            {"id": "handler", "components": [{"type": "InternalSaveHandler", "_dbVersionCode": "1"}]},
            {"id": "manager", "components": [{"type": "SaveManager"}]}]})"));
        world.Step();
    }
    // Two save cycles, each storing the game record as its owner would.
    static void SaveTwice(const GameData& data) {
        for (int i = 0; i < 2; ++i) {
            SaveManager::Upload("gameData", data);
            SaveManager::ForceSave();
        }
    }
    // Every file in the folder whose bytes are exactly `text`.
    std::vector<std::string> FilesHolding(const std::string& text) const {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(dir))
            if (e.is_regular_file() && ReadText(e.path()) == text) out.push_back(e.path().filename().string());
        return out;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    static int Amount(const GameData& data, const std::string& id) {
        auto it = data.ResourceData().Resources().find(id);
        return it == data.ResourceData().Resources().end() ? -1 : it->second;
    }
    static std::string Errors(engine::testing::World& world) {
        std::string out;
        for (auto& line : world.log().Lines())
            if (line.level == LogLevel::Error) out += "\n  " + line.message;
        return out;
    }

    fs::path dir;
    std::shared_ptr<FailingPosix> layer = std::make_shared<FailingPosix>();
};

struct Row {
    const char* what;
    std::function<void(const fs::path& dir, FailingPosix& layer)> arrange;
    std::string originalSave;  // bytes that must survive (as SaveData, .bak or .corrupt) or be fully loaded
    bool saveLoads;            // the original's records are in the document after start
    int wood, iron;            // what the wallet reads after start (-1: no entry)
    int errors;
    std::string errorMentions;
};

// Damaged preferences never cost the save; bad values cost only themselves; files that cannot
// be read, folders and FIFOs are moved aside, never rotated into the backup or written over.
TEST_F(HostileFilesTest, NoHostileFileCostsTheSaveOrStopsTheGame) {
    auto prefs = [](std::string text) {
        return [text](const fs::path& d, FailingPosix&) {
            WriteText(d / "SaveData", kGoodSave);
            WriteText(d / "prefs.json", text);
        };
    };
    auto save = [](std::string text) {
        return [text](const fs::path& d, FailingPosix&) {
            WriteText(d / "SaveData", text);
            WriteText(d / "prefs.json", kGoodPrefs);
        };
    };
    auto withWood = [](const std::string& value) {
        return R"({"gameData": {"resourceData": {"resources": {"wood": )" + value +
               R"(, "iron": 7}}, "settingsData": {"booleans": {"music": false}}}})";
    };
    const std::string deepPrefs = std::string(100000, '[') + std::string(100000, ']');
    const Row rows[] = {
        // 1: preferences that cannot be used are moved aside; the save stays and is loaded.
        {"prefs garbage", prefs("not json at all"), kGoodSave, true, 45, 7, 1, "prefs.json"},
        {"prefs empty", prefs(""), kGoodSave, true, 45, 7, 1, "prefs.json"},
        {"prefs an array", prefs("[1, 2]"), kGoodSave, true, 45, 7, 1, "prefs.json"},
        {"prefs bad UTF-8", prefs("{\"f_dbVersionCode\": \"\xff\xfe\"}"), kGoodSave, true, 45, 7, 1, "prefs.json"},
        {"prefs a folder",
         [](const fs::path& d, FailingPosix&) {
             WriteText(d / "SaveData", kGoodSave);
             fs::create_directory(d / "prefs.json");
         },
         kGoodSave, true, 45, 7, 1, "folder"},
        {"version code a number", prefs(R"({"f_dbVersionCode": 1})"), kGoodSave, true, 45, 7, 1, "not text"},
        {"prefs missing while a save exists",
         [](const fs::path& d, FailingPosix&) { WriteText(d / "SaveData", kGoodSave); }, kGoodSave, true, 45, 7, 1,
         "missing"},
        // 5: nested too deep for the write-back.
        {"prefs nested 100000 deep", prefs(deepPrefs), kGoodSave, true, 45, 7, 1, "deeper than 64"},
        // 2 and 7: one bad value costs that value alone; the file is kept aside first.
        {"a string for an int", save(withWood("\"45\"")), withWood("\"45\""), false, -1, 7, 1, "wood"},
        {"null for an int", save(withWood("null")), withWood("null"), false, -1, 7, 1, "wood"},
        {"int one past the range", save(withWood("2147483648")), withWood("2147483648"), false, -1, 7, 1, "2147483648"},
        {"unsigned 2^63", save(withWood("9223372036854775808")), withWood("9223372036854775808"), false, -1, 7, 1,
         "9223372036854775808"},
        {"1e308 for an int", save(withWood("1e308")), withWood("1e308"), false, -1, 7, 1, "wood"},
        {"a fraction for an int", save(withWood("4.7")), withWood("4.7"), false, -1, 7, 1, "4.7"},
        // Past the range of a double: the text cannot be read as a document at all; kept aside,
        // with the place of the number in the line.
        {"1e400 in the save", save(withWood("1e400")), withWood("1e400"), false, -1, -1, 1,
         "beyond the range of a double at /gameData/resourceData/resources/wood"},
        {"1e400 in the preferences", prefs(R"({"f_dbVersionCode": "1", "volume": -1e400})"), kGoodSave, true, 45, 7,
         1, "beyond the range of a double at /volume"},
        // 3: unreadable, with no backup: quarantined, never rotated.
        {"SaveData unreadable (EACCES)",
         [](const fs::path& d, FailingPosix& l) {
             WriteText(d / "SaveData", kGoodSave);
             WriteText(d / "prefs.json", kGoodPrefs);
             l.unreadable[d / "SaveData"] = std::strerror(EACCES);
         },
         kGoodSave, false, -1, -1, 1, "Permission denied"},
        {"SaveData unreadable (EIO)",
         [](const fs::path& d, FailingPosix& l) {
             WriteText(d / "SaveData", kGoodSave);
             WriteText(d / "prefs.json", kGoodPrefs);
             l.unreadable[d / "SaveData"] = std::strerror(EIO);
         },
         kGoodSave, false, -1, -1, 1, "Input/output error"},
        // 8: a folder where the save belongs is moved aside; saving works.
        {"SaveData a folder",
         [](const fs::path& d, FailingPosix&) {
             fs::create_directory(d / "SaveData");
             WriteText(d / "SaveData" / "inside", "the player's own file");
             WriteText(d / "prefs.json", kGoodPrefs);
             WriteText(d / "SaveData.bak", kGoodSave);
         },
         kGoodSave, true, 45, 7, 1, "folder"},
        // 9: FIFOs are never opened for a blocking read.
        {"SaveData a FIFO",
         [](const fs::path& d, FailingPosix&) {
             ASSERT_EQ(::mkfifo((d / "SaveData").c_str(), 0644), 0);
             WriteText(d / "prefs.json", kGoodPrefs);
         },
         "", false, -1, -1, 1, "not a regular file"},
        {"prefs.json a FIFO",
         [](const fs::path& d, FailingPosix&) {
             WriteText(d / "SaveData", kGoodSave);
             ASSERT_EQ(::mkfifo((d / "prefs.json").c_str(), 0644), 0);
         },
         kGoodSave, true, 45, 7, 1, "not a regular file"},
        // 10: a cut between the two renames: the complete new text in the temp file wins over .bak.
        {"cut between the renames",
         [withWood](const fs::path& d, FailingPosix&) {
             WriteText(d / "SaveData.bak", withWood("1"));
             WriteText(d / "SaveData.tmp", kGoodSave);
             WriteText(d / "prefs.json", kGoodPrefs);
         },
         kGoodSave, true, 45, 7, 0, ""},
        // A folder of the player's own under the temp name every write uses: kept, out of the way.
        {"SaveData.tmp a non-empty folder",
         [](const fs::path& d, FailingPosix&) {
             WriteText(d / "SaveData", kGoodSave);
             WriteText(d / "prefs.json", kGoodPrefs);
             fs::create_directory(d / "SaveData.tmp");
             WriteText(d / "SaveData.tmp" / "inside", "the player's own file");
         },
         kGoodSave, true, 45, 7, 1, "SaveData.tmp' is not a regular file; moved aside"},
        {"prefs.json.tmp a FIFO",
         [](const fs::path& d, FailingPosix&) {
             WriteText(d / "SaveData", kGoodSave);
             WriteText(d / "prefs.json", kGoodPrefs);
             ASSERT_EQ(::mkfifo((d / "prefs.json.tmp").c_str(), 0644), 0);
         },
         kGoodSave, true, 45, 7, 1, "prefs.json.tmp' is not a regular file; moved aside"},
        // 11: temp files of ours left by cuts are cleared.
        {"stale prefs temp files",
         [](const fs::path& d, FailingPosix&) {
             WriteText(d / "SaveData", kGoodSave);
             WriteText(d / "prefs.json", kGoodPrefs);
             for (int i = 0; i < 5; ++i) WriteText(d / ("prefs.json.tmp-" + std::to_string(100 + i) + "-00ab-0"), "{\"f");
             WriteText(d / "prefs.json.tmp", "{\"half");
         },
         kGoodSave, true, 45, 7, 0, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TearDown();
        SetUp();
        layer = std::make_shared<FailingPosix>();
        row.arrange(dir, *layer);
        const std::map<std::string, std::string> before = [&] {
            std::map<std::string, std::string> m;
            for (auto& e : fs::recursive_directory_iterator(dir))
                if (e.is_regular_file()) m[fs::relative(e.path(), dir).string()] = ReadText(e.path());
            return m;
        }();
        {
            engine::testing::World world;
            Start(world);
            ASSERT_NE(SaveManager::Instance(), nullptr) << "the game starts";
            layer->unreadable.clear();  // what could not be read has been moved aside by now
            const auto data = InternalSaveHandler::Download<GameData>("gameData");
            EXPECT_EQ(Amount(data, "wood"), row.wood);
            EXPECT_EQ(Amount(data, "iron"), row.iron) << "every other field loads";
            if (row.saveLoads) {
                EXPECT_EQ(InternalSaveHandler::Download<int>("lastSavedXpLevelIndex"), 3);
            }
            SaveTwice(data);
            EXPECT_TRUE(engine::files::ReadAllText(dir / "SaveData").Ok()) << "saving works";
            EXPECT_EQ(world.log().Count(LogLevel::Error), row.errors) << Errors(world);
            if (!row.errorMentions.empty()) {
                EXPECT_TRUE(world.log().Contains(LogLevel::Error, row.errorMentions)) << Errors(world);
            }
            // Prefs now hold the current code as text.
            EXPECT_EQ(engine::Prefs::GetString(InternalSaveHandler::DB_VERSION_CODE_KEY), "1");
        }
        // Nothing the player had is gone: the original save is still a file here, or everything
        // in it was loaded and saved again; every other file that was here still is, byte for
        // byte, under its own name or moved aside.
        if (!row.originalSave.empty() && !row.saveLoads) {
            EXPECT_FALSE(FilesHolding(row.originalSave).empty());
        }
        if (row.saveLoads) {
            auto saved = Json::parse(ReadText(dir / "SaveData"));
            auto original = Json::parse(row.originalSave);
            for (auto& [key, value] : original.items()) EXPECT_EQ(saved[key], value) << key;
        }
        for (auto& [name, text] : before) {
            if (name.starts_with("prefs.json.tmp") || name == "SaveData.tmp" || name == "SaveData.bak" ||
                name == "SaveData" || name.starts_with("prefs.json"))
                continue;  // ours: temp files go, the save rotates
            bool found = false;
            for (auto& e : fs::recursive_directory_iterator(dir))
                found = found || (e.is_regular_file() && e.path().filename() == fs::path(name).filename() &&
                                  ReadText(e.path()) == text);
            EXPECT_TRUE(found) << name << " is gone";
        }
        for (auto& name : Names()) {
            if (name.find(".corrupt") == std::string::npos) {
                EXPECT_EQ(name.find(".tmp"), std::string::npos) << name << " left behind";
            }
        }
        // And the next start is clean.
        engine::testing::World again;
        Start(again);
        EXPECT_EQ(again.log().Count(LogLevel::Error), 0) << Errors(again);
    }
}

// A version code that differs from the stored one, a damaged one included, starts the game
// without saved data, as a version change means to; the old layout's files are kept beside the
// new save under names the loader never takes, and one line says where.
TEST_F(HostileFilesTest, AVersionChangeKeepsTheOldFilesAsideAndStartsEmpty) {
    const std::string bak = R"({"lastSavedXpLevelIndex": 1})", torn = R"({"lastSaved)";
    for (const char* stored : {R"("0")", R"("1\u0000")", R"("")", R"(" 1")"}) {
        SCOPED_TRACE(stored);
        TearDown();
        SetUp();
        WriteText(dir / "SaveData", kGoodSave);
        WriteText(dir / "SaveData.bak", bak);
        WriteText(dir / "SaveData.tmp", torn);
        WriteText(dir / "prefs.json", std::string(R"({"f_dbVersionCode": )") + stored + "}");
        {
            engine::testing::World world;
            Start(world);
            EXPECT_FALSE(InternalSaveHandler::HasKey("gameData")) << "the old layout is not read as the new one";
            EXPECT_EQ(world.log().Count(LogLevel::Error), 0) << Errors(world);
            EXPECT_EQ(world.log().Count(LogLevel::Warning), 1);
            EXPECT_TRUE(world.log().Contains(LogLevel::Warning, "SaveData.old")) << "the line names where they went";
            EXPECT_EQ(engine::Prefs::GetString(InternalSaveHandler::DB_VERSION_CODE_KEY), "1");
            SaveManager::Upload("lastSavedXpLevelIndex", 5);
            SaveManager::ForceSave();
        }
        EXPECT_EQ(ReadText(dir / "SaveData.old"), kGoodSave);
        EXPECT_EQ(ReadText(dir / "SaveData.bak.old"), bak);
        EXPECT_EQ(ReadText(dir / "SaveData.old.1"), torn);
        engine::testing::World again;
        Start(again);
        EXPECT_EQ(InternalSaveHandler::Download<int>("lastSavedXpLevelIndex"), 5) << "the new save is kept";
        EXPECT_EQ(again.log().Count(LogLevel::Error) + again.log().Count(LogLevel::Warning), 0);
        EXPECT_EQ(ReadText(dir / "SaveData.old"), kGoodSave) << "and so are the old files";
    }
}

// When the old files cannot be moved they are not loaded as the current layout, and nothing
// writes over them; the new code is stored only once a save has replaced them.
TEST_F(HostileFilesTest, VersionChangeWhoseMoveFailsLoadsNothingOld) {
    WriteText(dir / "SaveData", kGoodSave);
    WriteText(dir / "prefs.json", R"({"f_dbVersionCode": "0"})");
    layer->unrenamable.insert(dir / "SaveData");
    {
        engine::testing::World world;
        Start(world);
        EXPECT_FALSE(InternalSaveHandler::HasKey("gameData")) << "the old layout is not read as the new one";
        EXPECT_FALSE(InternalSaveHandler::HasKey("lastSavedXpLevelIndex"));
        EXPECT_EQ(world.log().Count(LogLevel::Error), 1);
        EXPECT_TRUE(world.log().Contains(LogLevel::Error, "older version"));
        EXPECT_EQ(engine::Prefs::GetString(InternalSaveHandler::DB_VERSION_CODE_KEY), "0")
            << "stored only once a save holds the new layout";
        SaveManager::Upload("lastSavedXpLevelIndex", 1);
        SaveManager::ForceSave();
        EXPECT_EQ(ReadText(dir / "SaveData"), kGoodSave) << "a save that cannot move the old file aside fails";
        layer->unrenamable.clear();
        SaveManager::ForceSave();
        EXPECT_EQ(engine::Prefs::GetString(InternalSaveHandler::DB_VERSION_CODE_KEY), "1");
    }
    EXPECT_EQ(ReadText(dir / "SaveData.old"), kGoodSave);
    engine::testing::World again;
    Start(again);
    EXPECT_EQ(InternalSaveHandler::Download<int>("lastSavedXpLevelIndex"), 1) << "the new save is kept";
}

// A clear while the autosave's background write is in flight: the write finishes first, the
// clear wins.
TEST_F(HostileFilesTest, ClearDuringABackgroundWriteWins) {
    WriteText(dir / "prefs.json", kGoodPrefs);
    auto gate = std::make_shared<GatedFileSystem>(layer);
    engine::testing::World world;
    engine::files::SetFileSystem(gate);
    engine::files::SetDataDirOverride(dir);
    ASSERT_TRUE(world.Loads(R"({"objects": [
        {"components": [{"type": "InternalSaveHandler", "_dbVersionCode": "1"}]},
        {"components": [{"type": "SaveManager", "_autoSave": true, "_saveIntervalSeconds": 0.1}]}]})"));
    world.Step();
    world.StepSeconds(0.2f);
    gate->Hold();
    SaveManager::Upload("a", 1);
    world.Step();
    ASSERT_TRUE(SaveManager::Instance()->IsAsyncSaving());
    std::thread release([&] {
        while (!gate->SomeoneWaiting()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        gate->Release();
    });
    SaveManager::ClearSaveData();
    release.join();
    for (int i = 0; i < 10; ++i) world.Step();
    EXPECT_FALSE(fs::exists(dir / "SaveData"));
    EXPECT_FALSE(fs::exists(dir / "SaveData.bak"));
    EXPECT_EQ(world.log().Count(LogLevel::Error), 0);
}

// A save that is valid JSON but nested too deep says so, rather than "does not parse".
TEST_F(HostileFilesTest, TooDeepSaveSaysItIsTooDeep) {
    WriteText(dir / "prefs.json", kGoodPrefs);
    WriteText(dir / "SaveData", "{\"a\": " + std::string(70, '[') + std::string(70, ']') + "}");
    engine::testing::World world;
    Start(world);
    EXPECT_TRUE(world.log().Contains(LogLevel::Error, "nested deeper than 64 levels"));
    EXPECT_EQ(world.log().Count(LogLevel::Error), 1);
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

using engine::FaultFileSystem;
using Names = FaultFileSystem::CrashNames;
using Data = FaultFileSystem::CrashData;

const std::pair<Names, Data> kCrashModes[] = {
    {Names::Durable, Data::Durable}, {Names::Durable, Data::Torn}, {Names::All, Data::Durable},
    {Names::All, Data::Torn},        {Names::All, Data::All},
};

struct StartResult {
    std::vector<engine::LogLine> lines;
    std::string code;  // the version code the preferences hold afterwards
    int score = 0;     // what "score" read at start
};

// One start of the store on the disk (and, if asked, one save of a new score).
StartResult StartOn(const std::shared_ptr<FaultFileSystem>& disk, bool andSave) {
    engine::testing::World world;
    engine::files::SetFileSystem(disk);
    engine::files::SetDataDirOverride("/data");
    EXPECT_TRUE(world.Loads(R"({"objects": [
        {"components": [{"type": "InternalSaveHandler", "_dbVersionCode": "1"}]},
        {"components": [{"type": "SaveManager"}]}]})"));
    world.Step();
    StartResult out;
    out.score = InternalSaveHandler::Download<int>("score");
    if (andSave) {
        SaveManager::Upload("score", 9);
        SaveManager::ForceSave();
    }
    out.code = engine::Prefs::GetString(InternalSaveHandler::DB_VERSION_CODE_KEY);
    out.lines = world.log().Lines();
    return out;
}

std::string ErrorsOf(const std::vector<engine::LogLine>& lines) {
    std::string out;
    for (auto& l : lines)
        if (l.level == engine::LogLevel::Error) out += "\n  " + l.message;
    return out;
}

// What a loader finds under `name`: the file, else a complete temp file of an interrupted write,
// else the backup.
std::optional<std::string> Effective(const FaultFileSystem& disk, const std::string& name) {
    if (auto text = disk.Content(name)) return text;
    if (auto temp = disk.Content(name + ".tmp"); temp && Json::parse(*temp, nullptr, false).is_object()) return temp;
    return disk.Content(name + ".bak");
}

bool NoTempFiles(const FaultFileSystem& disk) {
    for (auto& f : disk.Files())
        if (f.find(".tmp") != std::string::npos) return false;
    return true;
}

// Cuts at every file operation of a first start after a version change (delete the old files,
// store the new code) and of its first save, under every way a disk may keep what was not
// synced: each file holds its old or its new text, no cut alone makes a .corrupt file, and one
// clean start afterwards leaves no temp file.
TEST(PowerCutTest, FirstStartAndPrefsWriteLeaveOldOrNewText) {
    const std::string oldSave = R"({"score": 1})";
    const std::string oldPrefs = R"({"f_dbVersionCode": "0"})";
    auto arrange = [&] {
        auto disk = std::make_shared<FaultFileSystem>();
        disk->SetFile("/data/SaveData", oldSave);
        disk->SetFile("/data/prefs.json", oldPrefs);
        return disk;
    };
    // What a clean run writes, and how many operations it takes.
    auto clean = arrange();
    (void)StartOn(clean, true);
    const std::string newSave = *clean->Content("/data/SaveData");
    const std::string newPrefs = *clean->Content("/data/prefs.json");
    const int operations = clean->TotalCalls();
    ASSERT_GT(operations, 10);

    for (int n = 1; n <= operations; ++n) {
        for (auto [names, data] : kCrashModes) {
            SCOPED_TRACE(::testing::Message() << "cut before operation " << n << ", names " << static_cast<int>(names)
                                              << ", data " << static_cast<int>(data));
            auto disk = arrange();
            disk->CrashBeforeCall(n);
            (void)StartOn(disk, true);
            disk->Crash(names, data);

            auto prefs = Effective(*disk, "/data/prefs.json");
            ASSERT_TRUE(prefs);
            EXPECT_TRUE(*prefs == oldPrefs || *prefs == newPrefs) << *prefs;
            if (auto save = Effective(*disk, "/data/SaveData")) {
                EXPECT_TRUE(*save == oldSave || *save == newSave) << *save;
            }
            for (auto& f : disk->Files()) EXPECT_EQ(f.find(".corrupt"), std::string::npos) << f;

            auto next = StartOn(disk, false);
            EXPECT_EQ(ErrorsOf(next.lines), "");
            EXPECT_TRUE(NoTempFiles(*disk));
            EXPECT_EQ(next.code, "1");
            EXPECT_NE(next.score, 1) << "never the old layout read as the new one";
        }
    }
}

// Cuts while a start moves a folder, an unreadable file or a FIFO out of the save's way: after
// the next clean start the thing is still there, under its name or moved aside, and saving works.
TEST(PowerCutTest, MovingAsideSurvivesACut) {
    enum class What { Folder, Unreadable, Fifo };
    for (What what : {What::Folder, What::Unreadable, What::Fifo}) {
        auto arrange = [what] {
            auto disk = std::make_shared<FaultFileSystem>();
            disk->SetFile("/data/prefs.json", R"({"f_dbVersionCode": "1"})");
            if (what == What::Folder) disk->SetFile("/data/SaveData/own", "the player's");
            if (what == What::Unreadable) {
                disk->SetFile("/data/SaveData", R"({"score": 5})");
                disk->SetUnreadable("/data/SaveData", "Input/output error");
            }
            if (what == What::Fifo) disk->SetSpecial("/data/SaveData");
            return disk;
        };
        auto clean = arrange();
        (void)StartOn(clean, true);
        const int operations = clean->TotalCalls();
        for (int n = 1; n <= operations; ++n) {
            for (auto [names, data] : kCrashModes) {
                SCOPED_TRACE(::testing::Message() << "case " << static_cast<int>(what) << ", cut before operation " << n
                                                  << ", names " << static_cast<int>(names) << ", data "
                                                  << static_cast<int>(data));
                auto disk = arrange();
                disk->CrashBeforeCall(n);
                (void)StartOn(disk, true);
                disk->Crash(names, data);
                (void)StartOn(disk, true);
                EXPECT_TRUE(NoTempFiles(*disk));
                auto save = disk->Content("/data/SaveData");
                ASSERT_TRUE(save) << "saving works";
                EXPECT_NE(save->find("\"score\": 9"), std::string::npos);
                auto files = disk->Files();
                auto has = [&](const std::string& f) { return std::find(files.begin(), files.end(), f) != files.end(); };
                if (what == What::Folder) {
                    EXPECT_EQ(disk->Content("/data/SaveData.corrupt/own"), "the player's");
                } else if (what == What::Unreadable) {
                    EXPECT_EQ(disk->Content("/data/SaveData.corrupt"), R"({"score": 5})");
                } else {
                    EXPECT_TRUE(has("/data/SaveData.corrupt"));
                }
            }
        }
    }
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

// A save that can be neither read nor moved aside (the folder refuses renames) is never
// written over: saving is off for the run, said once, and the file is as it was.
TEST(SavingOffTest, AnUnreadableSaveThatCannotBeMovedIsNeverWrittenOver) {
    auto disk = std::make_shared<engine::FaultFileSystem>();
    disk->SetFile("/data/prefs.json", R"({"f_dbVersionCode": "1"})");
    disk->SetFile("/data/SaveData", R"({"score": 5})");
    disk->SetUnreadable("/data/SaveData", "Input/output error");
    engine::testing::World world;
    engine::files::SetFileSystem(disk);
    engine::files::SetDataDirOverride("/data");
    disk->FailOn(engine::FaultFileSystem::Op::Rename, 1, "Read-only file system");
    ASSERT_TRUE(world.Loads(R"({"objects": [
        {"components": [{"type": "InternalSaveHandler", "_dbVersionCode": "1"}]},
        {"components": [{"type": "SaveManager", "_autoSave": true, "_saveIntervalSeconds": 0.1}]}]})"));
    world.Step();
    EXPECT_TRUE(SaveSystem::Internal::InternalSaveHandler::SavingIsOff());
    for (int i = 0; i < 3; ++i) {
        SaveManager::Upload("score", i);
        SaveManager::ForceSave();
        world.StepSeconds(0.3f);
    }
    EXPECT_EQ(disk->Content("/data/SaveData"), R"({"score": 5})");
    EXPECT_FALSE(disk->Content("/data/SaveData.bak"));
    EXPECT_EQ(world.log().Count(engine::LogLevel::Error), 2) << "the unreadable file, then saving off, once each";
    EXPECT_TRUE(world.log().Contains(engine::LogLevel::Error, "Saving is off"));
}

}  // namespace
}  // namespace game::testing
