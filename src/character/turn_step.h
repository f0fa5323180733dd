#pragma once
// The bounded turn both character controllers use each frame. It is deliberately not
// engine::math::RotateTowards: the cut-off at |dot| > 0.999999 (snap to the target) and the
// unclamped slerp by step / angle are what the characters' feel was tuned against.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace game {

// Degrees a character may turn this frame: rotationSpeed * deltaTime, times the current move
// speed when the speed scales the turn rate (a standing character then does not turn).
float TurnStepDegrees(float rotationSpeed, float deltaTime, bool moveSpeedAffectsRotationSpeed, float currentMoveSpeed);

// Turns `current` toward `target` by at most `stepDegrees`; lands exactly on `target` when the
// two are within the cut-off.
glm::quat TurnTowards(const glm::quat& current, const glm::quat& target, float stepDegrees);

}  // namespace game
