// The game's player template moves its parts with the game's animator: the legs and arms swing
// while it walks, the right arm lifts the axe over the head and brings it down on the tree, both
// arms lift the pickaxe at a rock, and standing still lets the limbs hang again.

#include <algorithm>
#include <string>

#include "character/joystick_input.h"
#include "harvesting/choppable.h"
#include "harvesting/tools.h"
#include "harvesting_world.h"
#include "platform/math/rotation.h"

namespace game::testing {
namespace {

class CharacterClips : public HarvestingWorld {
protected:
    engine::Transform& Part(const std::string& path) {
        engine::Transform* t = &Find("player")->transform();
        std::size_t from = 0;
        while (t && from <= path.size()) {
            const std::size_t slash = std::min(path.find('/', from), path.size());
            t = t->Find(path.substr(from, slash - from));
            from = slash + 1;
        }
        EXPECT_NE(t, nullptr) << path;
        return *t;
    }
    // How far a part has turned from hanging straight, in degrees.
    float Swing(const std::string& path) { return engine::math::Angle(Part(path).localRotation(), glm::quat(1, 0, 0, 0)); }
};

TEST_F(CharacterClips, WalkingSwingsTheLimbsAndTheAxeComesDownOverTheHead) {
    Load(R"({"id": "ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
            {"id": "player", "prefab": "prefabs/player", "position": [0, 0.05, 0]},
            {"id": "tree", "prefab": "prefabs/harvesting/tree", "position": [0, 0, 6]})");
    auto* stick = world.content().assets().Load<JoystickInputSO>("assets/character/joystick");
    ASSERT_NE(stick, nullptr);
    stick->SetDirection({0, 1});
    float legs = 0.0f, arms = 0.0f;
    for (int i = 0; i < 64; ++i) {
        Step();
        legs = std::max(legs, Swing("Rig/LegL"));
        arms = std::max(arms, Swing("Rig/Torso/ArmL"));
    }
    EXPECT_GT(legs, 25.0f) << "the legs stride";
    EXPECT_GT(arms, 25.0f) << "the arms swing";

    // At the tree: the axe goes up above the head, then down in front of the body.
    auto* axe = Get<Axe>("player");
    float highest = 0.0f, lowestAfter = 10.0f, raised = 0.0f;
    bool wasHigh = false;
    for (int i = 0; i < 64 * 4; ++i) {
        Step();
        if (!axe->_model->activeInHierarchy()) continue;
        const float y = axe->_model->transform().TransformPoint({0, 0.7f, 0}).y;
        highest = std::max(highest, y);
        if (y > 2.3f) wasHigh = true;
        if (wasHigh) lowestAfter = std::min(lowestAfter, y);
        raised = std::max(raised, Swing("Rig/Torso/ArmR"));
    }
    EXPECT_GT(highest, 2.3f) << "the axe's head rises over the character's head";
    EXPECT_LT(lowestAfter, 1.8f) << "and comes down again";
    EXPECT_GT(raised, 120.0f);

    stick->SetDirection({0, 0});
    Find("tree")->SetActive(false);
    StepSeconds(2.0f);
    EXPECT_LT(Swing("Rig/LegL"), 8.0f) << "standing still, the legs hang";
    EXPECT_LT(Swing("Rig/Torso/ArmR"), 12.0f) << "and so does the arm";
}

TEST_F(CharacterClips, ThePickaxeIsLiftedTwoHanded) {
    Load(R"({"id": "ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
            {"id": "player", "prefab": "prefabs/player", "position": [0, 0.05, 0]},
            {"id": "rock", "prefab": "prefabs/harvesting/rock", "position": [0, 0, 1.6]})");
    float left = 0.0f, right = 0.0f;
    for (int i = 0; i < 64; ++i) {
        Step();
        left = std::max(left, Swing("Rig/Torso/ArmL"));
        right = std::max(right, Swing("Rig/Torso/ArmR"));
    }
    EXPECT_GT(left, 120.0f);
    EXPECT_GT(right, 120.0f);
}

}  // namespace
}  // namespace game::testing
