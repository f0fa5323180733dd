// The generic pool store and the global scene pools built on it.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/global_object_pool.h"
#include "foundation/object_pool.h"
#include "foundation/object_pools.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_module.h"
#include "platform/reflect/reflector.h"
#include "support/world.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::testing::World;

// ---- the store on its own

struct StoreLog {
    // Doubles as the id of the next object: the create action increments it first, so objects are
    // numbered 1, 2, 3 in the order they are made.
    int made = 0;
    std::vector<std::string> calls;
    // Builds actions that write to this log. They capture this, so the log must outlive the pool
    // that uses them and must not be moved; the tests declare the log before the pool for that
    // reason. The fifth action is left empty.
    game::ObjectPool<int>::Actions Actions() {
        return {[this] { return ++made; }, [this](int& o) { calls.push_back("get " + std::to_string(o)); },
                [this](int& o) { calls.push_back("release " + std::to_string(o)); },
                [this](int& o) { calls.push_back("destroy " + std::to_string(o)); }, nullptr};
    }
};

TEST(ObjectPoolTest, TakesLastReleasedFirstAndDestroysBeyondMaxSize) {
    StoreLog log;
    // The last argument is the limit on held objects, here 2. It does not limit how many can be
    // out at once, as the three takes below show.
    game::ObjectPool<int> pool(log.Actions(), true, 4, 2);
    const int a = pool.Get(), b = pool.Get(), c = pool.Get();
    EXPECT_EQ(pool.CountAll(), 3);
    EXPECT_TRUE(pool.Release(a));
    EXPECT_TRUE(pool.Release(b));
    EXPECT_TRUE(pool.Release(c));  // two already held: discarded
    EXPECT_EQ(pool.CountInactive(), 2);
    // Three were made and one was destroyed on return, which leaves 2. CountAll drops when an
    // object is discarded.
    EXPECT_EQ(pool.CountAll(), 2);
    // The store holds 1 and then 2, as 3 was discarded, so the next takes give 2 and then 1.
    EXPECT_EQ(pool.Get(), b) << "last in, first out";
    EXPECT_EQ(pool.Get(), a);
    EXPECT_EQ(log.made, 3) << "reuse makes nothing new";
    // Object 3 gets its release action before its destroy action, even though the store has no
    // room for it. An object is therefore always put to rest before it is destroyed.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"get 1", "get 2", "get 3", "release 1", "release 2", "release 3",
                                                   "destroy 3", "get 2", "get 1"}));
}

TEST(ObjectPoolTest, CollectionCheckRefusesASecondReleaseWithoutRunningActions) {
    StoreLog log;
    game::ObjectPool<int> checked(log.Actions(), true);
    const int a = checked.Get();
    EXPECT_TRUE(checked.Release(a));
    // The refusal shows only in the return value. The count and the log stay as the first release
    // left them.
    EXPECT_FALSE(checked.Release(a));
    EXPECT_EQ(checked.CountInactive(), 1);
    EXPECT_EQ(log.calls.back(), "release 1") << "no second release action";

    // A second log keeps the two pools apart; both number their objects from 1.
    StoreLog unchecked;
    game::ObjectPool<int> fast(unchecked.Actions(), false);
    const int b = fast.Get();
    fast.Release(b);
    fast.Release(b);
    // The same object now sits in the store twice, so two later takes would hand it to two
    // holders. Callers that turn the check off must release an object once per take.
    EXPECT_EQ(fast.CountInactive(), 2) << "without the check the store trusts its holders";
}

TEST(ObjectPoolTest, ClearDestroysEveryHeldObject) {
    StoreLog log;
    game::ObjectPool<int> pool(log.Actions(), true);
    const int a = pool.Get(), b = pool.Get();
    pool.Release(a);
    pool.Release(b);
    // Both objects are back in the store here, so destroying the held ones brings CountAll to 0.
    // The log ends with the second object's destroy action.
    pool.Clear();
    EXPECT_EQ(pool.CountAll(), 0);
    EXPECT_EQ(log.calls.back(), "destroy 2");
}

// ---- global scene pools

class Piece : public game::PooledObject<Piece> {
public:
    // Copies are made by the pool, so a test cannot hand a log to each one. They share this
    // pointer, which the fixture sets before a Piece is used.
    static inline std::vector<std::string>* calls = nullptr;
    int value = 0;
    void SetValue(int v) { value = v; }
    void Create() override { calls->push_back("create"); }
    // The base version runs only because the override calls it. The recording comes first, so the
    // order in the log does not depend on what the base call does.
    void Spawn() override {
        calls->push_back("spawn");
        PooledObject::Spawn();
    }
    void Despawn() override {
        calls->push_back("despawn");
        PooledObject::Despawn();
    }
    void Destroy() override { calls->push_back("destroy"); }
};

class PiecePool : public game::ExtendedGlobalObjectPool<Piece> {
public:
    // Passes on the base pool's reflected fields; without it the derived type would declare none
    // of its own.
    static void Reflect(engine::Reflector<PiecePool>& r) { r.Base<game::ExtendedGlobalObjectPool<Piece>>(); }
};

