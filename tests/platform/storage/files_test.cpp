/*
 * Covers the file layer from choosing the data folder to surviving a power cut. Tests on the real
 * disk check round trips and error reports, while those on the in-memory file system make a chosen
 * step fail or crash. The rule behind most of them is the write sequence: fill a temp file, sync
 * and close it, rename it over the target, then sync the folder. Up to the rename the old content
 * must stay readable. The file system in use is static state, replaced with SetFileSystem.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/storage/fault_file_system.h"
#include "platform/storage/files.h"
#include "storage_fixture.h"

namespace engine {
namespace {

using testing::StorageTest;
using Op = FaultFileSystem::Op;
using Names = FaultFileSystem::CrashNames;
using Data = FaultFileSystem::CrashData;

class FilesTest : public StorageTest {};

// Inputs in order of precedence, then the resulting folder. A nullptr means no override or an
// unset variable; an empty string sets the variable to nothing, which must give the same result as
// unset.
struct DataDirCase {
    const char* name;
    const char* overrideDir;
    const char* thDataDir;
    const char* xdgDataHome;
    const char* home;
    const char* expected;
};

// The override and the game's own variable are used as they are, whereas the XDG and home
// locations get a timberhaven subfolder. A relative XDG path is skipped and the search goes on to
// HOME.
TEST_F(FilesTest, DataDirFollowsOverrideThenEnvironment) {
    const DataDirCase cases[] = {
        {"override wins", "/o", "/th", "/xdg", "/home/u", "/o"},
        {"own variable", nullptr, "/th", "/xdg", "/home/u", "/th"},
        {"xdg", nullptr, nullptr, "/xdg", "/home/u", "/xdg/timberhaven"},
        {"relative xdg ignored", nullptr, nullptr, "rel/xdg", "/home/u", "/home/u/.local/share/timberhaven"},
        {"empty variables are unset", nullptr, "", "", "/home/u", "/home/u/.local/share/timberhaven"},
        {"home only", nullptr, nullptr, nullptr, "/home/u", "/home/u/.local/share/timberhaven"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty path clears the override left by the previous case.
        files::SetDataDirOverride(c.overrideDir ? c.overrideDir : "");
        auto opt = [](const char* v) { return v ? std::optional<std::string>(v) : std::nullopt; };
        SetEnv("TIMBERHAVEN_DATA_DIR", opt(c.thDataDir));
        SetEnv("XDG_DATA_HOME", opt(c.xdgDataHome));
        SetEnv("HOME", opt(c.home));
        EXPECT_EQ(files::DataDir(), std::filesystem::path(c.expected));
    }
    // With both set the override would win, so getting /th after the reset proves that the
    // override is gone while the environment still counts.
    SetEnv("TIMBERHAVEN_DATA_DIR", "/th");
    files::SetDataDirOverride("/o");
    Statics::ResetAll();
    EXPECT_EQ(files::DataDir(), std::filesystem::path("/th")) << "the override is engine state and resets";
}

TEST_F(FilesTest, RealFolderRoundTripLeavesNoTempFiles) {
    auto dir = Root() / "a" / "b";
    ASSERT_TRUE(files::CreateDirectory(dir).Ok());
    ASSERT_TRUE(files::CreateDirectory(dir).Ok()) << "creating an existing folder is fine";
    auto file = dir / "save";

    auto missing = files::ReadAllText(file);
    EXPECT_FALSE(missing.Ok());
    // Not found is kept apart from other failures, so a caller can treat a first run differently
    // from an unreadable disk.
    EXPECT_TRUE(missing.result.IsNotFound());

    ASSERT_TRUE(files::WriteAllText(file, "first").Ok());
    ASSERT_TRUE(files::WriteAllText(file, "second, longer than the first").Ok());
    EXPECT_EQ(files::ReadAllText(file).text, "second, longer than the first");
    // Writing nothing over a longer text must leave an existing, empty file. Reading it succeeds,
    // unlike reading a missing one.
    ASSERT_TRUE(files::WriteAllText(file, "").Ok());
    auto empty = files::ReadAllText(file);
    EXPECT_TRUE(empty.Ok());
    EXPECT_EQ(empty.text, "");
    // Shows that three writes in a row left no temp file next to the target.
    EXPECT_EQ(Listing(dir), std::vector<std::string>{"save"});

    ASSERT_TRUE(files::Move(file, dir / "moved").Ok());
    EXPECT_FALSE(files::Exists(file));
    EXPECT_EQ(files::ReadAllText(dir / "moved").text, "");
    EXPECT_TRUE(files::Delete(dir / "moved").Ok());
    EXPECT_TRUE(files::Delete(dir / "moved").Ok()) << "deleting what is gone is not an error";
    EXPECT_TRUE(Listing(dir).empty());
}

TEST_F(FilesTest, RealErrorsAreReportedNotThrown) {
    auto noFolder = Root() / "missing" / "save";
    auto write = files::WriteAllText(noFolder, "x");
    EXPECT_FALSE(write.Ok());
    // The message has to contain the path, otherwise a log line would not say which write failed.
    EXPECT_NE(write.Error().find("missing"), std::string::npos) << write.Error();

    ASSERT_TRUE(files::CreateDirectory(Root() / "dir").Ok());
    auto readDir = files::ReadAllText(Root() / "dir");
    EXPECT_FALSE(readDir.Ok());
    // Something does exist at this path, so reporting it as not found would make a caller believe
    // there is no data.
    EXPECT_FALSE(readDir.result.IsNotFound());

    ASSERT_TRUE(files::WriteAllText(Root() / "file", "x").Ok());
    // The parent is a regular file, so the folder cannot be created; this must come back as a
    // result and not as an exception.
    EXPECT_FALSE(files::CreateDirectory(Root() / "file" / "sub").Ok());
}

TEST_F(FilesTest, AsyncWriteOwnsItsTextAndUsesTheFileSystemOfTheCall) {
    ASSERT_TRUE(files::CreateDirectory(Root()).Ok());
    std::string text(64 * 1024, 'x');
    auto pending = files::WriteAllTextAsync(Root() / "save", text);
    // Changes the caller's string before the result is collected. The file must still receive the
    // original 64 KiB.
    text.assign("changed at once");
    ASSERT_TRUE(pending.get().Ok());
    EXPECT_EQ(files::ReadAllText(Root() / "save").text, std::string(64 * 1024, 'x'));

    auto fault = std::make_shared<FaultFileSystem>();
    fault->SetFile("/data/save", "old");
    fault->FailOn(Op::Sync, 1, "disk full");
    files::SetFileSystem(fault);
    auto failing = files::WriteAllTextAsync("/data/save", "new");
    // Swapped back before the result is collected. The task must keep using the file system that
    // was current when it was started, or it would write to the real /data/save and miss the
    // injected error.
    files::SetFileSystem(nullptr);
    auto result = failing.get();
    EXPECT_FALSE(result.Ok());
    EXPECT_NE(result.Error().find("disk full"), std::string::npos);
    EXPECT_EQ(fault->Content("/data/save"), "old");
}

// One step to fail, and whether the target already has the new content at that point.
struct FailureCase {
    Op op;
    bool targetReplaced;  // only a folder sync fails after the rename
};

TEST_F(FilesTest, FailedStepReportsErrorRenamesNothingAndRemovesTemp) {
    const FailureCase cases[] = {
        {Op::Open, false}, {Op::Write, false}, {Op::Sync, false},
        {Op::Close, false}, {Op::Rename, false}, {Op::SyncDirectory, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.op));
        auto fs = std::make_shared<FaultFileSystem>();
        fs->SetFile("/data/save", "old");
        fs->FailOn(c.op, 1, "injected EIO");
        files::SetFileSystem(fs);

        auto result = files::WriteAllText("/data/save", "new");
        EXPECT_FALSE(result.Ok());
        EXPECT_NE(result.Error().find("injected EIO"), std::string::npos) << result.Error();
        // When the folder sync fails the rename has already happened, so the call reports an error
        // while the new text is in place. A failed write therefore does not prove that the old
        // content is still there.
        EXPECT_EQ(fs->Content("/data/save"), c.targetReplaced ? "new" : "old");
        // Only the target may remain; a leftover temp file would be listed as a second name.
        EXPECT_EQ(fs->Files(), std::vector<std::string>{"/data/save"});
    }
}

enum class Expect { Old, New };

// Expected content for one crash point, depending on what the disk kept of the folder. With
// durable names only synced folder entries survive; with all names an unsynced rename survives
// too.
struct CrashCase {
    const char* name;
    std::optional<Op> crashBefore;  // nullopt: the write completes, then the power goes
    Expect withDurableNames;
    Expect withAllNames;
};

// The power is cut at every step of the write and the disk keeps every allowed mix of what was
// not yet synced. The reader must find exactly the old or the new text, never a mix or nothing.
TEST_F(FilesTest, CrashAtAnyStepLeavesOldOrNewContent) {
    const std::string oldText = "old content of the save file";
    const std::string newText = "new content, which is longer than the old content";
    const CrashCase cases[] = {
        {"before creating the temp file", Op::Open, Expect::Old, Expect::Old},
        {"before writing the temp file", Op::Write, Expect::Old, Expect::Old},
        {"before syncing the temp file", Op::Sync, Expect::Old, Expect::Old},
        {"before closing the temp file", Op::Close, Expect::Old, Expect::Old},
        {"before the rename", Op::Rename, Expect::Old, Expect::Old},
        {"before syncing the folder", Op::SyncDirectory, Expect::Old, Expect::New},
        {"after the write", std::nullopt, Expect::New, Expect::New},
    };
    const std::pair<Names, Data> modes[] = {
        {Names::Durable, Data::Durable}, {Names::Durable, Data::Torn}, {Names::Durable, Data::All},
        {Names::All, Data::Durable},     {Names::All, Data::Torn},     {Names::All, Data::All},
    };
    for (const auto& c : cases) {
        for (auto [names, data] : modes) {
            SCOPED_TRACE(::testing::Message() << c.name << ", names " << static_cast<int>(names) << ", data "
                                              << static_cast<int>(data));
            auto fs = std::make_shared<FaultFileSystem>();
            fs->SetFile("/data/save", oldText);
            if (c.crashBefore) fs->CrashBefore(*c.crashBefore);
            files::SetFileSystem(fs);

            auto result = files::WriteAllText("/data/save", newText);
            // Only the case without a crash point finishes the write, and the power cut then comes
            // after success was reported.
            EXPECT_EQ(result.Ok(), !c.crashBefore.has_value());
            fs->Crash(names, data);

            // The data mode plays no part in the choice. The temp file is synced before it is
            // renamed, so a surviving new name always refers to complete content.
            auto expect = names == Names::Durable ? c.withDurableNames : c.withAllNames;
            EXPECT_EQ(files::ReadAllText("/data/save").text, expect == Expect::Old ? oldText : newText);
        }
    }
}

// The same table would catch a writer that skipped the file sync: metadata written back ahead of
// data leaves the new name on an empty file.
TEST_F(FilesTest, CrashModelCatchesAWriteWithoutFileSync) {
    // Drives the file system directly to leave out the sync that the normal writer performs.
    FaultFileSystem fs;
    fs.SetFile("/data/save", "old");
    std::unique_ptr<WritableFile> file;
    ASSERT_TRUE(fs.Open("/data/save.tmp", OpenMode::CreateNew, file).Ok());
    ASSERT_TRUE(file->Write("new").Ok());
    ASSERT_TRUE(file->Close().Ok());
    ASSERT_TRUE(fs.Rename("/data/save.tmp", "/data/save").Ok());
    // Keeps the unsynced rename but drops the unsynced bytes, the worst mix for this sequence: the
    // old text is lost and the new one never arrived.
    fs.Crash(Names::All, Data::Durable);
    EXPECT_EQ(fs.Content("/data/save"), "");
}

TEST_F(FilesTest, AppendAddsToTheEndAndCreatesTheFile) {
    ASSERT_TRUE(files::CreateDirectory(Root()).Ok());
    auto log = Root() / "events.jsonl";
    ASSERT_TRUE(files::AppendText(log, "one\n").Ok());
    // The second call must find the file made by the first and continue after its last byte.
    ASSERT_TRUE(files::AppendText(log, "two\n").Ok());
    EXPECT_EQ(files::ReadAllText(log).text, "one\ntwo\n");
}

}  // namespace
}  // namespace engine
