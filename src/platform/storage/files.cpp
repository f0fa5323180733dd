#include "platform/storage/files.h"

#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <random>
#include <cstdlib>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "platform/base/statics.h"

namespace engine::files {
namespace {

std::uint64_t NextLocationStamp() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

struct FilesState {
    std::filesystem::path dataDirOverride;
    std::shared_ptr<FileSystem> fileSystem;
    std::uint64_t locationStamp = NextLocationStamp();
};

FilesState& State() { return ResettableStatic<FilesState>(); }

std::shared_ptr<FileSystem> DefaultFileSystem() {
    static const std::shared_ptr<FileSystem> posix = std::make_shared<PosixFileSystem>();
    return posix;
}

const char* NonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

std::filesystem::path HomeDir() {
    if (const char* home = NonEmptyEnv("HOME")) return home;
    std::vector<char> buffer(16 * 1024);
    passwd pw{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        *found->pw_dir)
        return found->pw_dir;
    return {};
}

std::filesystem::path FolderOf(const std::filesystem::path& path) {
    auto parent = path.parent_path();
    return parent.empty() ? std::filesystem::path(".") : parent;
}

std::uint32_t ProcessNonce() {
    // The pid alone is not enough: a temp file left by a crash keeps its name, and a later run
    // can get the same pid (containers start every run with the same small ones), which would
    // make every exclusive create of that name fail.
    static const std::uint32_t nonce = [] {
        std::random_device device;
        auto ticks = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        return device() ^ static_cast<std::uint32_t>(ticks) ^ static_cast<std::uint32_t>(ticks >> 32);
    }();
    return nonce;
}

std::filesystem::path UniqueTempPathFor(const std::filesystem::path& target) {
    // Unique per write so two writers never share a temp file. A crash can leave one behind;
    // it never shadows the target, and the name says what it was.
    static std::atomic<unsigned> counter{0};
    auto name = fmt::format("{}.tmp-{}-{:08x}-{}", target.filename().string(), static_cast<long>(::getpid()),
                            ProcessNonce(), counter.fetch_add(1, std::memory_order_relaxed));
    return FolderOf(target) / name;
}

}  // namespace

std::filesystem::path DataDir() {
    if (!State().dataDirOverride.empty()) return State().dataDirOverride;
    if (const char* dir = NonEmptyEnv("TIMBERHAVEN_DATA_DIR")) return dir;
    if (const char* xdg = NonEmptyEnv("XDG_DATA_HOME")) {
        std::filesystem::path base(xdg);
        if (base.is_absolute()) return base / "timberhaven";
    }
    auto home = HomeDir();
    if (home.empty()) return "timberhaven-data";
    return home / ".local" / "share" / "timberhaven";
}

void SetDataDirOverride(std::filesystem::path dir) {
    State().dataDirOverride = std::move(dir);
    State().locationStamp = NextLocationStamp();
}

std::uint64_t DataLocationStamp() { return State().locationStamp; }

std::filesystem::path DataPath(std::string_view name) { return DataDir() / std::filesystem::path(name); }

void SetFileSystem(std::shared_ptr<FileSystem> fileSystem) { State().fileSystem = std::move(fileSystem); }

std::shared_ptr<FileSystem> CurrentFileSystem() {
    auto& fs = State().fileSystem;
    return fs ? fs : DefaultFileSystem();
}

bool Exists(const std::filesystem::path& path) { return CurrentFileSystem()->Exists(path); }

TextResult ReadAllText(const std::filesystem::path& path) {
    TextResult out{FileResult::Success(), {}};
    out.result = CurrentFileSystem()->Read(path, out.text);
    if (!out.result) out.text.clear();
    return out;
}

FileResult WriteAtomically(FileSystem& fs, const std::filesystem::path& path, std::string_view text) {
    const auto temp = UniqueTempPathFor(path);
    std::unique_ptr<WritableFile> file;
    if (auto r = fs.Open(temp, OpenMode::CreateNew, file); !r) return r;

    auto abandon = [&](FileResult error) {
        file.reset();
        (void)fs.Remove(temp);  // best effort: the error worth reporting is the first one
        return error;
    };
    if (auto r = file->Write(text); !r) return abandon(std::move(r));
    // Without this sync a crash after the rename can leave the new name on an empty file.
    if (auto r = file->Sync(); !r) return abandon(std::move(r));
    if (auto r = file->Close(); !r) return abandon(std::move(r));
    file.reset();
    if (auto r = fs.Rename(temp, path); !r) return abandon(std::move(r));
    // The target now holds the new text; a failed folder sync only means the rename may not
    // survive a crash yet. Reported so the caller does not claim the data is safe.
    if (auto r = fs.SyncDirectory(FolderOf(path)); !r)
        return FileResult::Failure(fmt::format("Wrote '{}' but {}", path.string(), r.Error()));
    return FileResult::Success();
}

FileResult WriteAllText(const std::filesystem::path& path, std::string_view text) {
    return WriteAtomically(*CurrentFileSystem(), path, text);
}

std::future<FileResult> WriteAllTextAsync(std::filesystem::path path, std::string text) {
    auto fs = CurrentFileSystem();
#if TIMBERHAVEN_NO_THREADS
    // Thread-free build (the browser): the write runs here and the future is ready at once.
    std::promise<FileResult> done;
    done.set_value(WriteAtomically(*fs, path, text));
    return done.get_future();
#endif
    try {
        return std::async(std::launch::async, [fs = std::move(fs), path = std::move(path),
                                               text = std::move(text)] { return WriteAtomically(*fs, path, text); });
    } catch (const std::system_error& e) {
        std::promise<FileResult> failed;
        failed.set_value(FileResult::Failure(fmt::format("Could not start the background write: {}", e.what())));
        return failed.get_future();
    }
}

FileResult AppendText(const std::filesystem::path& path, std::string_view text) {
    return CurrentFileSystem()->Append(path, text);
}

FileResult CreateDirectory(const std::filesystem::path& dir) {
    auto fs = CurrentFileSystem();
    std::filesystem::path partial;
    for (const auto& part : dir.lexically_normal()) {
        if (part.empty()) continue;  // trailing separator
        partial /= part;
        if (fs->Exists(partial)) continue;
        if (auto r = fs->MakeDirectory(partial); !r) return r;
        // A file written into a fresh folder is only as durable as the folder's own entry.
        if (auto r = fs->SyncDirectory(FolderOf(partial)); !r) return r;
    }
    return FileResult::Success();
}

FileResult Delete(const std::filesystem::path& path) {
    auto fs = CurrentFileSystem();
    auto r = fs->Remove(path);
    if (r.IsNotFound()) return FileResult::Success();
    if (!r) return r;
    return fs->SyncDirectory(FolderOf(path));
}

FileResult Move(const std::filesystem::path& from, const std::filesystem::path& to) {
    auto fs = CurrentFileSystem();
    if (auto r = fs->Rename(from, to); !r) return r;
    auto fromDir = FolderOf(from), toDir = FolderOf(to);
    if (auto r = fs->SyncDirectory(toDir); !r) return r;
    if (fromDir != toDir) return fs->SyncDirectory(fromDir);
    return FileResult::Success();
}

}  // namespace engine::files
