/*
 * Checks saving with one backup generation and loading with a fallback to it. A write moves the
 * current file to its .bak name, then puts the new text in place through a temp file; a load takes
 * the first of primary and backup that the caller's check accepts and moves rejected files aside.
 * Most cases run on an in-memory disk that can fail or crash at a chosen operation, which has to
 * be installed before the files functions are called. Two cases use the real file system instead,
 * one of them in a child process with a file-size limit.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/storage/backup_file.h"
#include "platform/storage/fault_file_system.h"
#include "storage_fixture.h"

namespace engine {
namespace {

using Op = FaultFileSystem::Op;
using Names = FaultFileSystem::CrashNames;
using Data = FaultFileSystem::CrashData;

// Stands in for a parser. The length check comes first because front() and back() need a non-empty
// string, and it also rejects a lone "{". So "{p}" passes, while "{p", "p}" and "" do not.
bool LooksWhole(std::string_view text, std::string&) {
    return text.size() >= 2 && text.front() == '{' && text.back() == '}';
}

class BackupFileTest : public testing::StorageTest {
protected:
    // The base set-up resets the engine statics, so the disk is installed after it.
    void SetUp() override {
        StorageTest::SetUp();
        fs = std::make_shared<FaultFileSystem>();
        files::SetFileSystem(fs);
    }
    // The same object the files functions write to, kept here so a test can plant files, inject
    // failures and look at the result.
    std::shared_ptr<FaultFileSystem> fs;
};

TEST_F(BackupFileTest, WriteKeepsThePreviousContentAsBak) {
    ASSERT_TRUE(files::CreateDirectory("/d").Ok());
    ASSERT_TRUE(files::WriteKeepingBackup("/d/prefs.json", "{1}").Ok());
    EXPECT_EQ(fs->Files(), std::vector<std::string>{"/d/prefs.json"}) << "nothing to keep on the first write";
    ASSERT_TRUE(files::WriteKeepingBackup("/d/prefs.json", "{2}").Ok());
    // The third write pushes {2} into the .bak name and {1} is gone, as a single earlier version
    // is kept.
    ASSERT_TRUE(files::WriteKeepingBackup("/d/prefs.json", "{3}").Ok());
    EXPECT_EQ(fs->Content("/d/prefs.json"), "{3}");
    EXPECT_EQ(fs->Content("/d/prefs.json.bak"), "{2}");
    EXPECT_EQ(fs->Files().size(), 2u);
}

TEST_F(BackupFileTest, BackgroundWriteRotatesToo) {
    fs->SetFile("/d/save", "{old}");
    std::string text = "{new}";
    auto pending = files::WriteKeepingBackupAsync("/d/save", text);
    // The caller's string is emptied while the write may still be pending, so {new} on disk shows
    // that the write does not depend on it.
    text.clear();
    ASSERT_TRUE(pending.get().Ok());
    EXPECT_EQ(fs->Content("/d/save"), "{new}");
    EXPECT_EQ(fs->Content("/d/save.bak"), "{old}");
}

// A folder that turns up under the temp name during a run is moved aside by the next write,
// which then goes through; one that cannot be moved fails the write and leaves NAME as it was.
TEST_F(BackupFileTest, AFolderUnderTheTempNameIsMovedAsideNotAStop) {
    fs->SetFile("/d/save", "{old}");
    // A file below the temp name turns that name into a folder, which the write cannot open as its
    // temp file.
    fs->SetFile("/d/save.tmp/own", "the player's");
    ASSERT_TRUE(files::WriteKeepingBackup("/d/save", "{new}").Ok());
    EXPECT_EQ(fs->Content("/d/save"), "{new}");
    EXPECT_EQ(fs->Content("/d/save.tmp.corrupt/own"), "the player's");

    fs->SetFile("/d/save.tmp/own", "again");
    // The first rename of this write is the one that moves the folder aside. Failing it stops the
    // write before NAME is rotated, so {new} is still under its own name afterwards.
    fs->FailOn(Op::Rename, 1, "Read-only file system");
    auto r = files::WriteKeepingBackup("/d/save", "{newer}");
    EXPECT_FALSE(r.Ok());
    EXPECT_NE(r.Error().find("could not be moved aside"), std::string::npos) << r.Error();
    EXPECT_EQ(fs->Content("/d/save"), "{new}");
    EXPECT_EQ(fs->Content("/d/save.tmp/own"), "again");
}

// Under a file-size limit the write fails with an error the caller can report; the process is
// not ended by SIGXFSZ, and the last good content stays.
TEST_F(BackupFileTest, AFileSizeLimitFailsTheWriteInsteadOfEndingTheProgram) {
    files::SetFileSystem(nullptr);
    const auto path = Root() / "save";
    ASSERT_TRUE(files::WriteKeepingBackup(path, "{old}").Ok());
    // The limit is set in a child so that it does not bind the test process. The child reports by
    // exit code: 10 when the limit could not be set, 11 when the write succeeded, 12 when the
    // error was a different one. It leaves through _exit, which skips the fixture's clean-up; the
    // parent still needs the folder.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit limit{4096, 4096};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(10);
        // With its braces the text is 65538 bytes, well past the 4096 the limit allows.
        auto result = files::WriteKeepingBackup(path, "{" + std::string(64 * 1024, 'x') + "}");
        if (result.Ok()) ::_exit(11);
        if (result.Error().find("File too large") == std::string::npos) ::_exit(12);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit code below has a meaning only if the child ended by itself, so a signal stops the
    // test here.
    ASSERT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(files::ReadAllText(path).text, "{old}");
    EXPECT_FALSE(files::Exists(files::TempPathFor(path)));
}

TEST_F(BackupFileTest, WriteKeepingBackupOnTheRealFileSystem) {
    files::SetFileSystem(nullptr);
    auto path = Root() / "save";
    ASSERT_TRUE(files::WriteKeepingBackup(path, "{old}").Ok());
    ASSERT_TRUE(files::WriteKeepingBackup(path, "{new}").Ok());
    EXPECT_EQ(files::ReadAllText(path).text, "{new}");
    EXPECT_EQ(files::ReadAllText(files::BackupPathFor(path)).text, "{old}");
    // The listing is exact, so a temp file left behind would show up as a third name.
    EXPECT_EQ(Listing(Root()), (std::vector<std::string>{"save", "save.bak"}));
}

// One starting state and the load expected from it. In primary and backup, nullopt means no such
// file, while an empty string is a file with nothing in it; the two lead to different results.
struct LoadCase {
    const char* name;
    std::optional<std::string> primary, backup;
    std::vector<std::string> existingAside;  // suffixes already taken, e.g. ".corrupt"
    files::LoadSource source;
    std::string text;
    std::vector<std::string> movedAside;  // suffixes the loader used
    int errors;
};

TEST_F(BackupFileTest, LoadMovesUnparsableFilesAsideAndFallsBack) {
    const LoadCase cases[] = {
        {"good primary", "{p}", "{b}", {}, files::LoadSource::Primary, "{p}", {}, 0},
        {"nothing on disk", std::nullopt, std::nullopt, {}, files::LoadSource::None, "", {}, 0},
        {"torn primary", "{p", "{b}", {}, files::LoadSource::Backup, "{b}", {".corrupt"}, 1},
        {"empty primary", "", "{b}", {}, files::LoadSource::Backup, "{b}", {".corrupt"}, 1},
        {"earlier corrupt copy kept", "{p", "{b}", {".corrupt"}, files::LoadSource::Backup, "{b}", {".corrupt.1"}, 1},
        {"next free number", "{p", "{b}", {".corrupt", ".corrupt.1"}, files::LoadSource::Backup, "{b}",
         {".corrupt.2"}, 1},
        {"missing primary after a cut write", std::nullopt, "{b}", {}, files::LoadSource::Backup, "{b}", {}, 0},
        {"both bad", "p}", "{b", {}, files::LoadSource::None, "", {".corrupt", ".bak.corrupt"}, 2},
    };
    // A new disk for each case, so that files moved aside in one do not take up suffixes in the
    // next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs = std::make_shared<FaultFileSystem>();
        files::SetFileSystem(fs);
        if (c.primary) fs->SetFile("/d/save", *c.primary);
        if (c.backup) fs->SetFile("/d/save.bak", *c.backup);
        for (auto& suffix : c.existingAside) fs->SetFile("/d/save" + suffix, "earlier " + suffix);

        LogCapture log;
        auto load = files::LoadWithFallback("/d/save", LooksWhole);
        EXPECT_EQ(load.source, c.source);
        EXPECT_EQ(load.text, c.text);
        std::vector<std::filesystem::path> expectedAside;
        for (auto& suffix : c.movedAside) expectedAside.push_back("/d/save" + suffix);
        // Order counts: with both files bad, the primary is moved first and the backup second.
        EXPECT_EQ(load.movedAside, expectedAside);
        EXPECT_EQ(log.Count(LogLevel::Error), c.errors);

        // Nothing is lost: what did not parse sits under its new name, earlier copies untouched.
        if (!c.movedAside.empty()) {
            // Where anything is moved, the first entry belongs to the primary, so its old text
            // must be found there.
            EXPECT_EQ(fs->Content("/d/save" + c.movedAside[0]), c.primary);
        }
        for (auto& suffix : c.existingAside) EXPECT_EQ(fs->Content("/d/save" + suffix), "earlier " + suffix);
    }
}

TEST_F(BackupFileTest, ErrorLineNamesTheFileAndWhereItWent) {
    fs->SetFile("/d/save", "garbage");
    fs->SetFile("/d/save.bak", "{b}");
    LogCapture log;
    (void)files::LoadWithFallback("/d/save", LooksWhole);
    // With a single line captured, both checks below are about the same message: where the bad
    // file went and which file was read instead.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "/d/save.corrupt"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "/d/save.bak"));
}

// The rotation adds a step (NAME to NAME.bak) in front of the atomic write; a cut anywhere in
// the sequence must still load the old or the new text, never nothing and never the older .bak.
TEST_F(BackupFileTest, CrashAnywhereInARotatingWriteLoadsOldOrNew) {
    // In the order the write performs them: NAME goes to .bak, the temp file is opened, written,
    // synced and closed, then it is renamed to NAME and the folder is synced.
    const std::pair<Op, int> points[] = {
        {Op::Rename, 1}, {Op::Open, 1}, {Op::Write, 1}, {Op::Sync, 1},
        {Op::Close, 1},  {Op::Rename, 2}, {Op::SyncDirectory, 1},
    };
    const std::pair<Names, Data> modes[] = {
        {Names::Durable, Data::Durable}, {Names::Durable, Data::Torn}, {Names::All, Data::Durable},
        {Names::All, Data::Torn},        {Names::All, Data::All},
    };
    for (auto [op, occurrence] : points) {
        for (auto [names, data] : modes) {
            SCOPED_TRACE(::testing::Message() << "op " << static_cast<int>(op) << "#" << occurrence << ", names "
                                              << static_cast<int>(names) << ", data " << static_cast<int>(data));
            fs = std::make_shared<FaultFileSystem>();
            files::SetFileSystem(fs);
            fs->SetFile("/d/save", "{old}");
            // A third text tells a correct fallback from one that reached too far back.
            fs->SetFile("/d/save.bak", "{older}");
            fs->CrashBefore(op, occurrence);
            // Even a cut before the last step, with both renames done, must be reported as a
            // failure.
            EXPECT_FALSE(files::WriteKeepingBackup("/d/save", "{new}").Ok());
            fs->Crash(names, data);

            LogCapture log;
            auto load = files::LoadWithFallback("/d/save", LooksWhole);
            // Cut before the open, the first rename may have survived or not: either NAME is
            // missing and .bak gives {old}, or NAME itself still holds {old}.
            EXPECT_TRUE(load.text == "{old}" || load.text == "{new}") << load.text;
            // A missing primary with a good backup is an expected state after a cut, not an error,
            // and a torn temp file is not considered by the load.
            EXPECT_EQ(log.Count(LogLevel::Error), 0);
        }
    }
}

}  // namespace
}  // namespace engine
