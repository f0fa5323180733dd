#pragma once
// The save file on disk: reading it into a document and replacing it without ever leaving the
// player with nothing to load.
//
// Write order (every step through the current engine::FileSystem):
//   1. NAME.tmp gets the whole text and is synced and closed;
//   2. NAME (if present) is renamed to NAME.bak;
//   3. NAME.tmp is renamed to NAME;
//   4. the folder is synced.
// A failed write or sync in step 1 renames nothing, so NAME keeps the last good save. A power cut
// anywhere leaves NAME old, NAME new, or (between 2 and 3) no NAME and the old text in NAME.bak,
// which the loader takes. The temp text is synced before any rename, so no name ever points at
// torn data. The engine's WriteKeepingBackup renames NAME away before writing, which leaves no NAME
// after a failed write; we want the old file to stay put then.
//
// Reading: NAME if it parses as a JSON object, else NAME is moved aside (NAME.corrupt, never
// deleted) and NAME.bak is tried (engine::files::LoadWithFallback); with neither, an empty
// document.

#include <filesystem>
#include <future>
#include <string>
#include <string_view>

#include "platform/core/type_registry.h"
#include "platform/storage/file_system.h"

namespace game::SaveSystem::Internal {

// Deeper documents are refused before parsing: the records nest five levels at most, and the
// parser's DOM building and our serialiser recurse per level, so a hostile file must not choose
// the depth.
inline constexpr int kMaxSaveDepth = 64;

// True and `out` set when `text` is a JSON object nested at most kMaxSaveDepth levels.
bool ParseSaveDocument(std::string_view text, engine::Json& out);

// The whole document as the file holds it: two-space indentation, members in document order.
// Strings that are not valid UTF-8 are written with replacement characters rather than failing
// the whole save.
std::string SerializeSaveDocument(const engine::Json& root);

engine::FileResult WriteSaveFile(engine::FileSystem& fs, const std::filesystem::path& path, std::string_view text);
// The same write on a background thread against the file system in use now. The future waits for
// the write when its last copy is destroyed: keep it and poll it.
std::future<engine::FileResult> WriteSaveFileAsync(std::filesystem::path path, std::string text);

// The document to start from; logs what it had to move aside.
engine::Json LoadSaveFile(const std::filesystem::path& path);

// Removes the save and its backup (deleting what does not exist is fine).
engine::FileResult DeleteSaveFiles(const std::filesystem::path& path);

}  // namespace game::SaveSystem::Internal
