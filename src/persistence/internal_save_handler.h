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
// read. Reading is lenient (save_read.h): a member that does not convert keeps its default with
// one error naming its path, and every other member loads; a value that does not convert at all
// reads as the type's default with one error. Either way the document is left as it was, and
// before the first such loss the loaded file is copied aside once (SaveData.corrupt), since the
// owner's next store will drop what could not be read.
//
// The file is never written over unread: a SaveData that could be neither read nor moved aside
// turns saving off for the run (one error). A save-data version change deletes the old files; if
// that fails they are not loaded, and the new code is stored only once a save has replaced them.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "foundation/orvik_logger.h"
#include "persistence/save_read.h"
#include "foundation/singleton.h"
#include "platform/core/type_registry.h"
#include "platform/reflect/reflector_fwd.h"
#include "persistence/save_file.h"
#include "platform/base/json_assign.h"
#include "platform/storage/background_writer.h"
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
            // Written into the member as it stands: a record stored again with the same shape
            // reuses the document's storage (json_assign.h).
            engine::AssignJson(Slot(key), saveObject);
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
        SaveReadScope scope(key);
        try {
            if constexpr (detail::IsOptional<T>::value) {
                typename T::value_type read{};
                ReadSaved(*value, read);
                savedObject = std::move(read);
            } else {
                ReadSaved(*value, savedObject);
            }
        } catch (const SavedValueError& e) {
            return ConversionFailed(key, e.what(), savedObject);
        } catch (const engine::Json::exception& e) {
            return ConversionFailed(key, e.what(), savedObject);
        }
        if (!scope.Problems().empty()) ReportPartialRead(scope.Problems());
        return true;
    }

    static void Delete(const std::string& key);
    static bool HasKey(const std::string& key) { return Find(key) != nullptr; }

    // Serialises the document and writes the file now (after any background write in flight).
    // False when the write failed or saving is off (logged). Always writes, changed or not.
    static bool SaveToStorage();

    // How the start of a background write went.
    struct BackgroundStart {
        enum class Kind { Started, Unchanged, Done } kind;
        // Done: the outcome (saving is off, the folder could not be made, or the write had to run
        // here). Success otherwise.
        engine::FileResult result = engine::FileResult::Success();
    };
    // Serialises on this thread and hands the text to the long-lived writer. Unchanged (nothing
    // written) when the text is what the last write put on disk.
    static BackgroundStart SaveToStorageAsync();
    // True while the background write is in flight.
    static bool BackgroundWriteBusy();
    // The outcome of the last finished background write.
    static engine::FileResult BackgroundWriteResult();
    // The writer's mode for this run: set before the first save (tests, a build without threads).
    // Waits for a write in flight first.
    static void UseWriterMode(engine::files::WriterMode mode);
    // Files the writer has been handed since the start (writes, not cycles that found nothing new).
    static std::uint64_t WritesStarted();
    // Deletes the save file (and its backup), after waiting for a background write in flight so
    // that the write cannot bring the file back; the document in memory is unchanged.
    static void ClearSaveData();
    // True when SaveData could be neither read nor moved aside: nothing is written this run.
    static bool SavingIsOff() { return State().writeBlocked; }
    // Waits until the background write in flight (if any) has finished.
    static void WaitForBackgroundWrite();

    static const engine::Json& Root() { return State().root; }
    static const std::filesystem::path& SaveDataPath() { return State().saveDataPath; }

    // The version code stored in the preference store, if any.
    static std::optional<std::string> SavedDbVersionCode();
    static void SetSavedDbVersionCode(const std::string& code);

    static void Reflect(engine::Reflector<InternalSaveHandler>& r);

private:
    struct SharedState {
        std::filesystem::path saveDataPath;
        engine::Json root = engine::Json::object();
        std::string loadedText;      // the file as it loaded, kept aside before a lossy read
        bool keptAside = false;      // that copy has been made this run
        bool writeBlocked = false;   // SaveData could not be read nor moved aside
        bool blockReported = false;
        // A version change whose delete failed: the code to store once a save replaced the files.
        std::optional<std::string> pendingVersionCode;
        std::filesystem::path saveFolder;  // saveDataPath's folder, made before every write
        // The one writer of the save file for the run (created at the first save) and the text
        // buffer the document is serialised into; the two swap buffers at every write.
        engine::files::WriterMode writerMode = engine::files::kDefaultWriterMode;
        std::unique_ptr<engine::files::BackgroundWriter> writer;
        std::unique_ptr<SaveDocumentSerializer> serializer;
        // Position of each key among root's members. The document keeps first-store order in a
        // vector, whose lookups are linear; a save cycle stores every record again, which made
        // key search most of its cost with a few hundred records. Rebuilt after a Delete (the
        // members behind shift) and a load; root changes only through Slot, Delete, Load.
        std::unordered_map<std::string, std::size_t> index;
    };
    static SharedState& State();
    static void RebuildIndex();

    // The member under the key, appended (null) when there is none.
    static engine::Json& Slot(const std::string& key);
    static engine::files::BackgroundWriter& Writer();
    static std::string& SerializeDocument();
    static const engine::Json* Find(const std::string& key);
    static void LogNullUpload(const std::string& key);
    template <class T>
    static bool ConversionFailed(const std::string& key, const char* what, T& savedObject) {
        LogConversionError(key, what);
        savedObject = T{};
        return false;
    }
    static void LogConversionError(const std::string& key, const char* what);
    static void ReportPartialRead(const std::vector<std::string>& problems);
    // Copies the loaded file aside once per run, before a value that could not be read is lost.
    static void KeepOriginalAside();
    // Saving is off or the old version's files are still there; false when nothing may be written.
    static bool PrepareWrite();
    static void WriteSucceeded();
    static bool EnsureDirectoryExists(const std::filesystem::path& path);
    static bool EnsureSaveFolderExists();

    // False when the old version's files could not be deleted (they must not be loaded).
    bool CheckNewDbVersionValidity();
    static void LoadSavedData();
};

}  // namespace game::SaveSystem::Internal
