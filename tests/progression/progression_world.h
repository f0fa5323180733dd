#pragma once
// A world for progression tests: the save store on an in-memory disk that outlives the engine,
// so a test can save, Restart() into a fresh engine and boot again from the same file.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "persistence/internal_save_handler.h"
#include "persistence/save_manager.h"
#include "platform/storage/fault_file_system.h"
#include "platform/storage/files.h"
#include "platform/storage/prefs.h"
#include "support/world.h"

namespace game::testing {

class ProgressionWorld : public ::testing::Test {
protected:
    static constexpr const char* kSavePath = "/data/SaveData";

    ProgressionWorld() { Restart(); }

    // A fresh engine on the same disk (statics reset, nothing booted yet).
    void Restart() {
        world.reset();
        world.emplace();
        engine::files::SetFileSystem(disk);
        engine::files::SetDataDirOverride("/data");
        engine::Prefs::SetString(SaveSystem::Internal::InternalSaveHandler::DB_VERSION_CODE_KEY, "1");
        (void)engine::Prefs::Save();
    }

    // The save store, then `objects` (JSON objects, comma-separated).
    void Boot(const std::string& objects) {
        std::string scene = R"({"objects": [
            {"id": "handler", "components": [{"type": "InternalSaveHandler", "_dbVersionCode": "1"}]},
            {"id": "saves", "components": [{"type": "SaveManager"}]})";
        if (!objects.empty()) scene += ", " + objects;
        scene += "]}";
        ASSERT_TRUE(world->Loads(scene));
    }

    void SetSaveFile(const std::string& json) { disk->SetFile(kSavePath, json); }
    engine::Json SavedDocument() const {
        auto text = disk->Content(kSavePath);
        return text ? engine::Json::parse(*text) : engine::Json();
    }

    template <class A>
    A* AddAsset(const std::string& path) {
        return static_cast<A*>(world->content().assets().Add(path, std::make_unique<A>()));
    }
    engine::LogCapture& log() { return world->log(); }
    void Step(int frames = 1) { world->Step(frames); }

    std::shared_ptr<engine::FaultFileSystem> disk = std::make_shared<engine::FaultFileSystem>();
    std::optional<engine::testing::World> world;
};

}  // namespace game::testing
