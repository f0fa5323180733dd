// Cameras in a running engine: Camera::main, the Screen aspect, virtual camera placement, and
// the brain's choice of camera and its blend.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/camera/camera.h"
#include "platform/camera/camera_brain.h"
#include "platform/camera/register_types.h"
#include "platform/camera/virtual_camera.h"
#include "platform/input/input.h"
#include "platform/math/rotation.h"
#include "platform/content/content.h"

namespace engine {
namespace {

// Runs a real Engine with the camera module and checks what the cameras do after whole frames. The
// fixture holds one tagged camera with a brain; the tests add virtual cameras, change their
// priority or state, and call Step, in which the virtual cameras take their places and the brain
// picks one and moves the real camera. Changes made between steps therefore have no effect on the
// brain until the next Step. Each switch the brain reports is recorded in order as a pair of
// incoming and outgoing camera.
class CameraWorld : public ::testing::Test {
protected:
    CameraWorld() {
        RegisterCameraTypes(engine.types());
        engine.AddModule<CameraModule>();
        GameObject* main = Create("Main Camera");
        main->SetTag("MainCamera");
        camera = main->AddComponent<Camera>();
        brain = main->AddComponent<CameraBrain>();
        // One second, so the time passed since a switch is also the fraction of the blend that is
        // done.
        brain->SetDefaultBlend(1.0f);
        brain->OnActiveCameraChanged.Subscribe([this](VirtualCamera* in, VirtualCamera* out) { changes.emplace_back(in, out); });
    }

    GameObject* Create(const char* name) { return engine.CreateGameObject(name); }
    // A dt of 0 runs a full frame, including the brain's choice, without moving any blend forward.
    void Step(int frames = 1, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < frames; ++i) engine.Step(dt);
    }
    // The object is active from its creation, so the order of these calls is also the order of
    // activation that settles ties.
    VirtualCamera* Virtual(const char* name, int priority, glm::vec3 position) {
        GameObject* o = Create(name);
        o->transform().SetPosition(position);
        auto* v = o->AddComponent<VirtualCamera>();
        v->SetPriority(priority);
        return v;
    }
    glm::vec3 CameraPosition() const { return camera->transform().position(); }

    // The engine owns the objects; the pointers below only borrow them and hold as long as it
    // lives.
    Engine engine;
    Camera* camera = nullptr;
    CameraBrain* brain = nullptr;
    std::vector<std::pair<VirtualCamera*, VirtualCamera*>> changes;
};

TEST_F(CameraWorld, MainIsTheEnabledTaggedCameraAndAspectFollowsTheScreen) {
    GameObject* other = Create("Minimap");
    other->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), camera);
    camera->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr) << "an untagged camera is never main";
    camera->SetEnabled(true);
    // Aspect is width over height, so the starting screen is upright, 1080 by 1920, and 1000 by
    // 500 gives 2.
    EXPECT_FLOAT_EQ(camera->aspect(), 1080.0f / 1920.0f);
    Screen::SetSize(1000, 500);
    EXPECT_FLOAT_EQ(camera->aspect(), 2.0f);
}

TEST_F(CameraWorld, ScreenPointToRayOfTheComponentUsesItsTransform) {
    camera->transform().SetPositionAndRotation({0, 10, -10}, math::FromEuler({45, 0, 0}));
    glm::vec3 target(1, 0, 2);
    Ray r = camera->ScreenPointToRay(camera->WorldToScreenPoint(target));
    glm::vec3 v = target - r.origin;
    // Takes away the part of v that runs along the ray, which leaves the distance from the target
    // to the ray's line. It is near 0 only if projecting to the screen and back agree, and it
    // relies on a direction of unit length.
    EXPECT_NEAR(glm::length(v - r.direction * glm::dot(v, r.direction)), 0.0f, 1e-3f);
}

