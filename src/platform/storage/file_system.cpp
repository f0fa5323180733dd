#include "platform/storage/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

namespace engine {
namespace {

std::string Describe(std::string_view what, const std::filesystem::path& path, int err) {
    return fmt::format("{} '{}': {}", what, path.string(), std::strerror(err));
}

FileResult FromErrno(std::string_view what, const std::filesystem::path& path, int err) {
    if (err == ENOENT) return FileResult::NotFound(Describe(what, path, err));
    return FileResult::Failure(Describe(what, path, err));
}

int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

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
        _fd = -1;
        if (rc != 0 && errno != EINTR) return FromErrno("Could not close", _path, errno);
        return FileResult::Success();
    }

private:
    int _fd;
    std::filesystem::path _path;
};

}  // namespace

FileResult PosixFileSystem::Open(const std::filesystem::path& path, OpenMode mode,
                                 std::unique_ptr<WritableFile>& out) {
    int flags = O_WRONLY | O_CREAT | (mode == OpenMode::CreateNew ? O_EXCL : O_APPEND);
    int fd = OpenRetrying(path.c_str(), flags, 0644);
    if (fd < 0) return FromErrno("Could not create", path, errno);
    out = std::make_unique<PosixWritableFile>(fd, path);
    return FileResult::Success();
}

FileResult FileSystem::Append(const std::filesystem::path& path, std::string_view data) {
    std::unique_ptr<WritableFile> file;
    if (auto r = Open(path, OpenMode::Append, file); !r) return r;
    if (auto r = file->Write(data); !r) return r;
    return file->Close();
}

FileResult PosixFileSystem::Append(const std::filesystem::path& path, std::string_view data) {
    int fd = OpenRetrying(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0) return FromErrno("Could not create", path, errno);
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
    if (st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[16 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            out.clear();
            return FromErrno("Could not read", path, err);
        }
        if (n == 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return FileResult::Success();
}

FileResult PosixFileSystem::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0)
        return FromErrno(fmt::format("Could not rename '{}' to", from.string()), to, errno);
    return FileResult::Success();
}

FileResult PosixFileSystem::SyncDirectory(const std::filesystem::path& dir) {
    int fd = OpenRetrying(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return FromErrno("Could not open folder", dir, errno);
    int rc;
    do {
        rc = ::fsync(fd);
    } while (rc != 0 && errno == EINTR);
    int err = errno;
    ::close(fd);
    // Some file systems cannot sync a folder at all; that is not a reason to fail a save.
    if (rc != 0 && err != EINVAL && err != ENOTSUP) return FromErrno("Could not sync folder", dir, err);
    return FileResult::Success();
}

FileResult PosixFileSystem::Remove(const std::filesystem::path& path) {
    if (::remove(path.c_str()) != 0) return FromErrno("Could not delete", path, errno);
    return FileResult::Success();
}

FileResult PosixFileSystem::MakeDirectory(const std::filesystem::path& path) {
    if (::mkdir(path.c_str(), 0755) == 0) return FileResult::Success();
    int err = errno;
    struct stat st {};
    if (err == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return FileResult::Success();
    return FromErrno("Could not create folder", path, err);
}

bool PosixFileSystem::Exists(const std::filesystem::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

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
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(d);
    return FileResult::Success();
}

}  // namespace engine
