// Pooled effects by id: pools made on demand, reuse and MaxSize, lifetimes, default parents,
// unknown ids and the typed take; a fixture scene shows pools ready during creation.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "feedback/playable_manager.h"
#include "feedback_world.h"
#include "platform/reflect/reflector.h"

namespace game::testing {
namespace {

using engine::GameObject;
using engine::Ref;

// Counts what the pool does to it.
class ProbeEffect : public PlayablePooledObject {
public:
    // Shared by all probes, because the pool makes the instances and a test may hold no pointer to
    // them. They outlive a single test, so the fixture sets them back to zero.
    static inline int creates = 0, spawns = 0, destroys = 0, plays = 0;
    void Create() override {
        PlayablePooledObject::Create();
        ++creates;
    }
    void Spawn() override {
        PlayablePooledObject::Spawn();
        ++spawns;
    }
    void Destroy() override { ++destroys; }
    // Counting plays apart from spawns lets a test tell an object that was only taken from one
    // that was also started.
    void Play() override { ++plays; }
    static void Reflect(engine::Reflector<ProbeEffect>& r) { r.Base<PlayablePooledObject>(); }
};

// A sibling of ProbeEffect, so a typed take that asks for it from a pool of probes can never
// match.
class OtherEffect : public PlayablePooledObject {
public:
    void Play() override {}
    static void Reflect(engine::Reflector<OtherEffect>& r) { r.Base<PlayablePooledObject>(); }
};

class PlayableManagerTest : public FeedbackWorld {
protected:
    static constexpr float kDt = 1.0f / 64.0f;

    PlayableManagerTest() {
        ProbeEffect::creates = ProbeEffect::spawns = ProbeEffect::destroys = ProbeEffect::plays = 0;
        world.types().Component<ProbeEffect>("ProbeEffect");
        world.types().Component<OtherEffect>("OtherEffect");
    }

    // Makes an inactive scene object for the pool to copy. It is not one of the pool's own
    // objects, so CountAll starts at 0. The lifetime's length is left at its default, which the
    // tests below rely on being 1 s.
    template <class T = ProbeEffect>
    T* Template(const std::string& name, bool hasLifetime = true) {
        GameObject* go = world.Create(name);
        go->SetActive(false);
        T* t = go->AddComponent<T>();
        t->_hasLifetime = hasLifetime;
        return t;
    }

    PlayableManager* MakeManager(std::vector<PlayablePooledObjectEntry> entries,
                                 std::vector<PlayableManager::PlayableIdToDefaultParent> parents = {}) {
        auto db = std::make_unique<PlayablePooledObjectDatabase>();
        db->_entries = std::move(entries);
        // Add returns a more general type, so the pointer is cast back to the type just handed
        // over. The store owns the database from here on.
        auto* asset = static_cast<PlayablePooledObjectDatabase*>(
            world.content().assets().Add("assets/fx_db", std::move(db)));
        GameObject* go = world.Create("effects");
        // The database and the parent list must be in place before the manager comes alive, so the
        // object is switched on last.
        go->SetActive(false);
        auto* m = go->AddComponent<PlayableManager>();
        m->_objectPoolDatabase = asset;
        m->_defaultParentList = std::move(parents);
        go->SetActive(true);
        return m;
    }

