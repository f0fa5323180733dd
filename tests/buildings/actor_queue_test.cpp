// Actor queues: places along the path, the service loop with its pause, latecomers, and the path
// follower walking a character to its place.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buildings/actor_queue.h"
#include "buildings/bezier_path_follower.h"
#include "buildings/bezier_path_object.h"
#include "buildings/queue_actor.h"
#include "character/character_controller_direction.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "support/world.h"

namespace game::testing {
namespace {

// Drives an actor queue along a straight path with actors that write down what they are told, then
// tests the path follower by itself on a walking character. The queue gives each actor a distance
// on the path and takes the front one; once that actor reports its arrival, the queue calls its
// own hook and then Act. The actor's finished event leads to Leave, after which the next actor is
// taken. The queue and the actors write to one shared journal, so its order is the order of the
// calls between them.
struct TestActor : QueueActorPathBase {
    std::vector<std::string>* journal = nullptr;
    std::vector<float> places;
    void UpdateDistanceOnPath(float distance) override {
        places.push_back(distance);
        // The base call passes the place on to the follower; without it the place would be
        // recorded but DesiredDistanceOnPath would not follow.
        QueueActorPathBase::UpdateDistanceOnPath(distance);
    }
    // Act does not raise the finished event, so a turn lasts until the test raises it or destroys
    // the actor.
    void Act() override { journal->push_back(gameObject().Name() + " acts"); }
    void Leave() override { journal->push_back(gameObject().Name() + " leaves"); }
};

struct TestQueue : ActorQueuePathBase<TestActor> {
    std::vector<std::string>* journal = nullptr;
    void OnBeforeCurrentActorActs() override { journal->push_back("before"); }
};

class ActorQueueTest : public ::testing::Test {
protected:
    // A power of two is exact in binary floating point, so 64 frames add up to exactly one second.
    static constexpr float kDt = 1.0f / 64.0f;

    ActorQueueTest() {
        engine::GameObject* p = world.Create("path");
        path = p->AddComponent<BezierPathObject>();
        // Straight along +Z, 20 long.
        path->_controlPoints = {{0, 0, 0}, {0, 0, 20.0f / 3}, {0, 0, 40.0f / 3}, {0, 0, 20}};
        // The control points sit at even thirds of a straight line, so the curve runs at constant
        // speed and a distance on the path equals the z coordinate.
        path->Rebuild();
        engine::GameObject* q = world.Create("queue");
        // The object stays inactive until its fields are set, so whatever the queue does on
        // activation already finds its path and journal. Actor below does the same for the
        // follower and the actor.
        q->SetActive(false);
        queue = q->AddComponent<TestQueue>();
        queue->journal = &journal;
        queue->_queuePath = path;
        q->SetActive(true);
    }

    TestActor* Actor(const std::string& name) {
        engine::GameObject* go = world.Create(name);
        go->SetActive(false);
        auto* follower = go->AddComponent<BezierPathFollower>();
        auto* actor = go->AddComponent<TestActor>();
        actor->journal = &journal;
        actor->_bezierPathFollower = follower;
        go->SetActive(true);
        follower->SetPath(path->Path());
        return actor;
    }
    void Step(int frames = 1) { world.Step(frames, kDt); }
    void StepSeconds(float s) { world.StepSeconds(s, kDt); }

