#pragma once
// SaveManager: the front end of the save store. Static record operations for everyone, the save
// cycles (download at start, upload before every write), the dirty flag, the autosave routine
// and the save on pause. Execution order -210: created right after InternalSaveHandler, so every
// other component can store and read records from its own creation on.
//
// Threads: the only work off the main thread is the autosave's file write, done by the store's
// one long-lived writer. The document is serialised here first. A synchronous save (pause, quit,
// ForceSave) that comes while that write is in flight waits for it and then writes the current
// document: at quit there is no later autosave to catch up, so skipping would lose what changed
// since the write began. Two writes of the file never overlap.
//
// An autosave whose text is what the last write put on disk writes nothing (the dirty flag is
// set by every store, changed or not). A pause or forced save always writes.
//
// A failed write keeps the data marked dirty: the next autosave (or pause) tries again.

#include <optional>
#include <string>

#include "foundation/singleton.h"
#include "persistence/internal_save_handler.h"
#include "platform/core/event.h"
#include "platform/core/routine.h"
#include "platform/reflect/reflector_fwd.h"

namespace game::SaveSystem {

// One of SaveManager's static events: forwards to the live instance's event. Unsubscribing after
// the instance is gone does nothing; subscribing then is an error (logged), since nobody would
// ever raise it.
class SaveEventProxy {
public:
    explicit SaveEventProxy(engine::Event<>* target) : _target(target) {}

    template <class T, class U>
    void Subscribe(T* obj, void (U::*method)()) {
        if (Check()) _target->Subscribe(obj, method);
    }
    template <class T, class U>
    bool Unsubscribe(T* obj, void (U::*method)()) {
        return _target && _target->Unsubscribe(obj, method);
    }
    template <class F>
    engine::Connection Subscribe(const engine::Object* owner, F&& fn) {
        return Check() ? _target->Subscribe(owner, std::forward<F>(fn)) : engine::Connection{};
    }
    bool Unsubscribe(engine::Connection c) { return _target && _target->Unsubscribe(c); }

private:
    bool Check() const;
    engine::Event<>* _target;
};

class SaveManager : public Singleton<SaveManager> {
public:
    static constexpr int kExecutionOrder = -210;

    bool _autoSave = false;
    float _saveIntervalSeconds = 1.0f;

    engine::Event<> _onDownload;
    engine::Event<> _onAfterDownload;
    engine::Event<> _onBeforeUpload;
    engine::Event<> _onUpload;

    // ---- static record operations (on the registered instance's store)
    template <class T>
    static void Upload(const std::string& key, const T& saveObject) {
        SetDirty();
        Internal::InternalSaveHandler::Upload(key, saveObject);
    }
    template <class T>
    static void Upload(const std::string& key, const T* saveObject) {
        SetDirty();
        Internal::InternalSaveHandler::Upload(key, saveObject);
    }
    static void Upload(const std::string& key, std::nullptr_t) {
        SetDirty();
        Internal::InternalSaveHandler::Upload(key, nullptr);
    }
    static void Upload(const std::string& key, const char* text) {
        SetDirty();
        Internal::InternalSaveHandler::Upload(key, text);
    }
    template <class T>
    static T Download(const std::string& key) {
        return Internal::InternalSaveHandler::Download<T>(key);
    }
    template <class T>
    static bool TryDownload(const std::string& key, T& savedObject) {
        return Internal::InternalSaveHandler::TryDownload(key, savedObject);
    }
    // Does not mark the data dirty.
    static void Delete(const std::string& key) { Internal::InternalSaveHandler::Delete(key); }
    static void ForceSave();
    // Waits for a background write in flight first, so the cleared file stays cleared.
    static void ClearSaveData() { Internal::InternalSaveHandler::ClearSaveData(); }
    static void SetDirty();

    static SaveEventProxy OnDownload();
    static SaveEventProxy OnAfterDownload();
    static SaveEventProxy OnBeforeUpload();
    static SaveEventProxy OnUpload();

    // A run stepped at a fixed delta (headless, tests) plays the same for the same seed only if
    // the autosave's cadence does not follow the wall clock: with this on, the frame after a
    // write began waits for that write to end, so it always ends one frame after it began. Off
    // (a player's window), the routine looks once per frame and never holds the frame.
    static void SetWritesEndWithinAFrame(bool on);
    static bool WritesEndWithinAFrame();

    // The registered instance, or nullptr.
    static SaveManager* Instance() { return _instance.Get(); }

    // ---- instance operations
    void SetDirty(bool dirty) { _dirty = dirty; }
    bool IsDirty() const { return _dirty; }
    bool IsAsyncSaving() const { return _asyncSaving; }
    void DownloadSavedData();
    void UploadData();
    // While the autosave's background write is in flight, waits for it first.
    void UploadDataAndSaveToStorage();
    // Neither checks nor sets the in-flight flag: the autosave routine does that.
    Internal::InternalSaveHandler::BackgroundStart UploadDataAndSaveToStorageAsync();
    void SetUpAutoSaveLoop();

    void Start() override;
    void OnApplicationPause(bool paused) override;

    static void Reflect(engine::Reflector<SaveManager>& r);

private:
    void ForceSaveNow() { UploadDataAndSaveToStorage(); }
    engine::Routine AutoSaveLoop();
    // The autosave's write has ended: its outcome is taken (a failure logged, the data marked
    // dirty again) and the in-flight flag cleared.
    void FinishAutoSaveWrite(const engine::FileResult& result);

    bool _dirty = false;
    bool _asyncSaving = false;
    std::optional<engine::WaitForSecondsRealtime> _autoSaveInterval;
};

}  // namespace game::SaveSystem

namespace game {
using SaveSystem::SaveManager;
}  // namespace game
