// The Animator component in a running engine: event delivery to the object's components, the
// speed parameter through frame steps, parameter errors, curves, and controller content.

#include <gtest/gtest.h>

#include <string>

#include "platform/anim/animation_events.h"
#include "platform/anim/animator.h"
#include "platform/anim/register_types.h"
#include "platform/math/rotation.h"
#include "platform/content/content.h"
#include "platform/reflect/reflector.h"
#include "platform/base/log.h"

namespace engine {
namespace {

// The counter lets a test compare how often an event arrived with how often it was due. Hit is
// virtual, so a call through the registered &Tool::Hit on an Axe lands in the override.
struct Tool : Component {
    int hits = 0;
    virtual void Hit() { ++hits; }
};
struct Axe : Tool {
    // Adds ten where the base adds one, so the total shows which version ran and how many times:
    // two events give 20, and a double delivery would give 40.
    void Hit() override { hits += 10; }
};
// Reaches animation events only through its reflected method list.
struct HitRelay : Component {
    int calls = 0;
    void CallHitPickaxe() { ++calls; }
    // Binds the string an animation event carries to the member function. A test still has to add
    // the type to the engine's type registry before the list can be found.
    static void Reflect(Reflector<HitRelay>& r) { r.Method("CallHitPickaxe", &HitRelay::CallHitPickaxe); }
};
// Deactivates its object from an event.
struct Switcher : Component {
    // Changes the active state while the animator is still handing out the frame's events, which
    // is the situation the deactivation test needs.
    void TurnOff() { gameObject().SetActive(false); }
};

// A bare engine with the animation types and module, and an asset database that owns the
// controllers a test makes (rooted at this folder's content/ for the file-based test).
class AnimatorWorld : public ::testing::Test {
protected:
    // The animation types go into the registry before the asset database is built on that same
    // registry. The database must not outlive the engine, since it is given the engine's types;
    // the destructor keeps to that order.
    AnimatorWorld() : engine(std::make_unique<Engine>()) {
        RegisterAnimTypes(engine->types());
        engine->AddModule<AnimatorModule>();
        assets = std::make_unique<AssetDatabase>(std::string(TH_SOURCE_DIR) + "/tests/platform/anim/content",
                                                 engine->types());
    }
    ~AnimatorWorld() override {
        engine.reset();  // components first: they point at the controllers
        assets.reset();
    }
    GameObject* Create(const char* name, Transform* parent = nullptr) { return engine->CreateGameObject(name, parent); }
    void Step(int frames = 1, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < frames; ++i) engine->Step(dt);
    }
    // Turns seconds into whole 1/60 s frames. The added half rounds to the nearest frame, because
    // the cast truncates and a product just under a whole number would lose one; 1.1 s gives 66
    // frames.
    void StepSeconds(float seconds) { Step(static_cast<int>(seconds * 60.0f + 0.5f)); }
    // Ownership passes to the asset database, and the raw pointer handed back stays usable until
    // the fixture is torn down. The downcast holds because the object passed in is an
    // AnimatorController.
    AnimatorController* Add(const char* path, std::unique_ptr<AnimatorController> c) {
        return static_cast<AnimatorController*>(assets->Add(path, std::move(c)));
    }

    // "Swing": 0.5 s loop, Hit at 0.25, speed from "chopSpeed"; a bool "chopAxe".
    AnimatorController* SwingController() {
        auto c = std::make_unique<AnimatorController>("swing");
        c->parameters = {{"chopSpeed", AnimatorParameterType::Float, 1.0f},
                         {"chopAxe", AnimatorParameterType::Bool}};
        AnimatorState swing;
        swing.name = "Swing";
        swing.length = 0.5f;
        swing.speedParameter = "chopSpeed";
        swing.events = {{0.25f, "Hit"}};
        // The braces copy the state into the layer, so its length, speed parameter and events must
        // be set before this line.
        c->layers = {{"Base", 1.0f, "", {swing}, {}}};
        return Add("test/swing", std::move(c));
    }

