// The door: which way it swings for a body on either side, the close countdown and its cancel.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "progression/door_controller.h"
#include "support/world.h"
#include "triggers/simple_trigger.h"

namespace game::testing {
namespace {

// Loads a trigger zone, a door with a separate leaf, and a body tagged Player. The body has no
// collider, so tests raise the counter's enter and exit events by hand; its position matters only
// for choosing the swing direction.
class DoorTest : public ::testing::Test {
protected:
    // A fatal assertion here leaves only this function, not the test that called it. The pointers
    // are looked up after loading, and one frame runs before a test raises its first event.
    void Load(float closeDelay) {
        ASSERT_TRUE(world.Loads(R"({"objects": [
            {"id": "zone", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
                                          {"type": "TriggerCounter", "_triggerType": "Tag", "_stringValue": "Player"}]},
            {"id": "door", "components": [{"type": "DoorController", "_triggerCounter": "#zone:TriggerCounter",
                "_doorTransform": "#leaf", "_closeDelay": )" + std::to_string(closeDelay) + R"(}],
             "children": [{"id": "leaf"}]},
            {"id": "body", "tag": "Player"}]})"));
        door = world.Find("door")->GetComponent<DoorController>();
        counter = world.Find("zone")->GetComponent<TriggerCounter>();
        leaf = &world.Find("leaf")->transform();
        body = world.Find("body");
        world.Step();
    }
    // Maps the Euler angle from 0..360 to a signed one, so a leaf at 270 reads as -90 and the two
    // swing directions can be told apart.
    float LeafYaw() {
        float y = leaf->localEulerAngles().y;
        return y > 180.0f ? y - 360.0f : y;
    }

    engine::testing::World world;
    DoorController* door = nullptr;
    TriggerCounter* counter = nullptr;
    engine::Transform* leaf = nullptr;
    engine::GameObject* body = nullptr;
};

TEST_F(DoorTest, SwingsAwayFromTheBodyAndClosesAfterTheDelay) {
    Load(2.0f);
    struct Row {
        glm::vec3 at;
        float sign;
    };
    // The door faces +Z: behind it, level with it, in front of it.
    for (const Row& row : {Row{{0, 0, -2}, 1.0f}, Row{{3, 0, 0}, 1.0f}, Row{{0, 0, 2}, -1.0f}}) {
        SCOPED_TRACE(row.at.z);
        // Level with the door counts as behind it, so the sign is never 0 and there is always a
        // direction to swing.
        EXPECT_EQ(door->SideSign(row.at), row.sign);
    }
    body->transform().SetPosition({0, 0, 2});
    counter->OnFirstEnter.Invoke(body);
    EXPECT_TRUE(door->IsOpen());
    world.StepSeconds(0.6f);
    EXPECT_NEAR(LeafYaw(), -90.0f, 0.1f);

    // The last body leaves; one entering during the countdown cancels it.
    counter->OnLastExit.Invoke(body);
    // 1 second before the re-entry and 2 after it exceed the 2 second delay, so a countdown that
    // kept running would have shut the door by the checks below.
    world.StepSeconds(1.0f);
    counter->OnFirstEnter.Invoke(body);
    world.StepSeconds(2.0f);
    EXPECT_TRUE(door->IsOpen());
    EXPECT_NEAR(LeafYaw(), -90.0f, 0.1f);

    counter->OnLastExit.Invoke(body);
    // The new countdown starts from zero: still open at 1.9 seconds, closing by 2.1. IsOpen turns
    // false when closing starts, so the leaf gets another 0.6 seconds to reach 0.
    world.StepSeconds(1.9f);
    EXPECT_TRUE(door->IsOpen());
    world.StepSeconds(0.2f);
    EXPECT_FALSE(door->IsOpen());
    world.StepSeconds(0.6f);
    EXPECT_NEAR(LeafYaw(), 0.0f, 0.1f);
}

TEST_F(DoorTest, WithoutADelayItClosesInTheFrameTheLastBodyLeaves) {
    Load(0.0f);
    body->transform().SetPosition({0, 0, -2});
    counter->OnFirstEnter.Invoke(body);
    world.StepSeconds(0.6f);
    EXPECT_NEAR(LeafYaw(), 90.0f, 0.1f);
    counter->OnLastExit.Invoke(body);
    // No frame is stepped after the exit event, so the state must change inside the event call
    // itself.
    EXPECT_FALSE(door->IsOpen());
}

TEST_F(DoorTest, ReopenedWhileClosingSwingsToItsOpenAngleFromWhereItIs) {
    struct Row {
        const char* what;
        float againFromZ;  // where the body re-entering stands
        float expected;
    };
    const Row rows[] = {
        {"the same side", -2.0f, 90.0f},
        {"the other side", 2.0f, -90.0f},
    };
    Load(0.0f);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        body->transform().SetPosition({0, 0, -2});
        counter->OnFirstEnter.Invoke(body);
        world.StepSeconds(0.6f);
        counter->OnLastExit.Invoke(body);
        world.StepSeconds(0.25f);  // halfway shut
        // The wide range only proves that the leaf is between its two ends, without fixing the
        // easing of the swing.
        ASSERT_GT(LeafYaw(), 20.0f);
        ASSERT_LT(LeafYaw(), 70.0f);
        body->transform().SetPosition({0, 0, row.againFromZ});
        counter->OnFirstEnter.Invoke(body);
        float widest = 0.0f;
        // Every frame is sampled because an overshoot could be gone by the end. Adding 90 to a
        // leaf standing at 45, for instance, would carry it to 135.
        for (int frame = 0; frame < 40; ++frame) {
            world.Step();
            widest = std::max(widest, std::abs(LeafYaw()));
        }
        EXPECT_NEAR(LeafYaw(), row.expected, 0.1f);
        EXPECT_LE(widest, 90.1f) << "never past open";
        // Shuts the door fully so the next row starts from 0 in the same world.
        counter->OnLastExit.Invoke(body);
        world.StepSeconds(0.6f);
        ASSERT_NEAR(LeafYaw(), 0.0f, 0.1f);
    }
}

}  // namespace
}  // namespace game::testing
