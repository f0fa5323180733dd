// Fake parenting, delayed activation and camera facing.

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "foundation/fake_transform_child.h"
#include "foundation/object_activator.h"
#include "hud/camera_looker.h"
#include "platform/camera/camera.h"
#include "platform/math/rotation.h"
#include "support/world.h"

namespace {

using engine::GameObject;
using engine::testing::World;

// Checks helpers that place, switch or turn scene objects: following a transform without being its
// child, switching objects after a delay, and facing the camera. The follow tests share a fixture
// with a moved, turned and scaled parent. A follower's pose and options are set first, the first
// Step stores the pose as its offset, and later frames apply it to the parent. Positions are
// compared per component within a small tolerance, because rotations and scales leave rounding
// errors.
bool Near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    return glm::all(glm::epsilonEqual(a, b, eps));
}

struct FollowTest : ::testing::Test {
    // Position, rotation and scale all differ from the defaults, so a follower that left one of
    // them out would end up in the wrong place.
    FollowTest() {
        parent = &w.Create("parent")->transform();
        parent->SetPosition({5, 1, -2});
        parent->SetRotation(engine::math::FromEuler({0, 90, 0}));
        parent->SetLocalScale({2, 2, 2});
    }
    // A root object with the given local pose, following `parent`.
    game::FakeTransformChild* Follower(glm::vec3 local, glm::vec3 euler = glm::vec3(0.0f)) {
        // Created without a parent, so its local pose is also its world pose until the first Step.
        // The pose has to be in place by then, because that is when it is stored as the offset.
        GameObject* go = w.Create("follower");
        go->transform().SetLocalPosition(local);
        go->transform().SetLocalRotation(engine::math::FromEuler(euler));
        auto* f = go->AddComponent<game::FakeTransformChild>();
        f->_fakeParentTransform = parent;
        return f;
    }
    World w;
    engine::Transform* parent = nullptr;
};

TEST_F(FollowTest, WithoutOptionsItSitsExactlyWhereARealChildWould) {
    game::FakeTransformChild* fake = Follower({1, 2, 3}, {10, 20, 0});
    // A real child with the same local pose serves as the reference, which avoids working out the
    // expected position by hand.
    engine::Transform& child = w.Create("child", parent)->transform();
    child.SetLocalPosition({1, 2, 3});
    child.SetLocalRotation(engine::math::FromEuler({10, 20, 0}));

    w.Step();
    // Moving the parent after the first frame tests the following itself and not just the initial
    // placement.
    parent->SetPosition({-3, 0, 4});
    w.Step();
    EXPECT_TRUE(Near(fake->transform().position(), child.position()));
    EXPECT_LT(engine::math::Angle(fake->transform().rotation(), child.rotation()), 0.01f);
}

TEST_F(FollowTest, AnIgnoredPositionAxisKeepsTheStoredLocalCoordinateInTheWorld) {
    game::FakeTransformChild* fake = Follower({1, 2, 3});
    fake->_ignoredPositionAxis = game::Axis::Y;
    w.Step();
    const glm::vec3 expected = parent->TransformPoint({1, 2, 3});
    // The stored local 2 is used directly as the world height. A real child would sit at 1 + 2 * 2
    // = 5, from the parent's height and scale.
    EXPECT_FLOAT_EQ(fake->transform().position().y, 2.0f);
    EXPECT_FLOAT_EQ(fake->transform().position().x, expected.x);
    EXPECT_FLOAT_EQ(fake->transform().position().z, expected.z);
}

