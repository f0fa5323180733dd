#pragma once
// CharacterControllerDestination: sends a navigation-mesh agent to a point and reports, once per
// leg, when the point is reached. The agent speed is always _moveIntensity x the base speed; it
// is re-applied when either changes (the shared base speed through its ValueChanged event, while
// enabled).
//
// A leg starts with SetDestination and ends with exactly one reach report: DestinationReached,
// then the one-time callback given with that leg. The callback is kept after the report but
// cannot fire again before the next SetDestination. A provider that calls SetDestination every
// frame restarts the leg each time, so while the agent stands at the followed point it is
// reported again as soon as the agent has a computed path again. A DestinationReached
// subscriber that starts the next leg skips the old leg's callback, and the new leg's callback
// is kept for the new leg's own reach.

#include <cstdint>
#include <functional>

#include <glm/glm.hpp>

#include "character/movement_interfaces.h"
#include "foundation/value_reference.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/reflect/reflector_fwd.h"

namespace engine {
class NavMeshAgent;
}  // namespace engine

namespace game {

class CharacterControllerDestination : public engine::Component,
                                       public ICharacterMovementController,
                                       public IMovingObject {
public:
    enum class RotationUpdater : std::int32_t {
        None = 0,             // nobody turns the object
        Controller = 1,       // this component turns it toward the agent's velocity
        NavigationAgent = 2,  // the agent's own rotation update
    };

    engine::Ref<engine::NavMeshAgent> _agent;
    RotationUpdater _rotationUpdater = RotationUpdater::None;
    bool _moveSpeedAffectsRotationSpeed = true;
    float _rotationSpeed = 360.0f;
    FloatReference _baseMoveSpeed;
    float _moveIntensity = 1.0f;

    engine::Event<> DestinationReached;
    std::function<void()> OneTimeDestinationReachedCallback;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

    // Starts a leg: keeps `onReach` as the one-time callback (an empty one clears an earlier
    // callback) and hands the point to the agent.
    void SetDestination(const glm::vec3& destination, std::function<void()> onReach = {});
    void ClearOneTimeDestinationReachCallback();

    bool UpdateRotation() const { return _rotationUpdater == RotationUpdater::Controller; }
    // Length of the agent's velocity (all three axes).
    float CurrentMoveSpeed() const override;
    float RemainingDistance() const;
    float StoppingDistance() const;
    void SetStoppingDistance(float distance);
    float BaseMoveSpeed() const { return _baseMoveSpeed.Value(); }
    // Writes the shared value (an asset-mode reference refuses and warns), then the agent speed.
    void SetBaseMoveSpeed(float speed);
    float MoveIntensity() const override { return _moveIntensity; }
    void SetMoveIntensity(float intensity);
    RotationUpdater RotationUpdateHandler() const { return _rotationUpdater; }
    void SetRotationUpdateHandler(RotationUpdater updater);

    // Agent speed := _moveIntensity x BaseMoveSpeed. The overload is the base speed's change
    // handler; it reads the reference rather than its argument.
    void UpdateAgentSpeed();
    void UpdateAgentSpeed(float ignoredNewBaseSpeed);
    // The agent turns itself exactly when _rotationUpdater is NavigationAgent.
    void UpdateRotationHandler();

    // The reach state of the current leg (true before the first SetDestination).
    bool ReachedDestination() const { return _reachedDestination; }

    static void Reflect(engine::Reflector<CharacterControllerDestination>& r);

private:
    void TurnTowardVelocity(engine::NavMeshAgent& agent);
    static bool HasReached(const engine::NavMeshAgent& agent);

    bool _reachedDestination = true;
    bool _subscribed = false;
    // Bumped whenever the one-time callback is replaced or cleared, so a callback that starts a
    // new leg (or clears itself) while running is not put back afterwards.
    std::uint32_t _callbackVersion = 0;
};

}  // namespace game
