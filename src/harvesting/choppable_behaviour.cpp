/*
 * Runs a state machine that steers the choppable from outside: states switch its chopping and
 * regrowth flags and its collider, while the choppable's own timers do the actual regrowing. Start
 * builds each state once and enters alive; after that Update ticks the current state. Moves come
 * either from a Tick or from a damage callback through EnterChopState. What a state's Enter
 * switches on, its Exit must undo, including the damage subscription.
 */
#include "harvesting/choppable_behaviour.h"

#include <memory>
#include <vector>

#include "foundation/orvik_logger.h"
#include "platform/core/engine.h"
#include "platform/reflect/reflector.h"

namespace game {

// ---- shared state plumbing

Choppable* ChoppableStateBase::Target() const { return _choppable->GetChoppable(); }

void ChoppableStateBase::SubscribeToDamage() {
    Choppable* target = Target();
    if (!target) return;
    // Owned by the behaviour: the entry dies with it, whatever the choppable's lifetime.
    _damageConnection =
        target->OnDamageTake.Subscribe(_choppable, [this](ChoppableDamageTakeData data) { OnDamageTake(data); });
    // A plain pointer that does not show whether its object still exists, so it is compared with
    // the current Target() before it is used.
    _subscribedTo = target;
}

void ChoppableStateBase::UnsubscribeFromDamage() {
    // The choppable may be gone (a destroyed component's events die with it).
    if (_subscribedTo && _subscribedTo == Target()) _subscribedTo->OnDamageTake.Unsubscribe(_damageConnection);
    _subscribedTo = nullptr;
    _damageConnection = {};
}

// ---- alive

void Choppable_AliveState::OnDamageTake(const ChoppableDamageTakeData&) { _choppable->EnterChopState(); }

// ---- chopping

void Choppable_ChoppingState::Enter() {
    // State objects are reused for the behaviour's whole life, so time left from an earlier visit
    // has to be cleared here.
    _timer = 0.0f;
    SubscribeToDamage();
    // While this flag is set, the choppable refuses Regen and holds both its timers at 0.
    if (Choppable* c = Target()) c->SetChopping(true);
}

void Choppable_ChoppingState::Tick() {
    _timer += engine::Time::deltaTime();
    Choppable* c = Target();
    // Death is noticed here and not in the damage callback, which runs before the health drops. A
    // killing blow on a live choppable first enters chopping, then this check moves it on.
    if (c && c->IsDead()) EnterState<Choppable_DeathState>();
    // Independently of the move above.
    if (_timer >= _choppable->DelayBeforeRegen()) EnterState<Choppable_RegenState>();
}

void Choppable_ChoppingState::Exit() {
    UnsubscribeFromDamage();
    if (Choppable* c = Target()) c->SetChopping(false);
}

// ---- regrowth

void Choppable_RegenState::Enter() {
    if (Choppable* c = Target()) c->SetCanRegen(true);
    SubscribeToDamage();
}

void Choppable_RegenState::Tick() {
    Choppable* c = Target();
    if (c && c->IsFullHealth()) EnterState<Choppable_AliveState>();
}

void Choppable_RegenState::Exit() {
    if (Choppable* c = Target()) c->SetCanRegen(false);
    UnsubscribeFromDamage();
}

void Choppable_RegenState::OnDamageTake(const ChoppableDamageTakeData&) { _choppable->EnterChopState(); }

// ---- death

void Choppable_DeathState::Enter() {
    // No damage subscription is needed in this state, since GetHit returns before raising anything
    // at 0 health.
    if (Choppable* c = Target())
        if (engine::Collider* collider = c->Collider()) collider->SetEnabled(false);
    _timer = 0.0f;
}

void Choppable_DeathState::Tick() {
    _timer += engine::Time::deltaTime();
    if (_timer >= _choppable->DelayBeforeRegen()) {
        EnterState<Choppable_RegenState>();
        _timer = 0.0f;
    }
}

void Choppable_DeathState::Exit() {
    // The collider comes back when regrowth becomes allowed, which can be before any health has
    // returned; until the first step, GetHit still ignores hits.
    if (Choppable* c = Target())
        if (engine::Collider* collider = c->Collider()) collider->SetEnabled(true);
}

// ---- behaviour

void ChoppableBehaviour::Start() {
    if (!_choppable) ORVIK_ERROR(this, "ChoppableBehaviour has no [_choppable]: it never changes state");
    std::vector<std::unique_ptr<IState>> states;
    states.push_back(std::make_unique<Choppable_AliveState>(*this, _stateMachine));
    states.push_back(std::make_unique<Choppable_ChoppingState>(*this, _stateMachine));
    states.push_back(std::make_unique<Choppable_RegenState>(*this, _stateMachine));
    states.push_back(std::make_unique<Choppable_DeathState>(*this, _stateMachine));
    _stateMachine.Initialize(std::move(states));
    _stateMachine.Enter<Choppable_AliveState>();
    // Set last, so Update ticks only a machine that has its states and has entered one.
    _started = true;
}

void ChoppableBehaviour::Update() {
    if (_started) _stateMachine.Tick();
}

void ChoppableBehaviour::Reflect(engine::Reflector<ChoppableBehaviour>& r) {
    r.Field("_choppable", &ChoppableBehaviour::_choppable);
    r.Field("_delayBeforeRegen", &ChoppableBehaviour::_delayBeforeRegen);
}

}  // namespace game
