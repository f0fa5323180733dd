// Joystick input: the binder's copy of the stick and its zeroing, the dead zone and the camera
// heading of the directional provider, and the ground-click provider's taps.

#include <string>

#include "character/character_controller_destination.h"
#include "character/character_controller_direction.h"
#include "character/directional_movement_input_provider.h"
#include "character/ground_click_destination_provider.h"
#include "character/joystick_input.h"
#include "character_world.h"
#include "platform/camera/camera.h"
#include "platform/input/input.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/collider.h"

namespace game::testing {
namespace {

// One row for Evaluate: the raw stick, the camera settings, and the direction and intensity
// expected from them.
struct DeflectionCase {
    const char* what;
    glm::vec2 deflection;
    bool accountForCamera;
    // Heading in degrees; it has no effect when accountForCamera is false.
    float cameraYaw;
    glm::vec3 direction;
    float intensity;
};

// The length of the stick is compared with the threshold 0.1: (0.05, 0.05) has length 0.071 and
// gives nothing, while exactly 0.1 counts. Beyond that the direction is normalized and turned by
// the heading, and the length itself becomes the intensity, so (3, 4) gives 5.
TEST(DirectionalMovementInput, DeadZoneAndCameraHeading) {
    // Sine and cosine of 45 degrees, for the diagonal heading.
    const float h = 0.70710678f;
    const DeflectionCase cases[] = {
        {"inside the dead zone: nothing", {0.05f, 0.05f}, true, 0, {0, 0, 0}, 0.0f},
        {"exactly the threshold counts", {0.1f, 0.0f}, true, 0, {1, 0, 0}, 0.1f},
        {"stick up under heading 90 walks +x", {0.0f, 0.5f}, true, 90, {1, 0, 0}, 0.5f},
        {"camera ignored when asked", {0.0f, 0.5f}, false, 90, {0, 0, 1}, 0.5f},
        {"stick right at heading 0 walks +x", {0.8f, 0.0f}, true, 0, {1, 0, 0}, 0.8f},
        {"heading 180 reverses", {0.6f, 0.8f}, true, 180, {-0.6f, 0, -0.8f}, 1.0f},
        {"stick down under heading 45", {0.0f, -1.0f}, true, 45, {-h, 0, -h}, 1.0f},
        {"intensity is the raw length, not clamped", {3.0f, 4.0f}, true, 0, {0.6f, 0, 0.8f}, 5.0f},
    };
    for (const DeflectionCase& c : cases) {
        // Start values that no case expects, so an output that Evaluate leaves unwritten fails the
        // checks, also inside the dead zone.
        glm::vec3 direction(9.0f);
        float intensity = -1.0f;
        DirectionalMovementInputProvider::Evaluate(c.deflection, 0.1f, c.accountForCamera, c.cameraYaw, direction,
                                                   intensity);
        EXPECT_NEAR(glm::length(direction - c.direction), 0.0f, 1e-5f) << c.what;
        // Exact, unlike the check above: turning by the heading must not bring in any height.
        EXPECT_EQ(direction.y, 0.0f) << c.what;
        EXPECT_FLOAT_EQ(intensity, c.intensity) << c.what;
    }
}

// The joystick asset is the meeting point of these tests. The binder or the test writes a
// deflection into it, and the directional provider reads it during a frame and drives the mover.
class MovementInput : public CharacterWorld {
protected:
    // Added before any fixture is loaded, since the fixtures name it by path.
    MovementInput() { input = AddAsset<JoystickInputSO>("character/joystick"); }
    // Input state is static and outlives the world, so keys and touches injected here would
    // otherwise still be held in the next test.
    ~MovementInput() override { engine::Input::ReleaseAll(); }
    JoystickInputSO* input = nullptr;
};

// The camera also has a pitch of 35 and a roll of 10. If either leaked into the heading, the
// direction would not come out as exactly +x.
TEST_F(MovementInput, ProviderReadsTheMainCameraYawOnly) {
    Load(R"({"objects": [
        {"id": "camera", "tag": "MainCamera", "rotation": [35, 90, 10], "components": [{"type": "Camera"}]},
        {"id": "player", "components": [
            {"type": "CharacterControllerDirection"},
            {"type": "DirectionalMovementInputProvider", "_input": "character/joystick",
             "_target": "#player:CharacterControllerDirection"}]}]})");
    auto* mover = Get<CharacterControllerDirection>("player");
    // Written straight into the asset, so no joystick component is needed.
    input->SetDirection({0.0f, 0.5f});
    Step();
    EXPECT_NEAR(glm::length(mover->MoveDirection() - glm::vec3(1, 0, 0)), 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(mover->MoveIntensity(), 0.5f);

    // A stick back in the dead zone must overwrite the earlier direction and intensity with zero;
    // leaving them would keep the player walking.
    input->SetDirection({0.05f, 0.05f});
    Step();
    EXPECT_FALSE(mover->HasDirection());
    EXPECT_EQ(mover->MoveIntensity(), 0.0f);
}

TEST_F(MovementInput, BinderCopiesTheStickAndZeroesOnEnableAndDisable) {
    Load(R"({"objects": [{"id": "stick", "components": [
        {"type": "Joystick"},
        {"type": "JoystickInputBinder", "_joystick": "#stick:Joystick", "_input": "character/joystick"}]}]})");
    engine::GameObject* stick = Find("stick");
    engine::Input::InjectKey(engine::KeyCode::W, true);  // the stick's keyboard fallback
    Step();
    EXPECT_EQ(input->Direction(), glm::vec2(0, 1));
    EXPECT_TRUE(input->HasInput());
    EXPECT_FLOAT_EQ(input->Vertical(), 1.0f);

    // The key stays held and no frame follows before the check, so the zero comes from disabling
    // itself.
    stick->SetActive(false);
    EXPECT_EQ(input->Direction(), glm::vec2(0, 0)) << "a blocked stick leaves no stale deflection";
    EXPECT_FALSE(input->HasInput());

    // Plants a stale value while the binder is inactive, to be cleared when it is enabled.
    input->UpdateInput({0.3f, 0.3f});
    stick->SetActive(true);
    EXPECT_EQ(input->Direction(), glm::vec2(0, 0)) << "enabling zeroes too";
    // The key is still down, so the first frame after enabling copies the stick again.
    Step();
    EXPECT_EQ(input->Direction(), glm::vec2(0, 1));
}

