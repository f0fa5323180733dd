// Colliders, the character controller and scene queries inside a running engine.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/math/ray.h"
#include "platform/core/engine.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_module.h"
#include "platform/physics/rigidbody.h"

namespace engine {
namespace {

// Records trigger callbacks as "enter:Other" / "exit:Other"; can run an action on enter.
class TriggerLog : public Component {
public:
    std::vector<std::string> calls;
    std::function<void()> onEnter;
    void OnTriggerEnter(Collider& other) override {
        calls.push_back("enter:" + other.gameObject().Name());
        if (onEnter) onEnter();
    }
    void OnTriggerExit(Collider& other) override { calls.push_back("exit:" + other.gameObject().Name()); }
};

class PhysicsScene : public ::testing::Test {
protected:
    Engine engine;
    PhysicsModule& physics = engine.AddModule<PhysicsModule>();
    GameObject* ground = nullptr;

    void SetUp() override {
        ground = Object("Ground", {0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->SetSize({100, 1, 100});
    }
    GameObject* Object(const std::string& name, glm::vec3 pos) {
        GameObject* o = engine.CreateGameObject(name);
        o->transform().SetPosition(pos);
        return o;
    }
    // One frame of 0.02 s is exactly one fixed step.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Step(0.02f);
    }
    struct Player {
        GameObject* object;
        CharacterController* controller;
        TriggerLog* log;
    };
    Player MakePlayer(glm::vec3 feet) {
        GameObject* o = Object("Player", feet);
        auto* cc = o->AddComponent<CharacterController>();
        cc->SetCenter({0, 1, 0});
        return {o, cc, o->AddComponent<TriggerLog>()};
    }
    struct Zone {
        GameObject* object;
        BoxCollider* box;
        TriggerLog* log;
    };
    Zone MakeZone(glm::vec3 pos, int layer = 0) {
        GameObject* o = Object("Zone", pos);
        o->SetLayer(layer);
        auto* box = o->AddComponent<BoxCollider>();
        box->SetIsTrigger(true);
        box->SetSize({2, 2, 2});
        return {o, box, o->AddComponent<TriggerLog>()};
    }
    // Walks the player along +x in fixed steps, the way a FixedUpdate mover would.
    void Walk(CharacterController& cc, int steps, float perStep = 0.25f) {
        for (int i = 0; i < steps; ++i) {
            cc.Move({perStep, cc.isGrounded() ? 0.0f : Physics::gravity().y, 0});
            Step();
        }
    }
};

using Calls = std::vector<std::string>;

TEST_F(PhysicsScene, PlayerWalkingThroughATriggerBoxEntersAndExitsOnceOnBothObjects) {
    Player p = MakePlayer({-6, 0, 0});
    Zone z = MakeZone({0, 1, 0});
    Walk(*p.controller, 50);
    EXPECT_EQ(z.log->calls, (Calls{"enter:Player", "exit:Player"}));
    EXPECT_EQ(p.log->calls, (Calls{"enter:Zone", "exit:Zone"}));
    EXPECT_GT(p.object->transform().position().x, 5.0f);
}

TEST_F(PhysicsScene, TriggerThatMovesOntoAStandingPlayerEnters) {
    Player p = MakePlayer({0, 0, 0});
    Zone z = MakeZone({10, 1, 0});
    Step();
    EXPECT_TRUE(z.log->calls.empty());
    z.object->transform().SetPosition({0.5f, 1, 0});
    Step();
    EXPECT_EQ(z.log->calls, (Calls{"enter:Player"}));
    EXPECT_EQ(p.log->calls, (Calls{"enter:Zone"}));
}

TEST_F(PhysicsScene, LeavingTheWorldWhileInsideReportsNoExit) {
    struct Case {
        const char* name;
        void (*leave)(Engine&, PhysicsScene::Zone&, PhysicsScene::Player&);
    };
    const Case cases[] = {
        {"trigger collider disabled", [](Engine&, Zone& z, Player&) { z.box->SetEnabled(false); }},
        {"trigger object deactivated", [](Engine&, Zone& z, Player&) { z.object->SetActive(false); }},
        {"trigger object destroyed", [](Engine& e, Zone& z, Player&) { e.Destroy(z.object); }},
        {"player controller disabled", [](Engine&, Zone&, Player& p) { p.controller->SetEnabled(false); }},
        {"player destroyed", [](Engine& e, Zone&, Player& p) { e.Destroy(p.object); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player p = MakePlayer({0, 0, 20});
        Zone z = MakeZone({0, 1, 20});
        Ref<TriggerLog> zoneLog(z.log), playerLog(p.log);
        Ref<GameObject> zone(z.object), player(p.object);
        Step();
        ASSERT_EQ(z.log->calls, (Calls{"enter:Player"}));
        c.leave(engine, z, p);
        Step(3);
        if (zoneLog) {
            EXPECT_EQ(zoneLog->calls, (Calls{"enter:Player"}));
        }
        if (playerLog) {
            EXPECT_EQ(playerLog->calls, (Calls{"enter:Zone"}));
        }
        if (zone) engine.Destroy(zone.Get());
        if (player) engine.Destroy(player.Get());
        Step();
    }
}

TEST_F(PhysicsScene, ReenabledTriggerEntersAgain) {
    MakePlayer({0, 0, 0});
    Zone z = MakeZone({0, 1, 0});
    Step();
    z.box->SetEnabled(false);
    Step();
    z.box->SetEnabled(true);
    Step();
    EXPECT_EQ(z.log->calls, (Calls{"enter:Player", "enter:Player"}));
}

TEST_F(PhysicsScene, CallbackThatDisablesTheTriggerStopsTheRestOfTheEvent) {
    Player p = MakePlayer({0, 0, 0});
    Zone z = MakeZone({0, 1, 0});
    auto* second = z.object->AddComponent<TriggerLog>();
    z.log->onEnter = [&] { z.box->SetEnabled(false); };
    Step();
    EXPECT_EQ(z.log->calls, (Calls{"enter:Player"}));
    EXPECT_TRUE(second->calls.empty());
    EXPECT_TRUE(p.log->calls.empty());
    Step(2);
    EXPECT_TRUE(p.log->calls.empty());
}

TEST_F(PhysicsScene, CallbackThatDestroysAnotherColliderSkipsItsPendingEvents) {
    Player p = MakePlayer({0, 0, 0});
    Zone a = MakeZone({0, 1, 0});
    Zone b = MakeZone({0.5f, 1, 0});
    b.object->SetName("Other");
    // Whichever zone hears first destroys the other; the other then hears nothing.
    a.log->onEnter = [&] { engine.Destroy(b.object); };
    b.log->onEnter = [&] { engine.Destroy(a.object); };
    Ref<TriggerLog> aLog(a.log), bLog(b.log);
    Step();
    Step();
    // Exactly one zone survives, having heard the player once; the destroyed one heard nothing.
    ASSERT_NE(bool(aLog), bool(bLog));
    EXPECT_EQ((aLog ? aLog : bLog)->calls, (Calls{"enter:Player"}));
    EXPECT_EQ(p.log->calls.size(), 1u);
}

TEST_F(PhysicsScene, LayerMatrixFromProjectSettingsFiltersPairs) {
    constexpr int kPlayerLayer = 8, kBlocked = 9, kAllowed = 10;
    engine.project().collisionMatrix[kPlayerLayer] &= ~(1u << kBlocked);
    engine.project().collisionMatrix[kBlocked] &= ~(1u << kPlayerLayer);
    Player p = MakePlayer({0, 0, 0});
    p.object->SetLayer(kPlayerLayer);
    Zone blocked = MakeZone({0, 1, 0}, kBlocked);
    Zone allowed = MakeZone({0, 1, 0.5f}, kAllowed);
    Step();
    EXPECT_TRUE(blocked.log->calls.empty());
    EXPECT_EQ(allowed.log->calls, (Calls{"enter:Player"}));
    // The matrix edited at run time takes effect at the next step.
    engine.project().collisionMatrix[kPlayerLayer] |= 1u << kBlocked;
    engine.project().collisionMatrix[kBlocked] |= 1u << kPlayerLayer;
    Step();
    EXPECT_EQ(blocked.log->calls, (Calls{"enter:Player"}));
    // A layer change on the object is picked up too.
    p.object->SetLayer(kBlocked);
    engine.project().collisionMatrix[kBlocked] &= ~(1u << kAllowed);
    engine.project().collisionMatrix[kAllowed] &= ~(1u << kBlocked);
    Step();
    EXPECT_EQ(allowed.log->calls, (Calls{"enter:Player", "exit:Player"}));
}

TEST_F(PhysicsScene, CollidersOfOneBodyDoNotTriggerEachOther) {
    Player p = MakePlayer({0, 0, 0});
    GameObject* reach = Object("Reach", {0, 1, 0});
    reach->transform().SetParent(&p.object->transform());
    auto* sphere = reach->AddComponent<SphereCollider>();
    sphere->SetIsTrigger(true);
    sphere->SetRadius(0.9f);  // clear of the ground
    auto* reachLog = reach->AddComponent<TriggerLog>();
    GameObject* cart = Object("Cart", {0, 0.5f, 30});
    cart->AddComponent<Rigidbody>();
    cart->AddComponent<BoxCollider>();
    GameObject* wheel = Object("Wheel", {0, 0.6f, 30});
    wheel->transform().SetParent(&cart->transform());
    auto* wheelShape = wheel->AddComponent<SphereCollider>();
    wheelShape->SetIsTrigger(true);
    wheelShape->SetRadius(0.4f);
    auto* wheelLog = wheel->AddComponent<TriggerLog>();
    Step();
    EXPECT_TRUE(p.log->calls.empty());
    EXPECT_TRUE(reachLog->calls.empty());
    EXPECT_TRUE(wheelLog->calls.empty());
}

TEST_F(PhysicsScene, ScaleAndFieldEditsReachTheWorldAtTheNextStep) {
    GameObject* crate = Object("Crate", {10, 0.5f, 0});
    auto* box = crate->AddComponent<BoxCollider>();
    Collider* hits[4];
    auto at = [&](glm::vec3 c) { return Physics::OverlapBox(c, glm::vec3(0.05f), glm::quat(1, 0, 0, 0), hits, 4); };
    EXPECT_EQ(at({11.2f, 0.5f, 0}), 0);
    Step();
    crate->transform().SetLocalScale({3, 1, 1});
    EXPECT_EQ(at({11.2f, 0.5f, 0}), 0);  // queries see the last step
    Step();
    ASSERT_EQ(at({11.2f, 0.5f, 0}), 1);
    EXPECT_EQ(hits[0], box);
    box->SetCenter({0, 0, 2});
    box->SetSize({1, 1, 0.5f});
    Step();
    EXPECT_EQ(at({11.2f, 0.5f, 0}), 0);
    EXPECT_EQ(at({11.2f, 0.5f, 2.2f}), 1);
}

TEST_F(PhysicsScene, DestroyedColliderLeavesQueriesAtOnce) {
    GameObject* crate = Object("Crate", {10, 0.5f, 0});
    crate->AddComponent<BoxCollider>();
    Step();
    Collider* hits[4];
    RaycastHit hit;
    ASSERT_EQ(Physics::OverlapSphere({10, 0.5f, 0}, 0.2f, hits, 4), 1);
    engine.Destroy(crate);
    EXPECT_EQ(Physics::OverlapSphere({10, 0.5f, 0}, 0.2f, hits, 4), 0);
    EXPECT_FALSE(Physics::Raycast({10, 5, 0}, {0, -1, 0}, 4.2f, hit));  // would hit the crate top at 4
    // A longer ray looks past the destroyed crate to the ground behind it.
    ASSERT_TRUE(Physics::Raycast({10, 5, 0}, {0, -1, 0}, 10.0f, hit));
    EXPECT_EQ(hit.collider->gameObject().Name(), "Ground");
    Step();
    EXPECT_EQ(physics.colliderCount(), 1);  // the ground
}

TEST_F(PhysicsScene, OverlapReportsAtMostTheBufferCapacity) {
    for (int i = 0; i < 150; ++i) Object("Tree", {float(i % 15), 0.5f, float(i / 15)})->AddComponent<CapsuleCollider>();
    Collider* buffer[128];
    EXPECT_EQ(Physics::OverlapBox({7, 0.5f, 5}, {10, 1, 10}, glm::quat(1, 0, 0, 0), buffer, 128, LayerMask{~1u}), 0);
    // The ground is on layer 0 as well; 151 colliders overlap, 128 are reported.
    EXPECT_EQ(Physics::OverlapBox({7, 0.5f, 5}, {10, 1, 10}, glm::quat(1, 0, 0, 0), buffer, 128), 128);
    EXPECT_EQ(Physics::OverlapSphere({0, 0.05f, 0}, 0.1f, buffer, 128), 2);  // a tree and the ground
    EXPECT_EQ(Physics::OverlapSphere({0, 0.05f, 0}, 0.1f, buffer, 1), 1);
}

TEST_F(PhysicsScene, RayThroughTheScreenCentreHitsTheGroundWhereTheCameraLooks) {
    // A perspective camera 10 up and 10 back, looking at (2, 0, 3).
    const glm::vec3 eye(2, 10, -7), target(2, 0, 3);
    const glm::vec4 viewport(0, 0, 800, 600);
    const glm::mat4 view = glm::lookAt(eye, target, glm::vec3(0, 1, 0));
    const glm::mat4 proj = glm::perspective(glm::radians(60.0f), 800.0f / 600.0f, 0.3f, 1000.0f);
    auto screenRay = [&](glm::vec2 s) {
        glm::vec3 nearP = glm::unProject(glm::vec3(s, 0.0f), view, proj, viewport);
        glm::vec3 farP = glm::unProject(glm::vec3(s, 1.0f), view, proj, viewport);
        return Ray(nearP, farP - nearP);
    };
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(screenRay({400, 300}), hit));
    EXPECT_EQ(hit.collider->gameObject().Name(), "Ground");
    EXPECT_NEAR(hit.point.x, 2.0f, 1e-2f);
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 3.0f, 1e-2f);
    EXPECT_NEAR(hit.distance, glm::length(hit.point - screenRay({400, 300}).origin), 1e-3f);
    // Off centre the hit projects back onto the same pixel.
    ASSERT_TRUE(Physics::Raycast(screenRay({650, 120}), hit));
    glm::vec3 back = glm::project(hit.point, view, proj, viewport);
    EXPECT_NEAR(back.x, 650.0f, 0.5f);
    EXPECT_NEAR(back.y, 120.0f, 0.5f);
    // Layers outside the mask are not hit.
    EXPECT_FALSE(Physics::Raycast(screenRay({400, 300}), hit, Physics::kInfinity, LayerMask{~1u}));
}

TEST_F(PhysicsScene, ControllerFallsToTheGroundAndWalksAlongAWall) {
    Player p = MakePlayer({0, 5, 0});
    GameObject* wall = Object("Wall", {3, 1, 0});
    wall->AddComponent<BoxCollider>()->SetSize({1, 2, 40});  // face at x = 2.5
    p.controller->Move({0, Physics::gravity().y, 0});
    EXPECT_TRUE(p.controller->isGrounded());
    EXPECT_NEAR(p.object->transform().position().y, p.controller->skinWidth, 0.03f);
    Step();
    const glm::vec3 dir = glm::normalize(glm::vec3(1, 0, 1)) * 0.2f;
    p.controller->Move(dir);
    EXPECT_NEAR(p.controller->velocity().x, dir.x / 0.02f, 1e-2f);  // per frame delta
    EXPECT_NEAR(p.controller->velocity().y, 0.0f, 1e-3f);
    for (int i = 0; i < 40; ++i) {
        p.controller->Move(dir + glm::vec3(0, p.controller->isGrounded() ? 0.0f : Physics::gravity().y, 0));
        Step();
        ASSERT_LE(p.object->transform().position().x, 2.5f - p.controller->radius() + 1e-3f) << i;
    }
    EXPECT_TRUE(p.controller->isGrounded());
    EXPECT_GT(p.object->transform().position().z, 4.0f);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A body becomes moving (or static) when a Rigidbody or CharacterController is added to it or
// removed from it, not only when its collider enters the world: a crate resting in a static
// zone enters it once it gets a Rigidbody, and leaves when it loses it.
TEST_F(PhysicsScene, RigidbodyAddedOrRemovedLaterReevaluatesTheBody) {
    Zone z = MakeZone({0, 1, 30});
    GameObject* crate = Object("Crate", {0, 1, 30});
    GameObject* lid = Object("Lid", {0, 1.5f, 30});
    lid->transform().SetParent(&crate->transform());
    crate->AddComponent<SphereCollider>()->SetRadius(0.3f);
    lid->AddComponent<SphereCollider>()->SetRadius(0.2f);
    Step();
    EXPECT_TRUE(z.log->calls.empty()) << "static bodies never pair";
    auto* rb = crate->AddComponent<Rigidbody>();
    Step();
    EXPECT_EQ(z.log->calls, (Calls{"enter:Crate", "enter:Lid"}));
    engine.Destroy(rb);
    Step(2);
    EXPECT_EQ(z.log->calls, (Calls{"enter:Crate", "enter:Lid", "exit:Crate", "exit:Lid"}));
}

// A pooled piece switched off and on somewhere else keeps its body: the world gains no body, the
// piece pairs where it comes back, and nothing is counted as an addition.
TEST_F(PhysicsScene, PooledColliderKeepsItsBodyAcrossRespawns) {
    Zone a = MakeZone({0, 1, 40});
    Zone b = MakeZone({10, 1, 40});
    GameObject* piece = Object("Piece", {0, 1, 40});
    piece->AddComponent<Rigidbody>();
    auto* sphere = piece->AddComponent<SphereCollider>();
    sphere->SetRadius(0.3f);
    Step();
    const physics::BodyId body = sphere->body();
    const int bodies = physics.world().BodyCount();
    const int added = physics.world().addedSinceRebuild();
    for (int i = 0; i < 3; ++i) {
        piece->SetActive(false);
        EXPECT_FALSE(sphere->inWorld());
        EXPECT_EQ(physics.world().BodyCount(), bodies - 1);
        piece->transform().SetPosition({i % 2 == 0 ? 10.0f : 0.0f, 1, 40});
        piece->SetActive(true);
        Step();
        EXPECT_EQ(sphere->body(), body);
    }
    EXPECT_EQ(physics.world().BodyCount(), bodies);
    EXPECT_EQ(physics.world().addedSinceRebuild(), added);
    EXPECT_EQ(a.log->calls, (Calls{"enter:Piece", "enter:Piece"}));
    EXPECT_EQ(b.log->calls, (Calls{"enter:Piece", "enter:Piece"}));
    Collider* hits[4];
    EXPECT_EQ(Physics::OverlapSphere({10, 1, 40}, 0.1f, hits, 4, LayerMask::Everything(), false), 1);
}

// Colliders that never move are not visited by the step (the changed-transform list), yet a
// parent's move, a layer change and a field edit still reach the world at the next step.
TEST_F(PhysicsScene, ChangesReachTheWorldThroughTheChangedList) {
    GameObject* parent = Object("Parent", {0, 0, 50});
    GameObject* post = Object("Post", {0, 0.5f, 50});
    post->transform().SetParent(&parent->transform());
    auto* box = post->AddComponent<BoxCollider>();
    Step();
    EXPECT_TRUE(engine.ChangedTransforms().empty()) << "the step consumed the list";
    Collider* hits[4];
    auto at = [&](glm::vec3 c) { return Physics::OverlapSphere(c, 0.1f, hits, 4); };
    parent->transform().SetPosition({5, 0, 50});
    Step();
    EXPECT_EQ(at({5, 0.5f, 50}), 1);
    EXPECT_EQ(at({0, 0.5f, 50}), 0);
    post->SetLayer(3);
    Step();
    EXPECT_EQ(Physics::OverlapSphere({5, 0.5f, 50}, 0.1f, hits, 4, LayerMask{1u << 3}), 1);
    box->SetSize({4, 1, 1});
    Step();
    EXPECT_EQ(at({6.8f, 0.5f, 50}), 1);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A scene's colliders go into the broadphase together when the load completes; a component
// that queries while the scene is being created still sees the colliders created before it,
// and after the load every collider is in the world and pairs as usual.
TEST_F(PhysicsScene, SceneLoadPlacesCollidersTogetherAndQueriesDuringItSeeThem) {
    struct Prober : Component {
        int seen = -1;
        void Awake() override {
            Collider* hits[4];
            seen = Physics::OverlapSphere({0, 1, 60}, 0.2f, hits, 4, LayerMask::Everything(), false);
        }
    };
    Prober* prober = nullptr;
    engine.SetSceneBuilder([&](int, Scene& scene) {
        for (int i = 0; i < 200; ++i) {
            auto o = std::make_unique<GameObject>("Post");
            o->transform().SetPosition({float(i % 20) * 3.0f, 1, 60 + float(i / 20) * 3.0f});
            o->AddComponent<BoxCollider>();
            scene.AddRoot(std::move(o));
        }
        auto zone = std::make_unique<GameObject>("Zone");
        zone->transform().SetPosition({3, 1, 60});
        zone->AddComponent<BoxCollider>()->SetIsTrigger(true);
        zone->AddComponent<TriggerLog>();
        scene.AddRoot(std::move(zone));
        auto probe = std::make_unique<GameObject>("Probe");
        prober = probe->AddComponent<Prober>();
        scene.AddRoot(std::move(probe));
        return true;
    });
    engine.LoadScene(0);
    ASSERT_TRUE(engine.ApplyPendingSceneLoad());
    EXPECT_EQ(prober->seen, 1) << "the first post, created before the probe";
    Collider* hits[8];
    EXPECT_EQ(Physics::OverlapSphere({57, 1, 87}, 0.2f, hits, 8), 1) << "the last post";
    GameObject* mover = Object("Mover", {3, 1, 60});
    mover->AddComponent<Rigidbody>();
    mover->AddComponent<SphereCollider>()->SetRadius(0.2f);
    Step();
    EXPECT_EQ(engine.FindObjectOfType<TriggerLog>()->calls, (Calls{"enter:Mover"}));
}

}  // namespace
}  // namespace engine
