#pragma once
// Files the player cannot afford to lose (the save, the preferences) keep the previous good copy.
//
//   write:  NAME.tmp gets the whole text and is synced and closed; NAME (if present) is renamed to
//           NAME.bak; NAME.tmp is renamed to NAME; the folder is synced.
//   load:   NAME, if it parses. Anything under NAME that cannot be used (does not parse, cannot
//           be read, is a folder or a FIFO) is moved aside as NAME.corrupt (or NAME.corrupt.1,
//           .2, ... : nothing is ever deleted or overwritten), one error is logged, and NAME.bak
//           is tried the same way.
//
// A failed write or sync renames nothing, so NAME keeps the last good content. A power cut
// leaves NAME old, NAME new, or (between the two renames) no NAME, the old text in NAME.bak and
// the complete new text in NAME.tmp: the loader then finishes the write (NAME.tmp becomes NAME).
// The temp text is synced before any rename, so no name ever points at torn data.
//
// Because the loader moves unusable files aside, a writer that loads first never rotates a bad
// NAME into NAME.bak; the .bak a write makes is always the last content that loaded. A NAME that
// could neither be read nor moved aside blocks writing (GuardedLoad::blocked): it would
// otherwise be rotated away unread and then overwritten.
//
// Temp files are ours alone: NAME.tmp and the NAME.tmp-* of the plain atomic writer. The loader
// removes those left by a crash.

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
    std::vector<std::filesystem::path> movedAside;   // where unusable files went
    // NAME exists but could be neither read nor moved aside: do not write over it.
    bool blocked = false;
};

// The caller's check that a text is usable (for JSON files: parses as the expected shape). On
// failure it may say why in `why` ("nested deeper than 64 levels"); the loader's error line
// then gives that reason instead of "does not parse".
using ParseCheck = std::function<bool(std::string_view text, std::string& why)>;

std::filesystem::path BackupPathFor(const std::filesystem::path& path);
std::filesystem::path TempPathFor(const std::filesystem::path& path);

FileResult WriteKeepingBackup(const std::filesystem::path& path, std::string_view text);
// `syncFolder` false leaves out the last step, the folder sync: the text is synced before any
// rename, so a power cut still leaves the old or the new text under a name the loader takes,
// but the renames may not have reached the disk yet (the old text loads). For writes repeated
// every few seconds, where the next one follows soon; the writes that must hold sync.
FileResult WriteKeepingBackupOn(FileSystem& fs, const std::filesystem::path& path, std::string_view text,
                                bool syncFolder = true);
// Both steps on a background thread, against the file system in use at the call (see
// WriteAllTextAsync for the future's hazard). Never run two writes of one file at once: they
// share NAME.tmp.
std::future<FileResult> WriteKeepingBackupAsync(std::filesystem::path path, std::string text);
// Never fails: with nothing usable on disk the source is None and the caller starts fresh.
GuardedLoad LoadWithFallback(const std::filesystem::path& path, const ParseCheck& parses);

// Moves `path` to the first free NAME.corrupt[.N] and returns where it went (empty and `error`
// set when that failed).
std::filesystem::path MoveAside(const std::filesystem::path& path, std::string& error);
// Moves `path` to the first free one of BASE, BASE.1, BASE.2, ... and returns where it went
// (empty and `error` set when that failed).
std::filesystem::path MoveToFreeName(const std::filesystem::path& path, const std::filesystem::path& base,
                                     std::string& error);
// Writes `text` to the first free NAME.corrupt[.N] (a copy kept before data is dropped); empty
// and `error` set on failure. Skipped (and the existing name returned) when the newest such copy
// already holds exactly this text.
std::filesystem::path KeepCopyAside(const std::filesystem::path& path, std::string_view text, std::string& error);

}  // namespace engine::files