// A camera looking straight down from (0, 20, 0) over the baked ground, and a walker.
class GroundClick : public MovementInput {
protected:
    // The extra frame bakes the ground, after which the agent is on the mesh and can accept
    // destinations. The tests then inject a tap, step once and read the agent's destination.
    void SetUp() override {
        Load(fmt::format(R"({{"objects": [{},
            {{"id": "camera", "tag": "MainCamera", "position": [0, 20, 0], "rotation": [90, 0, 0],
              "components": [{{"type": "Camera"}}]}},
            {{"id": "walker", "components": [
                {{"type": "NavMeshAgent"}},
                {{"type": "CharacterControllerDestination", "_agent": "#walker:NavMeshAgent", "_baseMoveSpeed": {}}},
                {{"type": "GroundClickDestinationProvider", "_target": "#walker:CharacterControllerDestination"}}]}}]}})",
                                 Ground(), Speed(4)));
        agent = Get<engine::NavMeshAgent>("walker");
        provider = Get<GroundClickDestinationProvider>("walker");
        Step();
        ASSERT_TRUE(agent->isOnNavMesh());
    }
    // Where the screen point above world (x, 0, z) is: the camera sees the ground straight down.
    glm::vec2 ScreenAbove(glm::vec3 world) {
        auto* camera = Get<engine::Camera>("camera");
        glm::vec3 s = camera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    engine::NavMeshAgent* agent = nullptr;
    GroundClickDestinationProvider* provider = nullptr;
};

