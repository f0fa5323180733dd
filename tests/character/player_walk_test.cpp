// The player in a small scene: the shared joystick value drives the direction mover under the
// main camera's heading, on a real capsule over real ground, into a tag-filtered trigger zone.

#include <algorithm>
#include <string>
#include <vector>

#include "character/character_controller_direction.h"
#include "character/joystick_input.h"
#include "character_world.h"
#include "platform/input/input.h"
#include "triggers/progress_trigger.h"
#include "triggers/simple_trigger.h"

namespace game::testing {
namespace {

// The main camera at heading 0 and a player driven by the shared joystick value.
std::string CameraAndPlayer(const std::string& speedReference) {
    // Returns two scene objects joined by a comma, with no brackets around them, so the text has
    // to be placed inside an "objects" array. Doubled braces come out of fmt as single ones, and
    // {0} takes a whole JSON value, so the speed can be either a constant or an asset reference.
    return fmt::format(R"({{"id": "camera", "tag": "MainCamera", "position": [0, 10, -8], "rotation": [40, 0, 0],
          "components": [{{"type": "Camera"}}]}},
        {{"id": "player", "name": "Player", "tag": "Player", "position": [0, 1, 0], "components": [
            {{"type": "CharacterController"}},
            {{"type": "CharacterControllerDirection", "_characterController": "#player:CharacterController",
              "_baseMoveSpeed": {0}}},
            {{"type": "DirectionalMovementInputProvider", "_input": "character/joystick",
              "_target": "#player:CharacterControllerDirection"}}]}})",
                       speedReference);
}

// Fixture with one walking player and one trigger zone. The joystick and the speed are assets that
// the scene names by path, so a test can change them through the pointers below after loading and
// the running components see the change.
class PlayerWalk : public CharacterWorld {
protected:
    void SetUp() override {
        // Both assets are registered before Load, because the scene text refers to them by these
        // paths.
        input = AddAsset<JoystickInputSO>("character/joystick");
        speed = AddAsset<FloatAsset>("character/player_speed");
        speed->SetValue(5.0f);
        // The zone is centred at z = 8 with a depth of 2, so it covers z from 7 to 9. The player
        // starts at z = 0 and walks straight at it, since the zone's width of 4 is centred on x =
        // 0.
        Load(fmt::format(R"({{"objects": [{0},
            {1},
            {{"id": "zone", "position": [0, 1, 8], "components": [
                {{"type": "BoxCollider", "isTrigger": true, "size": [4, 2, 2]}},
                {{"type": "SimpleTrigger", "_triggerType": "Tag", "_stringValue": "Player"}}]}}]}})",
                         Ground(), CameraAndPlayer(SpeedAsset("character/player_speed"))));
        player = &Find("player")->transform();
        auto* zone = Get<SimpleTrigger>("zone");
        // The entries use the object's name, "Player", and not its id "player", which is why the
        // expected strings have a capital letter.
        zone->OnEnter.Subscribe([this](engine::GameObject* o) { log.push_back("enter:" + o->Name()); });
        zone->OnExit.Subscribe([this](engine::GameObject* o) { log.push_back("exit:" + o->Name()); });
    }
    JoystickInputSO* input = nullptr;
    FloatAsset* speed = nullptr;
    engine::Transform* player = nullptr;
    // Zone events in the order they were raised. Comparing the whole list also catches a repeated
    // enter or exit.
    std::vector<std::string> log;
};

// Distances are measured from where the player stands after settling, so the frames spent picking
// up the input do not count against the speed.
TEST_F(PlayerWalk, StickUpAtHeadingZeroWalksPlusZAtBaseSpeedIntoTheZoneOnce) {
    input->SetDirection({0, 1});
    Step(4);  // settle on the ground, input picked up
    glm::vec3 start = player->position();
    Step(64);
    glm::vec3 moved = player->position() - start;
    // 64 steps of 1/64 s make exactly one second, so a full stick at speed 5 covers 5 units.
    EXPECT_NEAR(moved.z, 5.0f, 0.01f) << "one second at base speed";
    EXPECT_NEAR(moved.x, 0.0f, 1e-4f);
    EXPECT_NEAR(player->position().y, 1.0f, 0.1f);
    EXPECT_NEAR(glm::dot(player->forward(), glm::vec3(0, 0, 1)), 1.0f, 1e-4f) << "faces its way";
    EXPECT_TRUE(log.empty()) << "the zone starts at z = 7";

    // The player was near z = 5.3 and half a second adds 2.5, giving about 7.8, between the zone's
    // faces at 7 and 9. The next 64 steps add 5 more and leave it near 12.8, well past the far
    // face.
    Step(32);  // half a second more: inside the zone
    EXPECT_EQ(log, (std::vector<std::string>{"enter:Player"}));
    Step(64);  // through and out the far side
    EXPECT_EQ(log, (std::vector<std::string>{"enter:Player", "exit:Player"}));

    // Releasing the stick stops the player where it stands.
    input->SetDirection({0, 0});
    // Two frames let the released stick reach the mover before the resting position is sampled.
    // The comparison after that is exact, so even a slow drift would fail.
    Step(2);
    glm::vec3 stopped = player->position();
    Step(32);
    EXPECT_EQ(player->position(), stopped);
}