TEST_F(CameraWorld, FirstCameraIsCutToAndHigherPriorityWinsWithABlend) {
    VirtualCamera* gameplay = Virtual("gameplay", 10, {0, 10, -10});
    VirtualCamera* low = Virtual("low", 5, {50, 0, 0});
    Step();
    EXPECT_EQ(brain->ActiveVirtualCamera(), gameplay);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_NEAR(glm::distance(CameraPosition(), glm::vec3(0, 10, -10)), 0.0f, 1e-5f);
    ASSERT_EQ(changes.size(), 1u);
    // The cast gives the pair its pointer type; a bare nullptr would make a pair of another type.
    // A null outgoing camera marks the first choice, which is a cut since there is nothing to
    // blend from.
    EXPECT_EQ(changes[0], std::make_pair(gameplay, static_cast<VirtualCamera*>(nullptr)));

    // Differs from gameplay only in x, 10 against 0, so x alone measures the blend from here on.
    VirtualCamera* close = Virtual("close", 0, {10, 10, -10});
    Step();
    EXPECT_EQ(brain->ActiveVirtualCamera(), gameplay) << "priority 0 loses to 10";
    (void)low;

    // The level-up fly-over: gameplay 0, close-up 10.
    gameplay->SetPriority(0);
    close->SetPriority(10);
    Step(1, 0.0f);  // the switch frame: no time passed, still at the old pose
    EXPECT_EQ(brain->ActiveVirtualCamera(), close);
    EXPECT_TRUE(brain->IsBlending());
    EXPECT_NEAR(CameraPosition().x, 0.0f, 1e-5f);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1], std::make_pair(close, gameplay));

    // Two steps of 0.25 s make 0.5 of the one-second blend, so x is 5. The next step checks 0.75
    // against the easing curve itself, and the one after it reaches 1.0 and ends the blend.
    Step(2, 0.25f);  // half way: ease in-out is symmetric, so half the distance
    EXPECT_TRUE(brain->IsBlending());
    EXPECT_NEAR(CameraPosition().x, 5.0f, 1e-3f);
    Step(1, 0.25f);
    EXPECT_NEAR(CameraPosition().x, 10.0f * CameraBrain::Ease(0.75f), 1e-3f);
    Step(1, 0.25f);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_NEAR(CameraPosition().x, 10.0f, 1e-5f);
    // The end of a blend is no change of camera, so nothing more is reported.
    EXPECT_EQ(changes.size(), 2u);
}

TEST_F(CameraWorld, TiesGoToTheMostRecentlyActivatedAndDisablingFallsBack) {
    VirtualCamera* a = Virtual("a", 10, {1, 0, 0});
    VirtualCamera* b = Virtual("b", 10, {2, 0, 0});
    Step();
    EXPECT_EQ(brain->ActiveVirtualCamera(), b);
    a->gameObject().SetActive(false);
    a->gameObject().SetActive(true);  // re-activation makes it the most recent
    Step();
    EXPECT_EQ(brain->ActiveVirtualCamera(), a);
    a->gameObject().SetActive(false);
    Step(1, 0.1f);
    EXPECT_EQ(brain->ActiveVirtualCamera(), b);
    EXPECT_TRUE(brain->IsBlending()) << "falling back blends too";
    // Disabling the component takes a camera out of the choice just as deactivating its object
    // does. With both gone the brain has none, and reports that with a null incoming camera.
    b->SetEnabled(false);
    Step(1, 0.1f);
    EXPECT_EQ(brain->ActiveVirtualCamera(), nullptr);
    glm::vec3 held = CameraPosition();
    Step(3, 0.1f);
    EXPECT_EQ(CameraPosition(), held) << "with no virtual camera the camera stays put";
    EXPECT_EQ(changes.back().first, nullptr);
}

TEST_F(CameraWorld, RetargetingMidBlendStartsFromTheCurrentPose) {
    Virtual("gameplay", 10, {0, 0, 0});
    Step();
    VirtualCamera* first = Virtual("first", 20, {10, 0, 0});
    Step(1, 0.0f);
    Step(2, 0.25f);
    glm::vec3 mid = CameraPosition();
    ASSERT_NEAR(mid.x, 5.0f, 1e-3f);
    // Both changes fall between two frames, so the brain goes straight from first to second and
    // never returns to gameplay, whose priority of 10 is lower.
    first->SetEnabled(false);
    Virtual("second", 20, {5, 0, 10});
    Step(1, 0.0f);
    EXPECT_NEAR(glm::distance(CameraPosition(), mid), 0.0f, 1e-4f) << "no jump when the target changes mid-blend";
    // Four steps of 0.25 s are a full blend time counted from the new switch, not what was left of
    // the interrupted one.
    Step(4, 0.25f);
    EXPECT_NEAR(glm::distance(CameraPosition(), glm::vec3(5, 0, 10)), 0.0f, 1e-4f);
}

