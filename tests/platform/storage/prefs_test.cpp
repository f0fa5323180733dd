/*
 * Tests the key-value preferences: typed access in memory, saving to prefs.json and loading again
 * after a simulated restart. Values live in static state and are read from disk on first use, so a
 * test has to save, restart and then read to prove that something was stored. Saving keeps a
 * backup, which is loaded when the main file is corrupt. The last test swaps in the in-memory file
 * system to count calls and inject a failed save.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include <nlohmann/json.hpp>

#include "platform/base/log.h"
#include "platform/storage/fault_file_system.h"
#include "platform/storage/prefs.h"
#include "storage_fixture.h"

namespace engine {
namespace {

using Op = FaultFileSystem::Op;

class PrefsTest : public testing::StorageTest {
protected:
    std::filesystem::path DataDir() const { return Root() / "data"; }
    // A new run of the program: everything in memory is gone, the data folder stays.
    void Restart() {
        // The reset also drops the data folder override, so it has to be set again before the next
        // access or the preferences would be looked up in the user's real folder.
        Statics::ResetAll();
        files::SetDataDirOverride(DataDir());
    }
    // Places a file without going through Prefs. It uses the plain write, which does not rotate,
    // so an existing .bak stays as it was.
    void WriteRaw(std::string_view name, std::string_view text) {
        ASSERT_TRUE(files::CreateDirectory(DataDir()).Ok());
        ASSERT_TRUE(files::WriteAllText(DataDir() / name, text).Ok());
    }
};

TEST_F(PrefsTest, ValuesSurviveARestartExactly) {
    Prefs::SetString("f_dbVersionCode", "v7 \"quoted\" ünïcode");
    // Written as a subtraction because 2147483648 does not fit in an int, so the literal could not
    // be negated as one.
    Prefs::SetInt("coins", -2147483647 - 1);
    Prefs::SetFloat("volume", 0.1f);
    Prefs::SetInt("overwritten", 1);
    Prefs::SetString("overwritten", "now a string");
    ASSERT_TRUE(Prefs::Save().Ok());

    Restart();
    EXPECT_EQ(Prefs::GetString("f_dbVersionCode"), "v7 \"quoted\" ünïcode");
    EXPECT_EQ(Prefs::GetInt("coins"), -2147483647 - 1);
    EXPECT_EQ(Prefs::GetFloat("volume"), 0.1f);
    EXPECT_EQ(Prefs::GetString("overwritten"), "now a string");
    // The last type written wins. Asking for an int where a string is stored gives the default,
    // with no conversion.
    EXPECT_EQ(Prefs::GetInt("overwritten", 5), 5);
    EXPECT_FALSE(Prefs::HasKey("never set"));

    auto json = nlohmann::json::parse(files::ReadAllText(DataDir() / "prefs.json").text);
    EXPECT_TRUE(json.is_object());
    EXPECT_EQ(json["coins"], -2147483648LL);
}

// An integer may be read as a float, but a fraction is not cut down to an int. Out-of-range
// numbers give the default: 5000000000 is too large for an int yet fine as a float, while 1e300
// fits neither.
TEST_F(PrefsTest, GettersKeepTypesAndFallBackToDefaults) {
    WriteRaw("prefs.json", R"({"s": "text", "i": 3, "f": 1.5, "b": true, "big": 1e300,
                               "huge": 5000000000, "neg": -7, "arr": [1]})");
    struct Case {
        const char* key;
        int asInt;
        float asFloat;
        const char* asString;
    };
    const Case cases[] = {
        {"s", -1, -1.0f, "text"},    {"i", 3, 3.0f, "dflt"},     {"f", -1, 1.5f, "dflt"},
        {"b", -1, -1.0f, "dflt"},    {"big", -1, -1.0f, "dflt"}, {"huge", -1, 5e9f, "dflt"},
        {"neg", -7, -7.0f, "dflt"},  {"arr", -1, -1.0f, "dflt"}, {"absent", -1, -1.0f, "dflt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Prefs::GetInt(c.key, -1), c.asInt);
        EXPECT_EQ(Prefs::GetFloat(c.key, -1.0f), c.asFloat);
        EXPECT_EQ(Prefs::GetString(c.key, "dflt"), c.asString);
        // A key counts as present whatever its type, even if none of the getters can return its
        // value.
        EXPECT_EQ(Prefs::HasKey(c.key), std::string_view(c.key) != "absent");
    }
}

TEST_F(PrefsTest, DeletionsAreSavedAndNonFiniteFloatsRefused) {
    Prefs::SetInt("a", 1);
    Prefs::SetInt("b", 2);
    Prefs::DeleteKey("a");
    Prefs::DeleteKey("not there");
    {
        LogCapture log;
        // JSON has no form for NaN or infinity. The refused call must leave the earlier value 2 in
        // place, and the one below must not create its key.
        Prefs::SetFloat("b", std::numeric_limits<float>::quiet_NaN());
        Prefs::SetFloat("inf", std::numeric_limits<float>::infinity());
        EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    }
    ASSERT_TRUE(Prefs::Save().Ok());
    Restart();
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_EQ(Prefs::GetInt("b"), 2);
    EXPECT_FALSE(Prefs::HasKey("inf"));

    Prefs::DeleteAll();
    ASSERT_TRUE(Prefs::Save().Ok());
    Restart();
    EXPECT_FALSE(Prefs::HasKey("b"));
}

TEST_F(PrefsTest, CorruptFileIsMovedAsideAndTheBackupLoads) {
    Prefs::SetString("k", "first");
    ASSERT_TRUE(Prefs::Save().Ok());
    Prefs::SetString("k", "second");
    ASSERT_TRUE(Prefs::Save().Ok());
    // At this point the backup holds "first", because the second save rotated it there.
    WriteRaw("prefs.json", "{\"k\": \"sec");  // torn by something outside our write path

    Restart();
    // Set up before the first getter, because that call triggers the load and therefore the error.
    LogCapture log;
    EXPECT_EQ(Prefs::GetString("k"), "first");
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(files::ReadAllText(DataDir() / "prefs.json.corrupt").text, "{\"k\": \"sec");

    Prefs::SetString("k", "third");
    // The corrupt file has already been moved away, so this save finds no primary to rotate and
    // the backup keeps "first".
    ASSERT_TRUE(Prefs::Save().Ok());
    EXPECT_EQ(files::ReadAllText(DataDir() / "prefs.json.bak").text.find("first") != std::string::npos, true)
        << "the good copy is still the backup; the corrupt one never rotates into it";
    Restart();
    EXPECT_EQ(Prefs::GetString("k"), "third");
}

TEST_F(PrefsTest, LoadsLazilyAndSavesOnlyWhenChanged) {
    auto fs = std::make_shared<FaultFileSystem>();
    fs->SetFile("/data/prefs.json", R"({"k": 4})");
    files::SetFileSystem(fs);
    files::SetDataDirOverride("/data");
    // Setting the folder alone must not touch the disk; the getter below causes the first read.
    EXPECT_EQ(fs->Calls(Op::Read), 0);

    EXPECT_EQ(Prefs::GetInt("k"), 4);
    EXPECT_EQ(Prefs::FilePath(), std::filesystem::path("/data/prefs.json"));
    ASSERT_TRUE(Prefs::Save().Ok());
    // The load above did not count as an open, so any call here would come from a save that had
    // nothing to write.
    EXPECT_EQ(fs->Calls(Op::Open), 0) << "nothing changed, nothing written";

    Prefs::SetInt("k", 5);
    // Only the first sync fails, which lets the second save below succeed. That save must still
    // see the values as changed, or it would skip the write and report success.
    fs->FailOn(Op::Sync, 1, "disk full");
    LogCapture log;
    auto failed = Prefs::Save();
    EXPECT_FALSE(failed.Ok());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "disk full"));
    EXPECT_EQ(Prefs::GetInt("k"), 5) << "a failed save keeps the values";
    ASSERT_TRUE(Prefs::Save().Ok()) << "and the next save tries again";
    EXPECT_NE(fs->Content("/data/prefs.json")->find('5'), std::string::npos);
}

}  // namespace
}  // namespace engine
