#include "platform/storage/backup_file.h"

#include <system_error>

#include <fmt/format.h>

#include "platform/base/log.h"

namespace engine::files {
namespace {

constexpr int kMaxCorruptCopies = 1000;

std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix) {
    auto out = path;
    out += std::string(suffix);
    return out;
}

std::filesystem::path FolderOf(const std::filesystem::path& path) {
    auto parent = path.parent_path();
    return parent.empty() ? std::filesystem::path(".") : parent;
}

std::filesystem::path NumberedName(const std::filesystem::path& base, int index) {
    return index == 0 ? base : WithSuffix(base, fmt::format(".{}", index));
}

// First free name of BASE, BASE.1, BASE.2, ...; empty when all are taken. `newest` is the last
// taken one (empty when none is).
std::filesystem::path FreeNumberedPath(FileSystem& fs, const std::filesystem::path& base,
                                       std::filesystem::path* newest = nullptr) {
    for (int i = 0; i < kMaxCorruptCopies; ++i) {
        auto candidate = NumberedName(base, i);
        if (fs.Kind(candidate) == FileKind::Missing) return candidate;
        if (newest) *newest = candidate;
    }
    return {};
}

std::filesystem::path FreeCorruptPath(FileSystem& fs, const std::filesystem::path& path,
                                      std::filesystem::path* newest = nullptr) {
    return FreeNumberedPath(fs, WithSuffix(path, ".corrupt"), newest);
}

enum class Attempt { Loaded, Missing, Unusable, Blocked };

// Reads one candidate; one that cannot be used is moved aside with one error line.
Attempt TryLoad(FileSystem& fs, const std::filesystem::path& path, const ParseCheck& parses,
                std::string_view fallbackNote, GuardedLoad& out) {
    std::string text;
    auto read = fs.Read(path, text);
    if (read.IsNotFound()) return Attempt::Missing;
    std::string reason;
    if (!read.Ok()) {
        reason = read.Error();
    } else {
        std::string why;
        if (parses(text, why)) {
            out.text = std::move(text);
            return Attempt::Loaded;
        }
        reason = fmt::format("'{}' {}", path.string(), why.empty() ? "does not parse" : why);
    }
    std::string error;
    auto aside = MoveAside(path, error);
    if (aside.empty()) {
        Log::Error(fmt::format("{}, and it could not be moved aside ({}); it is left in place and will not be "
                               "written over; {}",
                               reason, error, fallbackNote));
        return Attempt::Blocked;
    }
    out.movedAside.push_back(aside);
    Log::Error(fmt::format("{}; moved aside as '{}'; {}", reason, aside.string(), fallbackNote));
    return Attempt::Unusable;
}

// Temp files of ours that a crash left next to NAME: the plain atomic writer's NAME.tmp-*.
// NAME.tmp itself is the loader's business (it may hold the newest complete text).
void RemoveStrayTemps(FileSystem& fs, const std::filesystem::path& path) {
    std::vector<std::string> names;
    if (!fs.List(FolderOf(path), names)) return;
    const std::string prefix = path.filename().string() + ".tmp-";
    bool removed = false;
    for (const auto& name : names) {
        if (!name.starts_with(prefix)) continue;
        auto stray = FolderOf(path) / name;
        if (fs.Kind(stray) != FileKind::Regular) continue;
        removed = fs.Remove(stray).Ok() || removed;
    }
    if (removed) (void)fs.SyncDirectory(FolderOf(path));
}

}  // namespace

std::filesystem::path BackupPathFor(const std::filesystem::path& path) { return WithSuffix(path, ".bak"); }
std::filesystem::path TempPathFor(const std::filesystem::path& path) { return WithSuffix(path, ".tmp"); }

std::filesystem::path MoveAside(const std::filesystem::path& path, std::string& error) {
    return MoveToFreeName(path, WithSuffix(path, ".corrupt"), error);
}

