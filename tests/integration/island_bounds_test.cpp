// The player on the real island, headless: however long it walks in any direction from anywhere,
// the shore stops it on walkable ground and it still answers the stick; a felled tree that grows
// back around it does not hold it.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "app/session.h"
#include "platform/input/input.h"
#include "platform/input/key_code.h"
#include "harvesting/choppable.h"
#include "integration/shipped_game.h"
#include "platform/core/transform.h"
#include "platform/physics/physics.h"

namespace {

constexpr float kDt = 1.0f / 30.0f;

class IslandBoundsTest : public shipped::GameTest {
protected:
    void SetUp() override {
        shipped::GameTest::SetUp();
        session = std::make_unique<app::Session>(Config());
        ASSERT_TRUE(session->Boot());
        for (int i = 0; i < 300 && session->engine().activeScene().buildIndex() != 1; ++i) session->Step(kDt);
        ASSERT_EQ(session->engine().activeScene().buildIndex(), 1);
        joystick = shipped::FindByName(session->engine(), "Joystick");
        ASSERT_NE(joystick, nullptr);
        engine::GameObject* p = session->engine().FindGameObjectWithTag("Player");
        ASSERT_NE(p, nullptr);
        player = &p->transform();
        // The first tutorial camera visit holds the stick; it hands it back within seconds.
        for (int i = 0; i < 600 && !joystick->activeInHierarchy(); ++i) session->Step(kDt);
        ASSERT_TRUE(joystick->activeInHierarchy());
    }
    void TearDown() override {
        Hold(-1);
        session.reset();
        shipped::GameTest::TearDown();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) session->Step(kDt);
    }
    // Stands the player at `spot` (its feet on the island's surface) and lets it settle.
    void PlaceAt(glm::vec3 spot) {
        Hold(-1);
        player->SetPosition(spot);
        Frames(10);
    }
    // On the island's top and under its own feet something solid and walkable.
    ::testing::AssertionResult OnWalkableGround() const {
        const glm::vec3 p = player->position();
        if (!(std::abs(p.x) < 32.0f && p.z > -32.0f && p.z < 20.0f))
            return ::testing::AssertionFailure() << "off the island at " << fmt::format("({}, {}, {})", p.x, p.y, p.z);
        engine::RaycastHit hit;
        const engine::LayerMask notThePlayer{~(1u << player->gameObject().layer())};
        if (!engine::Physics::Raycast(p + glm::vec3(0, 0.5f, 0), glm::vec3(0, -1, 0), 1.2f, hit, notThePlayer, false) ||
            hit.normal.y < 0.7f)
            return ::testing::AssertionFailure() << "no ground under " << fmt::format("({}, {}, {})", p.x, p.y, p.z);
        return ::testing::AssertionSuccess();
    }
    // Holds the keys that steer the on-screen stick towards direction `d` (0 = up the screen,
    // then in steps of 45 degrees clockwise), as a player on a keyboard would; -1 lets go.
    void Hold(int d) {
        using engine::KeyCode;
        const bool up = d == 7 || d == 0 || d == 1, right = d >= 1 && d <= 3, down = d >= 3 && d <= 5,
                   left = d >= 5 && d <= 7;
        engine::Input::InjectKey(KeyCode::W, up);
        engine::Input::InjectKey(KeyCode::D, right);
        engine::Input::InjectKey(KeyCode::S, down);
        engine::Input::InjectKey(KeyCode::A, left);
    }
    float Flat(glm::vec3 a, glm::vec3 b) const { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

    std::unique_ptr<app::Session> session;
    engine::GameObject* joystick = nullptr;
    engine::Transform* player = nullptr;
};

// From the beach, the quarry's south end and the far east, 20 s in each of 8 directions: the
// walk always ends against the shore or whatever stands in the way, on the island, standing,
// and the stick still moves the player back.
TEST_F(IslandBoundsTest, WalkingAnyWayForLongStopsAtTheShoreAndStillAnswers) {
    const glm::vec3 spots[] = {{0, 0.6f, 0}, {-6, 0.6f, -28}, {26, 0.6f, -18}};
    for (const glm::vec3 spot : spots) {
        for (int d = 0; d < 8; ++d) {
            SCOPED_TRACE(fmt::format("from ({}, {}) towards {} degrees", spot.x, spot.z, 45 * d));
            PlaceAt(spot);
            ASSERT_TRUE(OnWalkableGround()) << "the spot itself";
            Hold(d);
            for (int f = 0; f < static_cast<int>(20.0f / kDt); ++f) {
                session->Step(kDt);
                if (f % 15 == 0) {
                    ASSERT_TRUE(OnWalkableGround()) << "after " << f * kDt << " s";
                }
            }
            EXPECT_TRUE(OnWalkableGround());
            EXPECT_GT(Flat(player->position(), spot), 2.0f) << "never walked";
            // Back the way it came: a player at the shore is not stuck there.
            const glm::vec3 end = player->position();
            Hold((d + 4) % 8);
            Frames(static_cast<int>(1.0f / kDt));
            EXPECT_GT(Flat(player->position(), end), 2.0f) << "does not answer the stick any more";
            EXPECT_TRUE(OnWalkableGround());
        }
    }
}

// A tree felled while the player stands in its place grows back around the player, who then
// walks out (past the trunk, when the trunk stands in the way it asks).
TEST_F(IslandBoundsTest, ATreeGrowingBackAroundThePlayerDoesNotHoldIt) {
    engine::GameObject* tree = shipped::FindByName(session->engine(), "Tree0");
    ASSERT_NE(tree, nullptr);
    auto* choppable = tree->GetComponent<game::Choppable>();
    ASSERT_NE(choppable, nullptr);
    const glm::vec3 trunk = tree->transform().position();
    for (int d = 0; d < 8; ++d) {
        SCOPED_TRACE(fmt::format("walking out towards {} degrees", 45 * d));
        // Felled with one blow (no more than its health, so it drops no more than it holds).
        if (!choppable->IsDead()) choppable->GetHit(choppable->CurrentHealth(), player);
        ASSERT_TRUE(choppable->IsDead());
        Frames(2);
        PlaceAt(trunk + glm::vec3(0, 0.6f, 0));
        ASSERT_LT(Flat(player->position(), trunk), 0.5f) << "stands in the stump";
        // Standing still until the trunk's collider is back around the player.
        for (int f = 0; f < static_cast<int>(60.0f / kDt) && !choppable->Collider()->enabled(); ++f) session->Step(kDt);
        ASSERT_TRUE(choppable->Collider()->enabled()) << "the tree grows back within a minute";
        Frames(5);
        // Out the way it asks, or, when the trunk pushed it out on that side and stands in the
        // way, out the other way.
        Hold(d);
        Frames(static_cast<int>(1.5f / kDt));
        float away = Flat(player->position(), trunk);
        if (away <= 2.0f) {
            EXPECT_GT(away, 0.8f) << "still inside the trunk";
            Hold((d + 4) % 8);
            Frames(static_cast<int>(1.5f / kDt));
            away = Flat(player->position(), trunk);
        }
        Hold(-1);
        EXPECT_GT(away, 2.0f) << "held by the trunk";
        EXPECT_TRUE(OnWalkableGround());
    }
}

}  // namespace
