#pragma once
// Follow providers: steer a character controller toward a moving object on a schedule.
//
// The provide loop is a routine of this component: it takes its wait from
// GetInitialUpdateYieldInstruction() when it starts, then forever calls Provide() and waits with
// whatever _waitYieldInstruction holds at that moment, so a mode or interval change made while
// it runs takes effect from the next wait. The wait is built once per loop start or mode change,
// never per iteration. Deactivating or destroying the object ends the loop; disabling only the
// component does not.
//
// A response curve maps the remaining distance to the move intensity; values of 0.05 or less
// count as 0, so a follower that is close enough stands instead of creeping.

#include <cstdint>
#include <variant>

#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/math/animation_curve.h"
#include "platform/reflect/reflector_fwd.h"

namespace engine {
class Transform;
}  // namespace engine

namespace game {

class CharacterControllerDestination;
class CharacterControllerDirection;

class FollowTargetProviderBase : public engine::Component {
public:
    enum class TargetUpdateMode : std::int32_t {
        OnUpdate = 0,       // every frame
        OnFixedUpdate = 1,  // after every physics step
        PerInterval = 2,    // every _updateInterval seconds of game time
    };
    // No wait object (monostate) means one frame.
    using YieldInstruction = std::variant<std::monostate, engine::WaitForSeconds, engine::WaitForFixedUpdate>;

    // Responses at or below this stop the follower.
    static constexpr float kMinimumIntensity = 0.05f;

    engine::Ref<engine::Transform> _followTransform;
    TargetUpdateMode _updateMode = TargetUpdateMode::OnUpdate;
    float _updateInterval = 0.0f;
    bool _playOnStart = false;

    void Start() override;

    // One steering update; nothing while _followTransform is empty.
    virtual void Provide() = 0;
    virtual engine::Transform* FollowTransform() const;
    virtual void SetFollowTransform(engine::Transform* followTransform);
    virtual TargetUpdateMode UpdateMode() const { return _updateMode; }
    virtual void SetUpdateMode(TargetUpdateMode mode);
    virtual float UpdateInterval() const { return _updateInterval; }
    virtual void SetUpdateInterval(float seconds);
    // Starts the provide loop; a loop that is already running is stopped first, so there is
    // never more than one and StopProviding always ends it.
    virtual void StartProviding();
    virtual void StopProviding();
    virtual void UpdateYieldInstruction();
    virtual YieldInstruction GetInitialUpdateYieldInstruction() const;

    bool IsProviding() const;
    const YieldInstruction& WaitYieldInstruction() const { return _waitYieldInstruction; }

    static void Reflect(engine::Reflector<FollowTargetProviderBase>& r);

protected:
    // The curve's response with the cut-off applied.
    static float IntensityFor(const engine::AnimationCurve& curve, float distance);

private:
    engine::Routine ProvideLoop();

    engine::RoutineHandle _provideRoutine;
    YieldInstruction _waitYieldInstruction;
};

// Sends a destination controller to the followed position every iteration and sets its speed
// from the remaining distance beyond the stopping distance.
class FollowTargetDestinationProvider : public FollowTargetProviderBase {
public:
    engine::Ref<CharacterControllerDestination> _controller;
    engine::AnimationCurve _speedByRemainingDistance;

    void Provide() override;

    static void Reflect(engine::Reflector<FollowTargetDestinationProvider>& r);
};

// Points a direction controller at the followed position and sets its speed from the distance
// (all three axes) minus _stoppingDistance. The direction is normalised before its vertical
// part is dropped, so a height difference shortens it.
class FollowTargetDirectionProvider : public FollowTargetProviderBase {
public:
    engine::Ref<CharacterControllerDirection> _controller;
    engine::AnimationCurve _speedByRemainingDistance;
    float _stoppingDistance = 0.0f;

    void Provide() override;

    static void Reflect(engine::Reflector<FollowTargetDirectionProvider>& r);
};

}  // namespace game
