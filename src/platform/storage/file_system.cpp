/*
 * Carries out file operations through POSIX calls and turns their errno values into FileResult
 * messages. Writing starts with one shared open step that checks the descriptor is a regular file;
 * from there the bytes go through a handle that owns the descriptor, or straight to it when
 * appending. Reading makes the same check before it takes any bytes. Data becomes durable only
 * when the caller syncs the handle, and a new or changed name only when the caller syncs its
 * folder.
 */
#include "platform/storage/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <fmt/format.h>

namespace engine {
namespace {

// For example, "Could not open '/data/a': No such file or directory" when err is ENOENT.
std::string Describe(std::string_view what, const std::filesystem::path& path, int err) {
    return fmt::format("{} '{}': {}", what, path.string(), std::strerror(err));
}

// ENOENT gets its own kind of result because callers branch on it: the backup loader treats an
// absent file as normal, but moves aside one that fails to read.
FileResult FromErrno(std::string_view what, const std::filesystem::path& path, int err) {
    if (err == ENOENT) return FileResult::NotFound(Describe(what, path, err));
    return FileResult::Failure(Describe(what, path, err));
}

// A write past the process's file-size limit (RLIMIT_FSIZE) raises SIGXFSZ, whose default action
// ends the program on the spot; ignored, the write fails with EFBIG and the caller reports it
// like any other failed write. A handler someone installed on purpose is left alone.
void IgnoreFileSizeSignal() {
    // The static initialiser runs once even when several threads get here together. The signal
    // setting it changes belongs to the whole process.
    static const bool once = [] {
        struct sigaction current {};
        // A null new action only queries the current one. With SA_SIGINFO set the handler is
        // stored in the other field, so sa_handler alone would not prove that the default is in
        // force.
        if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL &&
            !(current.sa_flags & SA_SIGINFO)) {
            struct sigaction ignore {};
            ignore.sa_handler = SIG_IGN;
            sigemptyset(&ignore.sa_mask);
            (void)::sigaction(SIGXFSZ, &ignore, nullptr);
        }
        return true;
    }();
    (void)once;
}

// O_CLOEXEC keeps the descriptor from leaking into programs started by exec. The mode matters only
// when the flags include O_CREAT.
int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Sole owner of its descriptor, with -1 meaning closed. The destructor closes whatever is still
// open but cannot report an error, so a caller who needs to know that closing worked must call
// Close first. The path serves error messages only.
class PosixWritableFile final : public WritableFile {
public:
    PosixWritableFile(int fd, std::filesystem::path path) : _fd(fd), _path(std::move(path)) {}
    ~PosixWritableFile() override {
        if (_fd >= 0) ::close(_fd);
    }

    FileResult Write(std::string_view data) override {
        if (_fd < 0) return FileResult::Failure(fmt::format("write to closed file '{}'", _path.string()));
        while (!data.empty()) {
            ssize_t n = ::write(_fd, data.data(), data.size());
            if (n < 0) {
                if (errno == EINTR) continue;
                return FromErrno("Could not write", _path, errno);
            }
            // write may take fewer bytes than offered: if 4 of 10 are accepted, the loop goes
            // round with the remaining 6. After a failure, the bytes already accepted stay in the
            // file.
            data.remove_prefix(static_cast<std::size_t>(n));
        }
        return FileResult::Success();
    }

    FileResult Sync() override {
        if (_fd < 0) return FileResult::Failure(fmt::format("sync of closed file '{}'", _path.string()));
        int rc;
        do {
            rc = ::fsync(_fd);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0) return FromErrno("Could not sync", _path, errno);
        return FileResult::Success();
    }

    FileResult Close() override {
        if (_fd < 0) return FileResult::Success();
        // close(2) must not be retried on EINTR on Linux: the descriptor is gone either way.
        int rc = ::close(_fd);
        // Forgotten before the result is examined, so neither the destructor nor a second Close
        // can close a number the system has since given to another file.
        _fd = -1;
        if (rc != 0 && errno != EINTR) return FromErrno("Could not close", _path, errno);
        return FileResult::Success();
    }

private:
    int _fd;
    std::filesystem::path _path;
};

}  // namespace

