/*
 * Simulates a disk in memory that can fail or crash at a chosen call and then show what would have
 * survived. Names map to inode indexes, and both names and contents exist twice: a live version,
 * and a durable one that syncs bring up to date. File operations other than Exists, Kind and List
 * pass through EnterLocked, which counts them and fires planned faults before the stored state
 * changes. After a simulated crash they keep failing until Crash() settles the surviving state.
 * One mutex guards everything; helpers ending in Locked expect the caller to hold it.
 */
#include "platform/storage/fault_file_system.h"

#include <fmt/format.h>

namespace engine {

// Holds an inode index instead of a name, so writes follow the file through a rename or removal.
// It refers back to the file system, which must outlive it. Dropping an unclosed handle counts no
// Close call.
class FaultWritableFile final : public WritableFile {
public:
    FaultWritableFile(FaultFileSystem& fs, int inode, unsigned epoch) : _fs(fs), _inode(inode), _epoch(epoch) {}
    FileResult Write(std::string_view data) override {
        if (_closed) return FileResult::Failure("write to a closed file");
        return _fs.WriteHandle(_inode, _epoch, data);
    }
    FileResult Sync() override {
        if (_closed) return FileResult::Failure("sync of a closed file");
        return _fs.SyncHandle(_inode, _epoch);
    }
    FileResult Close() override {
        if (_closed) return FileResult::Success();
        // Set before the outcome is known, so even a failing close ends the handle, and a repeated
        // Close never reaches the file system.
        _closed = true;
        return _fs.CloseHandle(_epoch);
    }

private:
    FaultFileSystem& _fs;
    int _inode;
    unsigned _epoch;
    bool _closed = false;
};

// The root goes into both maps, so it is still there after a crash that falls back to the durable
// names.
FaultFileSystem::FaultFileSystem() {
    int root = NewInodeLocked(true);
    _names["/"] = root;
    _durableNames["/"] = root;
}

// Gives each file one spelling, since the maps compare plain strings. Relative paths are anchored
// at the root: "a/../b/" becomes "/b".
std::string FaultFileSystem::Key(const std::filesystem::path& path) {
    auto p = path.is_absolute() ? path : std::filesystem::path("/") / path;
    auto key = p.lexically_normal().generic_string();
    while (key.size() > 1 && key.back() == '/') key.pop_back();
    return key;
}

// The parent of "/a" is "/", and so is the parent of "/" itself. Loops that look for children
// therefore have to leave out the root.
std::string FaultFileSystem::ParentKey(const std::string& key) {
    auto slash = key.find_last_of('/');
    if (slash == std::string::npos || slash == 0) return "/";
    return key.substr(0, slash);
}

// Returns the index of the new inode. Inodes are appended and not erased, even when their last
// name goes, because open handles and the durable names may still refer to them.
int FaultFileSystem::NewInodeLocked(bool isDir) {
    _inodes.push_back(Inode{{}, {}, isDir});
    return static_cast<int>(_inodes.size()) - 1;
}

bool FaultFileSystem::IsDirLocked(const std::string& key) const {
    auto it = _names.find(key);
    return it != _names.end() && _inodes[static_cast<std::size_t>(it->second)].isDir;
}

// Every caller must return at once when this fails, so that the faulted operation has no effect.
// The per-operation count also rises while the system is down; the total count does not.
FileResult FaultFileSystem::EnterLocked(Op op, const std::string& what) {
    ++_calls[op];
    if (_down) return FileResult::Failure(fmt::format("{}: the system is down (simulated crash)", what));
    if (++_totalCalls == _crashAtCall) {
        // Zero disarms the planned crash, as the total only grows.
        _crashAtCall = 0;
        _down = true;
        return FileResult::Failure(fmt::format("{}: simulated crash", what));
    }
    for (std::size_t i = 0; i < _triggers.size(); ++i) {
        auto& t = _triggers[i];
        // Only triggers for this operation count down: with occurrence 2 the first call leaves 1
        // and passes, the second reaches 0 and fires. Firing ends the loop, so two triggers with
        // occurrence 1 for one operation hit two calls in a row.
        if (t.op != op || --t.remaining > 0) continue;
        // The fields are taken out first because `t` refers to the element about to be erased.
        bool crash = t.crash;
        std::string message = std::move(t.message);
        _triggers.erase(_triggers.begin() + static_cast<std::ptrdiff_t>(i));
        if (crash) {
            _down = true;
            return FileResult::Failure(fmt::format("{}: simulated crash", what));
        }
        return FileResult::Failure(fmt::format("{}: {}", what, message));
    }
    return FileResult::Success();
}

void FaultFileSystem::CrashBefore(Op op, int occurrence) {
    std::lock_guard lock(_mutex);
    _triggers.push_back(Trigger{op, occurrence, true, {}});
}

void FaultFileSystem::CrashBeforeCall(int n) {
    std::lock_guard lock(_mutex);
    // Counts from now: after 5 calls, n = 1 crashes the sixth.
    _crashAtCall = _totalCalls + n;
}

int FaultFileSystem::TotalCalls() const {
    std::lock_guard lock(_mutex);
    return _totalCalls;
}

void FaultFileSystem::FailOn(Op op, int occurrence, std::string message) {
    std::lock_guard lock(_mutex);
    _triggers.push_back(Trigger{op, occurrence, false, std::move(message)});
}

bool FaultFileSystem::IsDown() const {
    std::lock_guard lock(_mutex);
    return _down;
}

// Plays the restart after a crash. Names and contents are settled separately, so a file whose
// folder was synced but whose data was not can come back empty. Planned faults are dropped, and
// the new epoch makes handles opened earlier fail.
void FaultFileSystem::Crash(CrashNames names, CrashData data) {
    std::lock_guard lock(_mutex);
    for (auto& inode : _inodes) {
        switch (data) {
            case CrashData::Durable: inode.current = inode.durable; break;
            case CrashData::Torn: {
                // Files only grow in this model, so the unsynced bytes are the tail past `durable`.
                if (inode.current.size() > inode.durable.size() && inode.current.starts_with(inode.durable)) {
                    auto pending = inode.current.size() - inode.durable.size();
                    // Keeps half of the unsynced tail, rounded down: with 4 durable bytes and 9
                    // current ones, 5 are pending and 6 bytes survive.
                    inode.current.resize(inode.durable.size() + pending / 2);
                } else {
                    inode.current = inode.durable;
                }
                break;
            }
            case CrashData::All: break;
        }
        // What survived now counts as being on disk, so a second crash cannot take it away.
        inode.durable = inode.current;
    }
    if (names == CrashNames::Durable) _names = _durableNames;
    _durableNames = _names;
    _triggers.clear();
    _crashAtCall = 0;
    _down = false;
    ++_epoch;
}

// Parents are collected from the innermost outwards and created in reverse, so "/a" exists before
// "/a/b". They are durable at once, because they are part of a test's starting state.
void FaultFileSystem::MakeParentsLocked(const std::string& key) {
    std::vector<std::string> folders;
    for (auto parent = ParentKey(key); parent != "/"; parent = ParentKey(parent)) folders.push_back(parent);
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
        if (_names.count(*it)) continue;
        int dir = NewInodeLocked(true);
        _names[*it] = dir;
        _durableNames[*it] = dir;
    }
}