TEST_F(CameraWorld, VirtualCameraFollowsWithOffsetAndAimsAtTheTrackedPoint) {
    GameObject* target = Create("target");
    target->transform().SetPosition({3, 0, 4});
    VirtualCamera* v = Virtual("attention", 10, {0, 0, 0});
    v->SetFollow(&target->transform());
    v->SetLookAt(&target->transform());
    v->SetFollowOffset({0, 10, -10});
    v->SetTrackedObjectOffset({0, 1, 0});
    Step();
    // Target (3, 0, 4) plus follow offset (0, 10, -10) gives (3, 10, -6). The aim point is the
    // target plus its own offset, (3, 1, 4).
    EXPECT_NEAR(glm::distance(v->transform().position(), glm::vec3(3, 10, -6)), 0.0f, 1e-5f);
    glm::vec3 aim = glm::normalize(glm::vec3(3, 1, 4) - glm::vec3(3, 10, -6));
    EXPECT_NEAR(glm::dot(v->transform().forward(), aim), 1.0f, 1e-5f);
    // Holds after a single frame, so the virtual camera must be placed before the brain copies its
    // pose.
    EXPECT_NEAR(glm::distance(CameraPosition(), v->transform().position()), 0.0f, 1e-5f) << "the brain copies the live pose";
}

TEST_F(CameraWorld, DampedFollowClosesTheGapOverTheDampingTime) {
    GameObject* target = Create("target");
    VirtualCamera* v = Virtual("follow", 10, {0, 0, 0});
    v->SetFollow(&target->transform());
    v->SetFollowOffset({0, 0, 0});
    v->SetDamping(0.5f);
    Step();  // the first placement snaps
    target->transform().SetPosition({10, 0, 0});
    Step(1, 0.1f);
    float early = v->transform().position().x;
    EXPECT_GT(early, 0.0f);
    EXPECT_LT(early, 10.0f);
    Step(4, 0.1f);  // 0.5 s in all
    // The damping time is the time in which all but a hundredth of the gap closes: of 10 units 0.1
    // is left after 0.5 s, hence 9.9.
    EXPECT_NEAR(v->transform().position().x, 9.9f, 0.01f);
}

TEST_F(CameraWorld, ContentNamesLoadCamerasAndTheirTargets) {
    const Json objects = Json::parse(R"([
        {"id": "target", "name": "Target", "position": [4, 0, 0]},
        {"id": "cam", "name": "Attention Camera", "components": [
            {"type": "VirtualCamera", "priority": 20, "follow": "#target", "lookAt": "#target",
             "followOffset": [0, 10, -10], "trackedObjectOffset": [0, 1, 0], "damping": 0}
        ]},
        {"id": "lens", "name": "Lens", "components": [
            {"type": "Camera", "fieldOfView": 40, "nearClipPlane": 0.5, "farClipPlane": 300,
             "backgroundColor": [0, 0, 0, 1]},
            {"type": "CameraBrain", "defaultBlend": 0.75}
        ]}
    ])");
    std::vector<std::string> errors;
    LoadContext ctx("fixture.json", engine.types(), nullptr, errors);
    auto roots = BuildObjects(objects, ctx);
    // The streamed part is evaluated only when the assertion fails, so front() is never called on
    // an empty list.
    ASSERT_TRUE(errors.empty()) << errors.front();
    std::vector<GameObject*> raw;
    // The scene takes ownership of the roots, and raw keeps plain pointers in file order for the
    // activation and the lookups below. Activation comes last, once every object is in the scene.
    for (auto& r : roots) raw.push_back(engine.activeScene().AddRoot(std::move(r)));
    engine.ActivateStaged(engine.activeScene(), raw);

    auto* v = raw[1]->GetComponent<VirtualCamera>();
    EXPECT_EQ(v->priority(), 20);
    EXPECT_EQ(v->follow(), &raw[0]->transform());
    EXPECT_EQ(v->lookAt(), &raw[0]->transform());
    EXPECT_EQ(v->trackedObjectOffset(), glm::vec3(0, 1, 0));
    auto* lens = raw[2]->GetComponent<Camera>();
    EXPECT_FLOAT_EQ(lens->fieldOfView(), 40.0f);
    EXPECT_FLOAT_EQ(lens->nearClipPlane(), 0.5f);
    EXPECT_FLOAT_EQ(raw[2]->GetComponent<CameraBrain>()->DefaultBlend(), 0.75f);
    Step();
    EXPECT_EQ(brain->ActiveVirtualCamera(), v);
    // Target (4, 0, 0) plus the offset from the file gives (4, 10, -10), so the loaded reference
    // drives the fixture's own camera.
    EXPECT_NEAR(glm::distance(CameraPosition(), glm::vec3(4, 10, -10)), 0.0f, 1e-5f);
}

}  // namespace
}  // namespace engine