// Opens a regular file for writing. Non-blocking for the open only: opening a FIFO for writing
// would otherwise wait for a reader forever (with none it fails with ENXIO instead). What opened
// is checked on the descriptor, so only regular files are ever written.
static FileResult OpenRegularForWriting(const std::filesystem::path& path, OpenMode mode, int& fd) {
    IgnoreFileSizeSignal();
    // CreateNew fails if the name already exists, which is why the backup writer clears its temp
    // name first. The other mode creates a missing file and puts each write at the end. Neither
    // truncates existing content.
    int flags = O_WRONLY | O_CREAT | O_NONBLOCK | (mode == OpenMode::CreateNew ? O_EXCL : O_APPEND);
    fd = OpenRetrying(path.c_str(), flags, 0644);
    if (fd < 0) {
        // Saved first, since building the message could change errno.
        const int err = errno;
        if (err == ENXIO || err == EISDIR)
            return FileResult::NotRegular(fmt::format("Could not write '{}': {}", path.string(),
                                                      err == EISDIR ? "it is a folder" : "it is not a regular file"));
        return FromErrno("Could not create", path, err);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        fd = -1;
        return FromErrno("Could not create", path, err);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        fd = -1;
        return FileResult::NotRegular(fmt::format("Could not write '{}': it is not a regular file", path.string()));
    }
    // Only the non-blocking bit is cleared; writing back the flags just read keeps O_APPEND in
    // force.
    if (const int fl = ::fcntl(fd, F_GETFL); fl >= 0) (void)::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    return FileResult::Success();
}

FileResult PosixFileSystem::Open(const std::filesystem::path& path, OpenMode mode,
                                 std::unique_ptr<WritableFile>& out) {
    int fd = -1;
    if (auto r = OpenRegularForWriting(path, mode, fd); !r) return r;
    // From here the handle owns the descriptor; out is left untouched when the open fails.
    out = std::make_unique<PosixWritableFile>(fd, path);
    return FileResult::Success();
}

// Works for any file system that provides Open. On a failed write the early return destroys the
// handle, which releases the file. Nothing is synced, so the appended bytes may not survive a
// power cut.
FileResult FileSystem::Append(const std::filesystem::path& path, std::string_view data) {
    std::unique_ptr<WritableFile> file;
    if (auto r = Open(path, OpenMode::Append, file); !r) return r;
    if (auto r = file->Write(data); !r) return r;
    return file->Close();
}

// The same steps on a bare descriptor, without allocating a handle, so each way out after the open
// has to close it.
FileResult PosixFileSystem::Append(const std::filesystem::path& path, std::string_view data) {
    int fd = -1;
    if (auto r = OpenRegularForWriting(path, OpenMode::Append, fd); !r) return r;
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            return FromErrno("Could not write", path, err);
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    // close(2) must not be retried on EINTR on Linux: the descriptor is gone either way.
    if (::close(fd) != 0 && errno != EINTR) return FromErrno("Could not close", path, errno);
    return FileResult::Success();
}

FileResult PosixFileSystem::Read(const std::filesystem::path& path, std::string& out) {
    // Converting -1 to size_t gives its largest value, which amounts to no limit.
    return ReadAtMost(path, out, static_cast<std::size_t>(-1));
}

