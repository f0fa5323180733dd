/*
 * Runs a navigation agent leg by leg: SetDestination opens a leg, Update polls the agent every
 * frame, and the first frame that passes HasReached closes the leg, raises the event and then runs
 * the one-time callback. Speed and rotation mode are pushed into the agent by UpdateAgentSpeed and
 * UpdateRotationHandler, so a direct write to the public fields has no effect until one of those
 * runs. _callbackVersion links the public calls to Update, telling it whether the callback was
 * replaced or cleared while subscribers ran.
 */
#include "character/character_controller_destination.h"

#include <cmath>
#include <utility>

#include "character/turn_step.h"
#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/math/rotation.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/reflect/reflector.h"

namespace game {

// No leg is open yet, so Update reports nothing until SetDestination is called.
void CharacterControllerDestination::Awake() { _reachedDestination = true; }

void CharacterControllerDestination::OnEnable() {
    // The handler is named by its exact overload: the event calls it with the new value.
    _baseMoveSpeed.ValueChanged().Subscribe(
        this, static_cast<void (CharacterControllerDestination::*)(float)>(&CharacterControllerDestination::UpdateAgentSpeed));
    _subscribed = true;
    // The shared base speed may have changed while this component was disabled and not listening,
    // so it is applied again here.
    UpdateAgentSpeed();
}

void CharacterControllerDestination::OnDisable() {
    if (!_subscribed) return;
    // Takes the same object and overload as the Subscribe call in OnEnable; change the two
    // together.
    _baseMoveSpeed.ValueChanged().Unsubscribe(
        this, static_cast<void (CharacterControllerDestination::*)(float)>(&CharacterControllerDestination::UpdateAgentSpeed));
    _subscribed = false;
}

// Pushes the configured rotation mode once, because SetRotationUpdateHandler returns early for an
// unchanged mode and would never send the initial one.
void CharacterControllerDestination::Start() {
    UpdateRotationHandler();
    UpdateAgentSpeed();
}

void CharacterControllerDestination::Update() {
    engine::NavMeshAgent* agent = _agent.Get();
    if (!agent) return;
    // Comes before the reach test, so the object keeps turning while the agent moves with no leg
    // open.
    if (_rotationUpdater == RotationUpdater::Controller) TurnTowardVelocity(*agent);
    if (_reachedDestination || !HasReached(*agent)) return;

    // Set before the event: a subscriber that calls SetDestination sets the flag back to false,
    // and a later write here would close that new leg unreported.
    _reachedDestination = true;
    // With version 3 saved here, a subscriber's SetDestination makes it 4, and the mismatch below
    // ends this report.
    std::uint32_t version = _callbackVersion;
    DestinationReached.Raise();
    // A subscriber that started the next leg (or cleared the callback) has taken this leg's
    // callback away; the next leg's callback waits for its own reach.
    if (version != _callbackVersion || !OneTimeDestinationReachedCallback) return;
    // Called from a local: the callback may start a new leg, which replaces the stored one
    // while it runs. It stays stored afterwards unless it was replaced or cleared meanwhile.
    std::function<void()> callback = std::exchange(OneTimeDestinationReachedCallback, nullptr);
    callback();
    if (version == _callbackVersion) OneTimeDestinationReachedCallback = std::move(callback);
}

void CharacterControllerDestination::TurnTowardVelocity(engine::NavMeshAgent& agent) {
    glm::vec3 v = agent.velocity();
    float squared = glm::dot(v, v);
    // Compares squared speed, so turning stops at about 0.03 units per second or slower, where the
    // velocity gives no useful heading.
    if (squared <= 0.001f) return;
    glm::quat target = engine::math::LookRotation(glm::vec3(v.x, 0.0f, v.z), glm::vec3(0.0f, 1.0f, 0.0f));
    float step = TurnStepDegrees(_rotationSpeed, engine::Time::deltaTime(), _moveSpeedAffectsRotationSpeed,
                                 std::sqrt(squared));
    transform().SetRotation(TurnTowards(transform().rotation(), target, step));
}

bool CharacterControllerDestination::HasReached(const engine::NavMeshAgent& agent) {
    if (agent.pathPending()) return false;
    if (agent.RemainingDistanceExceeds(agent.stoppingDistance)) return false;
    if (!agent.hasPath()) return true;
    glm::vec3 v = agent.velocity();
    return glm::dot(v, v) == 0.0f;
}

void CharacterControllerDestination::SetDestination(const glm::vec3& destination, std::function<void()> onReach) {
    OneTimeDestinationReachedCallback = std::move(onReach);
    ++_callbackVersion;
    _reachedDestination = false;
    // Without an agent the leg is still opened, but Update returns before its reach test, so
    // nothing is reported while the agent is missing.
    if (engine::NavMeshAgent* agent = _agent.Get()) agent->SetDestination(destination);
}

// Drops only the callback. The leg stays open and DestinationReached is still raised when it ends.
void CharacterControllerDestination::ClearOneTimeDestinationReachCallback() {
    OneTimeDestinationReachedCallback = nullptr;
    ++_callbackVersion;
}

float CharacterControllerDestination::CurrentMoveSpeed() const {
    engine::NavMeshAgent* agent = _agent.Get();
    return agent ? glm::length(agent->velocity()) : 0.0f;
}

float CharacterControllerDestination::RemainingDistance() const {
    engine::NavMeshAgent* agent = _agent.Get();
    // A result of 0 can also mean there is no agent, so it does not prove arrival;
    // ReachedDestination holds that state.
    return agent ? agent->remainingDistance() : 0.0f;
}

float CharacterControllerDestination::StoppingDistance() const {
    engine::NavMeshAgent* agent = _agent.Get();
    return agent ? agent->stoppingDistance : 0.0f;
}

void CharacterControllerDestination::SetStoppingDistance(float distance) {
    if (engine::NavMeshAgent* agent = _agent.Get()) agent->stoppingDistance = distance;
}

void CharacterControllerDestination::SetBaseMoveSpeed(float speed) {
    _baseMoveSpeed.SetValue(speed);
    // Needed because the change event reaches this component only while it is enabled. Running
    // after the event handler as well does no harm, since the speed is recomputed and not
    // accumulated.
    UpdateAgentSpeed();
}

void CharacterControllerDestination::SetMoveIntensity(float intensity) {
    _moveIntensity = intensity;
    UpdateAgentSpeed();
}

void CharacterControllerDestination::SetRotationUpdateHandler(RotationUpdater updater) {
    if (updater == _rotationUpdater) return;
    _rotationUpdater = updater;
    UpdateRotationHandler();
}

void CharacterControllerDestination::UpdateAgentSpeed() {
    // An intensity of 0.5 with a base speed of 4 gives the agent a speed of 2. Nothing is clamped.
    if (engine::NavMeshAgent* agent = _agent.Get()) agent->speed = _moveIntensity * BaseMoveSpeed();
}

void CharacterControllerDestination::UpdateAgentSpeed(float) { UpdateAgentSpeed(); }

void CharacterControllerDestination::UpdateRotationHandler() {
    if (engine::NavMeshAgent* agent = _agent.Get())
        agent->updateRotation = _rotationUpdater == RotationUpdater::NavigationAgent;
}

void CharacterControllerDestination::Reflect(engine::Reflector<CharacterControllerDestination>& r) {
    // Registers the configured fields only; the leg state, callback version and subscription flag
    // are left out.
    r.Field("_agent", &CharacterControllerDestination::_agent)
        .Field("_rotationUpdater", &CharacterControllerDestination::_rotationUpdater)
        .Field("_moveSpeedAffectsRotationSpeed", &CharacterControllerDestination::_moveSpeedAffectsRotationSpeed)
        .Field("_rotationSpeed", &CharacterControllerDestination::_rotationSpeed)
        .Field("_baseMoveSpeed", &CharacterControllerDestination::_baseMoveSpeed)
        .Field("_moveIntensity", &CharacterControllerDestination::_moveIntensity);
}

}  // namespace game
