#pragma once
// BezierPathFollower: walks a direction-driven character along a path to a wanted distance.
//
// Each frame, until the wanted distance is reached, the distance on the path grows by frame time
// x the controller's move intensity x its base speed (the intensity of the previous frame: the
// first frame after a new target, intensity still 0, does not advance) and stops at the wanted
// distance; a wanted distance behind the current one is taken at once, without walking back.
// The controller is steered toward the path point at the current distance, flattened onto the
// ground plane. On arrival DestinationReached is raised and the intensity set to 0.
//
// The follower keeps its own copy of the path, so the path's owner may go away.

#include "character/character_controller_direction.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/math/bezier_path.h"
#include "platform/reflect/reflector_fwd.h"

namespace game {

class BezierPathFollower : public engine::Component {
public:
    engine::Ref<CharacterControllerDirection> _controller;
    float _currentDistanceOnPath = 0.0f;
    float _desiredDistanceOnPath = 0.0f;
    bool _hasReachedDesiredDistance = true;

    engine::Event<> DestinationReached;

    void Update() override;

    // Follows `path`; the current distance becomes the distance closest to the object.
    void SetPath(const engine::BezierPath& path);
    // A new wanted distance; equal to the current one, it is reached at once (DestinationReached).
    void SetDesiredDistanceOnPath(float desiredDistance);

    const engine::BezierPath& Path() const { return _path; }
    float CurrentDistanceOnPath() const { return _currentDistanceOnPath; }
    float DesiredDistanceOnPath() const { return _desiredDistanceOnPath; }
    bool HasReachedDesiredDistance() const { return _hasReachedDesiredDistance; }

    static void Reflect(engine::Reflector<BezierPathFollower>& r);

private:
    void Arrive();

    engine::BezierPath _path;
};

}  // namespace game
