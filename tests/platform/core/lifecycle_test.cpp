// Lifecycle rules and frame order, shown with a component that records its callbacks.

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
    std::string _label;
};

// Types with registered execution orders.
class Early : public Recorder {
public:
    Early() : Recorder("Early") {}
};
class Late : public Recorder {
public:
    Late() : Recorder("Late") {}
};

// Records the module phases of a frame.
class PhaseModule : public engine::EngineModule {
public:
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
        engine.time().fixedDeltaTime = 1000.0f;
    }
    std::vector<std::string> Take() {
        auto c = Calls();
        Calls().clear();
        return c;
    }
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
    engine.Step(0.01f);
    EXPECT_EQ(Take(), (Seq{"A.FixedUpdate", "A.Update", "A.LateUpdate"}));
}

TEST_F(LifecycleTest, FrameRunsPhasesInDocumentedOrder) {
    engine.time().fixedDeltaTime = 0.02f;
    engine.AddModule<PhaseModule>();
    GameObject* go = engine.CreateGameObject("a");
    auto* r = go->AddComponent<Recorder>("A");
    r->StartRoutine([](Recorder* self) -> engine::Routine {
        for (;;) {
            co_await engine::NextFrame();
            self->Rec("Routine");
        }
    }(r));
    engine.Step(0.02f);
    Take();
    engine.Step(0.02f);
    EXPECT_EQ(Take(), (Seq{"A.FixedUpdate", "Physics", "A.Update", "A.Routine", "Tweens", "Animators", "A.LateUpdate",
                           "Cameras", "Render"}));
}

TEST_F(LifecycleTest, InactiveObjectAwakesOnFirstActivationOnly) {
    GameObject* go = engine.CreateGameObject("a");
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
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>("A");
    r->SetEnabled(false);
    go->SetActive(true);
    EXPECT_EQ(Take(), (Seq{"A.Awake"}));
    engine.Step(0.01f);
    EXPECT_TRUE(Take().empty());
    r->SetEnabled(true);
    EXPECT_EQ(Take(), (Seq{"A.OnEnable"}));
    engine.Step(0.01f);
    EXPECT_EQ(Take(), (Seq{"A.Start", "A.Update", "A.LateUpdate"}));
}

TEST_F(LifecycleTest, ExecutionOrderOrdersCreationStartAndPasses) {
    engine.time().fixedDeltaTime = 0.02f;
    engine.types().Component<Late>("Late").component.executionOrder = 10;
    engine.types().Component<Early>("Early").component.executionOrder = -210;
    GameObject* parent = engine.CreateGameObject("p");
    parent->SetActive(false);
    parent->AddComponent<Late>();
    parent->AddComponent<Recorder>("Mid");
    GameObject* child = engine.CreateGameObject("c", &parent->transform());
    child->AddComponent<Early>();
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
    engine::Ref<GameObject> ref(child);
    engine::Ref<Recorder> comp(child->GetComponent<Recorder>());
    engine.Step(0.01f);
    Take();
    engine.Destroy(parent);
    EXPECT_FALSE(ref) << "a Ref reads null from the moment of Destroy";
    EXPECT_FALSE(comp);
    EXPECT_TRUE(Take().empty()) << "nothing runs before the end of the frame";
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
    engine.Destroy(go);
    engine.Step(0.01f);
    EXPECT_TRUE(Take().empty());
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
    GameObject* go = engine.CreateGameObject("a");
    auto* a = go->AddComponent<Recorder>("A");
    go->AddComponent<Recorder>("B");
    Take();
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
    EXPECT_EQ(Take(), (Seq{"Spawner.Start", "Spawner.Update", "New.Awake", "New.OnEnable", "Spawner.LateUpdate"}));
    engine.Step(0.01f);
    EXPECT_EQ(Take(), (Seq{"New.Start", "Spawner.Update", "New.Update", "Spawner.LateUpdate", "New.LateUpdate"}));
}

TEST_F(LifecycleTest, ApplicationPauseReachesLiveComponents) {
    GameObject* a = engine.CreateGameObject("a");
    a->AddComponent<Recorder>("A");
    GameObject* b = engine.CreateGameObject("b");
    b->AddComponent<Recorder>("B");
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
    engine.Step(0.0f);  // Start
    engine.time().timeScale = 0.5f;
    engine.Step(0.1f);
    EXPECT_FLOAT_EQ(engine.time().unscaledDeltaTime, 0.1f);
    EXPECT_FLOAT_EQ(engine.time().deltaTime, 0.05f);
    EXPECT_EQ(c->fixed, 2) << "0.05 s of scaled time at 0.02 s per step";
    engine.time().timeScale = 1.0f;
    engine.Step(5.0f);  // a long hitch is clamped to 1/3 s
    EXPECT_FLOAT_EQ(engine.time().unscaledDeltaTime, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(engine.time().realtimeSinceStartup, 5.1f);
    engine.time().timeScale = 0.0f;
    int before = c->fixed;
    engine.Step(0.1f);
    EXPECT_EQ(c->fixed, before) << "a paused game takes no fixed steps";
}

}  // namespace
