/*
 * Runs the save cycles: raises the events on which subscribers store or read their records, then
 * has InternalSaveHandler write the document. The synchronous path and the autosave routine share
 * two flags, _dirty for changes awaiting a write and _asyncSaving for a background write whose
 * outcome has not been taken yet.
 */
#include "persistence/save_manager.h"

#include "foundation/orvik_logger.h"
#include "platform/base/statics.h"
#include "platform/reflect/reflector.h"

namespace game::SaveSystem {

bool SaveEventProxy::Check() const {
    if (_target) return true;
    ORVIK_ERROR("No SaveManager is loaded: the subscription to its event is dropped");
    return false;
}

namespace {
// The proxy holds a raw pointer into the current instance, so it must not be kept beyond that
// instance's lifetime.
SaveEventProxy ProxyFor(engine::Event<> SaveManager::*member) {
    SaveManager* instance = SaveManager::Instance();
    return SaveEventProxy(instance ? &(instance->*member) : nullptr);
}
}  // namespace

SaveEventProxy SaveManager::OnDownload() { return ProxyFor(&SaveManager::_onDownload); }
SaveEventProxy SaveManager::OnAfterDownload() { return ProxyFor(&SaveManager::_onAfterDownload); }
SaveEventProxy SaveManager::OnBeforeUpload() { return ProxyFor(&SaveManager::_onBeforeUpload); }
SaveEventProxy SaveManager::OnUpload() { return ProxyFor(&SaveManager::_onUpload); }

namespace {
struct AutoSaveSettings {
    bool writesEndWithinAFrame = false;
};
AutoSaveSettings& Settings() { return engine::ResettableStatic<AutoSaveSettings>(); }
}  // namespace

void SaveManager::SetWritesEndWithinAFrame(bool on) { Settings().writesEndWithinAFrame = on; }
bool SaveManager::WritesEndWithinAFrame() { return Settings().writesEndWithinAFrame; }

void SaveManager::SetDirty() {
    if (SaveManager* instance = _instance.Get()) instance->SetDirty(true);
}

void SaveManager::ForceSave() {
    if (SaveManager* instance = _instance.Get())
        instance->UploadDataAndSaveToStorage();
    else
        ORVIK_ERROR("ForceSave: no SaveManager is loaded");
}

void SaveManager::Start() {
    DownloadSavedData();
    SetUpAutoSaveLoop();
}

void SaveManager::OnApplicationPause(bool paused) {
    if (paused) UploadDataAndSaveToStorage();
}

void SaveManager::DownloadSavedData() {
    // Two passes, so an _onAfterDownload subscriber can rely on what the _onDownload subscribers
    // have read.
    _onDownload.Raise();
    _onAfterDownload.Raise();
}

void SaveManager::UploadData() {
    _onBeforeUpload.Raise();
    _onUpload.Raise();
}

void SaveManager::UploadDataAndSaveToStorage() {
    if (_asyncSaving) {
        // The autosave's write began before what changed since: let it land, then write all.
        Internal::InternalSaveHandler::WaitForBackgroundWrite();
        // Taking the outcome here clears _asyncSaving, which stops the autosave routine from
        // handling the same result again when it resumes.
        FinishAutoSaveWrite(Internal::InternalSaveHandler::BackgroundWriteResult());
    }
    UploadData();
    // Cleared after the upload because SaveManager::Upload sets the flag itself; clearing it
    // earlier would leave the data dirty after a successful save.
    SetDirty(false);
    if (!Internal::InternalSaveHandler::SaveToStorage()) SetDirty(true);
}

Internal::InternalSaveHandler::BackgroundStart SaveManager::UploadDataAndSaveToStorageAsync() {
    UploadData();
    SetDirty(false);
    return Internal::InternalSaveHandler::SaveToStorageAsync();
}

void SaveManager::SetUpAutoSaveLoop() {
    if (!_autoSave) return;
    // Must be filled before the routine starts, since AutoSaveLoop dereferences it.
    _autoSaveInterval.emplace(_saveIntervalSeconds);
    StartRoutine(AutoSaveLoop());
}

void SaveManager::FinishAutoSaveWrite(const engine::FileResult& result) {
    _asyncSaving = false;
    if (result) return;
    // With saving off the reason was given once; every interval would repeat it.
    if (!Internal::InternalSaveHandler::SavingIsOff()) ORVIK_ERROR("Autosave failed: ", result.Error());
    SetDirty(true);  // written again at the next cycle
}

engine::Routine SaveManager::AutoSaveLoop() {
    using Start = Internal::InternalSaveHandler::BackgroundStart;
    const engine::WaitUntil untilDirty([this] { return _dirty; });
    // A synchronous save in between may have waited for the write and taken its outcome.
    const engine::WaitUntil untilWritten([this] {
        if (_asyncSaving && WritesEndWithinAFrame()) Internal::InternalSaveHandler::WaitForBackgroundWrite();
        return !_asyncSaving || !Internal::InternalSaveHandler::BackgroundWriteBusy();
    });
    while (true) {
        // With an interval of 1 s, a change at 0.3 s is uploaded once the wait ends. If nothing is
        // dirty by then, the routine waits for the next change and uploads it without another full
        // interval.
        co_await *_autoSaveInterval;
        if (!_dirty) co_await untilDirty;
        const Start started = UploadDataAndSaveToStorageAsync();
        // Unchanged carries the default success, so it just ends the cycle; Done may carry a
        // failure, which marks the data dirty again.
        if (started.kind != Start::Kind::Started) {
            FinishAutoSaveWrite(started.result);
            continue;
        }
        // Changes made from here on set _dirty again and are picked up by the next cycle.
        _asyncSaving = true;
        if (Internal::InternalSaveHandler::BackgroundWriteBusy()) co_await untilWritten;
        if (_asyncSaving) FinishAutoSaveWrite(Internal::InternalSaveHandler::BackgroundWriteResult());
    }
}

void SaveManager::Reflect(engine::Reflector<SaveManager>& r) {
    r.Field("_autoSave", &SaveManager::_autoSave);
    r.Field("_saveIntervalSeconds", &SaveManager::_saveIntervalSeconds);
    r.Method("ForceSave", &SaveManager::ForceSaveNow);
}

}  // namespace game::SaveSystem
