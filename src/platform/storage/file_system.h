#pragma once
// The primitive file operations every storage call goes through. The POSIX layer is the default;
// tests swap in a simulating layer (fault_file_system.h) to fail single operations or to cut the
// power at a chosen point. Nothing here throws: every operation reports a FileResult.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// Outcome of a storage operation: success, or a readable error message. "Not found" is kept
// apart so callers can treat a missing file as a normal case without parsing messages.
class [[nodiscard]] FileResult {
public:
    static FileResult Success() { return FileResult(); }
    static FileResult Failure(std::string message) { return FileResult(std::move(message), false); }
    static FileResult NotFound(std::string message) { return FileResult(std::move(message), true); }

    bool Ok() const { return !_failed; }
    bool IsNotFound() const { return _notFound; }
    explicit operator bool() const { return Ok(); }
    // Empty on success.
    const std::string& Error() const { return _error; }

private:
    FileResult() = default;
    FileResult(std::string message, bool notFound)
        : _error(std::move(message)), _failed(true), _notFound(notFound) {}

    std::string _error;
    bool _failed = false;
    bool _notFound = false;
};

// A file open for writing. Destroying it without Close() closes it and discards errors.
class WritableFile {
public:
    virtual ~WritableFile() = default;
    // Writes all of `data` (retrying short writes) or fails.
    virtual FileResult Write(std::string_view data) = 0;
    // Makes the written data durable (fsync).
    virtual FileResult Sync() = 0;
    // Deferred write errors can surface here, so a failed Close means the data is not trusted.
    virtual FileResult Close() = 0;
};

enum class OpenMode {
    CreateNew,  // fails if the path exists: temp files must never reuse a stranger's file
    Append,     // creates if missing, every write goes to the end
};

class FileSystem {
public:
    virtual ~FileSystem() = default;

    virtual FileResult Open(const std::filesystem::path& path, OpenMode mode,
                            std::unique_ptr<WritableFile>& out) = 0;
    // Whole content of a regular file; NotFound when it does not exist.
    virtual FileResult Read(const std::filesystem::path& path, std::string& out) = 0;
    // Replaces `to` if it exists (POSIX rename semantics).
    virtual FileResult Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    // Makes the folder's entries (creations, renames, removals) durable.
    virtual FileResult SyncDirectory(const std::filesystem::path& dir) = 0;
    // Removes a file or an empty folder; NotFound when missing.
    virtual FileResult Remove(const std::filesystem::path& path) = 0;
    // Creates one folder level; success when the folder already exists.
    virtual FileResult MakeDirectory(const std::filesystem::path& path) = 0;
    virtual bool Exists(const std::filesystem::path& path) = 0;
};

// The real thing: open(2)/write(2)/fsync(2)/rename(2) and friends, retrying EINTR.
class PosixFileSystem final : public FileSystem {
public:
    FileResult Open(const std::filesystem::path& path, OpenMode mode,
                    std::unique_ptr<WritableFile>& out) override;
    FileResult Read(const std::filesystem::path& path, std::string& out) override;
    FileResult Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    FileResult SyncDirectory(const std::filesystem::path& dir) override;
    FileResult Remove(const std::filesystem::path& path) override;
    FileResult MakeDirectory(const std::filesystem::path& path) override;
    bool Exists(const std::filesystem::path& path) override;
};

}  // namespace engine
