#pragma once
// InternalSaveHandler: the back end of the save store. It owns the document (one JSON object of
// records by key), checks the save-data version code, reads the save file on creation and writes
// it. Everyone else goes through SaveManager, which adds the dirty flag and the save cycles.
//
// The document and the path are statics shared by every instance: records can be read from the
// first Awake on (order -220 runs before everything else) and outlive a scene change. Both are
// reset with engine::Statics, so each engine starts with an empty document.
//
// Records are converted with nlohmann's to_json/from_json (ADL) at the moment they are stored or
// read; a stored value that does not convert to the requested type logs one error and reads as
// the type's default, leaving the document as it was.

#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "foundation/orvik_logger.h"
#include "foundation/singleton.h"
#include "platform/core/type_registry.h"
#include "platform/reflect/reflector.h"
#include "platform/storage/file_system.h"

namespace game::SaveSystem::Internal {

namespace detail {
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
}  // namespace detail

class InternalSaveHandler : public Singleton<InternalSaveHandler> {
public:
    static constexpr int kExecutionOrder = -220;
    static constexpr const char* DB_VERSION_CODE_KEY = "f_dbVersionCode";
    static constexpr const char* kSaveFileName = "SaveData";

    std::string _dbVersionCode;

    void Awake() override;

    // Stores the record's JSON form under the key, replacing any previous value (which keeps its
    // place in the document; a new key goes to the end).
    template <class T>
    static void Upload(const std::string& key, const T& saveObject) {
        if constexpr (detail::IsOptional<T>::value) {
            if (!saveObject) return LogNullUpload(key);
            Upload(key, *saveObject);
        } else {
            engine::Json value = saveObject;
            StoreJson(key, std::move(value));
        }
    }
    // A null object is not stored (an error names the key).
    template <class T>
    static void Upload(const std::string& key, const T* saveObject) {
        if (!saveObject) return LogNullUpload(key);
        Upload(key, *saveObject);
    }
    static void Upload(const std::string& key, std::nullptr_t) { LogNullUpload(key); }
    // Text, not a pointer to its first character.
    static void Upload(const std::string& key, const char* text) {
        if (!text) return LogNullUpload(key);
        Upload(key, std::string(text));
    }

    // The record under the key, or T's default when it is absent (std::nullopt for optionals).
    template <class T>
    static T Download(const std::string& key) {
        T out{};
        (void)TryDownload(key, out);
        return out;
    }
    // False (and savedObject the default) when the key is absent, when the value does not
    // convert, or when an optional's value is null.
    template <class T>
    static bool TryDownload(const std::string& key, T& savedObject) {
        savedObject = T{};
        const engine::Json* value = Find(key);
        if (!value) return false;
        if constexpr (detail::IsOptional<T>::value) {
            if (value->is_null()) return false;
        }
        try {
            if constexpr (detail::IsOptional<T>::value)
                savedObject = value->template get<typename T::value_type>();
            else
                savedObject = value->template get<T>();
            return true;
        } catch (const engine::Json::exception& e) {
            LogConversionError(key, e.what());
            savedObject = T{};
            return false;
        }
    }

    static void Delete(const std::string& key);
    static bool HasKey(const std::string& key) { return Find(key) != nullptr; }

    // Serialises the document and writes the file now. False when the write failed (logged).
    static bool SaveToStorage();
    // Serialises on this thread, then writes in the background; the future yields the outcome.
    static std::future<engine::FileResult> SaveToStorageAsync();
    // Deletes the save file (and its backup); the document in memory is unchanged.
    static void ClearSaveData();

    static const engine::Json& Root() { return State().root; }
    static const std::filesystem::path& SaveDataPath() { return State().saveDataPath; }

    // The version code stored in the preference store, if any.
    static std::optional<std::string> SavedDbVersionCode();
    static void SetSavedDbVersionCode(const std::string& code);

    static void Reflect(engine::Reflector<InternalSaveHandler>& r) {
        r.Field("_dbVersionCode", &InternalSaveHandler::_dbVersionCode);
    }

private:
    struct SharedState {
        std::filesystem::path saveDataPath;
        engine::Json root = engine::Json::object();
        // Position of each key among root's members. The document keeps first-store order in a
        // vector, whose lookups are linear; a save cycle stores every record again, which made
        // key search most of its cost with a few hundred records. Rebuilt after a Delete (the
        // members behind shift) and a load; root changes only through StoreJson, Delete, Load.
        std::unordered_map<std::string, std::size_t> index;
    };
    static SharedState& State();
    static void RebuildIndex();

    static void StoreJson(const std::string& key, engine::Json value);
    static const engine::Json* Find(const std::string& key);
    static void LogNullUpload(const std::string& key);
    static void LogConversionError(const std::string& key, const char* what);
    static bool EnsureDirectoryExists(const std::filesystem::path& path);

    void CheckNewDbVersionValidity();
    static void LoadSavedData();
};

}  // namespace game::SaveSystem::Internal
