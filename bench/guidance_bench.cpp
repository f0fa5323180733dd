// Cost of the guidance and the quest line in a frame: the tutorial's world arrow and ground path
// following a walking character, the attention arrow and path, and a running collect quest whose
// panel refreshes (texts and an animated bar) on every change of the wallet, with the save store
// the quest line records itself in, as in the game. Counters:
// us_per_frame and allocs_per_frame (heap allocations per frame in steady state, counted by the
// shared counting allocator, support/alloc_counter.h).

#include <benchmark/benchmark.h>

#include <chrono>
#include <climits>
#include <memory>

#include "economy/resource.h"
#include "guidance/attention_pointer.h"
#include "guidance/tutorial_pointers.h"
#include "hud/ui_quest_display.h"
#include "persistence/internal_save_handler.h"
#include "persistence/save_manager.h"
#include "platform/core/engine.h"
#include "platform/storage/fault_file_system.h"
#include "platform/storage/files.h"
#include "platform/render/mesh_renderer.h"
#include "platform/runtime/runtime.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "progression/quest_system.h"
#include "progression/quests.h"
#include "support/alloc_counter.h"

// The replacement pairs malloc with free on purpose; GCC cannot see that new and delete below
// are a matched pair.
namespace {

using engine::GameObject;

template <class T>
T* Inactive(engine::Engine& e, const char* name, GameObject*& go) {
    go = e.CreateGameObject(name);
    go->SetActive(false);
    return go->AddComponent<T>();
}

void BM_GuidedFrame(benchmark::State& state) {
    engine::Engine e;
    engine::InstallStandardModules(e);
    // The save store the start scene holds (on a file system in memory), which the quest line
    // subscribes to as it does in the game.
    engine::files::SetFileSystem(std::make_shared<engine::FaultFileSystem>());
    engine::files::SetDataDirOverride("/data");
    GameObject* store = e.CreateGameObject("store");
    store->SetActive(false);
    store->AddComponent<game::SaveSystem::Internal::InternalSaveHandler>()->_dbVersionCode = std::string(1, '1');
    store->SetActive(true);
    e.CreateGameObject("saves")->AddComponent<game::SaveManager>();
    game::Resource wood;
    wood._id = "wood";

    GameObject* player = e.CreateGameObject("player");
    GameObject* spot = e.CreateGameObject("spot");
    spot->transform().SetPosition({0, 0, 30});
    auto* target = spot->AddComponent<game::TutorialTargetWorldspace>();

    GameObject* go = nullptr;
    auto* arrow = Inactive<game::TutorialPointerWorldspace>(e, "arrow", go);
    arrow->_animatedPointerTransform.Reset(&e.CreateGameObject("arrow graphic", &go->transform())->transform());
    arrow->_followTransform.Reset(&player->transform());
    go->SetActive(true);
    auto* path = Inactive<game::TutorialPointerPath>(e, "path", go);
    GameObject* strip = e.CreateGameObject("strip");
    path->_followTransform.Reset(&player->transform());
    path->_pathTransform.Reset(&strip->transform());
    path->_meshTransform.Reset(&strip->transform());
    path->_pathRenderer.Reset(strip->AddComponent<engine::MeshRenderer>());
    go->SetActive(true);

    auto* attentionArrow = Inactive<game::WorldSpaceAttentionPointer>(e, "attention arrow", go);
    attentionArrow->_animatedPointerTransform.Reset(&e.CreateGameObject("graphic", &go->transform())->transform());
    go->SetActive(true);
    auto* attentionPath = Inactive<game::WorldSpaceAttentionPath>(e, "attention path", go);
    GameObject* attentionStrip = e.CreateGameObject("attention strip");
    attentionPath->_sourceTransform.Reset(&player->transform());
    attentionPath->_pathTransform.Reset(&attentionStrip->transform());
    attentionPath->_meshTransform.Reset(&attentionStrip->transform());
    attentionPath->_pathRenderer.Reset(attentionStrip->AddComponent<engine::MeshRenderer>());
    go->SetActive(true);
    auto* pointer = Inactive<game::AttentionPointer>(e, "attention", go);
    pointer->_attentionArrow.Reset(attentionArrow);
    pointer->_attentionPath.Reset(attentionPath);
    go->SetActive(true);

    GameObject* canvas = e.CreateGameObject("canvas");
    canvas->AddComponent<engine::Canvas>();
    auto* display = Inactive<game::UI_QuestDisplay>(e, "panel", go);
    go->transform().SetParent(&canvas->transform(), false);
    display->_displayText.Reset(e.CreateGameObject("task", &go->transform())->AddComponent<engine::Text>());
    display->_progressText.Reset(e.CreateGameObject("progress", &go->transform())->AddComponent<engine::Text>());
    display->_progressFill.Reset(e.CreateGameObject("fill", &go->transform())->AddComponent<engine::Image>());
    go->SetActive(true);

    auto* quests = Inactive<game::QuestSystem>(e, "quests", go);
    auto quest = std::make_unique<game::Quest_CollectOrConsumeResource>();
    quest->_questId = "bench";
    quest->_questText = "Collect wood";
    quest->_resource = &wood;
    quest->_maxCount = INT_MAX;
    quest->_progressStringFormat = "{0}";  // short enough to stay in the string's own buffer
    quest->_attentionTargetData.HasCameraAttention = false;
    quest->_attentionTargetData.PointerSettings.TargetTransform.Reset(&spot->transform());
    quests->_quests.push_back(std::move(quest));
    go->SetActive(true);
    quests->BeginCurrentQuest();

    arrow->SetTarget(target);
    path->SetTarget(target);
    int frame = 0;
    auto step = [&] {
        player->transform().SetPosition({0.0f, 0.0f, static_cast<float>(frame % 40) * 0.25f});
        wood.Add(1);
        e.Step(1.0f / 60.0f);
        ++frame;
    };
    for (int i = 0; i < 120; ++i) step();  // starts, pools and material instances made

    long long frames = 0;
    const long long allocsBefore = bench::Allocations();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        step();
        ++frames;
    }
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    const long long allocs = bench::Allocations() - allocsBefore;
    state.counters["us_per_frame"] = frames ? us / static_cast<double>(frames) : 0.0;
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
    // The resource is this function's, not an asset living for the run: let the quest go first.
    engine::Destroy(&quests->gameObject());
    e.Step(1.0f / 60.0f);
}

BENCHMARK(BM_GuidedFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