// Setting up a file skips EnterLocked, so it shifts no call count and trips no fault. The name
// gets a fresh inode; a handle already open on the old one keeps writing there.
void FaultFileSystem::SetFile(const std::filesystem::path& path, std::string content) {
    std::lock_guard lock(_mutex);
    auto key = Key(path);
    MakeParentsLocked(key);
    int file = NewInodeLocked(false);
    // The durable copy must be made first, since the next line moves `content` away.
    _inodes[static_cast<std::size_t>(file)].durable = content;
    _inodes[static_cast<std::size_t>(file)].current = std::move(content);
    _names[key] = file;
    _durableNames[key] = file;
}

void FaultFileSystem::SetFolder(const std::filesystem::path& path) {
    std::lock_guard lock(_mutex);
    auto key = Key(path);
    MakeParentsLocked(key);
    if (IsDirLocked(key)) return;
    int dir = NewInodeLocked(true);
    _names[key] = dir;
    _durableNames[key] = dir;
}

// Creates a node that is neither a folder nor a regular file: Kind reports Other, and Open and
// Read refuse it, while Rename and Remove treat it like a file.
void FaultFileSystem::SetSpecial(const std::filesystem::path& path) {
    std::lock_guard lock(_mutex);
    auto key = Key(path);
    MakeParentsLocked(key);
    int node = NewInodeLocked(false);
    _inodes[static_cast<std::size_t>(node)].special = true;
    _names[key] = node;
    _durableNames[key] = node;
}

