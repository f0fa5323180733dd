#include "persistence/internal_save_handler.h"

#include "persistence/save_file.h"
#include "platform/base/log.h"
#include "platform/base/printable.h"
#include "platform/base/statics.h"
#include "platform/reflect/reflector.h"
#include "platform/storage/backup_file.h"
#include "platform/storage/files.h"
#include "platform/storage/prefs.h"

namespace game::SaveSystem::Internal {

InternalSaveHandler::SharedState& InternalSaveHandler::State() { return engine::ResettableStatic<SharedState>(); }

void InternalSaveHandler::Awake() {
    Singleton<InternalSaveHandler>::Awake();
    if (_instance.Get() != this) return;  // a duplicate: its object is on the way out
    // A reload during a background write: the file settles before it is read again.
    WaitForBackgroundWrite();
    auto& s = State();
    s.saveDataPath = engine::files::DataPath(kSaveFileName);
    s.saveFolder = s.saveDataPath.parent_path();
    // What the writer last wrote may be gone (a version change deletes it): compare with nothing.
    if (s.writer) s.writer->ForgetText();
    s.keptAside = false;
    s.writeBlocked = false;
    s.blockReported = false;
    s.pendingVersionCode.reset();
    if (CheckNewDbVersionValidity()) {
        LoadSavedData();
    } else {
        s.root = engine::Json::object();
        s.loadedText.clear();
        RebuildIndex();
    }
}

bool InternalSaveHandler::CheckNewDbVersionValidity() {
    if (_dbVersionCode.empty())
        ORVIK_ERROR(this, "InternalSaveHandler has no _dbVersionCode set; saved data is checked against an empty code");
    const auto saved = SavedDbVersionCode();
    if (saved && *saved == _dbVersionCode) return true;
    const auto& path = State().saveDataPath;
    if (!saved) {
        // No code that parses is not a version change: the preferences may have been lost or
        // damaged (that is logged where it happens) while the save is fine. Keep it.
        auto fs = engine::files::CurrentFileSystem();
        const bool saveExists = fs->Kind(path) == engine::FileKind::Regular ||
                                fs->Kind(engine::files::BackupPathFor(path)) == engine::FileKind::Regular;
        if (saveExists && engine::Prefs::LoadedCleanly()) {
            ORVIK_ERROR("The preferences hold no usable save-data version code (",
                        engine::Prefs::HasKey(DB_VERSION_CODE_KEY) ? "it is not text" : "it is missing",
                        "); the save is kept as version \"", _dbVersionCode, "\"");
        }
        SetSavedDbVersionCode(_dbVersionCode);
        return true;
    }
    // A different layout starts the game without saved data, as a version change means to; the
    // old files are kept, moved out of the loader's way. They go before the new code is stored:
    // a crash in between then only repeats the (harmless) move at the next start, where the
    // other order would load an old layout.
    std::vector<std::filesystem::path> kept;
    if (auto r = KeepOldVersionFiles(path, kept); !r) {
        ORVIK_ERROR("Could not move the save data of an older version aside (", r.Error(),
                    "); it is not loaded, and the game starts without saved data");
        State().pendingVersionCode = _dbVersionCode;
        return false;
    }
    if (!kept.empty()) {
        std::string names;
        for (const auto& k : kept) names += (names.empty() ? "'" : ", '") + k.string() + "'";
        engine::Log::Warning(engine::Printable("The save data is of data version \"" + *saved + "\", not \"" +
                                               _dbVersionCode + "\": kept as " + names +
                                               ", and the game starts without saved data"));
    }
    SetSavedDbVersionCode(_dbVersionCode);
    return true;
}

std::optional<std::string> InternalSaveHandler::SavedDbVersionCode() {
    if (!engine::Prefs::HasString(DB_VERSION_CODE_KEY)) return std::nullopt;
    return engine::Prefs::GetString(DB_VERSION_CODE_KEY);
}

void InternalSaveHandler::SetSavedDbVersionCode(const std::string& code) {
    engine::Prefs::SetString(DB_VERSION_CODE_KEY, code);
    // Stored now: a code that only lived in memory would delete the next run's save again.
    (void)engine::Prefs::Save();  // failures are logged by the store
}

void InternalSaveHandler::LoadSavedData() {
    auto loaded = LoadSaveFile(State().saveDataPath);
    State().root = std::move(loaded.root);
    State().loadedText = std::move(loaded.text);
    State().writeBlocked = loaded.blocked;
    RebuildIndex();
}

void InternalSaveHandler::RebuildIndex() {
    auto& s = State();
    s.index.clear();
    const auto& members = s.root.get_ref<const engine::Json::object_t&>();
    s.index.reserve(members.size());
    for (std::size_t i = 0; i < members.size(); ++i) s.index.emplace((members.begin() + static_cast<std::ptrdiff_t>(i))->first, i);
}

engine::Json& InternalSaveHandler::Slot(const std::string& key) {
    auto& s = State();
    auto& members = s.root.get_ref<engine::Json::object_t&>();
    if (auto it = s.index.find(key); it != s.index.end())
        return (members.begin() + static_cast<std::ptrdiff_t>(it->second))->second;
    members.emplace_back(key, engine::Json());  // a new key goes to the end
    s.index.emplace(key, members.size() - 1);
    return members.back().second;
}

engine::files::BackgroundWriter& InternalSaveHandler::Writer() {
    auto& s = State();
    if (!s.writer) s.writer = std::make_unique<engine::files::BackgroundWriter>(&WriteSaveFile, s.writerMode);
    return *s.writer;
}

std::string& InternalSaveHandler::SerializeDocument() {
    auto& s = State();
    if (!s.serializer) s.serializer = std::make_unique<SaveDocumentSerializer>();
    return s.serializer->Serialize(s.root);
}

void InternalSaveHandler::UseWriterMode(engine::files::WriterMode mode) {
    auto& s = State();
    s.writer.reset();  // finishes a write in flight
    s.writerMode = mode;
}

std::uint64_t InternalSaveHandler::WritesStarted() { return State().writer ? State().writer->Started() : 0; }

const engine::Json* InternalSaveHandler::Find(const std::string& key) {
    auto& s = State();
    auto it = s.index.find(key);
    if (it == s.index.end()) return nullptr;
    const auto& members = s.root.get_ref<const engine::Json::object_t&>();
    return &(members.begin() + static_cast<std::ptrdiff_t>(it->second))->second;
}

void InternalSaveHandler::Delete(const std::string& key) {
    if (State().root.erase(key) != 0) RebuildIndex();
}

void InternalSaveHandler::LogNullUpload(const std::string& key) {
    ORVIK_ERROR("You are trying to save null object for database key ", key);
    (void)key;
}

void InternalSaveHandler::LogConversionError(const std::string& key, const char* what) {
    ORVIK_ERROR(engine::Printable("Saved data for key [" + key + "] could not be read (" + what +
                                  "); it takes its default"));
    (void)key;
    (void)what;
    KeepOriginalAside();
}

void InternalSaveHandler::ReportPartialRead(const std::vector<std::string>& problems) {
    for (const auto& problem : problems) {
        ORVIK_ERROR(problem);
        (void)problem;
    }
    KeepOriginalAside();
}

void InternalSaveHandler::KeepOriginalAside() {
    auto& s = State();
    if (s.keptAside || s.saveDataPath.empty()) return;
    s.keptAside = true;
    // What loaded, or (nothing loaded: the value came from an Upload) the document as it is.
    const std::string text = s.loadedText.empty() ? SerializeSaveDocument(s.root) : s.loadedText;
    if (!EnsureDirectoryExists(s.saveDataPath)) return;
    std::string error;
    auto copy = engine::files::KeepCopyAside(s.saveDataPath, text, error);
    if (copy.empty())
        ORVIK_ERROR("Could not keep a copy of the save before dropping unreadable values: ", error);
    else
        engine::Log::Warning("Kept a copy of the save as '" + copy.string() + "' before dropping unreadable values");
}

bool InternalSaveHandler::EnsureDirectoryExists(const std::filesystem::path& path) {
    if (path.empty()) {
        ORVIK_ERROR("No InternalSaveHandler was created: there is no save file to write");
        return false;
    }
    auto folder = path.parent_path();
    if (folder.empty()) return true;
    if (auto r = engine::files::CreateDirectory(folder); !r) {
        ORVIK_ERROR("Could not create the save folder: ", r.Error());
        return false;
    }
    return true;
}

bool InternalSaveHandler::PrepareWrite() {
    auto& s = State();
    if (s.writeBlocked) {
        if (!s.blockReported) {
            s.blockReported = true;
            ORVIK_ERROR("Saving is off for this run: '", s.saveDataPath.string(),
                        "' could not be read or moved aside, and is not written over");
        }
        return false;
    }
    if (s.pendingVersionCode) {
        // Another try at moving the old version's files aside.
        std::vector<std::filesystem::path> kept;
        if (KeepOldVersionFiles(s.saveDataPath, kept)) {
            SetSavedDbVersionCode(*s.pendingVersionCode);
            s.pendingVersionCode.reset();
        }
    }
    return EnsureSaveFolderExists();
}

bool InternalSaveHandler::EnsureSaveFolderExists() {
    // The folder is there on every save but the first: one look, no path arithmetic.
    auto& s = State();
    if (!s.saveDataPath.empty() &&
        (s.saveFolder.empty() || engine::files::CurrentFileSystem()->Kind(s.saveFolder) == engine::FileKind::Directory))
        return true;
    return EnsureDirectoryExists(s.saveDataPath);
}

void InternalSaveHandler::WriteSucceeded() {
    // The save now holds the current layout, whatever became of the old files.
    auto& s = State();
    if (!s.pendingVersionCode) return;
    SetSavedDbVersionCode(*s.pendingVersionCode);
    s.pendingVersionCode.reset();
}

void InternalSaveHandler::WaitForBackgroundWrite() {
    if (auto& w = State().writer) w->Wait();
}

bool InternalSaveHandler::BackgroundWriteBusy() { return State().writer && State().writer->Busy(); }

engine::FileResult InternalSaveHandler::BackgroundWriteResult() {
    return State().writer ? State().writer->LastResult() : engine::FileResult::Success();
}

bool InternalSaveHandler::SaveToStorage() {
    WaitForBackgroundWrite();  // two writes of one file must never overlap
    if (!PrepareWrite()) return false;
    // Through the writer, waited for: it then knows what is on disk, for the next autosave.
    auto& writer = Writer();
    writer.Start(engine::files::CurrentFileSystem(), State().saveDataPath, SerializeDocument());
    writer.Wait();
    const engine::FileResult& r = writer.LastResult();
    if (!r) {
        ORVIK_ERROR("Saving failed: ", r.Error());
        return false;
    }
    WriteSucceeded();
    return true;
}

InternalSaveHandler::BackgroundStart InternalSaveHandler::SaveToStorageAsync() {
    using Kind = BackgroundStart::Kind;
    WaitForBackgroundWrite();
    if (!PrepareWrite())
        return {Kind::Done, engine::FileResult::Failure("saving is off or the save folder could not be created")};
    auto& writer = Writer();
    std::string& text = SerializeDocument();
    // Most cycles after the first change nothing that reaches the file (a flag set again, a
    // timer stored at the value it had): no write, no sync.
    if (writer.TextIsOnDisk() && writer.Text() == text) return {Kind::Unchanged};
    // One fsync per autosave: the folder sync is left to the synchronous saves (see
    // WriteSaveFile). A power cut then costs at most the renames of the last few autosaves.
    writer.Start(engine::files::CurrentFileSystem(), State().saveDataPath, text, /*durable=*/false);
    if (State().pendingVersionCode) {
        // Rare (an old version's files that would not go): finished here, so that the code is
        // stored on this thread right after.
        writer.Wait();
        if (writer.LastResult()) WriteSucceeded();
        return {Kind::Done, writer.LastResult()};
    }
    return {Kind::Started};
}

void InternalSaveHandler::ClearSaveData() {
    WaitForBackgroundWrite();  // the write in flight would otherwise bring the file back
    if (auto& w = State().writer) w->ForgetText();  // the next save writes, whatever it holds
    if (auto r = DeleteSaveFiles(State().saveDataPath); !r) ORVIK_ERROR("Could not delete the save data: ", r.Error());
}

void InternalSaveHandler::Reflect(engine::Reflector<InternalSaveHandler>& r) {
    r.Field("_dbVersionCode", &InternalSaveHandler::_dbVersionCode);
}

}  // namespace game::SaveSystem::Internal
