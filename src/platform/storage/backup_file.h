#pragma once
// Files the player cannot afford to lose (the save, the preferences) keep the previous good copy.
//
//   write:  NAME is renamed to NAME.bak, then the new text replaces NAME atomically.
//   load:   NAME, if it parses; a NAME that does not parse is moved aside as NAME.corrupt (or
//           NAME.corrupt.1, .2, ... : nothing is ever deleted or overwritten), one error is
//           logged, and NAME.bak is tried the same way.
//
// A crash between the two steps of a write leaves no NAME but a good NAME.bak, which the loader
// picks up. Because the loader moves bad files aside, a writer that loads first never rotates a
// corrupt NAME into NAME.bak; the .bak a write makes is always the last content that loaded.

#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/files.h"

namespace engine::files {

enum class LoadSource { None, Primary, Backup };

struct GuardedLoad {
    LoadSource source = LoadSource::None;
    std::string text;                                // content of the file that loaded
    std::vector<std::filesystem::path> movedAside;   // where files that did not parse went
};

// The caller's check that a text is usable (for JSON files: parses as the expected shape).
using ParseCheck = std::function<bool(std::string_view text)>;

std::filesystem::path BackupPathFor(const std::filesystem::path& path);

FileResult WriteKeepingBackup(const std::filesystem::path& path, std::string_view text);
// Both steps on a background thread, against the file system in use at the call (see
// WriteAllTextAsync for the future's hazard). Never run two writes of one file at once.
std::future<FileResult> WriteKeepingBackupAsync(std::filesystem::path path, std::string text);
// Never fails: with nothing usable on disk the source is None and the caller starts fresh.
GuardedLoad LoadWithFallback(const std::filesystem::path& path, const ParseCheck& parses);

}  // namespace engine::files
