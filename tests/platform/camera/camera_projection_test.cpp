// Perspective maths: screen/world round trips from several poses, rays from the near plane, and
// the matrices the window backend draws with agreeing with the point mappings.

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/camera/camera_projection.h"
#include "platform/math/rotation.h"

namespace engine {
namespace {

// Distance to the infinite line through the ray, for a unit direction. A point behind the origin
// can also give 0, so the round trip checks separately that the ray points towards the object.
float DistanceToRay(const Ray& r, const glm::vec3& p) {
    glm::vec3 v = p - r.origin;
    return glm::length(v - r.direction * glm::dot(v, r.direction));
}

// One camera placement for the parameterised tests. Euler angles and field of view are in degrees,
// and the name becomes part of the test's name.
struct Pose {
    const char* name;
    glm::vec3 position;
    glm::vec3 euler;
    float fov;
};

class ProjectionRoundTrip : public ::testing::TestWithParam<Pose> {
protected:
    // Clip planes and pixel size keep their defaults, so the poses differ only in placement and
    // field of view.
    CameraProjection Make() const {
        CameraProjection p;
        p.position = GetParam().position;
        p.rotation = math::FromEuler(GetParam().euler);
        p.fieldOfView = GetParam().fov;
        return p;
    }
};

TEST_P(ProjectionRoundTrip, ScreenPointAndRayFindTheWorldPointAgain) {
    CameraProjection cam = Make();
    // The camera looks along its local +Z, with +X to the right and +Y up. Turning these axes by
    // its rotation gives the frame in which the local points below are laid out.
    const glm::vec3 forward = cam.rotation * glm::vec3(0, 0, 1);
    const glm::vec3 right = cam.rotation * glm::vec3(1, 0, 0);
    const glm::vec3 up = cam.rotation * glm::vec3(0, 1, 0);
    for (glm::vec3 local : {glm::vec3(0, 0, 10), glm::vec3(2, -1, 5), glm::vec3(-3, 4, 25), glm::vec3(0.5f, 0.2f, 1)}) {
        glm::vec3 world = cam.position + right * local.x + up * local.y + forward * local.z;
        glm::vec3 screen = cam.WorldToScreenPoint(world);
        EXPECT_NEAR(screen.z, local.z, 1e-3f) << "screen z is the depth along the camera's forward";
        glm::vec3 back = cam.ScreenToWorldPoint(screen);
        // The tolerance grows with depth, as a small error on screen covers more distance further
        // away: 0.01 at depth 10 and 0.025 at depth 25.
        EXPECT_NEAR(glm::distance(back, world), 0.0f, 1e-3f * local.z);
        Ray ray = cam.ScreenPointToRay(screen);
        EXPECT_NEAR(DistanceToRay(ray, world), 0.0f, 1e-3f * local.z);
        EXPECT_GT(glm::dot(ray.direction, world - ray.origin), 0.0f) << "the ray points at the object";
        // Only the part along forward is compared. Off-centre rays start further from the camera
        // position than the near distance, though still on the same plane.
        EXPECT_NEAR(glm::dot(ray.origin - cam.position, forward), cam.nearClipPlane, 1e-4f) << "ray starts on the near plane";
    }
}

TEST_P(ProjectionRoundTrip, MatricesAgreeWithThePointMapping) {
    CameraProjection cam = Make();
    glm::vec3 world = cam.position + cam.rotation * glm::vec3(1.5f, -2.0f, 12.0f);
    glm::vec4 clip = cam.projectionMatrix() * cam.viewMatrix() * glm::vec4(world, 1.0f);
    // The perspective divide gives coordinates from -1 to 1 across the view. Below, x * 0.5 + 0.5
    // maps them to 0..1 and then to pixels, so x = 0 lands at 540 on a 1080-pixel width.
    glm::vec2 ndc = glm::vec2(clip) / clip.w;
    glm::vec3 screen = cam.WorldToScreenPoint(world);
    EXPECT_NEAR((ndc.x * 0.5f + 0.5f) * cam.pixelSize.x, screen.x, 0.05f);
    EXPECT_NEAR((ndc.y * 0.5f + 0.5f) * cam.pixelSize.y, screen.y, 0.05f);
    // A positive w means the point is in front of the camera. With a negative one the divide would
    // mirror the point, and the matrix would disagree with the depth sign used elsewhere.
    EXPECT_GT(clip.w, 0.0f);
}

// The last argument names each instance after its pose. GoogleTest needs these names to be unique
// and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Poses, ProjectionRoundTrip,
                         ::testing::Values(Pose{"AtOrigin", {0, 0, 0}, {0, 0, 0}, 60},
                                           Pose{"LookingDownOnThePlayer", {0, 10, -10}, {45, 0, 0}, 40},
                                           Pose{"YawedAndRolled", {5, 3, -2}, {20, 135, 10}, 75}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CameraProjection, ScreenOriginIsBottomLeftAndEdgesFollowTheVerticalFieldOfView) {
    CameraProjection cam;  // 1080x1920, 60 degrees vertical, at the origin looking along +Z
    glm::vec3 centre = cam.WorldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(centre.x, 540.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 960.0f, 1e-3f);
    // Half the visible height at depth 10 is 10 * tan(30°), about 5.77. Half the width is that
    // times the aspect 0.5625, about 3.25, so these two points fall on the top and right edges.
    const float halfHeight = 10.0f * std::tan(30.0f * math::kDeg2Rad);
    EXPECT_NEAR(cam.WorldToScreenPoint({0, halfHeight, 10}).y, 1920.0f, 0.05f);
    EXPECT_NEAR(cam.WorldToScreenPoint({halfHeight * cam.aspect(), 0, 10}).x, 1080.0f, 0.05f);
    EXPECT_LT(cam.WorldToScreenPoint({0, -1, 10}).y, 960.0f) << "lower in the world is lower on screen";
    EXPECT_LT(cam.WorldToScreenPoint({0, 0, -10}).z, 0.0f) << "behind the camera has negative depth";
}

TEST(CameraProjection, ViewportCentreRayIsTheForwardAxis) {
    CameraProjection cam;
    cam.rotation = math::FromEuler({0, 90, 0});
    // Viewport coordinates run from 0 to 1, so this is the centre. A yaw of 90 degrees turns the
    // forward axis from +Z to +X.
    Ray r = cam.ViewportPointToRay({0.5f, 0.5f, 0});
    EXPECT_NEAR(r.direction.x, 1.0f, 1e-5f);
    EXPECT_NEAR(r.direction.z, 0.0f, 1e-5f);
}

}  // namespace
}  // namespace engine