    // Declared ahead of the engine, so it is built first and destroyed last, and messages from
    // engine setup are captured too. Tests that count warnings clear it after their own setup.
    LogCapture log;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<AssetDatabase> assets;
};

TEST_F(AnimatorWorld, EventCallsEveryRegisteredComponentOfTheObjectOnce) {
    anim::RegisterAnimationEvent<Tool>("Hit", &Tool::Hit);
    anim::RegisterAnimationEvent<Axe>("Hit", &Axe::Hit);  // base and derived: still one call
    GameObject* model = Create("model");
    auto* animator = model->AddComponent<Animator>();
    animator->SetController(SwingController());
    auto* tool = model->AddComponent<Tool>();
    auto* axe = model->AddComponent<Axe>();
    auto* elsewhere = Create("other")->AddComponent<Tool>();

    StepSeconds(1.0f);  // two loops of 0.5 s

    EXPECT_EQ(tool->hits, 2);
    // One event per loop over two loops gives 2 x 10. A result of 40 would mean the Tool and Axe
    // registrations had each called the same component.
    EXPECT_EQ(axe->hits, 20);
    EXPECT_EQ(elsewhere->hits, 0);
}

TEST_F(AnimatorWorld, SpeedParameterScalesHitsPerSecond) {
    anim::RegisterAnimationEvent<Tool>("Hit", &Tool::Hit);
    GameObject* model = Create("model");
    auto* animator = model->AddComponent<Animator>();
    animator->SetController(SwingController());
    auto* tool = model->AddComponent<Tool>();

    // At speed 2 the 0.5 s clip takes 0.25 s, so one second holds four loops and four hits.
    animator->SetFloat("chopSpeed", 2.0f);
    StepSeconds(1.0f);
    EXPECT_EQ(tool->hits, 4);

    const int chopSpeed = Animator::StringToHash("chopSpeed");
    // The hashed name must reach the same parameter as the string did. At half speed a loop lasts
    // 1 s, so the two seconds below bring two hits, counted from the zero set next.
    animator->SetFloat(chopSpeed, 0.5f);
    tool->hits = 0;
    StepSeconds(2.0f);
    EXPECT_EQ(tool->hits, 2);
    EXPECT_FLOAT_EQ(animator->GetFloat(chopSpeed), 0.5f);
}

TEST_F(AnimatorWorld, AnimatorSpeedAndTimeScaleBothScaleTheClip) {
    GameObject* model = Create("model");
    auto* animator = model->AddComponent<Animator>();
    animator->SetController(SwingController());
    animator->SetSpeed(0.5f);
    Time::SetTimeScale(0.5f);
    Step(12, 0.05f);  // 0.6 s real -> 0.3 s scaled -> 0.15 s of clip
    // Normalized time is the clip position divided by the clip length: 0.15 s of 0.5 s is 0.3. The
    // same 0.3 is expected again after the disabled steps.
    EXPECT_NEAR(animator->GetNormalizedTime(0), 0.15f / 0.5f, 1e-4f);
    animator->SetEnabled(false);
    Step(12, 0.05f);
    EXPECT_NEAR(animator->GetNormalizedTime(0), 0.3f, 1e-4f) << "a disabled animator must not advance";
}

TEST_F(AnimatorWorld, ReflectedMethodsReceiveEventsWithoutRegistration) {
    // Adding the type here makes its reflected method list known. RegisterAnimationEvent is
    // deliberately not called for it, so the event can arrive by that list alone.
    engine->types().Component<HitRelay>("HitRelay");
    auto c = std::make_unique<AnimatorController>("pickaxe");
    AnimatorState swing;
    swing.name = "Swing";
    swing.events = {{0.5f, "CallHitPickaxe"}};
    c->layers = {{"Base", 1.0f, "", {swing}, {}}};
    GameObject* model = Create("model");
    model->AddComponent<Animator>()->SetController(
        Add("test/pickaxe", std::move(c)));
    auto* relay = model->AddComponent<HitRelay>();
    StepSeconds(1.0f);
    EXPECT_EQ(relay->calls, 1);
}

TEST_F(AnimatorWorld, HandlerThatDeactivatesTheObjectStopsTheRestOfTheFramesEvents) {
    anim::RegisterAnimationEvent<Switcher>("TurnOff", &Switcher::TurnOff);
    anim::RegisterAnimationEvent<Tool>("Hit", &Tool::Hit);
    auto c = std::make_unique<AnimatorController>("off");
    AnimatorState s;
    s.name = "S";
    s.events = {{0.1f, "TurnOff"}, {0.2f, "Hit"}};
    c->layers = {{"Base", 1.0f, "", {s}, {}}};
    GameObject* model = Create("model");
    model->AddComponent<Animator>()->SetController(
        Add("test/off", std::move(c)));
    model->AddComponent<Switcher>();
    auto* tool = model->AddComponent<Tool>();
    // A step of 0.3 s passes the marks at 0.1 and 0.2 and stays below the 1/3 s cap on a frame, so
    // no part of it is cut off.
    Step(1, 0.3f);  // both events fall into this one frame
    EXPECT_FALSE(model->activeSelf());
    EXPECT_EQ(tool->hits, 0);
}

TEST_F(AnimatorWorld, ReBakedControllerRebindsItsAnimators) {
    auto* animator = Create("model")->AddComponent<Animator>();
    AnimatorController* c = SwingController();
    animator->SetController(c);
    // Any value other than the default of 1.0 would do; it makes the reset after the new bake
    // visible.
    animator->SetFloat("chopSpeed", 3.0f);
    Step(3);
    AnimatorState rest;
    rest.name = "Rest";
    c->layers[0].states.push_back(rest);  // moves the states the baked form pointed at
    // Must follow the push_back: growing the vector can move its states, and the earlier baked
    // form still refers to their old places.
    c->Bake();
    // Called with no frame step after the bake, so the animator has to pick up the new form within
    // these calls to know "Rest" at all.
    animator->Play("Rest");
    EXPECT_TRUE(animator->IsInState(0, "Rest"));
    EXPECT_FLOAT_EQ(animator->GetFloat("chopSpeed"), 1.0f) << "rebinding restores the defaults";
    Step(3);
    EXPECT_TRUE(animator->IsInState(0, "Rest"));
}

TEST_F(AnimatorWorld, BadParameterUseWarnsOncePerNameAndChangesNothing) {
    GameObject* model = Create("model");
    auto* animator = model->AddComponent<Animator>();
    animator->SetController(SwingController());
    log.Clear();
    for (int i = 0; i < 5; ++i) {
        animator->SetBool("chopPickaxe", true);  // not declared
        animator->SetFloat("chopAxe", 1.0f);      // a bool
    }
    // Ten bad calls but two distinct names, so two warnings: one for the undeclared name and one
    // for the type mismatch.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    EXPECT_TRUE(log.Contains("chopPickaxe"));
    EXPECT_FALSE(animator->GetBool("chopAxe"));
    EXPECT_FALSE(animator->GetBool("chopPickaxe"));
}

TEST_F(AnimatorWorld, EventWithoutReceiverWarnsOnce) {
    GameObject* model = Create("model");
    model->AddComponent<Animator>()->SetController(SwingController());
    log.Clear();
    // Four loops pass in 2 s, so Hit comes due four times, yet one warning is expected. The object
    // carries no component besides its Animator.
    StepSeconds(2.0f);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("'Hit' has no receiver"));
}