// Gives each test a World, an inactive template Piece with a collider, and a call log that starts
// empty. Pools are made through MakePool, so a test can choose the size limit or have no pool at
// all.
class GlobalPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        Piece::calls = &calls;
        w.types().Component<Piece>("Piece");
        game::RegisterGlobalPool<PiecePool>(w.types(), "PiecePool", "Piece");
        w.types().Component<engine::BoxCollider>("BoxCollider");
        w.engine().AddModule<engine::PhysicsModule>();
        GameObject* t = w.Create("piece template");
        // The template is switched off before its components are added. It exists to be copied and
        // should not act as a live object in the scene.
        t->SetActive(false);
        t->AddComponent<engine::BoxCollider>();
        templ = t->AddComponent<Piece>();
    }
    // The vector dies with the fixture, so the static pointer must not go on pointing to it.
    void TearDown() override { Piece::calls = nullptr; }

    // Builds a pool the way a scene would: the fields are set while the object is inactive, then
    // activation lets the pool start with them filled in. If another pool of this type is already
    // registered, the returned component has already been destroyed and is only good for asking
    // IsAlive.
    PiecePool* MakePool(int maxSize) {
        GameObject* go = w.Create("pool");
        go->SetActive(false);
        auto* pool = go->AddComponent<PiecePool>();
        pool->_pooledObject = templ;
        pool->_maxSize = maxSize;
        go->SetActive(true);
        return pool;
    }

    std::vector<std::string> calls;
    World w;
    Piece* templ = nullptr;
};

TEST_F(GlobalPoolTest, FirstTakeCopiesTheTemplateCreatesOnceThenSpawns) {
    PiecePool* pool = MakePool(1000);
    EXPECT_EQ(PiecePool::GetPool(), pool);
    EXPECT_EQ(pool->ExecutionOrder(), -210);

    Piece* a = pool->GetObject();
    ASSERT_NE(a, nullptr);
    // The template must stay out of circulation, otherwise later copies would be taken from an
    // object in use.
    EXPECT_NE(a, templ);
    EXPECT_TRUE(a->gameObject().activeSelf());
    // The single "create" belongs to the copy. Adding the Piece to the template in SetUp did not
    // record one.
    EXPECT_EQ(calls, (std::vector<std::string>{"create", "spawn"}));

    a->ReturnToPool();
    EXPECT_FALSE(a->gameObject().activeSelf());
    EXPECT_EQ(pool->GetObject(), a) << "the returned object is the next one taken";
    EXPECT_EQ(calls, (std::vector<std::string>{"create", "spawn", "despawn", "spawn"})) << "no second Create";
}

TEST_F(GlobalPoolTest, ReturnBeyondMaxSizeDestroysTheObject) {
    PiecePool* pool = MakePool(2);
    Piece* a = pool->GetObject();
    Piece* b = pool->GetObject();
    Piece* c = pool->GetObject();
    // A weak reference taken before the return, since the raw pointer to c must not be followed
    // once its object is destroyed.
    Ref<GameObject> cObject(&c->gameObject());
    a->ReturnToPool();
    b->ReturnToPool();
    // Clearing the log leaves only the third return, the one that exceeds the limit of 2.
    calls.clear();
    c->ReturnToPool();
    EXPECT_EQ(calls, (std::vector<std::string>{"despawn", "destroy"}));
    EXPECT_FALSE(cObject) << "its scene object is destroyed";
    w.Step();
    // The count is read after a frame, so finishing the destruction of c must not disturb the two
    // held copies.
    EXPECT_EQ(pool->store()->CountInactive(), 2);
}

TEST_F(GlobalPoolTest, GetPlacesTheObjectSetsItsValueAndSwitchesTheCollider) {
    MakePool(1000);
    // The arguments are the world position, the value passed to SetValue and whether the collider
    // is on.
    Piece* p = PiecePool::Get({1.0f, 2.0f, 3.0f}, 7, false);
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->GetComponent<engine::BoxCollider>()->enabled());
    EXPECT_EQ(p->value, 7);
    EXPECT_EQ(p->transform().position(), glm::vec3(1.0f, 2.0f, 3.0f));

    p->ReturnToPool();
    Piece* again = PiecePool::Get({0.0f, 0.0f, 0.0f}, 3, true);
    EXPECT_EQ(again, p);
    // This copy went back with its collider off. Get has to set the state on each take, or the
    // setting of the last user would leak into the next.
    EXPECT_TRUE(again->GetComponent<engine::BoxCollider>()->enabled());
    EXPECT_EQ(again->value, 3);
}

TEST_F(GlobalPoolTest, HeldCopiesThatDiedWithTheirSceneAreSkipped) {
    PiecePool* pool = MakePool(1000);
    Piece* a = pool->GetObject();
    a->ReturnToPool();
    // The store still refers to this copy when its scene object is destroyed from outside, as
    // happens when a scene is unloaded.
    engine::Destroy(&a->gameObject());
    w.Step();
    Piece* b = pool->GetObject();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->IsAlive());
    // The dead copy no longer counts; only the one made for this take does.
    EXPECT_EQ(pool->store()->CountAll(), 1);
}

TEST_F(GlobalPoolTest, WithoutAPoolAReturnedObjectIsDespawnedAndReported) {
    PiecePool* pool = MakePool(1000);
    Piece* a = pool->GetObject();
    engine::Destroy(&pool->gameObject());
    w.Step();
    EXPECT_EQ(PiecePool::GetPool(), nullptr);
    // With no pool registered, Get returns null instead of making an object, so callers have to
    // check the result.
    EXPECT_EQ(PiecePool::Get({0, 0, 0}, 1, true), nullptr);
    // The copy outlives its pool. It cannot be stored, but it must still be switched off rather
    // than stay visible in the scene.
    a->ReturnToPool();
    EXPECT_FALSE(a->gameObject().activeSelf());
    EXPECT_TRUE(w.log().Contains(engine::LogLevel::Error, "has no pool to return to"));
}

TEST_F(GlobalPoolTest, ASecondPoolOfTheSameObjectTypeRemovesItself) {
    PiecePool* first = MakePool(1000);
    PiecePool* second = MakePool(1000);
    EXPECT_EQ(PiecePool::GetPool(), first);
    // The second pool is gone before any frame runs, so it cannot serve a take in between.
    EXPECT_FALSE(second->IsAlive());
}

}  // namespace
