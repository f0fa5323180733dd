// The save file on disk: power cuts at every step of a write, failed steps, files that do not
// parse, and the document's text form.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "persistence/save_file.h"
#include "platform/base/statics.h"
#include "platform/base/log.h"
#include "platform/storage/fault_file_system.h"
#include "platform/storage/files.h"

namespace game::SaveSystem::Internal {
namespace {

using engine::FaultFileSystem;
using engine::Json;
using engine::LogCapture;
using engine::LogLevel;
using Op = FaultFileSystem::Op;
using Names = FaultFileSystem::CrashNames;
using Data = FaultFileSystem::CrashData;

const char* kPath = "/data/SaveData";
const std::string kOlder = R"({"gameData": {"v": 0}})";
const std::string kOld = R"({"gameData": {"v": 1}})";
const Json kNew = Json::parse(R"({"gameData": {"v": 2}, "unlockableData": {}})");

class SaveFileTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { engine::Statics::ResetAll(); }
    void Reset() {
        engine::Statics::ResetAll();
        fs = std::make_shared<FaultFileSystem>();
        engine::files::SetFileSystem(fs);
        fs->SetFile(kPath, kOld);
        fs->SetFile(std::string(kPath) + ".bak", kOlder);
    }
    std::shared_ptr<FaultFileSystem> fs;
};

// A cut before the temp sync, before either rename, before the folder sync, or after the whole
// write, under every way a disk may keep unsynced names and data: the next start loads exactly
// the old or the new document, never the older backup, an empty or a partial one.
TEST_F(SaveFileTest, PowerCutAnywhereLoadsTheOldOrTheNewDocument) {
    struct Point {
        const char* where;
        Op op;
        int occurrence;
        bool crash;
    };
    const Point points[] = {
        {"before the temp file is synced", Op::Sync, 1, true},
        {"before the old file becomes the backup", Op::Rename, 1, true},
        {"before the temp file is renamed", Op::Rename, 2, true},
        {"before the folder sync", Op::SyncDirectory, 1, true},
        {"after the write", Op::Open, 1, false},
    };
    const std::pair<Names, Data> modes[] = {
        {Names::Durable, Data::Durable}, {Names::Durable, Data::Torn}, {Names::All, Data::Durable},
        {Names::All, Data::Torn},        {Names::All, Data::All},
    };
    const std::string newText = SerializeSaveDocument(kNew);
    // The autosave's write leaves the folder sync out: a finished write may then be undone by the
    // cut (the old document loads), but nothing torn or older ever does.
    for (const bool syncFolder : {true, false}) {
        for (const Point& p : points) {
            for (auto [names, data] : modes) {
                SCOPED_TRACE(::testing::Message() << p.where << ", names " << static_cast<int>(names) << ", data "
                                                  << static_cast<int>(data) << ", folder sync " << syncFolder);
                Reset();
                const bool crashes = p.crash && (syncFolder || p.op != Op::SyncDirectory);
                if (crashes) fs->CrashBefore(p.op, p.occurrence);
                const bool ok = WriteSaveFile(*fs, kPath, newText, syncFolder).Ok();
                EXPECT_EQ(ok, !crashes);
                fs->Crash(names, data);

                LogCapture log;
                const Json loaded = LoadSaveFile(kPath).root;
                if (crashes || !syncFolder)
                    EXPECT_TRUE(loaded == Json::parse(kOld) || loaded == kNew) << loaded.dump();
                else
                    EXPECT_EQ(loaded, kNew);
                EXPECT_EQ(log.Count(LogLevel::Error), 0);
            }
        }
    }
}

// A failed step before the renames leaves the save where it was, and the backup too.
TEST_F(SaveFileTest, FailedWriteOrSyncRenamesNothing) {
    for (Op op : {Op::Open, Op::Write, Op::Sync, Op::Close}) {
        SCOPED_TRACE(static_cast<int>(op));
        Reset();
        fs->FailOn(op);
        auto r = WriteSaveFile(*fs, kPath, SerializeSaveDocument(kNew));
        EXPECT_FALSE(r.Ok());
        EXPECT_EQ(fs->Content(kPath), kOld);
        EXPECT_EQ(fs->Content(std::string(kPath) + ".bak"), kOlder);
        EXPECT_EQ(fs->Files(), (std::vector<std::string>{"/data/SaveData", "/data/SaveData.bak"}));
    }
}

TEST_F(SaveFileTest, ReplaceKeepsThePreviousSaveAsBackupAndClearsAStaleTemp) {
    fs->SetFile(std::string(kPath) + ".tmp", "left by a crash");
    ASSERT_TRUE(WriteSaveFile(*fs, kPath, SerializeSaveDocument(kNew)).Ok());
    EXPECT_EQ(Json::parse(*fs->Content(kPath)), kNew);
    EXPECT_EQ(fs->Content(std::string(kPath) + ".bak"), kOld);
    EXPECT_FALSE(fs->Content(std::string(kPath) + ".tmp"));
}

// Files that are not one JSON object are moved aside (never deleted) with one error each; the
// backup is tried next, and with nothing usable the game starts from an empty document.
TEST_F(SaveFileTest, UnusableFilesAreKeptAsideAndTheBackupLoads) {
    const std::string deep = "{\"a\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
    struct Case {
        const char* what;
        std::string primary;
        std::string backup;
        Json expected;
        int errors;
    };
    const Case cases[] = {
        {"truncated", "{\"gameData\": {", kOld, Json::parse(kOld), 1},
        {"empty", "", kOld, Json::parse(kOld), 1},
        {"array root", "[1, 2]", kOld, Json::parse(kOld), 1},
        {"too deep", deep, kOld, Json::parse(kOld), 1},
        {"both unusable", "nope", "42", Json::object(), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        fs->SetFile(kPath, c.primary);
        fs->SetFile(std::string(kPath) + ".bak", c.backup);
        LogCapture log;
        EXPECT_EQ(LoadSaveFile(kPath).root, c.expected);
        EXPECT_EQ(log.Count(LogLevel::Error), c.errors);
        EXPECT_EQ(fs->Content(std::string(kPath) + ".corrupt"), c.primary);
    }
}

TEST_F(SaveFileTest, NestingUpToTheLimitParses) {
    std::string text = "{\"a\": " + std::string(kMaxSaveDepth - 1, '[') + std::string(kMaxSaveDepth - 1, ']') + "}";
    Json out;
    EXPECT_TRUE(ParseSaveDocument(text, out));
    text = "{\"a\": " + std::string(kMaxSaveDepth, '[') + std::string(kMaxSaveDepth, ']') + "}";
    EXPECT_FALSE(ParseSaveDocument(text, out));
    // Brackets inside strings are text, not nesting.
    EXPECT_TRUE(ParseSaveDocument("{\"a\": \"" + std::string(1000, '[') + "\\\"\"}", out));
}

TEST_F(SaveFileTest, TextIsIndentedByTwoWithOneMemberPerLineInDocumentOrder) {
    Json root = Json::object();
    root["zeta"] = 1;
    root["alpha"] = Json{{"on", true}};
    root["empty"] = Json::object();
    root["bad"] = std::string("\xff");  // not UTF-8: replaced, the save still happens
    const std::string expected =
        "{\n  \"zeta\": 1,\n  \"alpha\": {\n    \"on\": true\n  },\n  \"empty\": {},\n  \"bad\": \"\xEF\xBF\xBD\"\n}";
    EXPECT_EQ(SerializeSaveDocument(root), expected);

    // The autosave's serialiser, whose buffer lives from one save to the next, writes the same
    // text every time: a longer document, then a shorter one, leave nothing of the other behind.
    SaveDocumentSerializer reused;
    EXPECT_EQ(reused.Serialize(root), expected);
    Json longer = root;
    longer["deep"] = Json::parse(R"({"a": [1, [2, [3, {"b": "c"}]]], "d": -1.5})");
    EXPECT_EQ(reused.Serialize(longer), SerializeSaveDocument(longer));
    EXPECT_EQ(reused.Serialize(root), expected);
}

TEST_F(SaveFileTest, DeleteRemovesTheSaveAndItsBackupOnly) {
    fs->SetFile(std::string(kPath) + ".corrupt", "kept");
    ASSERT_TRUE(DeleteSaveFiles(kPath).Ok());
    EXPECT_EQ(fs->Files(), (std::vector<std::string>{"/data/SaveData.corrupt"}));
    EXPECT_TRUE(DeleteSaveFiles(kPath).Ok());  // nothing there: still fine
}

}  // namespace
}  // namespace game::SaveSystem::Internal
