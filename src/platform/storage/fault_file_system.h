#pragma once
// An in-memory file system for storage tests: it fails single operations on request and cuts the
// power at a chosen point, then shows what a disk would hold afterwards.
//
// The model follows what POSIX promises and no more. A file's bytes reach the disk at Sync();
// a folder's entries (creations, renames, removals) reach it at SyncDirectory() of that folder.
// At a crash, the test picks how much of the rest the disk kept: names only as durable or all of
// them (metadata written back early, the classic "new name on an empty file" case), and data
// only as synced, torn (the synced bytes plus the first half of the unsynced ones) or all of it.
// Any write path must leave readable content under every combination.
//
// Paths are absolute ("/data/prefs.json"); relative ones are taken from "/". Thread-safe.

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/storage/file_system.h"

namespace engine {

class FaultFileSystem final : public FileSystem {
public:
    enum class Op { Open, Write, Sync, Close, Read, Rename, SyncDirectory, Remove, MakeDirectory };
    enum class CrashNames { Durable, All };
    enum class CrashData { Durable, Torn, All };

    FaultFileSystem();

    // The `occurrence`-th call of `op` from now on does not happen: the power is cut just before
    // it, and every later call fails (IsDown) until Crash() brings the system back.
    void CrashBefore(Op op, int occurrence = 1);
    // The `n`-th operation of any kind from now on (counting every Op) does not happen: the power
    // is cut just before it, as with CrashBefore.
    void CrashBeforeCall(int n);
    // Operations made so far, of every kind.
    int TotalCalls() const;
    // The `occurrence`-th call of `op` from now on fails with `message` without effect; the
    // operations after it work normally.
    void FailOn(Op op, int occurrence = 1, std::string message = "injected failure");
    bool IsDown() const;
    // Power cut and restart: the disk keeps what the two choices say, open files are gone,
    // pending CrashBefore/FailOn requests are dropped.
    void Crash(CrashNames names, CrashData data);

    // A file (and its folders) as if written and synced long ago.
    void SetFile(const std::filesystem::path& path, std::string content);
    // A folder (and its parents), durable.
    void SetFolder(const std::filesystem::path& path);
    // A FIFO or device node: it exists, but reading it reports NotRegular.
    void SetSpecial(const std::filesystem::path& path);
    // Every read of the file from now on fails with `message` (EACCES, EIO); renames still work.
    void SetUnreadable(const std::filesystem::path& path, std::string message = "Permission denied");
    // Content as a reader sees it now; nullopt when there is no such file.
    std::optional<std::string> Content(const std::filesystem::path& path) const;
    // Every file path, sorted.
    std::vector<std::string> Files() const;
    // Calls made so far, per operation (counted also while down).
    int Calls(Op op) const;

    FileResult Open(const std::filesystem::path& path, OpenMode mode,
                    std::unique_ptr<WritableFile>& out) override;
    FileResult Read(const std::filesystem::path& path, std::string& out) override;
    FileResult Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    FileResult SyncDirectory(const std::filesystem::path& dir) override;
    FileResult Remove(const std::filesystem::path& path) override;
    FileResult MakeDirectory(const std::filesystem::path& path) override;
    bool Exists(const std::filesystem::path& path) override;
    FileKind Kind(const std::filesystem::path& path) override;
    FileResult List(const std::filesystem::path& dir, std::vector<std::string>& names) override;

private:
    friend class FaultWritableFile;
    struct Inode {
        std::string durable;
        std::string current;
        bool isDir = false;
        bool special = false;
        std::string readError;  // non-empty: reads fail with it
    };
    struct Trigger {
        Op op;
        int remaining;
        bool crash;
        std::string message;
    };

    static std::string Key(const std::filesystem::path& path);
    static std::string ParentKey(const std::string& key);
    // Counts the call and applies triggers; a failed result means the call must not take effect.
    FileResult EnterLocked(Op op, const std::string& what);
    bool IsDirLocked(const std::string& key) const;
    int NewInodeLocked(bool isDir);
    void MakeParentsLocked(const std::string& key);

    // File handle operations (called by FaultWritableFile).
    FileResult WriteHandle(int inode, unsigned epoch, std::string_view data);
    FileResult SyncHandle(int inode, unsigned epoch);
    FileResult CloseHandle(unsigned epoch);

    mutable std::mutex _mutex;
    std::vector<Inode> _inodes;
    std::map<std::string, int> _names;
    std::map<std::string, int> _durableNames;
    std::vector<Trigger> _triggers;
    std::map<Op, int> _calls;
    bool _down = false;
    int _totalCalls = 0;
    int _crashAtCall = 0;  // 0: none
    unsigned _epoch = 0;  // bumped by each crash: handles from before it are dead
};

}  // namespace engine
