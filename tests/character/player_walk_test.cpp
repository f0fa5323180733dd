// The player in a small scene: the shared joystick value drives the direction mover under the
// main camera's heading, on a real capsule over real ground, into a tag-filtered trigger zone.

#include <string>
#include <vector>

#include "character/character_controller_direction.h"
#include "character/joystick_input.h"
#include "character_world.h"
#include "triggers/simple_trigger.h"

namespace game::testing {
namespace {

class PlayerWalk : public CharacterWorld {
protected:
    void SetUp() override {
        input = AddAsset<JoystickInputSO>("character/joystick");
        speed = AddAsset<FloatAsset>("character/player_speed");
        speed->SetValue(5.0f);
        Load(fmt::format(R"({{"objects": [{0},
            {{"id": "camera", "tag": "MainCamera", "position": [0, 10, -8], "rotation": [40, 0, 0],
              "components": [{{"type": "Camera"}}]}},
            {{"id": "player", "name": "Player", "tag": "Player", "position": [0, 1, 0], "components": [
                {{"type": "CharacterController"}},
                {{"type": "CharacterControllerDirection", "_characterController": "#player:CharacterController",
                  "_baseMoveSpeed": {1}}},
                {{"type": "DirectionalMovementInputProvider", "_input": "character/joystick",
                  "_target": "#player:CharacterControllerDirection"}}]}},
            {{"id": "zone", "position": [0, 1, 8], "components": [
                {{"type": "BoxCollider", "isTrigger": true, "size": [4, 2, 2]}},
                {{"type": "SimpleTrigger", "_triggerType": "Tag", "_stringValue": "Player"}}]}}]}})",
                         Ground(), SpeedAsset("character/player_speed")));
        player = &Find("player")->transform();
        auto* zone = Get<SimpleTrigger>("zone");
        zone->OnEnter.Subscribe([this](engine::GameObject* o) { log.push_back("enter:" + o->Name()); });
        zone->OnExit.Subscribe([this](engine::GameObject* o) { log.push_back("exit:" + o->Name()); });
    }
    JoystickInputSO* input = nullptr;
    FloatAsset* speed = nullptr;
    engine::Transform* player = nullptr;
    std::vector<std::string> log;
};

TEST_F(PlayerWalk, StickUpAtHeadingZeroWalksPlusZAtBaseSpeedIntoTheZoneOnce) {
    input->SetDirection({0, 1});
    Step(4);  // settle on the ground, input picked up
    glm::vec3 start = player->position();
    Step(64);
    glm::vec3 moved = player->position() - start;
    EXPECT_NEAR(moved.z, 5.0f, 0.01f) << "one second at base speed";
    EXPECT_NEAR(moved.x, 0.0f, 1e-4f);
    EXPECT_NEAR(player->position().y, 1.0f, 0.1f);
    EXPECT_NEAR(glm::dot(player->forward(), glm::vec3(0, 0, 1)), 1.0f, 1e-4f) << "faces its way";
    EXPECT_TRUE(log.empty()) << "the zone starts at z = 7";

    Step(32);  // half a second more: inside the zone
    EXPECT_EQ(log, (std::vector<std::string>{"enter:Player"}));
    Step(64);  // through and out the far side
    EXPECT_EQ(log, (std::vector<std::string>{"enter:Player", "exit:Player"}));

    // Releasing the stick stops the player where it stands.
    input->SetDirection({0, 0});
    Step(2);
    glm::vec3 stopped = player->position();
    Step(32);
    EXPECT_EQ(player->position(), stopped);
}

TEST_F(PlayerWalk, RaisingTheSharedSpeedSpeedsThePlayerUp) {
    input->SetDirection({0, 0.5f});
    Step(4);
    speed->SetValue(8.0f);
    Step();  // the mover may have run before the provider this frame
    glm::vec3 start = player->position();
    Step(64);
    EXPECT_NEAR((player->position() - start).z, 4.0f, 0.01f);
}

}  // namespace
}  // namespace game::testing