// The error belongs to the inode and so follows the file through renames. An unknown path is
// ignored, and an empty message makes the file readable again.
void FaultFileSystem::SetUnreadable(const std::filesystem::path& path, std::string message) {
    std::lock_guard lock(_mutex);
    auto it = _names.find(Key(path));
    if (it != _names.end()) _inodes[static_cast<std::size_t>(it->second)].readError = std::move(message);
}

// Shows the live content, unsynced bytes included, and also answers while the system is down.
std::optional<std::string> FaultFileSystem::Content(const std::filesystem::path& path) const {
    std::lock_guard lock(_mutex);
    auto it = _names.find(Key(path));
    if (it == _names.end()) return std::nullopt;
    const auto& node = _inodes[static_cast<std::size_t>(it->second)];
    if (node.isDir || node.special) return std::nullopt;
    return node.current;
}

std::vector<std::string> FaultFileSystem::Files() const {
    std::lock_guard lock(_mutex);
    std::vector<std::string> out;
    for (auto& [name, inode] : _names)
        if (!_inodes[static_cast<std::size_t>(inode)].isDir) out.push_back(name);
    return out;
}

int FaultFileSystem::Calls(Op op) const {
    std::lock_guard lock(_mutex);
    auto it = _calls.find(op);
    return it == _calls.end() ? 0 : it->second;
}

FileResult FaultFileSystem::Open(const std::filesystem::path& path, OpenMode mode,
                                 std::unique_ptr<WritableFile>& out) {
    std::lock_guard lock(_mutex);
    auto key = Key(path);
    if (auto r = EnterLocked(Op::Open, "open " + key); !r) return r;
    if (!IsDirLocked(ParentKey(key))) return FileResult::NotFound("open " + key + ": no such folder");
    auto it = _names.find(key);
    int inode;
    if (it != _names.end()) {
        if (mode == OpenMode::CreateNew) return FileResult::Failure("open " + key + ": file exists");
        if (_inodes[static_cast<std::size_t>(it->second)].isDir)
            return FileResult::Failure("open " + key + ": is a folder");
        if (_inodes[static_cast<std::size_t>(it->second)].special)
            return FileResult::Failure("open " + key + ": not a regular file");
        // An existing file is not truncated, so writes add to what it already holds.
        inode = it->second;
    } else {
        inode = NewInodeLocked(false);
        // Only the live name is added. Until the parent folder is synced, a crash that keeps
        // durable names loses the file, even if its data was synced.
        _names[key] = inode;
    }
    out = std::make_unique<FaultWritableFile>(*this, inode, _epoch);
    return FileResult::Success();
}

FileResult FaultFileSystem::WriteHandle(int inode, unsigned epoch, std::string_view data) {
    std::lock_guard lock(_mutex);
    if (auto r = EnterLocked(Op::Write, "write"); !r) return r;
    // Checked after EnterLocked, so a call through a stale handle still counts and can still fire
    // a trigger.
    if (epoch != _epoch) return FileResult::Failure("write: file handle from before a crash");
    _inodes[static_cast<std::size_t>(inode)].current.append(data);
    return FileResult::Success();
}

FileResult FaultFileSystem::SyncHandle(int inode, unsigned epoch) {
    std::lock_guard lock(_mutex);
    if (auto r = EnterLocked(Op::Sync, "sync"); !r) return r;
    if (epoch != _epoch) return FileResult::Failure("sync: file handle from before a crash");
    auto& node = _inodes[static_cast<std::size_t>(inode)];
    // Makes the content durable but not the name; that takes a SyncDirectory of the parent folder.
    node.durable = node.current;
    return FileResult::Success();
}

FileResult FaultFileSystem::CloseHandle(unsigned epoch) {
    std::lock_guard lock(_mutex);
    if (auto r = EnterLocked(Op::Close, "close"); !r) return r;
    if (epoch != _epoch) return FileResult::Failure("close: file handle from before a crash");
    return FileResult::Success();
}