TEST_F(GroundClick, ASingleTapSendsTheWalkerToTheGroundPoint) {
    engine::Input::InjectTouch(1, ScreenAbove({3, 0, 2}), engine::TouchPhase::Began);
    // Filled by the call below when there is a tap.
    glm::vec2 at;
    EXPECT_TRUE(provider->TryGetScreenClickPosition(at));
    // During this frame the provider turns the tap into a ground point and hands it to the mover,
    // which passes it on to the agent.
    Step();
    EXPECT_NEAR(agent->destination().x, 3.0f, 0.05f);
    EXPECT_NEAR(agent->destination().z, 2.0f, 0.05f);

    // The held touch is no longer a tap.
    EXPECT_FALSE(provider->TryGetScreenClickPosition(at));
    // A failed query also resets the output, so the old screen position does not linger in it.
    EXPECT_EQ(at, glm::vec2(0.0f));
}

TEST_F(GroundClick, MouseClickCountsAndAHeldSecondFingerDoesNot) {
    engine::Input::InjectMousePosition(ScreenAbove({-4, 0, 1}));
    engine::Input::InjectMouseButton(0, true);
    Step();
    EXPECT_NEAR(agent->destination().x, -4.0f, 0.05f);
    EXPECT_NEAR(agent->destination().z, 1.0f, 0.05f);
    // Released so that the touches below are the sole input.
    engine::Input::InjectMouseButton(0, false);

    // The first touch held, a second one beginning: the first is not new, so no tap.
    engine::Input::InjectTouch(1, ScreenAbove({5, 0, 5}), engine::TouchPhase::Began);
    // Uses up the first touch as a tap, so that by the next frame it is merely held.
    Step();
    engine::Input::InjectTouch(2, ScreenAbove({-5, 0, -5}), engine::TouchPhase::Began);
    // Taken after the first tap has been handled; the frame with the second finger must leave it
    // as it is.
    glm::vec3 before = agent->destination();
    Step();
    EXPECT_EQ(agent->destination(), before);
}

// Seen at a slant, whatever the ray hits first shows in the destination's z: a box standing on
// the origin is hit on its near side at z = -1, the ground behind it at z = 0.
TEST_F(GroundClick, TapsSeeThroughTriggerVolumesAndLayersOutsideTheMask) {
    engine::Transform& camera = Find("camera")->transform();
    // From 20 up and 20 back, a pitch of 45 degrees aims the camera at the origin. Along that line
    // height equals -z, so the ray meets the box's near face at z = -1, one unit up.
    camera.SetPosition({0, 20, -20});
    camera.SetEulerAngles({45, 0, 0});
    // Makes a cube of side 2 resting on the ground, spanning z from -1 to 1. The trigger flag and
    // the layer are the two things that vary.
    auto box = [&](const char* name, bool trigger, int layer) {
        engine::GameObject* o = world.Create(name);
        o->SetLayer(layer);
        o->transform().SetPosition({0, 1, 0});
        auto* c = o->AddComponent<engine::BoxCollider>();
        c->SetSize({2, 2, 2});
        c->SetIsTrigger(trigger);
        return o;
    };
    // A complete tap: the touch begins, is handled in one frame, then ends and gets another frame.
    // Without the ending, the next call would not count as a new touch.
    auto tapOrigin = [&] {
        engine::Input::InjectTouch(1, ScreenAbove({0, 0, 0}), engine::TouchPhase::Began);
        Step();
        engine::Input::InjectTouch(1, ScreenAbove({0, 0, 0}), engine::TouchPhase::Ended);
        Step();
        return agent->destination().z;
    };

    engine::GameObject* zone = box("Zone", true, 0);
    EXPECT_NEAR(tapOrigin(), 0.0f, 0.05f) << "a trigger volume is not ground";
    // Removed so that the crate is alone on the ray in the checks that follow.
    engine::Destroy(zone);

    box("Crate", false, 7);
    EXPECT_NEAR(tapOrigin(), -1.0f, 0.05f) << "solid colliders on the mask's layers are hit";
    // All layers except 7, the crate's own. The crate is still solid and in place, so the change
    // from -1 to 0 is due to the mask alone.
    provider->_layerMask = engine::LayerMask{~(1u << 7)};
    EXPECT_NEAR(tapOrigin(), 0.0f, 0.05f) << "layers outside the mask are looked through";
}

}  // namespace
}  // namespace game::testing
