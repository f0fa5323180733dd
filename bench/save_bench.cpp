// One save cycle on the main thread, as the autosave runs it before handing the text to its
// background write: the upload events (every owner stores its record) and the serialisation of
// the whole document. The document holds 500 collector records, an unlock record of 200 ids and a
// full GameData (wallet, stat upgrades, settings). Counters: main_thread_us (per cycle) and bytes
// (size of the save text). Goal: under 1 ms per cycle.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "economy/resource.h"
#include "economy/resource_system.h"
#include "persistence/game_database.h"
#include "persistence/internal_save_handler.h"
#include "persistence/save_file.h"
#include "persistence/save_manager.h"
#include "persistence/settings_database.h"
#include "platform/core/engine.h"
#include "platform/storage/fault_file_system.h"
#include "platform/storage/files.h"

namespace {

using engine::Json;

struct CollectorRecord {
    int collectedAmount = 0;
    bool collectEventInvoked = false;
    friend void to_json(Json& j, const CollectorRecord& r) {
        j = Json::object();
        j["collectedAmount"] = r.collectedAmount;
        j["collectEventInvoked"] = r.collectEventInvoked;
    }
};

// Stands in for a collector's save handler: stores its record on every upload.
class CollectorOwner : public engine::Component {
public:
    std::string key;
    CollectorRecord record;
    void Upload() { game::SaveManager::Upload(key, record); }
};

// Stands in for the unlock registry: one record of 200 ids.
class UnlockOwner : public engine::Component {
public:
    game::Dictionary<std::string, game::Dictionary<std::string, bool>> unlocked;
    void Upload() { game::SaveManager::Upload("unlockableData", unlocked); }
};

template <class T>
T* AddInactive(engine::Engine& e, const char* name, engine::GameObject*& object) {
    object = e.CreateGameObject(name);
    object->SetActive(false);
    return object->AddComponent<T>();
}

void BM_SaveCycle(benchmark::State& state) {
    engine::Engine e;
    engine::files::SetFileSystem(std::make_shared<engine::FaultFileSystem>());
    engine::files::SetDataDirOverride("/data");

    std::vector<std::unique_ptr<game::Resource>> resources;
    game::ResourceSystem wallet;
    for (const char* id : {"wood", "iron", "crystal", "oil", "coins", "gold", "diamonds", "emeralds", "experience"}) {
        auto r = std::make_unique<game::Resource>();
        r->_id = id;
        r->_startingAmount = 100;
        wallet.resources.push_back(r.get());
        resources.push_back(std::move(r));
    }
    game::SettingsDefaultValuesAsset defaults;
    defaults.Booleans = {{"music", true}, {"sfx", true}, {"vibration", true}};

    engine::GameObject* go = nullptr;
    AddInactive<game::SaveSystem::Internal::InternalSaveHandler>(e, "store", go)->_dbVersionCode = "1";
    go->SetActive(true);
    AddInactive<game::SaveManager>(e, "manager", go);
    go->SetActive(true);
    engine::GameObject* settingsObject = nullptr;
    auto* settings = AddInactive<game::SettingsDatabase>(e, "settings", settingsObject);
    settings->_keyToBooleanMapping = &defaults;
    auto* db = AddInactive<game::GameDatabase>(e, "db", go);
    db->_databaseSubsystemObjects = {{engine::Ref<engine::Object>(&wallet)},
                                     {engine::Ref<engine::Object>(settings)}};
    settingsObject->SetActive(true);
    go->SetActive(true);

    for (int i = 0; i < 500; ++i) {
        auto* c = e.CreateGameObject("collector")->AddComponent<CollectorOwner>();
        c->key = "collector_" + std::to_string(i);
        c->record = {i * 3, i % 2 == 0};
        game::SaveManager::OnUpload().Subscribe(c, &CollectorOwner::Upload);
    }
    auto* unlocks = e.CreateGameObject("unlocks")->AddComponent<UnlockOwner>();
    for (int i = 0; i < 200; ++i) unlocks->unlocked["building_" + std::to_string(i)]["Unlocked"] = i % 3 != 0;
    game::SaveManager::OnUpload().Subscribe(unlocks, &UnlockOwner::Upload);
    e.Step(1.0f / 60.0f);  // the download

    auto& upgrades = game::GameDatabase::GameData().StatUpgradeData();
    for (int g = 0; g < 8; ++g)
        for (int k = 0; k < 4; ++k) upgrades["group_" + std::to_string(g)]["stat_" + std::to_string(k)] = g + k;

    game::SaveManager* manager = game::SaveManager::Instance();
    std::size_t bytes = 0;
    long long cycles = 0;
    double us = 0;
    for (auto _ : state) {
        resources[static_cast<std::size_t>(cycles) % resources.size()]->SetAmount(static_cast<int>(cycles));
        const auto start = std::chrono::steady_clock::now();
        manager->UploadData();
        manager->SetDirty(false);
        std::string text =
            game::SaveSystem::Internal::SerializeSaveDocument(game::SaveSystem::Internal::InternalSaveHandler::Root());
        us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
        ++cycles;
    }
    state.counters["main_thread_us"] = cycles ? us / static_cast<double>(cycles) : 0.0;
    state.counters["bytes"] = static_cast<double>(bytes);
}

BENCHMARK(BM_SaveCycle)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