FileResult FaultFileSystem::Read(const std::filesystem::path& path, std::string& out) {
    std::lock_guard lock(_mutex);
    // Cleared before any check, so a failed read never leaves old text in `out`.
    out.clear();
    auto key = Key(path);
    if (auto r = EnterLocked(Op::Read, "read " + key); !r) return r;
    auto it = _names.find(key);
    if (it == _names.end()) return FileResult::NotFound("read " + key + ": no such file");
    auto& node = _inodes[static_cast<std::size_t>(it->second)];
    if (node.isDir) return FileResult::NotRegular("read " + key + ": it is a folder");
    if (node.special) return FileResult::NotRegular("read " + key + ": it is not a regular file");
    if (!node.readError.empty()) return FileResult::Failure("read " + key + ": " + node.readError);
    out = node.current;
    return FileResult::Success();
}

// Changes live names only. Until the folders involved are synced, a crash with durable names
// brings the old arrangement back.
FileResult FaultFileSystem::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::lock_guard lock(_mutex);
    auto src = Key(from), dst = Key(to);
    if (auto r = EnterLocked(Op::Rename, "rename " + src); !r) return r;
    auto it = _names.find(src);
    if (it == _names.end()) return FileResult::NotFound("rename " + src + ": no such file");
    if (!IsDirLocked(ParentKey(dst))) return FileResult::NotFound("rename to " + dst + ": no such folder");
    // Comes after the lookup, so renaming a missing file to itself is still reported as not found.
    if (src == dst) return FileResult::Success();
    const bool srcIsDir = _inodes[static_cast<std::size_t>(it->second)].isDir;
    auto target = _names.find(dst);
    if (target != _names.end()) {
        const bool dstIsDir = _inodes[static_cast<std::size_t>(target->second)].isDir;
        if (dstIsDir && !srcIsDir) return FileResult::Failure("rename to " + dst + ": is a folder");
        if (!dstIsDir && srcIsDir) return FileResult::Failure("rename to " + dst + ": not a folder");
        // A folder may replace another folder only when that one has no entries.
        if (dstIsDir) {
            for (auto& [name, inode] : _names)
                if (ParentKey(name) == dst && name != "/") return FileResult::Failure("rename to " + dst + ": folder not empty");
        }
    }
    // The added slash keeps "/ab" from being taken for something inside "/a".
    if (srcIsDir && dst.starts_with(src + "/")) return FileResult::Failure("rename " + src + ": into itself");
    // A folder takes everything under it along.
    std::vector<std::pair<std::string, int>> moved;
    // Entries are taken out during the walk and put back after it, so nothing is inserted while
    // iterating. Moving "/a" to "/b" turns "/a/x" into "/b" plus "/x".
    for (auto entry = _names.begin(); entry != _names.end();) {
        if (entry->first == src || (srcIsDir && entry->first.starts_with(src + "/"))) {
            moved.emplace_back(dst + entry->first.substr(src.size()), entry->second);
            entry = _names.erase(entry);
        } else {
            ++entry;
        }
    }
    // Assignment replaces an existing target: its inode loses this name, but handles open on it
    // still work.
    for (auto& [name, inode] : moved) _names[name] = inode;
    return FileResult::Success();
}

