#pragma once
// The save file on disk: reading it into a document and replacing it without ever leaving the
// player with nothing to load.
//
// Writing is the engine's backup-keeping write (platform/storage/backup_file.h): NAME.tmp gets
// the whole text and is synced, NAME becomes NAME.bak, NAME.tmp becomes NAME, the folder is
// synced. A failed step before the renames leaves NAME as it was; a power cut anywhere leaves
// the old or the new text under a name the loader takes.
//
// Reading: NAME if it parses as a JSON object, else NAME is moved aside (NAME.corrupt, never
// deleted) and NAME.bak is tried; a complete NAME.tmp stands in for a NAME that a crash left
// missing; with none of them, an empty document.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/json.h"
#include "platform/core/type_registry.h"
#include "platform/storage/file_system.h"

namespace game::SaveSystem::Internal {

// Deeper documents are refused before parsing: the records nest five levels at most, and the
// parser's DOM building and our serialiser recurse per level, so a hostile file must not choose
// the depth.
inline constexpr int kMaxSaveDepth = 64;

// True and `out` set when `text` is a JSON object nested at most kMaxSaveDepth levels; else
// false and, when given, `why` says what is wrong with it.
bool ParseSaveDocument(std::string_view text, engine::Json& out, std::string* why = nullptr);

// The whole document as the file holds it: two-space indentation, members in document order.
// Strings that are not valid UTF-8 are written with replacement characters rather than failing
// the whole save.
std::string SerializeSaveDocument(const engine::Json& root);

// The same text, into a buffer kept from one save to the next: once the buffer has grown to the
// document's size, serialising allocates nothing.
class SaveDocumentSerializer {
public:
    SaveDocumentSerializer();
    SaveDocumentSerializer(const SaveDocumentSerializer&) = delete;
    SaveDocumentSerializer& operator=(const SaveDocumentSerializer&) = delete;

    // The document's text (what SerializeSaveDocument gives), valid until the next call.
    std::string& Serialize(const engine::Json& root);
    // The buffer itself, e.g. to swap it with a writer's.
    std::string& text() { return _text; }

private:
    std::string _text;
    nlohmann::detail::serializer<engine::Json> _serializer;
};

// `syncFolder`: see engine::files::WriteKeepingBackupOn. The autosave leaves the folder sync out
// (one fsync per save instead of two); a pause, a quit and ForceSave keep it.
engine::FileResult WriteSaveFile(engine::FileSystem& fs, const std::filesystem::path& path, std::string_view text,
                                 bool syncFolder = true);

struct LoadedSave {
    engine::Json root = engine::Json::object();
    std::string text;      // the text that loaded (empty when nothing did)
    bool blocked = false;  // NAME could be neither read nor moved aside: never write over it
};

// The document to start from; logs what it had to move aside.
LoadedSave LoadSaveFile(const std::filesystem::path& path);

// A version change: the save, its backup and a temp file of an unfinished write are moved out of
// the loader's way (NAME.old, NAME.bak.old, numbered when taken), never deleted. `kept` gets
// where the regular files went.
engine::FileResult KeepOldVersionFiles(const std::filesystem::path& path, std::vector<std::filesystem::path>& kept);

// Removes the save, its backup and a temp file of an unfinished write (deleting what does not
// exist is fine). What is not a regular file is moved aside rather than deleted.
engine::FileResult DeleteSaveFiles(const std::filesystem::path& path);

}  // namespace game::SaveSystem::Internal