// The speed is changed after the scene has loaded and the player is already walking, so a mover
// that kept its first value would fail. Half a stick at speed 8 gives 0.5 * 8 = 4 units in a
// second, where the old speed would give 2.5.
TEST_F(PlayerWalk, RaisingTheSharedSpeedSpeedsThePlayerUp) {
    input->SetDirection({0, 0.5f});
    Step(4);
    speed->SetValue(8.0f);
    glm::vec3 start = player->position();
    Step(64);
    EXPECT_NEAR((player->position() - start).z, 4.0f, 0.01f);
}

// A finger on the on-screen stick: the frame that reads the drag moves the player, however the
// scene lists the stick and the player's input components.
TEST(PlayerDrag, ADragMovesThePlayerInTheFrameThatReadsIt) {
    // The stick's rectangle is stretched over the whole canvas, so the press at (300, 300) lands
    // on it. With a handle range of 100, the later drag of 100 units is a full deflection.
    const char* stick = R"({"id": "hud", "components": [{"type": "Canvas", "renderMode": "ScreenSpaceOverlay"}],
        "children": [{"id": "stick", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            {"type": "Joystick", "mode": "Floating", "handleRange": 100},
            {"type": "JoystickInputBinder", "_joystick": "#stick:Joystick", "_input": "character/joystick"}]}]})";
    // The two components are kept as separate texts so their order on the player can be swapped.
    // They use single braces because they are passed to fmt as arguments, which it does not parse
    // again.
    const char* provider = R"({"type": "DirectionalMovementInputProvider", "_input": "character/joystick",
        "_target": "#player:CharacterControllerDirection"})";
    const char* mover = R"({"type": "CharacterControllerDirection", "_characterController": "#player:CharacterController",
        "_baseMoveSpeed": {"useValue": true, "_value": 5}})";
    // One arrangement of the scene: whether the stick object is listed before the player, and
    // whether the input provider is listed before the mover.
    struct Order {
        bool stickFirst;
        bool providerFirst;
    };
    constexpr float dt = 1.0f / 64.0f;
    // All four combinations run, since component order could otherwise decide whether the player
    // reads this frame's stick value or the previous one.
    for (const Order order : {Order{true, true}, Order{true, false}, Order{false, true}, Order{false, false}}) {
        SCOPED_TRACE(fmt::format("stick {} the player, provider {} the mover", order.stickFirst ? "before" : "after",
                                 order.providerFirst ? "before" : "after"));
        // A new world per arrangement keeps the player's position and the joystick value from
        // carrying over. This test has no fixture, so it sets the fixed step itself.
        engine::testing::World world;
        engine::Time::SetFixedDeltaTime(dt);
        world.content().assets().Add("character/joystick", std::make_unique<JoystickInputSO>());
        const std::string player = fmt::format(
            R"({{"id": "player", "tag": "Player", "position": [0, 1, 0], "components": [
                {{"type": "CharacterController"}}, {0}, {1}]}})",
            order.providerFirst ? provider : mover, order.providerFirst ? mover : provider);
        const std::string camera =
            R"({"id": "camera", "tag": "MainCamera", "position": [0, 10, -8], "rotation": [40, 0, 0], "components": [{"type": "Camera"}]})";
        const std::string ground = R"({"id": "ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]})";
        // A scene that fails to load ends the test here, before Find is used on its objects.
        ASSERT_TRUE(world.Loads(fmt::format(R"({{"objects": [{}, {}, {}, {}]}})", ground, camera,
                                            order.stickFirst ? stick : player, order.stickFirst ? player : stick)));
        engine::Transform& body = world.Find("player")->transform();
        world.Step(4, dt);  // settled on the ground
        const glm::vec2 press(300, 300);
        // The press gets a frame of its own, and the position is sampled after it, so the measured
        // distance belongs to the drag frame alone.
        engine::Input::InjectTouch(0, press, engine::TouchPhase::Began);
        world.Step(1, dt);
        const glm::vec3 before = body.position();
        engine::Input::InjectTouch(0, press + glm::vec2(0, 100), engine::TouchPhase::Moved);
        world.Step(1, dt);
        // One frame at full speed is 5 / 64 = 0.078 units. If the value arrived a frame late, the
        // difference would be about 0 and far outside the tolerance.
        EXPECT_NEAR(body.position().z - before.z, 5.0f * dt, 1e-4f) << "a full deflection walks at base speed at once";
        // Input is reached through static calls and is not part of the world object, so the touch
        // is ended and released before the next arrangement starts.
        engine::Input::InjectTouch(0, press + glm::vec2(0, 100), engine::TouchPhase::Ended);
        world.Step(1, dt);
        engine::Input::ReleaseAll();
    }
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

