#pragma once
// Files in the persistent data folder. Every write replaces its target atomically: the text goes
// to a temporary file in the same folder, which is synced, renamed over the target, and then the
// folder is synced. A crash at any point leaves either the old or the new content. A failed write
// or sync renames nothing, removes the temporary file and reports the error.
//
// All calls go through the current FileSystem (POSIX unless a test installs another one) and
// report a FileResult; none throws. Call them from the main thread; WriteAllTextAsync is the only
// call that touches the file system from another thread.

#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <string_view>

#include "platform/storage/file_system.h"

namespace engine {

struct [[nodiscard]] TextResult {
    FileResult result;
    std::string text;  // empty unless result.Ok()
    bool Ok() const { return result.Ok(); }
};

namespace files {

// The data folder: the override set by the program (from --data-dir), else $TIMBERHAVEN_DATA_DIR,
// else $XDG_DATA_HOME/timberhaven (ignored unless absolute, as XDG asks), else
// ~/.local/share/timberhaven. Empty variables count as unset. The folder is not created here.
std::filesystem::path DataDir();
// An empty path clears the override.
void SetDataDirOverride(std::filesystem::path dir);
// DataDir() / name.
std::filesystem::path DataPath(std::string_view name);
// Changes whenever the override changes and at every reset, so a DataPath may be kept while it
// stays the same (the environment is read when the path is resolved). Never 0.
std::uint64_t DataLocationStamp();

bool Exists(const std::filesystem::path& path);
// NotFound (result.IsNotFound()) when the file does not exist.
TextResult ReadAllText(const std::filesystem::path& path);
// Atomic replace (see the top of this file). The folder must exist.
FileResult WriteAllText(const std::filesystem::path& path, std::string_view text);
// The same write on a background thread. The text is owned by the task, so the caller may change
// its own data at once. The file system in use at the call is the one the task uses.
// Hazard: destroying the last copy of the future waits for the write (std::async semantics);
// keep it and poll wait_for(0s) from the frame loop instead.
std::future<FileResult> WriteAllTextAsync(std::filesystem::path path, std::string text);
// Appends without the temp-and-rename dance (logs, not documents): a crash may lose or tear the
// last append, never earlier ones.
FileResult AppendText(const std::filesystem::path& path, std::string_view text);
// Creates the folder and any missing parents; success when it exists already.
FileResult CreateDirectory(const std::filesystem::path& dir);
// Deletes a file or an empty folder. Deleting something that does not exist is a success.
FileResult Delete(const std::filesystem::path& path);
// Renames, replacing `to` when it exists, and syncs the folders involved.
FileResult Move(const std::filesystem::path& from, const std::filesystem::path& to);

// The file system every call above uses. Shared ownership so an in-flight background write keeps
// the one it started with. nullptr restores the POSIX one (so does engine::Statics::ResetAll()).
void SetFileSystem(std::shared_ptr<FileSystem> fileSystem);
std::shared_ptr<FileSystem> CurrentFileSystem();

// The atomic write against an explicit file system (what WriteAllText and the async task run).
FileResult WriteAtomically(FileSystem& fs, const std::filesystem::path& path, std::string_view text);

}  // namespace files
}  // namespace engine
