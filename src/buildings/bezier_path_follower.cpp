/*
 * Moves a distance counter along a copied path and steers a character after it. SetPath() places
 * the counter, SetDesiredDistanceOnPath() sets the goal, and Update() advances and steers until
 * the two meet. Arrival is judged by the counter alone, so the character itself may still be short
 * of the path point.
 */
#include "buildings/bezier_path_follower.h"

#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/reflect/reflector.h"

namespace game {

void BezierPathFollower::SetPath(const engine::BezierPath& path) {
    _path = path;
    // The wanted distance and the reached flag stay as they were, so a follower that had arrived
    // stays put until SetDesiredDistanceOnPath() is called.
    _currentDistanceOnPath = _path.GetClosestDistanceAlongPath(transform().position());
}

void BezierPathFollower::SetDesiredDistanceOnPath(float desiredDistance) {
    _desiredDistanceOnPath = desiredDistance;
    if (desiredDistance == _currentDistanceOnPath) {
        _hasReachedDesiredDistance = true;
        Arrive();
        return;
    }
    _hasReachedDesiredDistance = false;
}

void BezierPathFollower::Arrive() {
    DestinationReached.Raise();
    if (CharacterControllerDirection* c = _controller.Get()) c->SetMoveIntensity(0.0f);
}

void BezierPathFollower::Update() {
    if (_hasReachedDesiredDistance) return;
    CharacterControllerDirection* controller = _controller.Get();
    if (!controller) return;
    _currentDistanceOnPath += engine::Time::deltaTime() * controller->MoveIntensity() * controller->BaseMoveSpeed();
    if (_currentDistanceOnPath >= _desiredDistanceOnPath) _currentDistanceOnPath = _desiredDistanceOnPath;

    glm::vec3 target = _path.GetPointAtDistance(_currentDistanceOnPath);
    target.y = 0.0f;
    glm::vec3 start = transform().position();
    start.y = 0.0f;

    // Set before Arrive(): a listener that asks for a new distance from DestinationReached clears
    // the flag again, and that must survive.
    _hasReachedDesiredDistance = _currentDistanceOnPath >= _desiredDistanceOnPath;
    if (_hasReachedDesiredDistance) {
        Arrive();
        return;
    }
    glm::vec3 towards = target - start;
    float distance = glm::length(towards);
    // Dividing by a length of zero would give no valid direction, so a character already on the
    // point gets a zero one.
    controller->SetMoveDirection(distance < 0.00001f ? glm::vec3(0.0f) : towards / distance);
    controller->SetMoveIntensity(1.0f);
}

void BezierPathFollower::Reflect(engine::Reflector<BezierPathFollower>& r) {
    r.Field("_controller", &BezierPathFollower::_controller);
    r.Field("_currentDistanceOnPath", &BezierPathFollower::_currentDistanceOnPath);
    r.Field("_desiredDistanceOnPath", &BezierPathFollower::_desiredDistanceOnPath);
    r.Field("_hasReachedDesiredDistance", &BezierPathFollower::_hasReachedDesiredDistance);
}

}  // namespace game
