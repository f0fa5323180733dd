// Physics and navigation components authored in a scene file: every field reads from content,
// the scene's surface bakes when the scene loads, and the loaded objects interact.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/engine.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_module.h"
#include "platform/nav/register_types.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_module.h"
#include "platform/physics/register_types.h"
#include "platform/content/content.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Writes a one-scene project into a temporary folder, loads it through the engine with the
// physics, navigation and content modules, then checks the objects that come out. Component types
// are registered and modules added before the load, because the scene text names its components by
// type. The first checks read authored fields and the baked mesh before a frame has run. After
// that 200 fixed frames let the walker cross the field while Recorder, attached to the zone,
// counts trigger entries.
class Recorder : public Component {
public:
    int enters = 0;
    void OnTriggerEnter(Collider&) override { ++enters; }
};

TEST(PhysicsContent, ASceneFileBuildsCollidersAgentsAndItsNavMesh) {
    const fs::path root = fs::temp_directory_path() / "th_physics_nav_content";
    // A failed ASSERT returns from the test and skips the cleanup at its end, so leftovers of an
    // earlier run have to be cleared here as well.
    fs::remove_all(root);
    fs::create_directories(root / "scenes");
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // content module needs the file.
    std::ofstream(root / "scenes" / "field.json") << R"({"objects": [
      {"id": "ground", "name": "Ground", "position": [0, -0.5, 0], "components": [
        {"type": "BoxCollider", "size": [30, 1, 30]},
        {"type": "NavMeshSurface", "childrenOnly": false}]},
      {"id": "rock", "name": "Rock", "position": [0, 1, 0], "components": [
        {"type": "BoxCollider", "size": [2, 2, 2]}, {"type": "NavMeshObstacle"}]},
      {"id": "zone", "name": "Zone", "position": [3, 1, 3], "components": [
        {"type": "SphereCollider", "isTrigger": true, "radius": 1.5, "center": [0, 0.5, 0]}]},
      {"id": "tree", "name": "Tree", "position": [-4, 0, 4], "components": [
        {"type": "CapsuleCollider", "radius": 0.3, "height": 3, "direction": 1, "center": [0, 1.5, 0]}]},
      {"id": "player", "name": "Player", "position": [3, 0, 3], "components": [
        {"type": "CharacterController", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0],
         "slopeLimit": 50, "stepOffset": 0.25, "skinWidth": 0.05, "minMoveDistance": 0}]},
      {"id": "walker", "name": "Walker", "position": [-5, 0, -5], "components": [
        {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
        {"type": "NavMeshAgent", "speed": 5, "angularSpeed": 360, "acceleration": 20,
         "stoppingDistance": 0.25, "updateRotation": false}]}
    ]})";
    {
        // The inner scope destroys the engine and its modules before the folder they loaded from
        // is deleted.
        Engine engine;
        RegisterPhysicsTypes(engine.types());
        RegisterNavTypes(engine.types());
        engine.AddModule<PhysicsModule>();
        NavModule& nav = engine.AddModule<NavModule>();
        ContentModule& content = engine.AddModule<ContentModule>(root);
        engine.project().scenes = {{"field", "scenes/field"}};
        engine.SetSceneBuilder([&](int index, Scene& scene) { return content.BuildScene(index, scene); });
        engine.LoadScene(0);
        ASSERT_TRUE(engine.ApplyPendingSceneLoad()) << (content.lastErrors().empty() ? "" : content.lastErrors().front());

        auto* zone = engine.FindObjectOfType<SphereCollider>();
        auto* tree = engine.FindObjectOfType<CapsuleCollider>();
        auto* player = engine.FindObjectOfType<CharacterController>();
        auto* walker = engine.FindObjectOfType<NavMeshAgent>();
        ASSERT_TRUE(zone && tree && player && walker);
        EXPECT_TRUE(zone->isTrigger());
        EXPECT_EQ(zone->center(), glm::vec3(0, 0.5f, 0));
        EXPECT_FLOAT_EQ(tree->height(), 3.0f);
        EXPECT_FLOAT_EQ(player->stepOffset, 0.25f);
        EXPECT_FLOAT_EQ(walker->stoppingDistance, 0.25f);
        EXPECT_FALSE(walker->updateRotation);
        // Baked at load, before the first frame.
        ASSERT_TRUE(nav.world().HasMesh());
        EXPECT_TRUE(walker->isOnNavMesh());

        // Attached before the first Step so that the very first entry is counted. The zone's
        // sphere is centred at (3, 1.5, 3) with radius 1.5 and the player's capsule spans y 0 to
        // 1.8 there, so they overlap from the start.
        auto* recorder = zone->gameObject().AddComponent<Recorder>();
        ASSERT_TRUE(walker->SetDestination({5, 0, 5}));
        // 200 steps of 0.02 s make 4 s. At speed 5 that allows about 20 units, enough for the 14.1
        // unit diagonal plus the detour around the rock at the origin.
        for (int i = 0; i < 200; ++i) engine.Step(0.02f);
        EXPECT_EQ(recorder->enters, 1);  // the player stands in the zone from the start
        // The tolerance leaves 0.05 beyond the authored stopping distance of 0.25.
        EXPECT_LE(glm::length(walker->transform().position() - glm::vec3(5, 0, 5)), 0.3f);
    }
    fs::remove_all(root);
}

}  // namespace
}  // namespace engine
