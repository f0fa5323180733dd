// The economy under load. BM_PiecesInFlight: pieces pulled out of wallets by collectors, jumping
// into them and going back to their pool, with about 500 pieces in flight at any time.
// BM_ChoppablesAndPieces: the game's tree template 200 times, hit continuously, each hit bursting
// wood that flies to the player, while collectors pull from eight wallets. Counters:
// us_per_frame (one engine frame) and allocs_per_frame (heap allocations per frame once the
// pools are warm, counted by support/alloc_counter.h).

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "character/register_types.h"
#include "economy/register_types.h"
#include "economy/resource_object.h"
#include "economy/valued_collector.h"
#include "foundation/object_pools.h"
#include "feedback/register_types.h"
#include "foundation/register_types.h"
#include "harvesting/choppable.h"
#include "harvesting/register_types.h"
#include "harvesting/resource_dropper.h"
#include "persistence/register_types.h"
#include "progression/register_types.h"
#include "triggers/register_types.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/content/content.h"
#include "platform/runtime/runtime.h"
#include "platform/tween/tweens.h"
#include "support/alloc_counter.h"

namespace {

using game::ValuedPooledObjectCollector;
using game::WoodObject;

constexpr float kDt = 1.0f / 60.0f;

void RegisterGame(engine::TypeRegistry& types) {
    engine::RegisterPlatformTypes(types);
    game::RegisterFoundationTypes(types);
    game::RegisterPersistenceTypes(types);
    game::RegisterEconomyTypes(types);
    game::RegisterHarvestingTypes(types);
    game::RegisterCharacterTypes(types);
    game::RegisterTriggersTypes(types);
    game::RegisterProgressionTypes(types);
    game::RegisterFeedbackTypes(types);
}

template <class T>
T* Inactive(engine::Engine& e, const char* name) {
    engine::GameObject* go = e.CreateGameObject(name);
    go->SetActive(false);
    return go->AddComponent<T>();
}

// `sources` players each hand a piece to one of the collectors every frame; a flight lasts
// `flight` seconds, so about sources x flight x 60 pieces are in the air.
void BM_PiecesInFlight(benchmark::State& state) {
    const int sources = static_cast<int>(state.range(0));
    const float flight = 1.0f;
    engine::Engine e;
    engine::RegisterPlatformTypes(e.types());
    game::RegisterFoundationTypes(e.types());
    game::RegisterEconomyTypes(e.types());
    engine::InstallStandardModules(e);
    engine::tween::SetCapacity(4096, 2048);
    // Pool copies are made by the content layer's cloner, as in the game.
    e.SetCloner([](const engine::GameObject& original, engine::Transform* parent) {
        return engine::CloneObjectTree(original, parent);
    });
    auto wood = std::make_unique<game::Resource>();
    wood->InitializeValue(2'000'000'000);

    WoodObject* templ = Inactive<WoodObject>(e, "piece");
    auto* pool = Inactive<game::WoodObjectPool>(e, "pool");
    pool->_pooledObject = templ;
    pool->gameObject().SetActive(true);

    std::vector<ValuedPooledObjectCollector<WoodObject>*> collectors;
    for (int c = 0; c < 4; ++c) {
        auto* collector = Inactive<ValuedPooledObjectCollector<WoodObject>>(e, "collector");
        collector->_neededValue._value = 2'000'000'000;
        collector->_collectIntervalPerSource = 0.0f;
        collector->_collectDelayPerSource = 0.0f;
        collector->_desiredValueByTime = engine::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
        collector->_duration = flight;
        collector->_rotationDuration = flight;
        collector->_endRotation = {0.0f, 360.0f, 0.0f};
        collector->_downscale = true;
        collector->_receivePoints = {&collector->transform()};
        collector->transform().SetPosition({10.0f * c, 0.0f, 5.0f});
        collector->gameObject().SetActive(true);
        collectors.push_back(collector);
    }
    for (int s = 0; s < sources; ++s) {
        auto* source = Inactive<game::WoodSource>(e, "player");
        source->_resource = wood.get();
        source->transform().SetPosition({0.5f * s, 0.0f, 0.0f});
        source->gameObject().SetActive(true);
        collectors[static_cast<std::size_t>(s) % collectors.size()]->BeginCollecting(source);
    }
    for (int i = 0; i < 240; ++i) e.Step(kDt);  // pools, tween slots and event lists warm

    long long frames = 0;
    const long long allocsBefore = bench::Allocations();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        e.Step(kDt);
        ++frames;
    }
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    const long long allocs = bench::Allocations() - allocsBefore;
    state.counters["us_per_frame"] = frames ? us / static_cast<double>(frames) : 0.0;
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
    state.counters["in_flight"] = pool->store()->CountActive();
}

BENCHMARK(BM_PiecesInFlight)->Arg(8)->Unit(benchmark::kMicrosecond);

// 200 trees of the game's template (made sturdy, so they never fall), four hit per frame in
// turn, every hit dropping one piece that jumps out and flies to the player; eight wallets feed
// four collectors at the same time.
void BM_ChoppablesAndPieces(benchmark::State& state) {
    const int trees = static_cast<int>(state.range(0));
    engine::Engine e;
    RegisterGame(e.types());
    engine::InstallStandardModules(e);
    engine::tween::SetCapacity(4096, 2048);  // as the game settings do for a full island
    engine::ContentModule* content = engine::InstallContent(e, TH_CONTENT_DIR);
    if (!content) {
        state.SkipWithError("no content");
        return;
    }
    auto* sturdy = static_cast<game::ChoppableType*>(
        content->assets().Add("bench/sturdy", std::make_unique<game::ChoppableType>()));
    sturdy->_health = 1e9f;
    engine::GameObject* treeTemplate = content->assets().LoadPrefab("prefabs/harvesting/tree");
    engine::GameObject* pieceTemplate = content->assets().LoadPrefab("prefabs/pieces/wood_piece");
    if (!treeTemplate || !pieceTemplate) {
        state.SkipWithError("missing templates");
        return;
    }
    treeTemplate->GetComponent<game::TreeChoppable>()->_type = sturdy;
    auto* wood = content->assets().Load<game::Resource>("assets/resources/wood");
    wood->InitializeValue(2'000'000'000);

    auto* pool = Inactive<game::WoodObjectPool>(e, "pool");
    pool->_pooledObject = pieceTemplate->GetComponent<WoodObject>();
    pool->gameObject().SetActive(true);
    engine::GameObject* player = e.CreateGameObject("player");

    std::vector<game::TreeChoppable*> choppables;
    for (int i = 0; i < trees; ++i) {
        engine::GameObject* tree = e.Instantiate(*treeTemplate);
        const glm::vec3 at(3.0f * static_cast<float>(i % 20) - 30.0f, 0.0f, 3.0f * static_cast<float>(i / 20) + 4.0f);
        tree->transform().SetPosition(at);
        auto* choppable = tree->GetComponent<game::TreeChoppable>();
        choppables.push_back(choppable);
        auto* dropper = Inactive<game::WoodDropper>(e, "dropper");
        dropper->transform().SetPosition(at);
        dropper->_resource = wood;
        dropper->_choppable = choppable;
        dropper->_damageToDrop = 10;
        dropper->_jumpDuration = 0.4f;
        dropper->_moveDuration = 0.4f;
        dropper->gameObject().SetActive(true);
    }
    std::vector<ValuedPooledObjectCollector<WoodObject>*> collectors;
    for (int c = 0; c < 4; ++c) {
        auto* collector = Inactive<ValuedPooledObjectCollector<WoodObject>>(e, "collector");
        collector->_neededValue._value = 2'000'000'000;
        collector->_collectIntervalPerSource = 0.0f;
        collector->_collectDelayPerSource = 0.0f;
        collector->_desiredValueByTime = engine::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
        collector->_receivePoints = {&collector->transform()};
        collector->transform().SetPosition({10.0f * c, 0.0f, -5.0f});
        collector->gameObject().SetActive(true);
        collectors.push_back(collector);
    }
    for (int s = 0; s < 8; ++s) {
        auto* source = Inactive<game::WoodSource>(e, "source");
        source->_resource = wood;
        source->gameObject().SetActive(true);
        collectors[static_cast<std::size_t>(s) % collectors.size()]->BeginCollecting(source);
    }

    std::size_t next = 0;
    const auto frame = [&] {
        for (int h = 0; h < 4; ++h) {
            choppables[next]->GetHit(10.0f, &player->transform());
            next = (next + 1) % choppables.size();
        }
        e.Step(kDt);
    };
    for (int i = 0; i < 240; ++i) frame();

    long long frames = 0;
    const long long allocsBefore = bench::Allocations();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        frame();
        ++frames;
    }
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    const long long allocs = bench::Allocations() - allocsBefore;
    state.counters["us_per_frame"] = frames ? us / static_cast<double>(frames) : 0.0;
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
    state.counters["in_flight"] = pool->store()->CountActive();
}

BENCHMARK(BM_ChoppablesAndPieces)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
