/*
 * Runs the save cycle: the upload events let subscribers store their records, then
 * InternalSaveHandler writes the store out. Pause and ForceSave write synchronously, the autosave
 * routine in the background. _dirty tells the routine whether there is work, and _asyncSaving
 * makes the synchronous path step aside during a background write.
 */
#include "persistence/save_manager.h"

#include <chrono>

#include "foundation/orvik_logger.h"

namespace game::SaveSystem {

bool SaveEventProxy::Check() const {
    if (_target) return true;
    ORVIK_ERROR("No SaveManager is loaded: the subscription to its event is dropped");
    return false;
}

namespace {
// Looks the instance up on each call; with none, the proxy holds null, and its methods handle that
// case.
SaveEventProxy ProxyFor(engine::Event<> SaveManager::*member) {
    SaveManager* instance = SaveManager::Instance();
    return SaveEventProxy(instance ? &(instance->*member) : nullptr);
}
}  // namespace

SaveEventProxy SaveManager::OnDownload() { return ProxyFor(&SaveManager::_onDownload); }
SaveEventProxy SaveManager::OnAfterDownload() { return ProxyFor(&SaveManager::_onAfterDownload); }
SaveEventProxy SaveManager::OnBeforeUpload() { return ProxyFor(&SaveManager::_onBeforeUpload); }
SaveEventProxy SaveManager::OnUpload() { return ProxyFor(&SaveManager::_onUpload); }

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
    _onDownload.Raise();
    _onAfterDownload.Raise();
}

void SaveManager::UploadData() {
    _onBeforeUpload.Raise();
    _onUpload.Raise();
}

void SaveManager::UploadDataAndSaveToStorage() {
    if (_asyncSaving) return;
    UploadData();
    // Cleared after UploadData, because subscribers calling the static Upload set the flag again;
    // clearing it first would leave the data looking dirty after every save.
    SetDirty(false);
    if (!Internal::InternalSaveHandler::SaveToStorage()) SetDirty(true);
}

std::shared_future<engine::FileResult> SaveManager::UploadDataAndSaveToStorageAsync() {
    UploadData();
    // Cleared before the write starts, so a change made while it runs marks the data dirty again
    // and is saved in a later cycle.
    SetDirty(false);
    return Internal::InternalSaveHandler::SaveToStorageAsync();
}

void SaveManager::SetUpAutoSaveLoop() {
    if (!_autoSave) return;
    _autoSaveInterval.emplace(_saveIntervalSeconds);
    StartRoutine(AutoSaveLoop());
}

bool SaveManager::BackgroundWriteDone() const {
    // The zero wait only polls, so the main thread does not block; having no write counts as done.
    return !_pendingWrite.valid() || _pendingWrite.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

engine::Routine SaveManager::AutoSaveLoop() {
    const engine::WaitUntil untilDirty([this] { return _dirty; });
    const engine::WaitUntil untilWritten([this] { return BackgroundWriteDone(); });
    while (true) {
        co_await *_autoSaveInterval;
        // The interval comes first: with 1 second, a change at 0.3 is written at about 1, while a
        // change after a quiet 5 seconds is written once this wait notices it.
        if (!_dirty) co_await untilDirty;
        _pendingWrite = UploadDataAndSaveToStorageAsync();
        // No co_await lies between starting the write and setting this, so no other routine can
        // slip in a synchronous save.
        _asyncSaving = true;
        if (!BackgroundWriteDone()) co_await untilWritten;
        // The write has finished by now, so get does not block; the result is copied before the
        // future is reset.
        const engine::FileResult result = _pendingWrite.get();
        _pendingWrite = {};
        if (!result) {
            // With saving off the reason was given once; every interval would repeat it.
            if (!Internal::InternalSaveHandler::SavingIsOff()) ORVIK_ERROR("Autosave failed: ", result.Error());
            SetDirty(true);  // written again at the next cycle
        }
        _asyncSaving = false;
    }
}

}  // namespace game::SaveSystem
