// The follow camera of the shipped content, headless at phone size: it leads the character in
// the walking direction, eases in and out instead of jumping, and shows as much ground ahead
// walking toward the camera (south) as walking away from it (north).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "integration/shipped_game.h"
#include "platform/base/screen.h"
#include "platform/camera/camera.h"
#include "platform/core/transform.h"

namespace {

class FollowCamera : public shipped::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        session = std::make_unique<app::Session>(Config());
        ASSERT_TRUE(session->Boot());
        engine::Screen::SetSize(540, 960);
        Frames(5);
        engine::GameObject* p = shipped::FindByName(session->engine(), "Player");
        ASSERT_NE(p, nullptr);
        player = &p->transform();
        ASSERT_NE(engine::Camera::main(), nullptr);
    }
    void TearDown() override {
        session.reset();
        GameTest::TearDown();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) session->Step(1.0f / 60.0f);
    }
    // Walks the character in a straight line at `speed` for `seconds`, placing it by hand (the
    // camera reads only where it is); returns the largest camera move of one frame.
    float Walk(glm::vec3 velocity, float seconds) {
        const glm::vec3 camStart = Cam().position();
        glm::vec3 last = camStart;
        float biggestStep = 0.0f;
        const int frames = static_cast<int>(std::lround(seconds * 60.0f));
        for (int i = 0; i < frames; ++i) {
            player->SetPosition(player->position() + velocity / 60.0f);
            Frames(1);
            biggestStep = std::max(biggestStep, glm::length(Cam().position() - last));
            last = Cam().position();
        }
        return biggestStep;
    }
    void PlaceAt(glm::vec3 at) {
        player->SetPosition(at);
        Frames(90);
    }
    static engine::Transform& Cam() { return engine::Camera::main()->transform(); }
    // Where the ray through a viewport point meets the character's ground.
    glm::vec3 GroundAt(float vx, float vy) const {
        const engine::Ray ray = engine::Camera::main()->ViewportPointToRay({vx, vy, 0.0f});
        const float t = (player->position().y - ray.origin.y) / ray.direction.y;
        return ray.GetPoint(t);
    }
    float ViewportY() const { return engine::Camera::main()->WorldToViewportPoint(player->position()).y; }

    std::unique_ptr<app::Session> session;
    engine::Transform* player = nullptr;
};

TEST_F(FollowCamera, SeesAsFarAheadWalkingSouthAsNorthAndKeepsThePlayerInView) {
    const float speed = 5.0f;  // the character's walking speed
    PlaceAt({0, 0.05f, -10});
    const float standingNorth = GroundAt(0.5f, 1.0f).z - player->position().z;
    const float standingSouth = player->position().z - GroundAt(0.5f, 0.0f).z;

    Walk({0, 0, speed}, 3.0f);
    const float north = GroundAt(0.5f, 1.0f).z - player->position().z;
    const float northY = ViewportY();
    PlaceAt({0, 0.05f, 10});
    Walk({0, 0, -speed}, 3.0f);
    const float south = player->position().z - GroundAt(0.5f, 0.0f).z;
    const float southY = ViewportY();

    EXPECT_GT(north, standingNorth) << "walking away, the view moves ahead";
    EXPECT_GT(south, standingSouth + 3.0f) << "walking toward the camera, the view moves ahead";
    EXPECT_NEAR(south, north, 0.15f * north) << "north " << north << ", south " << south;
    for (float y : {northY, southY}) {
        EXPECT_GT(y, 0.15f);
        EXPECT_LT(y, 0.85f);
    }
}

TEST_F(FollowCamera, EasesIntoTheLeadAndBackWithoutJumps) {
    PlaceAt({0, 0.05f, -10});
    const glm::vec3 rest = Cam().position() - player->position();
    // One frame at walking speed moves the character 0.083; the view may move faster while it
    // catches up with the lead, but never jumps.
    const float startStep = Walk({5, 0, 0}, 2.0f);
    EXPECT_LT(startStep, 0.3f);
    const glm::vec3 leading = Cam().position() - player->position();
    EXPECT_GT(leading.x - rest.x, 1.0f) << "walking east leads east";
    EXPECT_NEAR(leading.z, rest.z, 0.1f) << "a sideways walk adds no lead ahead";

    const float stopStep = Walk({0, 0, 0}, 2.0f);
    EXPECT_LT(stopStep, 0.3f);
    const glm::vec3 stopped = Cam().position() - player->position();
    EXPECT_NEAR(glm::length(stopped - rest), 0.0f, 0.1f) << "standing still, the view comes back to the character";

    // A jump across the island (a teleport) is not a walk: the view follows with no lead.
    PlaceAt({0, 0.05f, -10});
    player->SetPosition({0, 0.05f, 15});
    Frames(60);
    EXPECT_NEAR(glm::length(Cam().position() - player->position() - rest), 0.0f, 0.1f);
}

}  // namespace
