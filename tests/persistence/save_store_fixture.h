#pragma once
// A world with the save store (InternalSaveHandler + SaveManager) on an in-memory disk. The disk
// can hold a background write at its first step until the test lets it go.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "persistence/internal_save_handler.h"
#include "persistence/save_manager.h"
#include "platform/storage/fault_file_system.h"
#include "platform/storage/files.h"
#include "platform/storage/prefs.h"
#include "support/world_test.h"

namespace game::testing {

// Forwards to another file system; while held, opening a file waits until Release().
class GatedFileSystem final : public engine::FileSystem {
public:
    explicit GatedFileSystem(std::shared_ptr<engine::FileSystem> disk) : _disk(std::move(disk)) {}

    void Hold() {
        std::lock_guard lock(_mutex);
        _held = true;
    }
    void Release() {
        {
            std::lock_guard lock(_mutex);
            _held = false;
        }
        _cv.notify_all();
    }
    bool SomeoneWaiting() {
        std::lock_guard lock(_mutex);
        return _waiting > 0;
    }

    engine::FileResult Open(const std::filesystem::path& path, engine::OpenMode mode,
                            std::unique_ptr<engine::WritableFile>& out) override {
        std::unique_lock lock(_mutex);
        ++_waiting;
        _cv.wait(lock, [this] { return !_held; });
        --_waiting;
        lock.unlock();
        return _disk->Open(path, mode, out);
    }
    engine::FileResult Read(const std::filesystem::path& p, std::string& out) override { return _disk->Read(p, out); }
    engine::FileResult Rename(const std::filesystem::path& a, const std::filesystem::path& b) override {
        return _disk->Rename(a, b);
    }
    engine::FileResult SyncDirectory(const std::filesystem::path& d) override { return _disk->SyncDirectory(d); }
    engine::FileResult Remove(const std::filesystem::path& p) override { return _disk->Remove(p); }
    engine::FileResult MakeDirectory(const std::filesystem::path& p) override { return _disk->MakeDirectory(p); }
    bool Exists(const std::filesystem::path& p) override { return _disk->Exists(p); }
    engine::FileKind Kind(const std::filesystem::path& p) override { return _disk->Kind(p); }
    engine::FileResult List(const std::filesystem::path& d, std::vector<std::string>& names) override {
        return _disk->List(d, names);
    }

private:
    std::shared_ptr<engine::FileSystem> _disk;
    std::mutex _mutex;
    std::condition_variable _cv;
    bool _held = false;
    int _waiting = 0;
};

inline constexpr const char* kSavePath = "/data/SaveData";

class SaveStoreTest : public WorldTest {
protected:
    SaveStoreTest() {
        engine::files::SetFileSystem(gate);
        engine::files::SetDataDirOverride("/data");
    }
    ~SaveStoreTest() override { gate->Release(); }

    // Stores the version code as a previous run would have.
    void SetStoredVersion(const std::string& code) {
        engine::Prefs::SetString(SaveSystem::Internal::InternalSaveHandler::DB_VERSION_CODE_KEY, code);
        (void)engine::Prefs::Save();
    }

    // The two halves of the store, plus `extra` objects (JSON, comma-led) after them.
    void Boot(const std::string& store = R"("_dbVersionCode": "1")", const std::string& manager = "",
              const std::string& extra = "") {
        const std::string scene = R"({"objects": [
            {"id": "handler", "components": [{"type": "InternalSaveHandler", )" + store + R"(}]},
            {"id": "manager", "components": [{"type": "SaveManager")" + (manager.empty() ? "" : ", " + manager) +
                                  R"(}]})" + extra + "]}";
        std::vector<std::string> errors;
        ASSERT_TRUE(world.Load(scene, &errors)) << (errors.empty() ? "" : errors.front());
        ASSERT_NE(SaveManager::Instance(), nullptr);
    }
    SaveManager& Manager() { return *SaveManager::Instance(); }
    // Steps frames until the autosave's background write has finished (it runs on its own
    // thread, so this waits in real time too).
    void FinishBackgroundWrite() {
        for (int i = 0; i < 5000 && Manager().IsAsyncSaving(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            world.Step();
        }
        ASSERT_FALSE(Manager().IsAsyncSaving());
    }
    engine::Json FileDocument() {
        auto text = disk->Content(kSavePath);
        return text ? engine::Json::parse(*text) : engine::Json();
    }

    std::shared_ptr<engine::FaultFileSystem> disk = std::make_shared<engine::FaultFileSystem>();
    std::shared_ptr<GatedFileSystem> gate = std::make_shared<GatedFileSystem>(disk);
};

}  // namespace game::testing
