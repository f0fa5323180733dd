// A building rising out of the ground when its unlock is revealed: from below and small, part
// after part, to exactly its authored place, with one sound.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "feedback/build_rise.h"
#include "foundation/sound_player.h"
#include "progression/upgradable_object.h"
#include "platform/core/engine.h"
#include "support/world.h"

namespace game::testing {
namespace {

// Stands in for the game's sound player. The fixture installs it through Sounds, so the ids a rise
// asks for land in played in call order, and a test can check both which sound came and how many.
class RecordingSounds : public engine::Component, public ISoundPlayer {
public:
    void PlaySound(const std::string& id) override { played.push_back(id); }
    std::vector<std::string> played;
};

class BuildRiseTest : public ::testing::Test {
protected:
    // 1/64 is exact in binary floating point, so summed frame times do not drift: 16 frames are
    // exactly 0.25 s.
    static constexpr float kDt = 1.0f / 64.0f;

    BuildRiseTest() {
        sounds = world.Create("sounds")->AddComponent<RecordingSounds>();
        Sounds::Install(sounds);
        building = world.Create("building");
        for (int i = 0; i < 2; ++i) {
            engine::GameObject* part = world.Create("part" + std::to_string(i));
            // The local pose is written after parenting, so rest[i] and restScale[i] are what each
            // part holds relative to the building when the rise is added.
            part->transform().SetParent(&building->transform(), false);
            part->transform().SetLocalPosition(rest[i]);
            part->transform().SetLocalScale(restScale[i]);
            parts.push_back(&part->transform());
        }
        rise = building->AddComponent<BuildRise>();
        for (engine::Transform* p : parts) rise->_parts.emplace_back(p);
        rise->_duration = 0.5f;
        rise->_stagger = 0.25f;
        rise->_depth = 2.0f;
        rise->_startScale = 0.5f;
    }
    // The destructor body runs before the members go, so Sounds lets go of the recorder while the
    // world that made it still exists.
    ~BuildRiseTest() override { Sounds::Uninstall(sounds); }
    // Rounds to the nearest whole frame by adding a half before truncating: 0.3 s is 19.2 frames,
    // so 19 are stepped, and 0.1 s gives 6. It expects a time that is not negative.
    void Seconds(float s) { world.Step(static_cast<int>(s / kDt + 0.5f), kDt); }

    engine::testing::World world;
    RecordingSounds* sounds = nullptr;
    engine::GameObject* building = nullptr;
    BuildRise* rise = nullptr;
    std::vector<engine::Transform*> parts;
    // Part 1 rests away from the origin with an uneven scale, so a rise that ended at zero or at
    // unit scale would fail. Both arrays are set before the constructor body, which reads them.
    const glm::vec3 rest[2] = {{0, 0, 0}, {1, 2, 3}};
    const glm::vec3 restScale[2] = {{1, 1, 1}, {2, 3, 2}};
};

TEST_F(BuildRiseTest, PartsRiseInTurnToTheirPlaceWithOneSound) {
    rise->Rise();
    EXPECT_EQ(sounds->played, (std::vector<std::string>{"rise"}));
    // No frame has been stepped yet, so Rise itself must put every part in its start pose. Part 1
    // goes from y 2 to 0 and from x scale 2 to 1.
    for (int i = 0; i < 2; ++i) {
        EXPECT_FLOAT_EQ(parts[i]->localPosition().y, rest[i].y - 2.0f);
        EXPECT_FLOAT_EQ(parts[i]->localScale().x, restScale[i].x * 0.5f);
    }
    // 16 frames equal one stagger: part 0 is halfway through its 0.5 s while part 1 has not left
    // its start.
    Seconds(0.25f);
    EXPECT_GT(parts[0]->localPosition().y, rest[0].y - 2.0f) << "the first part is on its way";
    EXPECT_FLOAT_EQ(parts[1]->localPosition().y, rest[1].y - 2.0f) << "the second waits its turn";
    Seconds(1.0f);
    for (int i = 0; i < 2; ++i) {
        // Compared exactly, not within a tolerance: a rise must not leave a part slightly off its
        // authored pose.
        EXPECT_EQ(parts[i]->localPosition(), rest[i]);
        EXPECT_EQ(parts[i]->localScale(), restScale[i]);
    }
    EXPECT_EQ(sounds->played.size(), 1u);
}

TEST_F(BuildRiseTest, ARiseDuringARiseStillEndsInPlaceAndGoneOrMovedPartsAreHarmless) {
    rise->Rise();
    // 19 frames are just past the 0.25 s stagger, so both parts are between start and rest when
    // the second rise begins.
    Seconds(0.3f);
    rise->Rise();  // mid-way: starts again from below, not from where it got to
    EXPECT_FLOAT_EQ(parts[1]->localPosition().y, rest[1].y - 2.0f);
    // The rise still lists this part while it runs. From here on parts[0] must not be read, so the
    // checks use parts[1] alone.
    engine::Engine::Current().Destroy(&parts[0]->gameObject());
    Seconds(1.5f);
    EXPECT_EQ(parts[1]->localPosition(), rest[1]);
    EXPECT_EQ(parts[1]->localScale(), restScale[1]);
    rise->Rise();  // with a part gone
    Seconds(1.5f);
    EXPECT_EQ(parts[1]->localPosition(), rest[1]);
}

TEST_F(BuildRiseTest, EachStageReachedInPlayRisesToo) {
    engine::GameObject* house = world.Create("house");
    // Kept off while its components are wired, so that they first come alive with the stages and
    // the part already set.
    house->SetActive(false);
    auto* stages = house->AddComponent<BasicUpgradableObject>();
    stages->_upgradableId = "test_house";
    stages->_upgrades.resize(3);
    auto* houseRise = house->AddComponent<BuildRise>();
    houseRise->_parts.emplace_back(parts[1]);
    houseRise->_upgradable.Reset(stages);
    house->SetActive(true);
    Seconds(0.5f);
    EXPECT_TRUE(sounds->played.empty()) << "the stage at the start shows in place";
    EXPECT_EQ(parts[1]->localPosition(), rest[1]);

    // Nothing here calls Rise on the house: the sound and the movement can only come from the rise
    // following the stages it was given.
    stages->Upgrade();
    Seconds(0.1f);
    EXPECT_EQ(sounds->played, (std::vector<std::string>{"rise"}));
    EXPECT_LT(parts[1]->localPosition().y, rest[1].y);
    Seconds(1.5f);
    EXPECT_EQ(parts[1]->localPosition(), rest[1]);

    house->SetActive(false);  // no longer listening while off
    // Three stages leave room for this second upgrade, so the silence comes from the house being
    // off.
    stages->Upgrade();
    Seconds(0.5f);
    EXPECT_EQ(sounds->played.size(), 1u);
}

}  // namespace
}  // namespace game::testing