// Makes the folder's direct entries durable, including the absence of removed ones; deeper levels
// need their own sync. After a move between two folders, syncing only the destination leaves the
// file durable under both names.
FileResult FaultFileSystem::SyncDirectory(const std::filesystem::path& dir) {
    std::lock_guard lock(_mutex);
    auto key = Key(dir);
    if (auto r = EnterLocked(Op::SyncDirectory, "sync folder " + key); !r) return r;
    if (!IsDirLocked(key)) return FileResult::NotFound("sync folder " + key + ": no such folder");
    // A folder's entries belong to the folder, not to its name: where a synced rename moved a
    // folder, the durable entries under it move along.
    std::map<int, std::string> durableFolders;  // inode -> durable path, for folders in `key`
    // The old durable names must be noted before the erase below drops them.
    for (auto& [name, inode] : _durableNames)
        if (name != "/" && ParentKey(name) == key && _inodes[static_cast<std::size_t>(inode)].isDir)
            durableFolders[inode] = name;
    std::erase_if(_durableNames, [&](const auto& entry) { return entry.first != "/" && ParentKey(entry.first) == key; });
    for (auto& [name, inode] : _names)
        if (name != "/" && ParentKey(name) == key) _durableNames[name] = inode;
    for (auto& [name, inode] : _names) {
        if (name == "/" || ParentKey(name) != key) continue;
        auto was = durableFolders.find(inode);
        // The same inode under another name means the folder was renamed within `key`. If "/old"
        // became "/new", the durable "/old/f" is filed again as "/new/f"; otherwise it would be
        // left under a folder that no longer exists.
        if (was == durableFolders.end() || was->second == name) continue;
        const std::string from = was->second + "/";
        std::vector<std::pair<std::string, int>> moved;
        for (auto entry = _durableNames.begin(); entry != _durableNames.end();) {
            if (entry->first.starts_with(from)) {
                moved.emplace_back(name + "/" + entry->first.substr(from.size()), entry->second);
                entry = _durableNames.erase(entry);
            } else {
                ++entry;
            }
        }
        for (auto& [path, node] : moved) _durableNames[path] = node;
    }
    return FileResult::Success();
}

FileResult FaultFileSystem::Remove(const std::filesystem::path& path) {
    std::lock_guard lock(_mutex);
    auto key = Key(path);
    if (auto r = EnterLocked(Op::Remove, "remove " + key); !r) return r;
    auto it = _names.find(key);
    if (it == _names.end()) return FileResult::NotFound("remove " + key + ": no such file");
    if (_inodes[static_cast<std::size_t>(it->second)].isDir) {
        for (auto& [name, inode] : _names)
            if (name != "/" && ParentKey(name) == key) return FileResult::Failure("remove " + key + ": folder not empty");
    }
    // Drops only the live name, so the file returns after a crash with durable names unless its
    // folder was synced first.
    _names.erase(it);
    return FileResult::Success();
}

FileResult FaultFileSystem::MakeDirectory(const std::filesystem::path& path) {
    std::lock_guard lock(_mutex);
    auto key = Key(path);
    if (auto r = EnterLocked(Op::MakeDirectory, "make folder " + key); !r) return r;
    if (IsDirLocked(key)) return FileResult::Success();
    if (_names.count(key)) return FileResult::Failure("make folder " + key + ": a file has that name");
    if (!IsDirLocked(ParentKey(key))) return FileResult::NotFound("make folder " + key + ": no such parent folder");
    // Missing parents are not created, and the new name becomes durable only when the parent
    // folder is synced.
    _names[key] = NewInodeLocked(true);
    return FileResult::Success();
}

bool FaultFileSystem::Exists(const std::filesystem::path& path) {
    std::lock_guard lock(_mutex);
    if (_down) return false;
    return _names.count(Key(path)) > 0;
}

// Not counted as a call, so extra queries do not move a planned crash. While the system is down
// everything looks missing.
FileKind FaultFileSystem::Kind(const std::filesystem::path& path) {
    std::lock_guard lock(_mutex);
    if (_down) return FileKind::Missing;
    auto it = _names.find(Key(path));
    if (it == _names.end()) return FileKind::Missing;
    const auto& node = _inodes[static_cast<std::size_t>(it->second)];
    return node.isDir ? FileKind::Directory : node.special ? FileKind::Other : FileKind::Regular;
}

FileResult FaultFileSystem::List(const std::filesystem::path& dir, std::vector<std::string>& names) {
    std::lock_guard lock(_mutex);
    names.clear();
    auto key = Key(dir);
    if (_down) return FileResult::Failure("list " + key + ": the system is down (simulated crash)");
    if (!IsDirLocked(key)) return FileResult::NotFound("list " + key + ": no such folder");
    // Lists direct children by bare name. The cut skips the folder and its slash: for "/a", "/a/f"
    // loses 3 characters and gives "f"; for the root only the slash goes.
    for (auto& [name, inode] : _names)
        if (name != "/" && ParentKey(name) == key) names.push_back(name.substr(key == "/" ? 1 : key.size() + 1));
    return FileResult::Success();
}

}  // namespace engine
