#pragma once
// The primitive file operations every storage call goes through. The POSIX layer is the default;
// tests swap in a simulating layer (fault_file_system.h) to fail single operations or to cut the
// power at a chosen point. Nothing here throws: every operation reports a FileResult.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Outcome of a storage operation: success, or a readable error message. "Not found" and "not a
// regular file" are kept apart so callers can treat them without parsing messages.
class [[nodiscard]] FileResult {
public:
    static FileResult Success() { return FileResult(); }
    static FileResult Failure(std::string message) { return FileResult(std::move(message), Code::Failed); }
    static FileResult NotFound(std::string message) { return FileResult(std::move(message), Code::NotFound); }
    // The name exists but is a folder, a FIFO, a device or a socket: nothing a reader may open.
    static FileResult NotRegular(std::string message) { return FileResult(std::move(message), Code::NotRegular); }

    bool Ok() const { return _code == Code::Ok; }
    bool IsNotFound() const { return _code == Code::NotFound; }
    bool IsNotRegular() const { return _code == Code::NotRegular; }
    explicit operator bool() const { return Ok(); }
    // Empty on success.
    const std::string& Error() const { return _error; }

private:
    enum class Code { Ok, Failed, NotFound, NotRegular };
    FileResult() = default;
    FileResult(std::string message, Code code) : _error(std::move(message)), _code(code) {}

    std::string _error;
    Code _code = Code::Ok;
};

// What a name in a folder is, after following symbolic links.
enum class FileKind { Missing, Regular, Directory, Other };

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
    // Opens for appending, writes everything, closes. A layer may do it without the WritableFile
    // (the POSIX one does: a log line then allocates nothing).
    virtual FileResult Append(const std::filesystem::path& path, std::string_view data);
    // Whole content of a regular file; NotFound when it does not exist, NotRegular (without
    // blocking: a FIFO is never opened for a blocking read) when it is not a regular file.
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
    virtual FileKind Kind(const std::filesystem::path& path) = 0;
    // Names (not paths) of the entries of a folder, in no particular order.
    virtual FileResult List(const std::filesystem::path& dir, std::vector<std::string>& names) = 0;
};

// The real thing: open(2)/write(2)/fsync(2)/rename(2) and friends, retrying EINTR.
class PosixFileSystem final : public FileSystem {
public:
    FileResult Open(const std::filesystem::path& path, OpenMode mode,
                    std::unique_ptr<WritableFile>& out) override;
    FileResult Append(const std::filesystem::path& path, std::string_view data) override;
    FileResult Read(const std::filesystem::path& path, std::string& out) override;
    // Read, refusing (before reading anything) a file larger than `maxBytes`.
    FileResult ReadAtMost(const std::filesystem::path& path, std::string& out, std::size_t maxBytes);
    FileResult Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    FileResult SyncDirectory(const std::filesystem::path& dir) override;
    FileResult Remove(const std::filesystem::path& path) override;
    FileResult MakeDirectory(const std::filesystem::path& path) override;
    bool Exists(const std::filesystem::path& path) override;
    FileKind Kind(const std::filesystem::path& path) override;
    FileResult List(const std::filesystem::path& dir, std::vector<std::string>& names) override;
};

}  // namespace engine
