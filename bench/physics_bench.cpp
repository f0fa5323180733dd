// Physics costs: the trigger step with 1 000 static trigger zones and 50 moving bodies, and
// OverlapBox among 10 000 colliders against a brute-force loop over every collider (the same
// narrow test, so both find the same colliders). Allocations are counted for both (global
// operator new and Bullet's allocator).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_module.h"
#include "platform/physics/rigidbody.h"
#include "support/alloc_counter.h"

namespace {

using engine::BoxCollider;
using engine::CapsuleCollider;
using engine::Collider;
using engine::Engine;
using engine::GameObject;
using engine::PhysicsModule;
using engine::SphereCollider;
using Clock = std::chrono::steady_clock;

// Deterministic positions without <random> state in the hot loop.
struct Lcg {
    // The fixed seed gives every run the same sequence, so timings from two runs compare the same
    // layout.
    std::uint32_t s = 12345;
    float Next() {
        // Unsigned arithmetic wraps at 2^32, which serves as the generator's modulus without a
        // division.
        s = s * 1664525u + 1013904223u;
        // Keeps the top 24 bits, which a float holds exactly. The largest result is 16777215 /
        // 16777216, so the value stays in [0, 1) and never rounds up to 1.
        return float(s >> 8) / float(1u << 24);
    }
};

void BM_TriggerStep(benchmark::State& state) {
    // Declared outside the inner block so that the engine is destroyed first: memory that Bullet
    // takes through the counting hooks also goes back through them.
    bench::BulletAllocationsCounted counting;
    {
        Engine engine;
        PhysicsModule& physics = engine.AddModule<PhysicsModule>();
        GameObject* ground = engine.CreateGameObject("Ground");
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->SetSize({200, 1, 200});
        // 1 000 trigger zones on a 40 x 25 grid, 2 m apart.
        for (int i = 0; i < 1000; ++i) {
            GameObject* o = engine.CreateGameObject("Zone");
            // Column i % 40, row i / 40: zone 999 lands in column 39, row 24, at x = 78, z = 48.
            // The movers' start range below uses the same limits.
            o->transform().SetPosition({float(i % 40) * 2.0f, 1.0f, float(i / 40) * 2.0f});
            auto* box = o->AddComponent<BoxCollider>();
            box->SetIsTrigger(true);
            // Zones 1.2 m wide at a spacing of 2 m leave gaps of 0.8 m, so a mover crossing the
            // field keeps entering and leaving zones.
            box->SetSize({1.2f, 2.0f, 1.2f});
        }
        // 50 moving capsules walking across the field.
        std::vector<GameObject*> movers;
        for (int i = 0; i < 50; ++i) {
            GameObject* o = engine.CreateGameObject("Mover");
            o->AddComponent<engine::Rigidbody>();
            o->AddComponent<CapsuleCollider>()->SetCenter({0, 1, 0});
            movers.push_back(o);
        }
        Lcg rng;
        std::vector<glm::vec3> start(50), velocity(50);
        for (int i = 0; i < 50; ++i) {
            // A braced list is evaluated left to right, so x takes the earlier number and z the
            // later one on every compiler.
            start[i] = {rng.Next() * 78.0f, 0.0f, rng.Next() * 48.0f};
            // Metres per step, from -0.1 up to 0.1 on each axis; over the 200 steps of an outward
            // leg a mover drifts at most 20 m per axis.
            velocity[i] = {rng.Next() * 0.2f - 0.1f, 0.0f, rng.Next() * 0.2f - 0.1f};
        }
        int step = 0;
        auto moveAll = [&] {
            ++step;
            for (int i = 0; i < 50; ++i) {
                // Bounce back and forth over a 400-step cycle so the pattern repeats.
                int phase = step % 400;
                // A triangle wave: phase 199 gives 199, 200 gives 200, 201 gives 199 and 399 gives
                // 1. Positions are computed from the start each time, so no rounding error builds
                // up over the cycles.
                float t = float(phase < 200 ? phase : 400 - phase);
                movers[i]->transform().SetPosition(start[i] + velocity[i] * t);
            }
        };
        // Two full cycles run unmeasured, so storage that grows with the movement pattern can
        // reach its size before allocations are counted.
        for (int i = 0; i < 800; ++i) {
            moveAll();
            physics.PhysicsStep(0.02f);
        }
        long events = 0;
        double seconds = 0;
        long allocations = 0;
        for (auto _ : state) {
            // Moving stays outside the clock and the allocation count. The library's own time
            // column still includes it, so read ms_per_trigger_step for the step alone.
            moveAll();
            long long before = bench::Allocations();
            auto t0 = Clock::now();
            physics.PhysicsStep(0.02f);
            seconds += std::chrono::duration<double>(Clock::now() - t0).count();
            allocations += bench::Allocations() - before;
            // Adds the pair count as it stands after the step, which makes pairs_inside a mean per
            // step and not a number of enter or exit events.
            events += static_cast<long>(physics.world().PairCount());
        }
        double n = double(state.iterations());
        state.counters["ms_per_trigger_step"] = seconds * 1e3 / n;
        state.counters["allocs_per_step"] = double(allocations) / n;
        state.counters["pairs_inside"] = double(events) / n;
    }
}
// 4000 iterations are ten whole 400-step cycles, so the averages weigh each part of the movement
// equally.
BENCHMARK(BM_TriggerStep)->Iterations(4000)->Unit(benchmark::kMicrosecond);

void BM_OverlapBox10k(benchmark::State& state) {
    bench::BulletAllocationsCounted counting;
    {
        Engine engine;
        PhysicsModule& physics = engine.AddModule<PhysicsModule>();
        // 10 000 colliders on a 100 x 100 grid, 1.5 m apart: boxes, spheres and capsules.
        for (int i = 0; i < 10000; ++i) {
            GameObject* o = engine.CreateGameObject("Thing");
            o->transform().SetPosition({float(i % 100) * 1.5f, 0.5f, float(i / 100) * 1.5f});
            // 100 is not a multiple of 3, so each row starts with a different kind than the row
            // before (i = 100 is a sphere) and the shapes mix in both directions.
            switch (i % 3) {
                case 0: o->AddComponent<BoxCollider>(); break;
                case 1: o->AddComponent<SphereCollider>(); break;
                default: o->AddComponent<CapsuleCollider>()->SetHeight(1.5f); break;
            }
        }
        // The first step after creating the colliders runs here, outside every timed section.
        physics.PhysicsStep(0.02f);
        Lcg rng;
        std::vector<glm::vec3> centers(1024);
        for (auto& c : centers) c = {rng.Next() * 148.0f, 0.5f, rng.Next() * 148.0f};
        const glm::vec3 half(1.0f, 1.0f, 1.0f);
        const glm::quat identity(1, 0, 0, 0);
        Collider* buffer[128];

        std::size_t q = 0;
        long found = 0;
        long long allocBefore = bench::Allocations();
        auto t0 = Clock::now();
        for (auto _ : state) {
            // The mask wraps the index because 1024 is a power of two; 20000 queries go through
            // the centres 19 times and then use the first 544 again.
            int n = engine::Physics::OverlapBox(centers[q++ & 1023], half, identity, buffer, 128);
            benchmark::DoNotOptimize(buffer);
            found += n;
        }
        // The clock is read once around the whole loop, since two reads per query would weigh on
        // such a short call.
        double treeUs = std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / double(state.iterations());
        long long allocs = bench::Allocations() - allocBefore;

        // The peer: every collider's bounds against the query's, then the same narrow test.
        engine::physics::CollisionWorld& world = physics.world();
        engine::physics::ShapeDesc probe;
        probe.type = engine::physics::ShapeType::Box;
        probe.halfExtents = half;
        std::vector<engine::physics::BodyId> ids;
        // Ids are gathered beforehand, so the timed loop pays for the tests and not for
        // enumerating the bodies.
        world.ForEachBody([&](engine::physics::BodyId id) { ids.push_back(id); });
        // Twice the 1024 centres, so each one is queried exactly twice.
        const int bruteQueries = 2048;
        long bruteFound = 0, treeCheck = 0;
        auto t1 = Clock::now();
        for (int k = 0; k < bruteQueries; ++k) {
            const glm::vec3& c = centers[k & 1023];
            const glm::vec3 qmin = c - half, qmax = c + half;
            int n = 0;
            for (engine::physics::BodyId id : ids) {
                // The same limit as the tree query's, which also keeps the write to buffer within
                // its 128 entries.
                if (n >= 128) break;
                glm::vec3 bmin, bmax;
                world.Bounds(id, bmin, bmax);
                // A gap on one axis is enough to reject. The comparisons are strict, so bounds
                // that merely touch still reach the narrow test.
                if (bmin.x > qmax.x || bmax.x < qmin.x || bmin.y > qmax.y || bmax.y < qmin.y || bmin.z > qmax.z ||
                    bmax.z < qmin.z)
                    continue;
                if (world.ShapeOverlapsBody(probe, c, identity, id)) buffer[n++] = physics.ColliderOf(id);
            }
            benchmark::DoNotOptimize(buffer);
            bruteFound += n;
        }
        double bruteUs = std::chrono::duration<double, std::micro>(Clock::now() - t1).count() / bruteQueries;
        // The total in found covers 20000 queries and cannot be compared with 2048, so the tree
        // repeats the brute-force queries here, untimed.
        for (int k = 0; k < bruteQueries; ++k)
            treeCheck += engine::Physics::OverlapBox(centers[k & 1023], half, identity, buffer, 128);
        if (treeCheck != bruteFound) std::fprintf(stderr, "MISMATCH: tree %ld, brute force %ld\n", treeCheck, bruteFound);

        // A step in which nothing moved or changed visits no collider.
        auto t2 = Clock::now();
        for (int k = 0; k < 200; ++k) physics.PhysicsStep(0.02f);
        state.counters["ms_per_idle_step_10k"] = std::chrono::duration<double, std::milli>(Clock::now() - t2).count() / 200;
        state.counters["us_per_overlap"] = treeUs;
        state.counters["us_per_overlap_bruteforce"] = bruteUs;
        // Above 1 the tree is faster: 50 us against 2 us would give 25.
        state.counters["speedup_vs_bruteforce"] = bruteUs / treeUs;
        state.counters["allocs_per_overlap"] = double(allocs) / double(state.iterations());
        state.counters["hits_per_overlap"] = double(found) / double(state.iterations());
    }
}
BENCHMARK(BM_OverlapBox10k)->Iterations(20000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