std::filesystem::path MoveToFreeName(const std::filesystem::path& path, const std::filesystem::path& base,
                                     std::string& error) {
    auto& fs = *CurrentFileSystem();
    auto aside = FreeNumberedPath(fs, base);
    if (aside.empty()) {
        error = fmt::format("every name from '{}' to '{}.{}' is taken", base.string(), base.string(),
                            kMaxCorruptCopies - 1);
        return {};
    }
    if (auto moved = Move(path, aside); !moved) {
        error = moved.Error();
        return {};
    }
    return aside;
}

std::filesystem::path KeepCopyAside(const std::filesystem::path& path, std::string_view text, std::string& error) {
    auto& fs = *CurrentFileSystem();
    std::filesystem::path newest;
    auto aside = FreeCorruptPath(fs, path, &newest);
    if (!newest.empty()) {
        std::string existing;
        if (fs.Read(newest, existing).Ok() && existing == text) return newest;
    }
    if (aside.empty()) {
        error = "every .corrupt name is taken";
        return {};
    }
    if (auto written = WriteAllText(aside, text); !written) {
        error = written.Error();
        return {};
    }
    return aside;
}

FileResult WriteKeepingBackupOn(FileSystem& fs, const std::filesystem::path& path, std::string_view text,
                                bool syncFolder) {
    // One fixed temp name: writes of one file never overlap, and the loader knows where to look
    // for a complete text whose final rename a crash cut off. A temp left by a crash goes first,
    // since the exclusive create would refuse it.
    const auto temp = TempPathFor(path);
    if (const FileKind kind = fs.Kind(temp); kind == FileKind::Directory || kind == FileKind::Other) {
        // Not ours (the loader moves such a thing aside at start; this one came later): kept,
        // out of the way, rather than blocking every save.
        auto aside = FreeCorruptPath(fs, temp);
        if (aside.empty() || !fs.Rename(temp, aside))
            return FileResult::NotRegular(
                fmt::format("Could not write '{}': '{}' is not a regular file and could not be moved aside",
                            path.string(), temp.string()));
    } else if (auto r = fs.Remove(temp); !r && !r.IsNotFound()) {
        return r;
    }

    const FileKind existing = fs.Kind(path);
    if (existing == FileKind::Directory || existing == FileKind::Other)
        return FileResult::NotRegular(fmt::format("Could not write '{}': it is not a regular file", path.string()));

    std::unique_ptr<WritableFile> file;
    if (auto r = fs.Open(temp, OpenMode::CreateNew, file); !r) return r;
    auto abandon = [&](FileResult error) {
        file.reset();
        (void)fs.Remove(temp);  // best effort: the first error is the one worth reporting
        return error;
    };
    if (auto r = file->Write(text); !r) return abandon(std::move(r));
    // Without this sync a crash after the rename can leave the new name on an empty file.
    if (auto r = file->Sync(); !r) return abandon(std::move(r));
    if (auto r = file->Close(); !r) return abandon(std::move(r));
    file.reset();

    const auto backup = BackupPathFor(path);
    const bool hadOld = existing == FileKind::Regular;
    if (hadOld) {
        // Rename, not copy: the old text is never rewritten, so it cannot be torn.
        if (auto r = fs.Rename(path, backup); !r) return abandon(std::move(r));
    }
    if (auto r = fs.Rename(temp, path); !r) {
        if (hadOld) (void)fs.Rename(backup, path);  // put the last good copy back under its name
        return abandon(std::move(r));
    }
    if (!syncFolder) return FileResult::Success();
    // The target now holds the new text; a failed folder sync only means the renames may not
    // survive a crash yet. Reported so the caller does not claim the data is safe.
    if (auto r = fs.SyncDirectory(FolderOf(path)); !r)
        return FileResult::Failure(fmt::format("Wrote '{}' but {}", path.string(), r.Error()));
    return FileResult::Success();
}

FileResult WriteKeepingBackup(const std::filesystem::path& path, std::string_view text) {
    return WriteKeepingBackupOn(*CurrentFileSystem(), path, text);
}

