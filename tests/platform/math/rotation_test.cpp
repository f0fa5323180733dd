// Direction helpers: the rotation between two directions and the vector slerp the pointers use.

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "platform/math/rotation.h"

namespace {

using engine::math::FromToRotation;
using engine::math::SlerpVector;

void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Rotation, FromToRotationTurnsOneDirectionIntoTheOther) {
    const glm::vec3 up(0, 1, 0);
    // The targets cover lengths other than 1, the exact opposite of up, where the cross product is
    // zero and gives no axis, and up itself.
    for (const glm::vec3& to : {glm::vec3(1, 0, 0), glm::vec3(0, 0, -3), glm::vec3(0, -1, 0), glm::vec3(1, 1, 0), up}) {
        // Packs the target into one number to tell the cases apart: (0, 0, -3) shows as -300.
        SCOPED_TRACE(to.x + 10 * to.y + 100 * to.z);
        ExpectNear(FromToRotation(up, to) * up, glm::normalize(to));
    }
    // A zero vector has no direction, so up must come back unturned.
    ExpectNear(FromToRotation(up, glm::vec3(0)) * up, up);
}

TEST(Rotation, SlerpVectorTurnsTheDirectionAndMovesTheLength) {
    // Direction and length are interpolated separately: the lengths 2 and 4 average to 3.
    ExpectNear(SlerpVector({2, 0, 0}, {0, 0, 4}, 0.5f), glm::vec3(0.70710678f, 0, 0.70710678f) * 3.0f);
    ExpectNear(SlerpVector({2, 0, 0}, {0, 0, 4}, 1.0f), {0, 0, 4});
    // A fraction above 1 is clamped to the end.
    ExpectNear(SlerpVector({2, 0, 0}, {0, 0, 4}, 7.0f), {0, 0, 4});
    // A zero start borrows the target's direction, and the length is 0.25 * 4 = 1.
    ExpectNear(SlerpVector({0, 0, 0}, {0, 0, 4}, 0.25f), {0, 0, 1});
    ExpectNear(SlerpVector({1, 0, 0}, {3, 0, 0}, 0.5f), {2, 0, 0});
    EXPECT_NEAR(glm::length(SlerpVector({1, 0, 0}, {-1, 0, 0}, 0.5f)), 1.0f, 1e-4f) << "opposite arrows turn, not shrink";
}

}  // namespace
