#include "persistence/internal_save_handler.h"

#include "persistence/save_file.h"
#include "platform/base/statics.h"
#include "platform/storage/files.h"
#include "platform/storage/prefs.h"

namespace game::SaveSystem::Internal {

InternalSaveHandler::SharedState& InternalSaveHandler::State() { return engine::ResettableStatic<SharedState>(); }

void InternalSaveHandler::Awake() {
    Singleton<InternalSaveHandler>::Awake();
    if (_instance.Get() != this) return;  // a duplicate: its object is on the way out
    State().saveDataPath = engine::files::DataPath(kSaveFileName);
    CheckNewDbVersionValidity();
    LoadSavedData();
}

void InternalSaveHandler::CheckNewDbVersionValidity() {
    if (_dbVersionCode.empty())
        ORVIK_ERROR(this, "InternalSaveHandler has no _dbVersionCode set; saved data is checked against an empty code");
    const auto saved = SavedDbVersionCode();
    if (saved && *saved == _dbVersionCode) return;
    // The file goes before the new code is stored: a crash in between then only repeats the
    // (harmless) delete at the next start, where the other order would load an old layout.
    if (auto r = DeleteSaveFiles(State().saveDataPath); !r)
        ORVIK_ERROR("Could not delete the save data of an older version: ", r.Error());
    SetSavedDbVersionCode(_dbVersionCode);
}

std::optional<std::string> InternalSaveHandler::SavedDbVersionCode() {
    if (!engine::Prefs::HasKey(DB_VERSION_CODE_KEY)) return std::nullopt;
    return engine::Prefs::GetString(DB_VERSION_CODE_KEY);
}

void InternalSaveHandler::SetSavedDbVersionCode(const std::string& code) {
    engine::Prefs::SetString(DB_VERSION_CODE_KEY, code);
    // Stored now: a code that only lived in memory would delete the next run's save again.
    (void)engine::Prefs::Save();  // failures are logged by the store
}

void InternalSaveHandler::LoadSavedData() {
    State().root = LoadSaveFile(State().saveDataPath);
    RebuildIndex();
}

void InternalSaveHandler::RebuildIndex() {
    auto& s = State();
    s.index.clear();
    const auto& members = s.root.get_ref<const engine::Json::object_t&>();
    s.index.reserve(members.size());
    for (std::size_t i = 0; i < members.size(); ++i) s.index.emplace((members.begin() + static_cast<std::ptrdiff_t>(i))->first, i);
}

void InternalSaveHandler::StoreJson(const std::string& key, engine::Json value) {
    auto& s = State();
    auto& members = s.root.get_ref<engine::Json::object_t&>();
    if (auto it = s.index.find(key); it != s.index.end()) {
        (members.begin() + static_cast<std::ptrdiff_t>(it->second))->second = std::move(value);
        return;
    }
    members.emplace_back(key, std::move(value));  // a new key goes to the end
    s.index.emplace(key, members.size() - 1);
}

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
    ORVIK_ERROR("Saved data for key [", key, "] could not be read: ", what);
    (void)key;
    (void)what;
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

bool InternalSaveHandler::SaveToStorage() {
    const auto& path = State().saveDataPath;
    const std::string text = SerializeSaveDocument(State().root);
    if (!EnsureDirectoryExists(path)) return false;
    auto r = WriteSaveFile(*engine::files::CurrentFileSystem(), path, text);
    if (!r) {
        ORVIK_ERROR("Saving failed: ", r.Error());
        return false;
    }
    return true;
}

std::future<engine::FileResult> InternalSaveHandler::SaveToStorageAsync() {
    const auto& path = State().saveDataPath;
    std::string text = SerializeSaveDocument(State().root);
    if (!EnsureDirectoryExists(path)) {
        std::promise<engine::FileResult> failed;
        failed.set_value(engine::FileResult::Failure("the save folder could not be created"));
        return failed.get_future();
    }
    return WriteSaveFileAsync(path, std::move(text));
}

void InternalSaveHandler::ClearSaveData() {
    if (auto r = DeleteSaveFiles(State().saveDataPath); !r) ORVIK_ERROR("Could not delete the save data: ", r.Error());
}

}  // namespace game::SaveSystem::Internal