// The limit is applied twice, to the size reported up front and to the bytes that really arrive.
// With maxBytes 100, a 150-byte file is refused before any read. One that reported 80 bytes and
// then grew is refused once a chunk would take out past 100.
FileResult PosixFileSystem::ReadAtMost(const std::filesystem::path& path, std::string& out, std::size_t maxBytes) {
    out.clear();
    // Non-blocking: opening a FIFO for reading would otherwise wait for a writer forever. The
    // type is checked on the open descriptor, so a name swapped in between cannot slip through.
    int fd = OpenRetrying(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return FromErrno("Could not open", path, errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        int err = errno;
        ::close(fd);
        return FromErrno("Could not read", path, err);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return FileResult::NotRegular(
            fmt::format("Could not read '{}': {}", path.string(), S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file"));
    }
    if (st.st_size > 0 && static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return FileResult::Failure(fmt::format("Could not read '{}': it is {} bytes, more than the {} allowed",
                                               path.string(), st.st_size, maxBytes));
    }
    // Only saves reallocations. The loop reads to the end whatever the size said, so files that
    // report 0 but have content, as under /proc, are read too.
    if (st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[16 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            // A failure midway leaves out empty, so a caller cannot take half a file for the
            // whole.
            out.clear();
            return FromErrno("Could not read", path, err);
        }
        if (n == 0) break;
        // out never holds more than maxBytes, so the subtraction cannot wrap. Comparing against
        // the room left also avoids a sum that could overflow when there is no limit.
        if (static_cast<std::size_t>(n) > maxBytes - out.size()) {  // it grew while we read
            ::close(fd);
            out.clear();
            return FileResult::Failure(
                fmt::format("Could not read '{}': it is more than the {} bytes allowed", path.string(), maxBytes));
        }
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return FileResult::Success();
}

FileResult PosixFileSystem::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    // rename replaces an existing target in one step, so other processes see either the old file
    // or the new one under that name. The backup writer's final step relies on this.
    if (::rename(from.c_str(), to.c_str()) != 0)
        return FromErrno(fmt::format("Could not rename '{}' to", from.string()), to, errno);
    return FileResult::Success();
}

FileResult PosixFileSystem::SyncDirectory(const std::filesystem::path& dir) {
    // O_DIRECTORY makes the open fail on anything but a folder.
    int fd = OpenRetrying(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return FromErrno("Could not open folder", dir, errno);
    int rc;
    do {
        rc = ::fsync(fd);
    } while (rc != 0 && errno == EINTR);
    // Kept before close can change it; it means something only when rc is not 0.
    int err = errno;
    ::close(fd);
    // Some file systems cannot sync a folder at all; that is not a reason to fail a save.
    if (rc != 0 && err != EINVAL && err != ENOTSUP) return FromErrno("Could not sync folder", dir, err);
    return FileResult::Success();
}

FileResult PosixFileSystem::Remove(const std::filesystem::path& path) {
    // Also deletes an empty folder, but fails on one with entries. A symbolic link is removed
    // itself, not its target.
    if (::remove(path.c_str()) != 0) return FromErrno("Could not delete", path, errno);
    return FileResult::Success();
}

FileResult PosixFileSystem::MakeDirectory(const std::filesystem::path& path) {
    if (::mkdir(path.c_str(), 0755) == 0) return FileResult::Success();
    int err = errno;
    struct stat st {};
    // A folder that already exists counts as success, so repeated calls are fine, while a file
    // under that name is still an error. Only the last level is created: a missing parent comes
    // back as NotFound.
    if (err == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return FileResult::Success();
    return FromErrno("Could not create folder", path, err);
}

bool PosixFileSystem::Exists(const std::filesystem::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// stat follows symbolic links, so a link reports the kind of its target and a dangling one reads
// as Missing. Other covers FIFOs, sockets and devices.
FileKind PosixFileSystem::Kind(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return FileKind::Missing;
    if (S_ISREG(st.st_mode)) return FileKind::Regular;
    if (S_ISDIR(st.st_mode)) return FileKind::Directory;
    return FileKind::Other;
}

FileResult PosixFileSystem::List(const std::filesystem::path& dir, std::vector<std::string>& names) {
    names.clear();
    DIR* d = ::opendir(dir.c_str());
    if (!d) return FromErrno("Could not list folder", dir, errno);
    while (const dirent* entry = ::readdir(d)) {
        std::string_view name(entry->d_name);
        // Copied because the next readdir may reuse the entry's storage. These are bare names in
        // no set order, so callers join them to the folder again.
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(d);
    return FileResult::Success();
}

}  // namespace engine
