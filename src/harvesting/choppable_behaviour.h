#pragma once
// ChoppableBehaviour: the four-state life of a choppable, which decides when it may regrow.
//   alive     full health; the first hit moves it to chopping
//   chopping  each hit restarts the timer; dead -> death; no hit for _delayBeforeRegen -> regrowth
//   death     collider off (tools cannot find it); after _delayBeforeRegen -> regrowth
//   regrowth  regrowth allowed; a hit -> chopping; full health -> alive
// Transitions during a hit happen before the hit's damage is applied (the states hear
// OnDamageTake, which the choppable raises first). A state that leaves from its Tick keeps
// running that Tick on an exited state: chopping checks its timer after a move to death, so a
// delay shorter than the frame passes through death into regrowth in one frame.

#include <cstdint>

#include "foundation/state_machine.h"
#include "harvesting/choppable.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/reflect/reflector_fwd.h"

namespace game {

class ChoppableBehaviour;

class ChoppableStateBase : public StateBase {
public:
    ChoppableStateBase(ChoppableBehaviour& behaviour, StateMachine& stateMachine)
        : StateBase(stateMachine), _choppable(&behaviour) {}

protected:
    Choppable* Target() const;
    // Listens to the choppable's hits while the behaviour lives.
    void SubscribeToDamage();
    void UnsubscribeFromDamage();
    virtual void OnDamageTake(const ChoppableDamageTakeData&) {}

    ChoppableBehaviour* _choppable;

private:
    engine::Connection _damageConnection;
    Choppable* _subscribedTo = nullptr;
};

class Choppable_AliveState final : public ChoppableStateBase {
public:
    using ChoppableStateBase::ChoppableStateBase;
    void Enter() override { SubscribeToDamage(); }
    void Exit() override { UnsubscribeFromDamage(); }

private:
    void OnDamageTake(const ChoppableDamageTakeData&) override;
};

class Choppable_ChoppingState final : public ChoppableStateBase {
public:
    using ChoppableStateBase::ChoppableStateBase;
    void Enter() override;
    void Tick() override;
    void Exit() override;

private:
    void OnDamageTake(const ChoppableDamageTakeData&) override { _timer = 0.0f; }
    float _timer = 0.0f;
};

class Choppable_RegenState final : public ChoppableStateBase {
public:
    using ChoppableStateBase::ChoppableStateBase;
    void Enter() override;
    void Tick() override;
    void Exit() override;

private:
    void OnDamageTake(const ChoppableDamageTakeData&) override;
};

class Choppable_DeathState final : public ChoppableStateBase {
public:
    using ChoppableStateBase::ChoppableStateBase;
    void Enter() override;
    void Tick() override;
    void Exit() override;

private:
    float _timer = 0.0f;
};

class ChoppableBehaviour : public engine::Component {
public:
    engine::Ref<Choppable> _choppable;
    float _delayBeforeRegen = 2.0f;

    Choppable* GetChoppable() const { return _choppable.Get(); }
    float DelayBeforeRegen() const { return _delayBeforeRegen; }
    const StateMachine& Machine() const { return _stateMachine; }

    void EnterChopState() { _stateMachine.Enter<Choppable_ChoppingState>(); }

    void Start() override;
    void Update() override;

    static void Reflect(engine::Reflector<ChoppableBehaviour>& r);

private:
    StateMachine _stateMachine;
    bool _started = false;
};

}  // namespace game
