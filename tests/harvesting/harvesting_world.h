#pragma once
// A world for harvesting tests on the game's own content (the tree and rock templates, the
// player's animator and stats), with physics and animation, and a fixed step equal to the frame
// (1/64 s, exact in binary) so timers add up without rounding.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

#include "harvesting/choppable.h"
#include "harvesting/choppable_behaviour.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/content/content.h"
#include "support/world_test.h"

namespace game::testing {

inline std::string StatReference(const std::string& path) {
    return fmt::format(R"({{"useValue": false, "assetReference": "{0}", "_assetReference": "{0}"}})", path);
}

// The chopping half of the player, as the game builds it (JSON for a fixture's object list): an animator playing the chop controller, the targeter with
// its cast point in front, a reach zone that feeds the targeter, the axe on the animated object
// (its swing clip calls Hit) and the pickaxe on a child (reached through HitAnimationEvent).
inline std::string ChoppingPlayer() {
    return fmt::format(R"({{"id": "player", "name": "Player", "tag": "Player", "components": [
        {{"type": "Rigidbody"}},
        {{"type": "SphereCollider", "center": [0, 1, 0], "radius": 0.4}},
        {{"type": "Animator", "controller": "assets/harvesting/player_animator"}},
        {{"type": "ChoppableTargeter", "_castPoint": "#cast", "_choppableLayer": ["Choppable"], "_size": [0.8, 1, 0.8],
          "_anim": "#player:Animator", "_animationTransitionSpeed": 0.25, "_animationSpeedMultiplier": {0}}},
        {{"type": "Axe", "_upgrade": "assets/stats/axe_damage", "_model": "#axe_model", "_targeter": "#player:ChoppableTargeter",
          "_damage": {1}, "_player": "#player", "_toolType": "Axe"}},
        {{"type": "HitAnimationEvent", "_pickaxe": "#pickaxe:Pickaxe"}}],
      "children": [
        {{"id": "cast", "position": [0, 1, 1.2]}},
        {{"id": "reach", "components": [
            {{"type": "SphereCollider", "isTrigger": true, "center": [0, 1, 0], "radius": 2.5}},
            {{"type": "SimpleTrigger", "_triggerType": "Tag", "_stringValue": "Choppable",
              "OnEditorEnter": [{{"target": "#player:ChoppableTargeter", "method": "ChoppableEntered"}}],
              "OnEditorExit": [{{"target": "#player:ChoppableTargeter", "method": "ChoppableExited"}}]}}]}},
        {{"id": "axe_model", "active": false}},
        {{"id": "pickaxe", "components": [
            {{"type": "Pickaxe", "_upgrade": "assets/stats/pickaxe_damage", "_model": "#pickaxe_model",
              "_targeter": "#player:ChoppableTargeter", "_damage": {2}, "_player": "#player", "_toolType": "Pickaxe"}}],
          "children": [{{"id": "pickaxe_model", "active": false}}]}}]}})",
                       StatReference("assets/stats/swing_speed"), StatReference("assets/stats/axe_damage"),
                       StatReference("assets/stats/pickaxe_damage"));
}

class HarvestingWorld : public WorldTest {
protected:
    static constexpr float kDt = 1.0f / 64.0f;

    HarvestingWorld() : WorldTest(Options(), kDt) {
        // The game's layers and tags, which the templates use.
        std::vector<std::string> errors;
        EXPECT_TRUE(engine::LoadProject(Options().contentRoot, world.engine().project(), errors))
            << (errors.empty() ? "" : errors.front());
        world.engine().project().contentRoot = Options().contentRoot;
        engine::Time::SetFixedDeltaTime(kDt);
    }

    static engine::testing::WorldOptions Options() {
        engine::testing::WorldOptions o;
        o.contentRoot = std::string(TH_SOURCE_DIR) + "/content";
        return o;
    }

    // Loads a list of objects (JSON objects, comma-separated) as one fixture.
    void Load(const std::string& objects) { WorldTest::Load(R"({"objects": [)" + objects + "]}"); }

    // A small moving body (sphere of radius 0.25) with a tag, far from everything until moved.
    engine::GameObject* Body(const std::string& name, const std::string& tag) {
        engine::GameObject* o = world.Create(name);
        o->SetTag(tag);
        o->transform().SetPosition({100, 0, 0});
        o->AddComponent<engine::Rigidbody>();
        o->AddComponent<engine::SphereCollider>()->SetRadius(0.25f);
        return o;
    }
    // Moves a body and runs the frame whose physics step notices it.
    void MoveTo(engine::GameObject* o, glm::vec3 p) {
        o->transform().SetPosition(p);
        Step();
    }

    // Which of the four states a choppable's behaviour is in.
    static std::string StateOf(const ChoppableBehaviour& b) {
        const IState* s = b.Machine().activeState();
        if (dynamic_cast<const Choppable_AliveState*>(s)) return "alive";
        if (dynamic_cast<const Choppable_ChoppingState*>(s)) return "chopping";
        if (dynamic_cast<const Choppable_RegenState*>(s)) return "regen";
        if (dynamic_cast<const Choppable_DeathState*>(s)) return "death";
        return "none";
    }
};

}  // namespace game::testing