TEST_F(AnimatorWorld, CurvesMoveTheNamedChildAndBlendByLayerWeight) {
    auto c = std::make_unique<AnimatorController>("arms");
    AnimatorState idle;
    idle.name = "Idle";
    AnimatorState raise;
    raise.name = "Raise";
    raise.length = 1.0f;
    raise.loop = false;
    // The path runs by object name from the animator's own object, so it has to match the "Body"
    // and "Arm" created below. The keys are Euler angles in degrees.
    raise.curves = {{"Body/Arm", AnimatedProperty::LocalRotation, {{0.0f, {0, 0, 0}}, {1.0f, {90, 0, 0}}}}};
    c->layers = {{"Base", 1.0f, "", {idle}, {}}, {"Arms", 1.0f, "", {raise}, {}}};
    GameObject* model = Create("model");
    GameObject* body = Create("Body", &model->transform());
    GameObject* arm = Create("Arm", &body->transform());
    auto* animator = model->AddComponent<Animator>();
    animator->SetController(Add("test/arms", std::move(c)));

    // Two quarter-second steps reach 0.5 s, halfway from 0 to 90 degrees. A single 0.5 s step
    // would be cut to 1/3 s and stop near 30.
    Step(2, 0.25f);  // frames are capped at 1/3 s
    EXPECT_NEAR(arm->transform().localEulerAngles().x, 45.0f, 0.05f);
    animator->SetLayerWeight(1, 0.5f);
    Step(2, 0.25f);  // clip end: 90 degrees, half weight over the rest pose
    EXPECT_NEAR(arm->transform().localEulerAngles().x, 45.0f, 0.05f);
    animator->SetLayerWeight(1, 0.0f);
    Step(1, 0.1f);
    // At zero weight the arm returns to its rest pose. glm::quat takes w first, so this is the
    // identity, and the angle between the rotations is compared instead of one Euler component.
    EXPECT_NEAR(math::Angle(arm->transform().localRotation(), glm::quat(1, 0, 0, 0)), 0.0f, 0.05f);
}

TEST_F(AnimatorWorld, ControllerContentLoadsAndDrivesABuildingByItsBool) {
    const Json objects = Json::parse(R"([
        {"id": "mill", "name": "Mill", "components": [
            {"type": "Animator", "controller": "assets/anim/building", "speed": 1}
        ]}
    ])");
    std::vector<std::string> errors;
    LoadContext ctx("fixture.json", engine->types(), assets.get(), errors);
    auto roots = BuildObjects(objects, ctx);
    // The streamed text is evaluated when the assertion fails, so front() is not called on an
    // empty list.
    ASSERT_TRUE(errors.empty()) << errors.front();
    // The move leaves roots.front() empty, so from here on the object is reached through the
    // returned pointer. It joins the scene before it is activated.
    GameObject* mill = engine->activeScene().AddRoot(std::move(roots.front()));
    engine->ActivateStaged(engine->activeScene(), {mill});
    auto* animator = mill->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    ASSERT_NE(animator->controller(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << "the controller bakes cleanly";

    EXPECT_TRUE(animator->IsInState(0, "Idle"));
    animator->SetBool("working", true);
    // A frame has to run between setting a parameter and checking the state, because transitions
    // are taken during the step.
    Step();
    EXPECT_TRUE(animator->IsInState(0, "Working"));
    animator->SetTrigger("levelUp");
    Step();
    EXPECT_TRUE(animator->IsInState(0, "LevelUp"));
    EXPECT_FALSE(animator->GetBool("levelUp")) << "the trigger is consumed";
    StepSeconds(1.1f);
    EXPECT_TRUE(animator->IsInState(0, "Working")) << "back through Idle once the clip ended, bool still set";
    // Nothing in this test sets a layer weight, so 0.25 has to come from the controller's content.
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 0.25f);
    EXPECT_EQ(animator->GetLayerIndex("Arms"), 1);
}

}  // namespace
}  // namespace engine
