// The game's player template walking to the game's tree on the joystick input and chopping it
// down: the reach zone feeds the targeter, the swing clip's event lands the axe, the tree dies.

#include <vector>

#include "character/joystick_input.h"
#include "harvesting/choppable.h"
#include "harvesting/choppable_behaviour.h"
#include "harvesting/tools.h"
#include "harvesting_world.h"

namespace game::testing {
namespace {

TEST_F(HarvestingWorld, PlayerWalksToATreeOnTheStickAndChopsItDown) {
    Load(R"({"id": "camera", "tag": "MainCamera", "position": [0, 10, -8], "rotation": [40, 0, 0],
             "components": [{"type": "Camera"}]},
            {"id": "ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
            {"id": "player", "prefab": "prefabs/player", "position": [0, 0.05, 0]},
            {"id": "tree", "prefab": "prefabs/harvesting/tree", "position": [0, 0, 6]})");
    // This must be the same asset object that the player template reads, since setting its
    // direction is the only input the test gives. Stick up moves the player along +z, towards the
    // tree at z 6.
    auto* stick = world.content().assets().Load<JoystickInputSO>("assets/character/joystick");
    ASSERT_NE(stick, nullptr);
    auto* tree = Get<TreeChoppable>("tree");
    std::vector<float> hits;
    tree->OnDamageTake.Subscribe([&](ChoppableDamageTakeData d) { hits.push_back(d.Damage); });

    stick->SetDirection({0, 1});
    // Stopping at the first hit makes the count exactly 1 and freezes the player's position at
    // that moment for the checks on z.
    for (int i = 0; i < 64 * 5 && hits.empty(); ++i) Step();
    ASSERT_EQ(hits.size(), 1u) << "the axe landed within five seconds of walking";
    EXPECT_TRUE(Get<Axe>("player")->_model->activeSelf()) << "the axe is out";
    EXPECT_EQ(hits[0], 10.0f);
    const float z = Find("player")->transform().position().z;
    EXPECT_GT(z, 4.0f);
    EXPECT_LT(z, 5.6f) << "the trunk stops the player";

    stick->SetDirection({0, 0});
    // With the stick released the player stays in reach and keeps swinging. Three hits of 10 use
    // up the tree's 30 health.
    for (int i = 0; i < 64 * 5 && !tree->IsDead(); ++i) Step();
    EXPECT_TRUE(tree->IsDead());
    EXPECT_EQ(hits.size(), 3u);
    // IsDead is true as soon as health reaches 0, but the behaviour enters its death state only in
    // the following frame.
    Step();
    EXPECT_EQ(StateOf(*Get<ChoppableBehaviour>("tree")), "death");
    StepSeconds(1);
    EXPECT_FALSE(Get<Axe>("player")->_model->activeSelf()) << "nothing alive in reach: the axe is put away";
    EXPECT_EQ(world.log().Count(engine::LogLevel::Error), 0);
}

}  // namespace
}  // namespace game::testing