    engine::testing::World world;
    BezierPathObject* path = nullptr;
    TestQueue* queue = nullptr;
    std::vector<std::string> journal;
};

TEST_F(ActorQueueTest, ActorsStandAtTheEndOfThePathAndBackAlongIt) {
    TestActor* a = Actor("a");
    TestActor* b = Actor("b");
    TestActor* c = Actor("c");
    for (TestActor* x : {a, b, c}) queue->Join(x);
    Step();  // the service loop hands out the places again and takes the front actor
    // The front place is 0.001 short of the path's 20 units and each further place is 3 behind the
    // one before: 19.999, 16.999, 13.999.
    for (auto [actor, place] : {std::pair{a, 19.999f}, std::pair{b, 16.999f}, std::pair{c, 13.999f}}) {
        ASSERT_FALSE(actor->places.empty());
        EXPECT_NEAR(actor->places.back(), place, 1e-4f);
        EXPECT_NEAR(actor->_bezierPathFollower.Get()->DesiredDistanceOnPath(), place, 1e-4f);
    }
    EXPECT_EQ(queue->CurrentActor(), a);
    // The actor being served is not counted as waiting, so three joined actors leave two.
    EXPECT_EQ(queue->WaitingCount(), 2);
}

TEST_F(ActorQueueTest, ServesOneAtATimeHoldsWhilePausedAndPlacesLatecomersBehindTheLine) {
    TestActor* a = Actor("a");
    TestActor* b = Actor("b");
    queue->Join(a);
    queue->Join(b);
    Step();
    ASSERT_EQ(queue->CurrentActor(), a);
    queue->SetIsPaused(true);
    a->RaiseDestinationReachedEvent();  // a paused queue still lets the actor walk to the spot
    StepSeconds(1.0f);
    EXPECT_TRUE(journal.empty());

    // A latecomer while a is served: a holds place 0, b waits at 1, so c gets 2.
    TestActor* c = Actor("c");
    queue->Join(c);
    EXPECT_NEAR(c->places.back(), 13.999f, 1e-4f);

    // The arrival raised during the pause is not lost: it is not raised again, yet a acts within
    // two frames of the pause ending.
    queue->SetIsPaused(false);
    Step(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"before", "a acts"}));
    StepSeconds(1.0f);
    EXPECT_EQ(journal.size(), 2u) << "waits for the end of the action";
    a->RaiseActionFinishedEvent();
    StepSeconds(0.15f);
    EXPECT_EQ(journal.back(), "a leaves");
    StepSeconds(0.15f);
    // b is taken and everyone moves up.
    EXPECT_EQ(queue->CurrentActor(), b);
    EXPECT_NEAR(b->places.back(), 19.999f, 1e-4f);
    EXPECT_NEAR(c->places.back(), 16.999f, 1e-4f);

    // An actor destroyed while being served ends its turn.
    engine::Destroy(&b->gameObject());
    StepSeconds(0.5f);
    // b never raised its finished event, so it is its destruction that let the queue go on to c.
    EXPECT_EQ(queue->CurrentActor(), c);
}

TEST_F(ActorQueueTest, FollowerWalksTheCharacterToItsDistanceAndReportsOnce) {
    engine::testing::World& w = world;
    ASSERT_TRUE(w.Loads(R"({"objects": [
        {"id": "ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
        {"id": "walker", "position": [0.5, 1, 2], "components": [
            {"type": "CharacterController"},
            {"type": "CharacterControllerDirection", "_characterController": "#walker:CharacterController",
             "_baseMoveSpeed": {"useValue": true, "_value": 4}},
            {"type": "BezierPathFollower", "_controller": "#walker:CharacterControllerDirection"}]}]})"));
    auto* follower = w.Find("walker")->GetComponent<BezierPathFollower>();
    follower->SetPath(path->Path());
    // SetPath takes the starting distance from where the character stands: at z 2, half a unit
    // beside the path, that is 2.
    EXPECT_NEAR(follower->CurrentDistanceOnPath(), 2.0f, 1e-3f);
    int reached = 0;
    follower->DestinationReached.Subscribe([&] { ++reached; });

    const float start = follower->CurrentDistanceOnPath();
    follower->SetDesiredDistanceOnPath(10.0f);
    Step();
    EXPECT_EQ(follower->CurrentDistanceOnPath(), start) << "the first frame only starts the walk";
    StepSeconds(3.0f);  // 8 units at 4 per second take 2 s
    EXPECT_EQ(reached, 1);
    EXPECT_FLOAT_EQ(follower->CurrentDistanceOnPath(), 10.0f);
    // The follower's distance must land exactly on the target, but the character's own position is
    // a separate value and is allowed to be half a unit off.
    EXPECT_NEAR(w.Find("walker")->transform().position().z, 10.0f, 0.5f);
    // The move input has to drop to zero on arrival, or the character would keep walking past its
    // place.
    EXPECT_EQ(w.Find("walker")->GetComponent<CharacterControllerDirection>()->MoveIntensity(), 0.0f);

    // A target behind is taken at once; the same target is reached on the spot.
    follower->SetDesiredDistanceOnPath(4.0f);
    Step(2);
    // Walking the 6 units back at 4 per second would take 1.5 s, so arriving within two frames
    // shows that the distance jumps to a target behind.
    EXPECT_EQ(reached, 2);
    EXPECT_FLOAT_EQ(follower->CurrentDistanceOnPath(), 4.0f);
    follower->SetDesiredDistanceOnPath(4.0f);
    // No frame is stepped in between: the event is raised inside the SetDesiredDistanceOnPath
    // call, so a subscriber must be ready before making it.
    EXPECT_EQ(reached, 3);
}

}  // namespace
}  // namespace game::testing
