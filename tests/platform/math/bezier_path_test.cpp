#include "platform/math/bezier_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace engine {
namespace {

// A straight cubic with handles at the thirds: arc length and parameter agree.
BezierPath Straight(glm::vec3 a, glm::vec3 b) {
    return BezierPath({a, a + (b - a) / 3.0f, a + 2.0f * (b - a) / 3.0f, b});
}

// The standard cubic approximation of a quarter circle of radius r about the origin, from
// (r, 0, 0) to (0, 0, r).
BezierPath QuarterCircle(float r) {
    constexpr float k = 0.5522847498f;  // 4/3 (sqrt 2 - 1)
    return BezierPath({{r, 0, 0}, {r, 0, k * r}, {k * r, 0, r}, {0, 0, r}});
}

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(BezierPath, StraightSegmentMeasuresPointsAndDirectionsByArcLength) {
    BezierPath path = Straight({0, 0, 0}, {0, 0, 20});
    EXPECT_NEAR(path.length(), 20.0f, 1e-4f);
    for (float d : {0.0f, 0.001f, 5.0f, 13.999f, 19.999f, 20.0f}) {
        ExpectNear(path.GetPointAtDistance(d), {0, 0, d}, 1e-4f);
        ExpectNear(path.GetDirectionAtDistance(d), {0, 0, 1}, 1e-5f);
    }
    // Clamped at both ends.
    ExpectNear(path.GetPointAtDistance(-3.0f), {0, 0, 0}, 1e-6f);
    ExpectNear(path.GetPointAtDistance(25.0f), {0, 0, 20}, 1e-4f);
    // Closest distance: beside the line, and beyond either end.
    EXPECT_NEAR(path.GetClosestDistanceAlongPath({4, 1, 7.5f}), 7.5f, 1e-3f);
    EXPECT_NEAR(path.GetClosestDistanceAlongPath({0, 0, -5}), 0.0f, 1e-4f);
    EXPECT_NEAR(path.GetClosestDistanceAlongPath({1, 0, 40}), 20.0f, 1e-3f);
}

TEST(BezierPath, QuarterCircleLengthWithinATenthOfAPercent) {
    const float r = 10.0f;
    BezierPath path = QuarterCircle(r);
    const float expected = std::numbers::pi_v<float> * r / 2.0f;
    EXPECT_NEAR(path.length(), expected, expected * 0.001f);
    // Halfway along lies on the diagonal, on the circle, heading along the tangent there.
    glm::vec3 mid = path.GetPointAtDistance(path.length() / 2.0f);
    EXPECT_NEAR(mid.x, mid.z, 1e-3f);
    EXPECT_NEAR(glm::length(mid), r, r * 0.001f);
    glm::vec3 dir = path.GetDirectionAtDistance(path.length() / 2.0f);
    ExpectNear(dir, glm::normalize(glm::vec3(-1, 0, 1)), 1e-3f);
    // The closest distance inverts the point at a distance.
    for (float d : {1.0f, 7.0f, 12.0f}) EXPECT_NEAR(path.GetClosestDistanceAlongPath(path.GetPointAtDistance(d)), d, 2e-3f);
}

TEST(BezierPath, ClosestDistanceOnASharpBendPicksTheNearerLeg) {
    // Out along +Z for 10, then straight back along +X: a hairpin-like corner at (0, 0, 10).
    glm::vec3 a{0, 0, 0}, corner{0, 0, 10}, b{10, 0, 10};
    BezierPath path({a, a + (corner - a) / 3.0f, a + 2.0f * (corner - a) / 3.0f, corner,  //
                     corner + (b - corner) / 3.0f, corner + 2.0f * (b - corner) / 3.0f, b});
    EXPECT_EQ(path.segmentCount(), 2);
    EXPECT_NEAR(path.length(), 20.0f, 1e-3f);
    struct Row {
        glm::vec3 point;
        float distance;
    };
    const Row rows[] = {
        {{-1, 0, 4}, 4.0f},     // beside the first leg
        {{6, 0, 11}, 16.0f},    // beside the second leg
        {{3, 0, 8.5f}, 13.0f},  // inside the bend, nearer the second leg
        {{1, 0, 6}, 6.0f},      // inside the bend, nearer the first leg
        {{-2, 0, 12}, 10.0f},   // outside the corner
    };
    for (const Row& row : rows) EXPECT_NEAR(path.GetClosestDistanceAlongPath(row.point), row.distance, 1e-3f);
    ExpectNear(path.GetDirectionAtDistance(9.0f), {0, 0, 1}, 1e-5f);
    ExpectNear(path.GetDirectionAtDistance(11.0f), {1, 0, 0}, 1e-5f);
}

TEST(BezierPath, DegeneratePathsAnswerSafely) {
    BezierPath none;
    EXPECT_EQ(none.length(), 0.0f);
    ExpectNear(none.GetPointAtDistance(3.0f), {0, 0, 0}, 0.0f);
    EXPECT_EQ(none.GetClosestDistanceAlongPath({1, 2, 3}), 0.0f);
    BezierPath single({{1, 2, 3}});
    ExpectNear(single.GetPointAtDistance(3.0f), {1, 2, 3}, 0.0f);
    ExpectNear(single.GetDirectionAtDistance(0.0f), {0, 0, 1}, 0.0f);
    // A segment whose handles sit on its anchors still has a direction at its ends.
    BezierPath tight({{0, 0, 0}, {0, 0, 0}, {5, 0, 0}, {5, 0, 0}});
    ExpectNear(tight.GetDirectionAtDistance(0.0f), {1, 0, 0}, 1e-4f);
    ExpectNear(tight.GetDirectionAtDistance(tight.length()), {1, 0, 0}, 1e-4f);
    // All points in one place: zero length, no division by zero.
    BezierPath collapsed({{2, 0, 2}, {2, 0, 2}, {2, 0, 2}, {2, 0, 2}});
    EXPECT_EQ(collapsed.length(), 0.0f);
    ExpectNear(collapsed.GetPointAtDistance(1.0f), {2, 0, 2}, 0.0f);
    EXPECT_EQ(collapsed.GetClosestDistanceAlongPath({0, 0, 0}), 0.0f);
}

}  // namespace
}  // namespace engine