std::future<FileResult> WriteKeepingBackupAsync(std::filesystem::path path, std::string text) {
    auto fs = CurrentFileSystem();
#if TIMBERHAVEN_NO_THREADS
    // Thread-free build (the browser): the write runs here and the future is ready at once.
    std::promise<FileResult> done;
    done.set_value(WriteKeepingBackupOn(*fs, path, text));
    return done.get_future();
#endif
    try {
        return std::async(std::launch::async, [fs = std::move(fs), path = std::move(path), text = std::move(text)] {
            return WriteKeepingBackupOn(*fs, path, text);
        });
    } catch (const std::system_error& e) {
        std::promise<FileResult> failed;
        failed.set_value(FileResult::Failure(fmt::format("Could not start the background write: {}", e.what())));
        return failed.get_future();
    }
}

GuardedLoad LoadWithFallback(const std::filesystem::path& path, const ParseCheck& parses) {
    auto& fs = *CurrentFileSystem();
    GuardedLoad out;
    RemoveStrayTemps(fs, path);
    const auto backup = BackupPathFor(path);
    const auto temp = TempPathFor(path);

    const std::string note = fs.Kind(backup) == FileKind::Missing ? std::string("starting without saved data")
                                                                  : fmt::format("loading '{}'", backup.string());
    auto primary = TryLoad(fs, path, parses, note, out);
    if (primary == Attempt::Missing && fs.Kind(temp) == FileKind::Regular) {
        // A crash between the two renames of a write: the complete new text waits in NAME.tmp
        // (it was synced before either rename). Finish the write rather than take the older .bak.
        std::string text, why;
        if (fs.Read(temp, text).Ok() && parses(text, why)) {
            if (auto moved = Move(temp, path); !moved)
                Log::Warning(fmt::format("Loaded '{}' but could not rename it to '{}': {}", temp.string(),
                                         path.string(), moved.Error()));
            else
                Log::Warning(fmt::format("'{}' was missing; finished the interrupted write from '{}'", path.string(),
                                         temp.string()));
            out.text = std::move(text);
            out.source = LoadSource::Primary;
            return out;
        }
    }
    // Whatever NAME.tmp holds now is a write that never completed. A folder or a FIFO there is
    // not ours: it goes aside (every write begins by clearing the temp name).
    if (const FileKind kind = fs.Kind(temp); kind == FileKind::Regular) {
        if (fs.Remove(temp).Ok()) (void)fs.SyncDirectory(FolderOf(path));
    } else if (kind != FileKind::Missing) {
        std::string error;
        auto aside = MoveAside(temp, error);
        if (aside.empty()) {
            Log::Error(fmt::format("'{}' is not a regular file and could not be moved aside ({}); saving will fail",
                                   temp.string(), error));
        } else {
            // Not added to movedAside: the file itself loaded as it was.
            Log::Error(fmt::format("'{}' is not a regular file; moved aside as '{}'", temp.string(), aside.string()));
        }
    }

    if (primary == Attempt::Loaded) {
        out.source = LoadSource::Primary;
        // The next write renames NAME over NAME.bak, which a folder or a FIFO there would refuse
        // for good.
        if (auto kind = fs.Kind(backup); kind == FileKind::Directory || kind == FileKind::Other) {
            std::string error;
            auto aside = MoveAside(backup, error);
            if (aside.empty())
                Log::Error(fmt::format("'{}' is not a regular file and could not be moved aside ({}); saving will fail",
                                       backup.string(), error));
            else {
                out.movedAside.push_back(aside);
                Log::Error(fmt::format("'{}' is not a regular file; moved aside as '{}'", backup.string(),
                                       aside.string()));
            }
        }
        return out;
    }
    if (primary == Attempt::Blocked) out.blocked = true;
    auto second = TryLoad(fs, backup, parses, "starting without saved data", out);
    if (second == Attempt::Loaded) {
        out.source = LoadSource::Backup;
        // Normal after a crash between the two steps of a write; worth a line, not an error.
        if (primary == Attempt::Missing)
            Log::Warning(fmt::format("'{}' is missing; loaded '{}'", path.string(), backup.string()));
    } else if (second == Attempt::Blocked) {
        out.blocked = true;
    }
    return out;
}

}  // namespace engine::files
