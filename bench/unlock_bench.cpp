// The unlock registry at scale: a database of 10 000 ids with chains, "all of" groups, "any of"
// collections and one hub every id of the second half waits on.
//   BM_UnlockBuild:   the manager's creation (record read, live objects, every rule resolved).
//                     Counter ms_build. Goal: under 5 ms.
//   BM_UnlockCascade: one UnlockObject call that cascades through 5 000 ids. Counter ms_cascade.
//                     Goal: under 5 ms.
// Both must grow linearly with the database: the cascade visits each dependency edge once.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "persistence/internal_save_handler.h"
#include "persistence/save_manager.h"
#include "platform/core/engine.h"
#include "platform/storage/fault_file_system.h"
#include "platform/storage/files.h"
#include "progression/unlockable_database.h"
#include "progression/unlockable_manager.h"

namespace {

constexpr int kIds = 10000;
constexpr int kHalf = kIds / 2;

std::string Id(int i) { return "id" + std::to_string(i); }

// First half: id0 is the root; the rest hang off it as chains, pairs that must both be unlocked,
// and alternatives whose other branch never unlocks. Second half: the same shapes rooted at
// id5000, which stays locked, and each also waits on the hub id0 in an "all of" group.
std::unique_ptr<game::UnlockableDatabase> MakeDatabase() {
    using Group = game::UnlockableDatabase::UnlockableDataObjectIdsArray;
    auto db = std::make_unique<game::UnlockableDatabase>();
    db->_unlockables.resize(kIds);
    for (int i = 0; i < kIds; ++i) {
        auto& e = db->_unlockables[i];
        e.Id = Id(i);
        const int base = i < kHalf ? 0 : kHalf;
        const int k = i - base;
        if (k == 0) continue;
        switch (k % 3) {
            case 0:  // both of the two before
                e.Dependencies.push_back(Group{{Id(i - 1), Id(k >= 2 ? i - 2 : i - 1)}});
                break;
            case 1:  // the one before, or an id of the other half
                e.Dependencies.push_back(Group{{Id(i - 1)}});
                e.Dependencies.push_back(Group{{Id((i + kHalf) % kIds), Id(kHalf)}});
                break;
            default:  // a plain chain link
                e.Dependencies.push_back(Group{{Id(i - 1)}});
                break;
        }
        if (base == kHalf) e.Dependencies.back().UnlockableIds.push_back(Id(0));
    }
    // Declared in reverse, so nothing resolves in declaration order by luck.
    std::reverse(db->_unlockables.begin(), db->_unlockables.end());
    return db;
}

struct Registry {
    engine::Engine engine;
    std::unique_ptr<game::UnlockableDatabase> db = MakeDatabase();

    Registry() {
        engine::files::SetFileSystem(std::make_shared<engine::FaultFileSystem>());
        engine::files::SetDataDirOverride("/data");
        engine::GameObject* store = engine.CreateGameObject("store");
        store->SetActive(false);
        store->AddComponent<game::SaveSystem::Internal::InternalSaveHandler>()->_dbVersionCode = "1";
        store->SetActive(true);
        engine.CreateGameObject("saves")->AddComponent<game::SaveManager>();
    }
    // Creates a manager (its Awake builds everything) and returns it.
    game::UnlockableManager* Build() {
        engine::GameObject* go = engine.CreateGameObject("unlocks");
        go->SetActive(false);
        auto* m = go->AddComponent<game::UnlockableManager>();
        m->_unlockableDatabase = db.get();
        go->SetActive(true);
        return m;
    }
    void Discard(game::UnlockableManager* m) {
        engine::Destroy(&m->gameObject());
        engine.Step(0.0f);  // end-of-frame destruction
    }
};

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void BM_UnlockBuild(benchmark::State& state) {
    Registry r;
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        game::UnlockableManager* m = r.Build();
        const auto t1 = std::chrono::steady_clock::now();
        total += Ms(t1 - t0);
        state.PauseTiming();
        if (m->LiveObjects().size() != static_cast<std::size_t>(kIds)) state.SkipWithError("database not built");
        r.Discard(m);
        state.ResumeTiming();
    }
    state.counters["ms_build"] = total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_UnlockBuild)->Unit(benchmark::kMillisecond);

void BM_UnlockCascade(benchmark::State& state) {
    Registry r;
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        game::UnlockableManager* m = r.Build();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        m->UnlockObject(Id(0));
        const auto t1 = std::chrono::steady_clock::now();
        total += Ms(t1 - t0);
        state.PauseTiming();
        int unlocked = 0;
        for (const auto& o : m->LiveObjects()) unlocked += o->Unlocked() ? 1 : 0;
        if (unlocked != kHalf) state.SkipWithError("the cascade did not unlock exactly the first half");
        r.Discard(m);
        state.ResumeTiming();
    }
    state.counters["ms_cascade"] = total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_UnlockCascade)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
