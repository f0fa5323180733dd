/*
 * Computes how far a character may turn in a frame and applies that turn.
 */
#include "character/turn_step.h"

#include <algorithm>
#include <cmath>

#include "platform/math/rotation.h"

namespace game {

float TurnStepDegrees(float rotationSpeed, float deltaTime, bool moveSpeedAffectsRotationSpeed, float currentMoveSpeed) {
    float step = rotationSpeed * deltaTime;
    if (moveSpeedAffectsRotationSpeed) step *= currentMoveSpeed;
    return step;
}

glm::quat TurnTowards(const glm::quat& current, const glm::quat& target, float stepDegrees) {
    // q and -q are the same rotation, hence fabs; min keeps acos in its domain. A 90 degree gap
    // with a 9 degree step slerps by 0.1.
    float d = std::min(std::fabs(glm::dot(current, target)), 1.0f);
    if (d > 0.999999f) return target;
    float angle = 2.0f * std::acos(d) * 57.29578f;
    return engine::math::SlerpUnclamped(current, target, std::min(1.0f, stepDegrees / angle));
}

}  // namespace game
