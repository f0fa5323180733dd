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

// First free name of NAME.corrupt, NAME.corrupt.1, ...; empty when all are taken.
std::filesystem::path FreeCorruptPath(const std::filesystem::path& path) {
    auto base = WithSuffix(path, ".corrupt");
    if (!Exists(base)) return base;
    for (int i = 1; i < kMaxCorruptCopies; ++i) {
        auto candidate = WithSuffix(base, fmt::format(".{}", i));
        if (!Exists(candidate)) return candidate;
    }
    return {};
}

enum class Attempt { Loaded, Missing, Unusable };

// Reads one candidate; a candidate that does not parse is moved aside with one error line.
Attempt TryLoad(const std::filesystem::path& path, const ParseCheck& parses, std::string_view fallbackNote,
                GuardedLoad& out) {
    auto read = ReadAllText(path);
    if (read.result.IsNotFound()) return Attempt::Missing;
    if (!read.Ok()) {
        // An unreadable file is left where it is: moving it could fail the same way.
        Log::Error(fmt::format("{}; {}", read.result.Error(), fallbackNote));
        return Attempt::Unusable;
    }
    if (parses(read.text)) {
        out.text = std::move(read.text);
        return Attempt::Loaded;
    }
    auto aside = FreeCorruptPath(path);
    if (aside.empty()) {
        Log::Error(fmt::format("'{}' does not parse and every .corrupt name is taken; left in place; {}",
                               path.string(), fallbackNote));
        return Attempt::Unusable;
    }
    if (auto moved = Move(path, aside); !moved) {
        Log::Error(fmt::format("'{}' does not parse and could not be moved aside ({}); {}", path.string(),
                               moved.Error(), fallbackNote));
        return Attempt::Unusable;
    }
    out.movedAside.push_back(aside);
    Log::Error(fmt::format("'{}' does not parse; moved aside as '{}'; {}", path.string(), aside.string(),
                           fallbackNote));
    return Attempt::Unusable;
}

FileResult WriteKeepingBackupOn(FileSystem& fs, const std::filesystem::path& path, std::string_view text) {
    if (fs.Exists(path)) {
        // Rename, not copy: a crash before the new write lands leaves NAME missing and the
        // loader takes NAME.bak, which is exactly the content NAME had.
        if (auto r = fs.Rename(path, BackupPathFor(path)); !r) return r;
    }
    return WriteAtomically(fs, path, text);
}

}  // namespace

std::filesystem::path BackupPathFor(const std::filesystem::path& path) { return WithSuffix(path, ".bak"); }

FileResult WriteKeepingBackup(const std::filesystem::path& path, std::string_view text) {
    return WriteKeepingBackupOn(*CurrentFileSystem(), path, text);
}

std::future<FileResult> WriteKeepingBackupAsync(std::filesystem::path path, std::string text) {
    auto fs = CurrentFileSystem();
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
    GuardedLoad out;
    const auto backup = BackupPathFor(path);
    auto primary = TryLoad(path, parses, fmt::format("loading '{}'", backup.string()), out);
    if (primary == Attempt::Loaded) {
        out.source = LoadSource::Primary;
        return out;
    }
    if (TryLoad(backup, parses, "starting without saved data", out) == Attempt::Loaded) {
        out.source = LoadSource::Backup;
        // Normal after a crash between the two steps of a write; worth a line, not an error.
        if (primary == Attempt::Missing)
            Log::Warning(fmt::format("'{}' is missing; loaded '{}'", path.string(), backup.string()));
    }
    return out;
}

}  // namespace engine::files