TEST_F(FollowTest, SmoothedPositionClosesSpeedTimesFrameTimeOfTheGapEachFrame) {
    parent->SetRotation(glm::quat(1, 0, 0, 0));
    parent->SetLocalScale({1, 1, 1});
    game::FakeTransformChild* fake = Follower({0, 0, 0});
    fake->_lerpPosition = true;
    fake->_positionLerpSpeed = 10.0f;
    w.Step(1, 1.0f / 60.0f);  // Start stores the pose, then one smoothed step from the origin
    const glm::vec3 target = parent->position();
    // Speed 10 times a frame of 1/60 s closes 1/6 of the gap. From the origin towards (5, 1, -2),
    // x reaches about 0.833.
    EXPECT_TRUE(Near(fake->transform().position(), target / 6.0f));
    w.Step(1, 1.0f / 60.0f);
    // The second step closes 1/6 of what is left, not of the whole way: 1/6 + 5/36 = 11/36 of the
    // target, so x is about 1.528.
    EXPECT_TRUE(Near(fake->transform().position(), target / 6.0f + (target - target / 6.0f) / 6.0f));
}

TEST_F(FollowTest, AnIgnoredRotationAxisKeepsTheStoredLocalAngle) {
    parent->SetRotation(engine::math::FromEuler({30, 90, 0}));
    game::FakeTransformChild* fake = Follower({0, 0, 0}, {0, 45, 0});
    fake->_ignoredRotationAxis = game::Axis::Y;
    w.Step();
    // The rotation a real child would have. Its pitch is expected to come through, while its yaw
    // gives way to the stored 45.
    const glm::vec3 followed = engine::math::ToEuler(parent->rotation() * engine::math::FromEuler({0, 45, 0}));
    const glm::vec3 got = engine::math::ToEuler(fake->transform().rotation());
    EXPECT_NEAR(got.y, 45.0f, 0.01f) << "yaw stays the stored one";
    EXPECT_NEAR(got.x, followed.x, 0.01f) << "pitch follows";
}

TEST_F(FollowTest, SyncScaleMultipliesTheStoredScaleByTheFollowedLocalScale) {
    game::FakeTransformChild* fake = Follower({0, 0, 0});
    // Set before the first Step, so (1, 3, 1) is what gets stored. Multiplied by the parent's (2,
    // 2, 2) it gives (2, 6, 2).
    fake->transform().SetLocalScale({1, 3, 1});
    fake->_syncScale = true;
    w.Step();
    EXPECT_EQ(fake->transform().localScale(), glm::vec3(2, 6, 2));
}

TEST(ObjectActivatorTest, DelayedSwitchIsCancelledWhenTheActivatorIsDeactivated) {
    World w;
    GameObject* a = w.Create("a");
    GameObject* b = w.Create("b");
    auto* activator = w.Create("activator")->AddComponent<game::ObjectActivator>();
    activator->_objects = {a, b};
    activator->_delay = 0.5f;

    // Acts at once in spite of the delay, which applies only to the Delayed methods.
    activator->DeactivateObjects();
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    activator->ActivateDelayed();
    // 0.4 s is short of the 0.5 s delay; the further 0.2 s brings the total to 0.6 s and passes
    // it.
    w.StepSeconds(0.4f);
    EXPECT_FALSE(a->activeSelf());
    w.StepSeconds(0.2f);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_TRUE(b->activeSelf());

    activator->DeactivateDelayed();
    // The pending switch belongs to the activator and is dropped when its object goes inactive.
    // The wait of 1 s is twice the delay, so a surviving switch would have shown.
    activator->gameObject().SetActive(false);
    w.StepSeconds(1.0f);
    EXPECT_TRUE(a->activeSelf()) << "the objects stay active";
}

TEST(CameraLookerTest, TurnsTheForwardAxisToTheMainCamera) {
    World w;
    GameObject* cam = w.Create("camera");
    // The looker is never given a camera; it finds this one as the main camera through the tag.
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    cam->transform().SetPosition({10, 0, 0});
    auto* looker = w.Create("label")->AddComponent<game::CameraLooker>();
    w.Step();
    // The label stands at the origin and the camera at x = 10, so the direction towards it is +x.
    // Up stays vertical, which keeps the label from rolling.
    EXPECT_TRUE(Near(looker->transform().forward(), {1, 0, 0}));
    EXPECT_TRUE(Near(looker->transform().up(), {0, 1, 0}));
}

}  // namespace
