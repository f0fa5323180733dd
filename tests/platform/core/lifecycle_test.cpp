// Lifecycle rules and frame order, shown with a component that records its callbacks.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/routine.h"
#include "platform/core/type_registry.h"
#include "platform/reflect/reflector.h"

namespace {

using engine::Component;
using engine::Engine;
using engine::GameObject;

// Drives an Engine frame by frame and compares the callbacks that ran with an expected list.
// Recorder components and PhaseModule append strings to one list shared by the whole process, and
// LifecycleTest::Take() hands that list over and empties it, so a check covers what happened since
// the previous Take. The list outlives a single test, which is why SetUp clears it before anything
// is created. Further tests count fixed steps, compare clocks and look at type registration
// directly, without going through the list.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

class Recorder : public Component {
public:
    explicit Recorder(std::string label = "R") : _label(std::move(label)) {}
    void Awake() override { Rec("Awake"); }
    void OnEnable() override { Rec("OnEnable"); }
    void Start() override { Rec("Start"); }
    void FixedUpdate() override { Rec("FixedUpdate"); }
    void Update() override { Rec("Update"); }
    void LateUpdate() override { Rec("LateUpdate"); }
    void OnDisable() override { Rec("OnDisable"); }
    void OnDestroy() override { Rec("OnDestroy"); }
    void OnApplicationPause(bool p) override { Rec(p ? "Pause(true)" : "Pause(false)"); }
    void Rec(const char* what) { Calls().push_back(_label + "." + what); }
    // Public because the cloner below copies it and a test uses it to tell two components of the
    // same type apart.
    std::string _label;
};

// Types with registered execution orders.
class Early : public Recorder {
public:
    // The class itself carries no execution order. A test has to register one with its engine
    // before adding the component; otherwise it runs at the default of 0.
    Early() : Recorder("Early") {}
};
class Late : public Recorder {
public:
    Late() : Recorder("Late") {}
};

// Records the module phases of a frame.
class PhaseModule : public engine::EngineModule {
public:
    // Module entries carry no label, so in an expected list they stand out from the
    // "label.callback" entries of components.
    void PhysicsStep(float) override { Calls().push_back("Physics"); }
    void TweenUpdate() override { Calls().push_back("Tweens"); }
    void AnimatorUpdate() override { Calls().push_back("Animators"); }
    void CameraUpdate() override { Calls().push_back("Cameras"); }
    void Render() override { Calls().push_back("Render"); }
};

class LifecycleTest : public ::testing::Test {
protected:
    // Fixed steps only where a test asks for them (it sets fixedDeltaTime back to 0.02).
    void SetUp() override {
        Calls().clear();
        // No test here steps anywhere near 1000 seconds, so FixedUpdate stays out of the expected
        // lists unless a test lowers this value.
        engine.time().fixedDeltaTime = 1000.0f;
    }
    // Copies before clearing, since Calls() returns a reference to the shared list itself.
    std::vector<std::string> Take() {
        auto c = Calls();
        Calls().clear();
        return c;
    }
    // GoogleTest builds a new fixture for each test, so objects, clocks and registered types never
    // carry over from one to the next.
    Engine engine;
};

using Seq = std::vector<std::string>;

TEST_F(LifecycleTest, AwakeAndOnEnableRunAtCreationStartBeforeFirstUpdate) {
    engine.time().fixedDeltaTime = 0.02f;
    GameObject* go = engine.CreateGameObject("a");
    go->AddComponent<Recorder>("A");
    EXPECT_EQ(Take(), (Seq{"A.Awake", "A.OnEnable"}));
    engine.Step(0.01f);  // below the fixed step: no FixedUpdate yet
    EXPECT_EQ(Take(), (Seq{"A.Start", "A.Update", "A.LateUpdate"}));
    // The 0.01 s left from the first frame and this 0.01 s add up to one fixed step of 0.02 s.
    // Start does not come again.
    engine.Step(0.01f);
    EXPECT_EQ(Take(), (Seq{"A.FixedUpdate", "A.Update", "A.LateUpdate"}));
}

TEST_F(LifecycleTest, FrameRunsPhasesInDocumentedOrder) {
    engine.time().fixedDeltaTime = 0.02f;
    engine.AddModule<PhaseModule>();
    GameObject* go = engine.CreateGameObject("a");
    auto* r = go->AddComponent<Recorder>("A");
    // The component is passed as an argument, not captured: the lambda is a temporary that is gone
    // after this statement, while the coroutine keeps its own copy of its parameters. A capture
    // would dangle at the first resume.
    r->StartRoutine([](Recorder* self) -> engine::Routine {
        for (;;) {
            co_await engine::NextFrame();
            self->Rec("Routine");
        }
    }(r));
    // This frame takes care of Start and lets the routine get going; its entries are thrown away
    // so that the next frame shows the steady order.
    engine.Step(0.02f);
    Take();
    engine.Step(0.02f);
    EXPECT_EQ(Take(), (Seq{"A.FixedUpdate", "Physics", "A.Update", "A.Routine", "Tweens", "Animators", "A.LateUpdate",
                           "Cameras", "Render"}));
}

TEST_F(LifecycleTest, InactiveObjectAwakesOnFirstActivationOnly) {
    GameObject* go = engine.CreateGameObject("a");
    // Has to come before AddComponent, which on an active object would run Awake and OnEnable at
    // once.
    go->SetActive(false);
    go->AddComponent<Recorder>("A");
    EXPECT_TRUE(Take().empty());
    engine.Step(0.01f);
    EXPECT_TRUE(Take().empty()) << "an inactive object gets no callbacks";
    go->SetActive(true);
    EXPECT_EQ(Take(), (Seq{"A.Awake", "A.OnEnable"}));
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(Take(), (Seq{"A.OnDisable", "A.OnEnable"})) << "Awake runs once";
}

TEST_F(LifecycleTest, DisabledComponentAwakesButDoesNotEnableOrStart) {
    GameObject* go = engine.CreateGameObject("a");
    // Deactivating first gives the test time to disable the component before its Awake. Activation
    // then runs Awake alone.
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>("A");
    r->SetEnabled(false);
    go->SetActive(true);
    EXPECT_EQ(Take(), (Seq{"A.Awake"}));
    engine.Step(0.01f);
    EXPECT_TRUE(Take().empty());
    // OnEnable runs inside this call, while Start waits for the next Step.
    r->SetEnabled(true);
    EXPECT_EQ(Take(), (Seq{"A.OnEnable"}));
    engine.Step(0.01f);
    EXPECT_EQ(Take(), (Seq{"A.Start", "A.Update", "A.LateUpdate"}));
}

TEST_F(LifecycleTest, ExecutionOrderOrdersCreationStartAndPasses) {
    engine.time().fixedDeltaTime = 0.02f;
    // Lower numbers run first, and Recorder, which is not registered, counts as 0: Early at -210,
    // Mid at 0, Late at 10. The orders are set before the components are added, because that is
    // when a type is looked up.
    engine.types().Component<Late>("Late").component.executionOrder = 10;
    engine.types().Component<Early>("Early").component.executionOrder = -210;
    GameObject* parent = engine.CreateGameObject("p");
    parent->SetActive(false);
    parent->AddComponent<Late>();
    parent->AddComponent<Recorder>("Mid");
    GameObject* child = engine.CreateGameObject("c", &parent->transform());
    child->AddComponent<Early>();
    // Wakes the whole tree in one go, sorted by execution order across objects. Early comes first
    // although it sits on the child, and each component gets OnEnable right after its own Awake.
    parent->SetActive(true);
    EXPECT_EQ(Take(), (Seq{"Early.Awake", "Early.OnEnable", "Mid.Awake", "Mid.OnEnable", "Late.Awake", "Late.OnEnable"}));
    engine.Step(0.02f);
    EXPECT_EQ(Take(), (Seq{"Early.Start", "Mid.Start", "Late.Start", "Early.FixedUpdate", "Mid.FixedUpdate",
                           "Late.FixedUpdate", "Early.Update", "Mid.Update", "Late.Update", "Early.LateUpdate",
                           "Mid.LateUpdate", "Late.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToFrameEndChildrenFirst) {
    GameObject* parent = engine.CreateGameObject("p");
    parent->AddComponent<Recorder>("P");
    GameObject* child = engine.CreateGameObject("c", &parent->transform());
    child->AddComponent<Recorder>("C");
    // Refs are taken to the child and its component, although only the parent is destroyed later,
    // to show that the whole subtree counts as destroyed at once.
    engine::Ref<GameObject> ref(child);
    engine::Ref<Recorder> comp(child->GetComponent<Recorder>());
    engine.Step(0.01f);
    Take();
    engine.Destroy(parent);
    EXPECT_FALSE(ref) << "a Ref reads null from the moment of Destroy";
    EXPECT_FALSE(comp);
    EXPECT_TRUE(Take().empty()) << "nothing runs before the end of the frame";
    // Both objects still get Update and LateUpdate in this step and are taken down at its end.
    // OnDisable goes from parent to child, OnDestroy from child to parent, so a parent outlives
    // its children's last callback.
    engine.Step(0.01f);
    // Destroyed objects get no Update in the frame of their destruction either.
    EXPECT_EQ(Take(), (Seq{"P.Update", "C.Update", "P.LateUpdate", "C.LateUpdate", "P.OnDisable", "C.OnDisable",
                           "C.OnDestroy", "P.OnDestroy"}));
    EXPECT_TRUE(engine.activeScene().roots().empty());
}

TEST_F(LifecycleTest, OnDestroyOnlyForAwokenComponents) {
    GameObject* go = engine.CreateGameObject("a");
    go->SetActive(false);
    go->AddComponent<Recorder>("A");
    // The object was never active, so Awake never ran, and neither OnDisable nor OnDestroy has
    // anything to undo.
    engine.Destroy(go);
    engine.Step(0.01f);
    EXPECT_TRUE(Take().empty());
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
    GameObject* go = engine.CreateGameObject("a");
    auto* a = go->AddComponent<Recorder>("A");
    go->AddComponent<Recorder>("B");
    Take();
    // The component gets no Start or Update any more, yet its OnDisable and OnDestroy wait until
    // the end of the next frame, after B's callbacks.
    engine.Destroy(a);
    EXPECT_EQ(go->GetComponent<Recorder>()->_label, "B") << "a destroyed component is no longer found";
    engine.Step(0.01f);
    EXPECT_EQ(Take(), (Seq{"B.Start", "B.Update", "B.LateUpdate", "A.OnDisable", "A.OnDestroy"}));
    EXPECT_EQ(go->components().size(), 2u);  // Transform + B
}

// A component that deactivates its own object during Update, and one that creates others.
class SelfDeactivator : public Recorder {
public:
    SelfDeactivator() : Recorder("S") {}
    void Update() override {
        Rec("Update");
        // OnDisable runs inside this call, in the middle of the Update pass. The pass must go on
        // to B, and S gets no LateUpdate in the same frame.
        gameObject().SetActive(false);
    }
};

TEST_F(LifecycleTest, ChangesDuringAPassAreSafe) {
    GameObject* a = engine.CreateGameObject("a");
    a->AddComponent<SelfDeactivator>();
    GameObject* b = engine.CreateGameObject("b");
    b->AddComponent<Recorder>("B");
    Take();
    engine.Step(0.01f);
    EXPECT_EQ(Take(), (Seq{"S.Start", "B.Start", "S.Update", "S.OnDisable", "B.Update", "B.LateUpdate"}));
    engine.Step(0.01f);
    EXPECT_EQ(Take(), (Seq{"B.Update", "B.LateUpdate"}));
}

class Spawner : public Recorder {
public:
    Spawner() : Recorder("Spawner") {}
    void Update() override {
        Rec("Update");
        // Update runs every frame, so without this flag each frame would add another object and
        // the second expected list would not hold.
        if (!_spawned) {
            _spawned = true;
            Engine::Current().CreateGameObject("new")->AddComponent<Recorder>("New");
        }
    }
    bool _spawned = false;
};

TEST_F(LifecycleTest, ObjectCreatedDuringUpdateStartsNextFrame) {
    engine.CreateGameObject("s")->AddComponent<Spawner>();
    Take();
    engine.Step(0.01f);
    // The new object wakes immediately inside Update but sits out the rest of this frame,
    // LateUpdate included. Its Start comes at the beginning of the next one, ahead of all updates.
    EXPECT_EQ(Take(), (Seq{"Spawner.Start", "Spawner.Update", "New.Awake", "New.OnEnable", "Spawner.LateUpdate"}));
    engine.Step(0.01f);
    EXPECT_EQ(Take(), (Seq{"New.Start", "Spawner.Update", "New.Update", "Spawner.LateUpdate", "New.LateUpdate"}));
}

TEST_F(LifecycleTest, ApplicationPauseReachesLiveComponents) {
    GameObject* a = engine.CreateGameObject("a");
    a->AddComponent<Recorder>("A");
    GameObject* b = engine.CreateGameObject("b");
    b->AddComponent<Recorder>("B");
    // Only the active object may hear the pause. The Take below also drops the OnDisable this call
    // causes.
    b->SetActive(false);
    Take();
    engine.RaiseApplicationPause(true);
    EXPECT_EQ(Take(), (Seq{"A.Pause(true)"}));
}

TEST(TimeTest, ScaledAndUnscaledDeltasAndFixedSteps) {
    Engine engine;
    struct Counter : Component {
        void FixedUpdate() override { ++fixed; }
        int fixed = 0;
    };
    auto* c = engine.CreateGameObject("c")->AddComponent<Counter>();
    // A frame of zero length runs Start without moving any clock, so the sums below begin at 0.
    engine.Step(0.0f);  // Start
    engine.time().timeScale = 0.5f;
    // Half of 0.1 s is 0.05 s of game time, enough for two steps of 0.02 s with 0.01 s left over.
    engine.Step(0.1f);
    EXPECT_FLOAT_EQ(engine.time().unscaledDeltaTime, 0.1f);
    EXPECT_FLOAT_EQ(engine.time().deltaTime, 0.05f);
    EXPECT_EQ(c->fixed, 2) << "0.05 s of scaled time at 0.02 s per step";
    engine.time().timeScale = 1.0f;
    // Only the delta is clamped. The real-time clock takes the full frame and reads 0 + 0.1 + 5.0
    // = 5.1 s.
    engine.Step(5.0f);  // a long hitch is clamped to 1/3 s
    EXPECT_FLOAT_EQ(engine.time().unscaledDeltaTime, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(engine.time().realtimeSinceStartup, 5.1f);
    // With a scale of 0 a frame adds no game time, and fixed steps are paid for with game time.
    engine.time().timeScale = 0.0f;
    int before = c->fixed;
    engine.Step(0.1f);
    EXPECT_EQ(c->fixed, before) << "a paused game takes no fixed steps";
}

}  // namespace

namespace {

using engine::Transform;

// Adds a working Instantiate to the lifecycle fixture by installing a cloner in its engine; the
// tests of larger trees and of destroying in batches share it.
class LifecycleScaleTest : public LifecycleTest {
protected:
    // A cloner as the reflection layer installs one: a staged copy (same name, a Recorder with
    // the same label), parented as asked or a root of the active scene.
    void SetUp() override {
        // Still needed, as it empties the shared list and keeps fixed steps out of the way.
        LifecycleTest::SetUp();
        engine.SetCloner([this](const GameObject& original, Transform* parent) {
            auto copy = std::make_unique<GameObject>(original.Name() + "(Clone)");
            // The added apostrophe tells callbacks of a copy from those of its original: "T"
            // becomes "T'".
            if (auto* r = original.GetComponent<Recorder>()) copy->AddComponent<Recorder>(r->_label + "'");
            // Taken before the move, because the unique_ptr gives ownership to the parent or the
            // scene and is empty afterwards.
            GameObject* raw = copy.get();
            if (parent)
                parent->gameObject().AdoptStagedChild(std::move(copy));
            else
                engine.activeScene().AddRoot(std::move(copy));
            return raw;
        });
    }
};

// Both Instantiate forms under an inactive parent: the copy is part of the world (asleep until
// the parent activates), so the tree stays valid and activation wakes it.
TEST_F(LifecycleScaleTest, InstantiateUnderAnInactiveParentJoinsTheWorldAsleep) {
    GameObject* original = engine.CreateGameObject("orig");
    original->AddComponent<Recorder>("T");
    GameObject* parent = engine.CreateGameObject("parent");
    parent->SetActive(false);
    Take();
    GameObject* a = engine.Instantiate(*original, &parent->transform());
    // GLM takes the quaternion as w, x, y, z, so this is no rotation. The parent has not been
    // moved, and the position is checked in world space below.
    GameObject* b = engine.Instantiate(*original, glm::vec3(1, 2, 3), glm::quat(1, 0, 0, 0), &parent->transform());
    for (GameObject* copy : {a, b}) {
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(copy->isInWorld());
        EXPECT_FALSE(copy->activeInHierarchy());
    }
    EXPECT_EQ(b->transform().position(), glm::vec3(1, 2, 3));
    EXPECT_TRUE(Take().empty());
    engine.DebugValidateTree();  // a Debug build asserted here for the positioned form
    parent->SetActive(true);
    // Both copies bear the same label, so the list shows that each one woke once, not which came
    // first.
    EXPECT_EQ(Take(), (Seq{"T'.Awake", "T'.OnEnable", "T'.Awake", "T'.OnEnable"}));
}

// Many roots and children destroyed in one frame: every object gets its callbacks in order
// (disable, then destroy children first), the survivors keep their order and sibling indices.
TEST_F(LifecycleScaleTest, BatchDestroyKeepsCallbackOrderAndSurvivorOrder) {
    std::vector<GameObject*> roots;
    for (int i = 0; i < 6; ++i) {
        roots.push_back(engine.CreateGameObject(fmt::format("r{}", i)));
        roots.back()->AddComponent<Recorder>(fmt::format("R{}", i));
    }
    GameObject* kid = engine.CreateGameObject("k", &roots[2]->transform());
    kid->AddComponent<Recorder>("K");
    std::vector<GameObject*> kids;
    // These children have no Recorder, so destroying two of them leaves no trace in the list; they
    // are checked through names and sibling indices only.
    for (int i = 0; i < 4; ++i) kids.push_back(engine.CreateGameObject(fmt::format("c{}", i), &roots[5]->transform()));
    engine.Step(0.01f);
    Take();
    engine.Destroy(roots[0]);
    // Queued before its parent on purpose. Its callbacks must still come once, inside those of r2,
    // and not a second time for its own entry.
    engine.Destroy(kid);  // its parent is destroyed in the same frame: it goes with it
    engine.Destroy(roots[2]);
    engine.Destroy(roots[4]);
    engine.Destroy(kids[0]);
    engine.Destroy(kids[2]);
    engine.Step(0.01f);
    Seq calls = Take();
    // Only the last eight entries are compared, since the same frame first records the updates.
    // They follow the order of the Destroy calls for the roots: r0, r2, r4.
    EXPECT_EQ(Seq(calls.end() - 8, calls.end()), (Seq{"R0.OnDisable", "R0.OnDestroy", "R2.OnDisable", "K.OnDisable",
                                                      "K.OnDestroy", "R2.OnDestroy", "R4.OnDisable", "R4.OnDestroy"}));
    const auto& left = engine.activeScene().roots();
    ASSERT_EQ(left.size(), 3u);
    EXPECT_EQ(left[0]->Name(), "r1");
    EXPECT_EQ(left[1]->Name(), "r3");
    EXPECT_EQ(left[2]->Name(), "r5");
    // r5 was at index 5 and moves to 2 once r0, r2 and r4 are gone, so stored indices have to be
    // renewed after the removal.
    EXPECT_EQ(left[2]->transform().GetSiblingIndex(), 2);
    // r5 was not destroyed, so the old pointer is still valid. Of c0 to c3, the odd ones remain,
    // which puts c3 at index 1.
    ASSERT_EQ(roots[5]->children().size(), 2u);
    EXPECT_EQ(roots[5]->children()[1]->Name(), "c3");
    EXPECT_EQ(kids[3]->transform().GetSiblingIndex(), 1);
    engine.DebugValidateTree();
}

// A queued child freed at once with its parent (DestroyImmediate, or a scene unload) leaves the
// end-of-frame queues; they would dangle otherwise (ASan reports the use after free).
TEST_F(LifecycleScaleTest, ImmediateDestroyDropsQueuedEntriesOfTheTree) {
    GameObject* parent = engine.CreateGameObject("p");
    GameObject* child = engine.CreateGameObject("c", &parent->transform());
    auto* comp = engine.CreateGameObject("d", &parent->transform())->AddComponent<Recorder>("D");
    // One object and one component of another object are queued, so both kinds of entry must be
    // dropped when the parent goes.
    engine.Destroy(child);
    engine.Destroy(comp);
    engine.DestroyImmediate(parent);
    // Checked before the Step, because the end of a frame would empty the queue anyway and hide an
    // entry left behind.
    EXPECT_EQ(engine.pendingDestroyCount(), 0u);
    engine.Step(0.01f);
    EXPECT_TRUE(engine.activeScene().roots().empty());
}

// Enable/disable callback order with a component disabled before its Start: it leaves the
// pending list at once, and starts (once) when enabled again.
TEST_F(LifecycleScaleTest, DisabledBeforeStartStartsOnceWhenEnabledAgain) {
    GameObject* go = engine.CreateGameObject("a");
    auto* a = go->AddComponent<Recorder>("A");
    auto* b = go->AddComponent<Recorder>("B");
    // A has had Awake and OnEnable but no Start, so it gets OnDisable now and takes no part in the
    // first frame.
    a->SetEnabled(false);
    engine.Step(0.01f);
    a->SetEnabled(true);
    // B started in the first frame. Switching it off and on brings OnDisable and OnEnable, but no
    // second Start.
    b->SetEnabled(false);
    b->SetEnabled(true);
    engine.Step(0.01f);
    // Nothing was taken before this point, so the list spans creation and both frames. A.Start
    // appears only in the second.
    EXPECT_EQ(Take(), (Seq{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable", "A.OnDisable", "B.Start", "B.Update",
                           "B.LateUpdate", "A.OnEnable", "B.OnDisable", "B.OnEnable", "A.Start", "A.Update",
                           "B.Update", "A.LateUpdate", "B.LateUpdate"}));
}

TEST(TimeTest, ClocksAccumulateWithoutDrift) {
    Engine engine;
    // 72000 frames of 1/60 s are 1200 s. Near 1200 a float moves in steps of about 0.0001, and
    // rounding to those 72000 times could add up to far more than the tolerance, so a running sum
    // needs higher precision than that.
    for (int i = 0; i < 72000; ++i) engine.Step(1.0f / 60.0f);
    EXPECT_NEAR(engine.time().time, 1200.0, 1e-3);
    EXPECT_NEAR(engine.time().realtimeSinceStartup, 1200.0, 1e-3);
    // This clock advances by whole fixed steps and can lag behind game time by up to one, hence a
    // tolerance just above 0.02.
    EXPECT_NEAR(engine.time().fixedTime, 1200.0, 0.021);
    EXPECT_NEAR(engine::Time::time(), 1200.0f, 1e-3f);
}

TEST(TimeTest, SlowFrameRunsAtMostTheCappedFixedStepsAndKeepsTime) {
    Engine engine;
    struct Counter : Component {
        void FixedUpdate() override { ++fixed; }
        int fixed = 0;
    };
    auto* c = engine.CreateGameObject("c")->AddComponent<Counter>();
    engine.Step(0.0f);
    // 0.3 s is under the 1/3 s clamp, so the frame counts in full and it is the step limit alone
    // that cuts the 15 steps down.
    engine.Step(0.3f);  // 15 steps' worth
    EXPECT_EQ(c->fixed, engine.time().maximumFixedSteps);
    EXPECT_NEAR(engine.time().time, 0.3, 1e-6) << "game time is the frame's time, not the simulated part";
    EXPECT_EQ(engine.time().framesWithDroppedSteps, 1u);
    const int before = c->fixed;
    // Exactly one step's worth of time: a second step here would mean that part of the dropped
    // time had been kept.
    engine.Step(0.02f);
    EXPECT_EQ(c->fixed - before, 1) << "the dropped steps are not owed to the next frame";
}

}  // namespace

// AddComponent looks a type up once and keeps it: a registration made later, or a new engine
// with its own registry, must still be seen.
TEST(ComponentTypeLookupTest, FollowsLaterRegistrationsAndNewEngines) {
    {
        // The inner scope destroys this engine before the next one is made, so a type entry
        // remembered from it would point into a registry that no longer exists.
        Engine first;
        Component* before = first.CreateGameObject("a")->AddComponent<Late>();
        EXPECT_EQ(before->ExecutionOrder(), 0);
        first.types().Component<Late>("Late").component.executionOrder = 10;
        // The same component type was already added once, so this passes only if the remembered
        // lookup is renewed after the registration.
        Component* after = first.CreateGameObject("b")->AddComponent<Late>();
        EXPECT_EQ(after->ExecutionOrder(), 10);
        EXPECT_EQ(after->TypeName(), "Late");
    }
    Engine second;
    Component* fresh = second.CreateGameObject("c")->AddComponent<Late>();
    // Nothing was registered with the second engine, so Late is back at the default order and does
    // not carry the name given in the first.
    EXPECT_EQ(fresh->ExecutionOrder(), 0);
    EXPECT_NE(fresh->TypeName(), "Late");
}

// Objects switched off and on many times before their first frame (a pool refilled outside the
// frame loop): each one still enabled gets one Start, in execution order, and no other.
TEST_F(LifecycleTest, TogglingBeforeTheFirstFrameStartsEachEnabledComponentOnce) {
    engine.types().Component<Early>("Early").component.executionOrder = -210;
    std::vector<GameObject*> pool;
    for (int i = 0; i < 40; ++i) {
        GameObject* o = engine.CreateGameObject("piece");
        // Odd indices become Early and even ones a labelled Recorder, which makes 20 of each.
        if (i % 2) o->AddComponent<Early>();
        else o->AddComponent<Recorder>("R" + std::to_string(i));
        pool.push_back(o);
    }
    for (int round = 0; round < 50; ++round)
        for (GameObject* o : pool) {
            // Each round takes a component off the list of pending starts and puts it back, so a
            // stale or doubled entry would show up as an extra Start.
            o->SetActive(false);
            o->SetActive(true);
        }
    for (int i = 0; i < 40; i += 4) pool[static_cast<std::size_t>(i)]->SetActive(false);  // R0, R4, ... stay off
    // Drops the entries of creation and toggling; only the first frame matters here.
    Take();
    engine.Step(0.01f);
    Seq starts;
    for (const std::string& call : Take())
        if (call.ends_with(".Start")) starts.push_back(call);
    // Parentheses make this twenty copies of one string. All Early components come first because
    // of their order of -210, and turning off every fourth object touched only even indices, so
    // none of them is missing.
    Seq expected(20, "Early.Start");
    // Of the 20 recorders, ten were switched off, leaving R2, R6 and so on up to R38. They share
    // order 0 and are expected in the order they were created.
    for (int i = 2; i < 40; i += 4) expected.push_back("R" + std::to_string(i) + ".Start");
    EXPECT_EQ(starts, expected);
}

struct BaseRecord {
    virtual ~BaseRecord() = default;
    int a = 0;
    static void Reflect(engine::Reflector<BaseRecord>& r) { r.Field("a", &BaseRecord::a); }
};
struct DerivedRecord : BaseRecord {
    // Names the base by its type, which works even while that type is not registered yet.
    static void Reflect(engine::Reflector<DerivedRecord>& r) { r.Base<BaseRecord>(); }
};

// Bases are linked once per registry change: one registered after a lookup of its derived type
// is still found.
TEST(TypeRegistryBases, ABaseRegisteredAfterALookupIsLinked) {
    Engine e;
    e.types().Record<DerivedRecord>("DerivedRecord");
    ASSERT_NE(e.types().Find("DerivedRecord"), nullptr);
    // This lookup comes before the base is known, so the link is empty, and that result must not
    // be kept for good.
    EXPECT_EQ(e.types().Find("DerivedRecord")->base, nullptr);
    e.types().Record<BaseRecord>("BaseRecord");
    // Looked up again instead of using an earlier pointer, so the check sees the link as it stands
    // after the second registration.
    const engine::TypeInfo* derived = e.types().Find("DerivedRecord");
    ASSERT_NE(derived->base, nullptr);
    EXPECT_EQ(derived->base->name, "BaseRecord");
}