    // Dereferences the lookup directly, so it is only for ids that have an entry; the tests for
    // unknown ids call GetPool themselves.
    PlayableManager::EnginePool& Pool(const std::string& id) { return PlayableManager::GetPool(id)->objectPool(); }
    void Step(int frames = 1) { world.Step(frames, kDt); }
};

// Both objects expire, so the pool keeps the smaller of 2 and maxSize and destroys the rest. With
// maxSize 1 that is one kept and one destroyed.
struct ReuseCase {
    int maxSize;
    int keptAfterBothExpire;
    int destroyed;
};

class PlayableReuseTest : public PlayableManagerTest, public ::testing::WithParamInterface<ReuseCase> {};

TEST_P(PlayableReuseTest, TwoTakesInOneFrameAreDistinctAndMaxSizeBoundsWhatIsKept) {
    const ReuseCase c = GetParam();
    MakeManager({{"burst", Template("burst template"), 4, c.maxSize}});
    EXPECT_EQ(Pool("burst").CountAll(), 0) << "nothing is made in advance";

    PlayablePooledObject* a = PlayableManager::GetPlayable("burst");
    PlayablePooledObject* b = PlayableManager::GetPlayable("burst");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The first object is still out when the second is asked for, so the pool must make another
    // one and not hand out the same one twice.
    EXPECT_NE(a, b);
    EXPECT_TRUE(a->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(a->RemainingTime(), 1.0f);
    EXPECT_EQ(ProbeEffect::creates, 2);
    EXPECT_EQ(ProbeEffect::plays, 0) << "taken, not yet playing";

    // 63 frames are 0.984 s and two more make 1.016 s, so the checks stand on either side of the 1
    // s lifetime without depending on the exact frame.
    Step(63);
    EXPECT_TRUE(a->gameObject().activeSelf()) << "just short of the 1 s lifetime";
    Step(2);
    EXPECT_EQ(Pool("burst").CountInactive(), c.keptAfterBothExpire);
    EXPECT_EQ(ProbeEffect::destroys, c.destroyed);
    Step();  // end-of-frame destruction of what was discarded

    // A set, because the order in which the two come back is not part of what is tested.
    std::set<PlayablePooledObject*> again{PlayableManager::GetPlayable("burst"), PlayableManager::GetPlayable("burst")};
    EXPECT_EQ(ProbeEffect::creates, 2 + c.destroyed) << "held objects are reused, discarded ones remade";
    // Identity is compared only when both were kept. A destroyed object's address may be given to
    // a new one, so comparing pointers would prove nothing in the other cases.
    if (c.keptAfterBothExpire == 2) {
        EXPECT_EQ(again, (std::set<PlayablePooledObject*>{a, b}));
    }
    // Discarded objects must leave the count: with MaxSize 1, one kept object and one remade make
    // 2, not 3.
    EXPECT_EQ(Pool("burst").CountAll(), 2);
}

// Covers room to spare, an exact fit, room for one, and no room at all. The suffix keeps the
// generated test names distinct.
INSTANTIATE_TEST_SUITE_P(MaxSize, PlayableReuseTest,
                         ::testing::Values(ReuseCase{2, 2, 0}, ReuseCase{5, 2, 0}, ReuseCase{1, 1, 1},
                                           ReuseCase{0, 0, 2}),
                         [](const auto& info) { return "MaxSize" + std::to_string(info.param.maxSize); });

TEST_F(PlayableManagerTest, ReleasedObjectIsTheNextTakenWithAFreshLifetimeAndNoSecondCreate) {
    MakeManager({{"burst", Template("burst template"), 0, 10}});
    PlayablePooledObject* a = PlayableManager::GetPlayable("burst");
    Step(32);
    // 32 frames of 1/64 s use up half of the 1 s lifetime.
    EXPECT_NEAR(a->RemainingTime(), 0.5f, 1e-4f);
    a->ReturnToPool();
    EXPECT_FALSE(a->gameObject().activeSelf());
    a->ReturnToPool();  // a second release of a held object is refused
    // Still 1, not 2: an object stored twice would later be handed to two callers at once.
    EXPECT_EQ(Pool("burst").CountInactive(), 1);

    EXPECT_EQ(PlayableManager::GetPlayable("burst"), a);
    EXPECT_FLOAT_EQ(a->RemainingTime(), 1.0f);
    EXPECT_EQ(ProbeEffect::creates, 1);
    // Spawn runs on each take, Create only when an instance is made, so reuse raises one count and
    // not the other.
    EXPECT_EQ(ProbeEffect::spawns, 2);
}

TEST_F(PlayableManagerTest, AnEffectWithoutLifetimeStaysOutUntilReturned) {
    MakeManager({{"marker", Template("marker template", false), 0, 10}});
    PlayablePooledObject* a = PlayableManager::GetPlayable("marker");
    // 320 frames are 5 s, five times the default lifetime, so an effect that still counted down
    // would be gone.
    Step(64 * 5);
    EXPECT_TRUE(a->gameObject().activeSelf());
    EXPECT_EQ(Pool("marker").CountInactive(), 0);
    a->ReturnToPool();
    EXPECT_EQ(Pool("marker").CountInactive(), 1);
}

TEST_F(PlayableManagerTest, PlayAtPositionPlacesAndPlaysAndPoolPlayHandsTheObjectOverFirst) {
    MakeManager({{"burst", Template("burst template"), 0, 10}});
    PlayableManager::PlayAtPosition("burst", {1.0f, 2.0f, 3.0f});
    EXPECT_EQ(ProbeEffect::plays, 1);
    PlayablePooledObject* first = nullptr;
    // Stays -1 if the callback never runs, which keeps that case apart from a callback that saw no
    // plays.
    int playsSeen = -1;
    PlayableManager::GetPool("burst")->Play([&](PlayablePooledObject& o) {
        first = &o;
        playsSeen = ProbeEffect::plays;
        o.Transform().SetPosition({5.0f, 0.0f, 0.0f});
    });
    EXPECT_EQ(playsSeen, 1) << "beforePlay runs before Play";
    EXPECT_EQ(ProbeEffect::plays, 2);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Transform().position(), glm::vec3(5.0f, 0.0f, 0.0f));
    // 70 frames are about 1.09 s, so both bursts have expired and the next take has two idle
    // objects to choose from.
    Step(70);
    PlayableManager::GetPool("burst")->PlayAtPosition({0.0f, 7.0f, 0.0f});
    EXPECT_EQ(first->Transform().position(), glm::vec3(0.0f, 7.0f, 0.0f)) << "last released, first taken";
}

TEST_F(PlayableManagerTest, TypedTakeOfAnotherKindGivesNoneButTheObjectStillReturns) {
    MakeManager({{"burst", Template("burst template"), 0, 10}});
    // The object leaves the pool before its type is looked at. The caller gets null and has
    // nothing to give back, so the count shows one active until the lifetime returns it.
    EXPECT_EQ(PlayableManager::GetPool("burst")->GetObject<OtherEffect>(), nullptr);
    EXPECT_EQ(Pool("burst").CountActive(), 1);
    Step(70);
    EXPECT_EQ(Pool("burst").CountInactive(), 1);
    EXPECT_NE(PlayableManager::GetPool("burst")->GetObject<ProbeEffect>(), nullptr);
}

TEST_F(PlayableManagerTest, UnknownIdsGiveNoneAndAreReported) {
    MakeManager({{"burst", Template("burst template"), 0, 10}});
    // An unknown id must be harmless through all three ways in: the lookups give null, and the
    // play call does nothing but report.
    EXPECT_EQ(PlayableManager::GetPool("nope"), nullptr);
    EXPECT_EQ(PlayableManager::GetPlayable("nope"), nullptr);
    PlayableManager::PlayAtPosition("nope", {0, 0, 0});
    EXPECT_EQ(ProbeEffect::plays, 0);
    EXPECT_TRUE(world.log().Contains(engine::LogLevel::Error, "Playable with id:[nope] was not found!"));
}

TEST_F(PlayableManagerTest, InstancesGoUnderTheirIdsDefaultParentElseToTheSceneRoot) {
    GameObject* parent = world.Create("fx parent");
    GameObject* unused = world.Create("unused parent");
    // The parent list mixes three cases: "ghost" has a parent but no entry, "parented" is listed
    // twice with null second, and "rooted" is not listed. If the last match won, "parented" would
    // end up at the root.
    MakeManager({{"parented", Template("parented template"), 0, 10}, {"rooted", Template("rooted template"), 0, 10}},
                {{"ghost", &unused->transform()}, {"parented", &parent->transform()}, {"parented", nullptr}});
    PlayablePooledObject* p = PlayableManager::GetPlayable("parented");
    PlayablePooledObject* r = PlayableManager::GetPlayable("rooted");
    EXPECT_EQ(p->Transform().parent(), &parent->transform()) << "the first matching item wins";
    EXPECT_EQ(r->Transform().parent(), nullptr);
    EXPECT_EQ(PlayableManager::GetPool("ghost"), nullptr) << "a listed id without an entry makes no pool";
    EXPECT_EQ(unused->transform().childCount(), 0);
}

TEST_F(PlayableManagerTest, PoolsHeldByCallersOutliveTheManager) {
    PlayableManager* manager = MakeManager({{"burst", Template("burst template"), 0, 10}});
    auto pool = PlayableManager::GetPool("burst");
    engine::Destroy(&manager->gameObject());
    // Destruction takes effect at the end of the frame, so one step is needed before the manager
    // is gone.
    Step();
    ASSERT_EQ(PlayableManager::Instance(), nullptr);
    PlayablePooledObject* o = pool->GetObject();
    ASSERT_NE(o, nullptr);
    Step(70);
    // The object went back after its lifetime with no manager left, so neither the countdown nor
    // the return may depend on one.
    EXPECT_EQ(pool->objectPool().CountInactive(), 1);
}

}  // namespace
}  // namespace game::testing