// The same walk through a counter zone that already holds a second body, onto a progress pad.
class PlayerWalkThroughZones : public CharacterWorld {
protected:
    // Along z the counter zone covers 4 to 8 and the pad 11 to 13, so the player has left the
    // first before it reaches the second. The buddy stands at x = 1.5, inside the counter zone but
    // beside the player's path along x = 0. The pad fills at 2 per second with no delay, so a full
    // fill takes half a second.
    void SetUp() override {
        input = AddAsset<JoystickInputSO>("character/joystick");
        speed = AddAsset<FloatAsset>("character/player_speed");
        speed->SetValue(5.0f);
        Load(fmt::format(R"({{"objects": [{0},
            {1},
            {{"id": "buddy", "name": "Buddy", "tag": "Player", "position": [1.5, 1, 6], "components": [
                {{"type": "BoxCollider", "size": [0.5, 1, 0.5]}}, {{"type": "Rigidbody", "isKinematic": true}}]}},
            {{"id": "counter", "position": [0, 1, 6], "components": [
                {{"type": "BoxCollider", "isTrigger": true, "size": [4, 2, 4]}},
                {{"type": "TriggerCounter", "_triggerType": "Tag", "_stringValue": "Player"}}]}},
            {{"id": "pad", "position": [0, 1, 12], "components": [
                {{"type": "BoxCollider", "isTrigger": true, "size": [4, 2, 2]}},
                {{"type": "SimpleTrigger", "_triggerType": "Tag", "_stringValue": "Player"}},
                {{"type": "ProgressTrigger", "_delay": 0, "_progressPerSecond": 2}}]}}]}})",
                         Ground(), CameraAndPlayer(SpeedAsset("character/player_speed"))));
        player = &Find("player")->transform();
        counter = Get<TriggerCounter>("counter");
        auto* pad = Find("pad")->GetComponent<ProgressTrigger>();
        pad->OnProgressBegin().Subscribe([this] { events.push_back("begin"); });
        // Each change goes into both lists: the values show how the fill grows, and the event
        // names show where changes fall relative to begin and complete.
        pad->OnProgressChange().Subscribe([this](float p) { changes.push_back(p); events.push_back("change"); });
        pad->OnProgressComplete().Subscribe([this] { events.push_back("complete"); });
    }
    JoystickInputSO* input = nullptr;
    FloatAsset* speed = nullptr;
    engine::Transform* player = nullptr;
    TriggerCounter* counter = nullptr;
    std::vector<std::string> events;
    std::vector<float> changes;
};

// The player is driven by position and not by frame count, so the counter is read at known places:
// z = 5 is inside its zone and z = 12 is beyond it, at the pad's centre.
TEST_F(PlayerWalkThroughZones, CounterSeesTwoBodiesAndThePadFillsThenCompletes) {
    Step(4);
    EXPECT_EQ(counter->Count(), 1) << "the second body stands in the zone from the start";
    input->SetDirection({0, 1});
    while (player->position().z < 5.0f) Step();
    EXPECT_EQ(counter->Count(), 2);
    while (player->position().z < 12.0f) Step();
    input->SetDirection({0, 0});  // stand on the pad
    EXPECT_EQ(counter->Count(), 1) << "the player left the counter zone";
    // One second is twice the time a fill from empty needs, so the later checks also cover a
    // stretch in which the pad is already full.
    Step(64);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "begin");
    // Reaching 1 raises complete, then the change to 1; held there, nothing more follows.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[events.size() - 2], "complete");
    EXPECT_EQ(events.back(), "change");
    EXPECT_EQ(std::count(events.begin(), events.end(), "complete"), 1);
    ASSERT_FALSE(changes.empty());
    // Equal neighbours pass this check; a drop would fail it.
    EXPECT_TRUE(std::is_sorted(changes.begin(), changes.end())) << "the fill only rises while the player stays";
    EXPECT_FLOAT_EQ(changes.back(), 1.0f);
}

}  // namespace
}  // namespace game::testing
