#pragma once
// A plain state machine whose states are addressed by their concrete type. The machine owns its
// states. Enter<T>() exits the active state, then enters T's (entering the active state again
// exits and re-enters it). A state that calls EnterState from its own Tick has been exited when
// the call returns; the rest of its Tick runs on an inactive (but live) state.
//
// Entering or asking for a type the machine does not hold, and initialising with two states of
// one type, are programmer errors (assertions); in builds without assertions they change nothing.

#include <cassert>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace game {

class IState {
public:
    virtual ~IState() = default;
    virtual void Enter() = 0;
    virtual void Exit() = 0;
    virtual void Tick() = 0;
};

class IStateMachine {
public:
    virtual ~IStateMachine() = default;
    virtual void Tick() = 0;
    template <class T>
    void Enter() {
        EnterType(typeid(T));
    }
    template <class T>
    T* GetState() const {
        // The key is the state's concrete type, so the stored state is a T.
        return static_cast<T*>(FindState(typeid(T)));
    }

protected:
    virtual void EnterType(std::type_index type) = 0;
    virtual IState* FindState(std::type_index type) const = 0;
};

class StateMachine : public IStateMachine {
public:
    StateMachine() = default;
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;

    // Replaces the states (none is active afterwards). Null entries are ignored.
    virtual void Initialize(std::vector<std::unique_ptr<IState>> states);
    void Tick() override;

    IState* activeState() const { return _activeState; }

protected:
    void EnterType(std::type_index type) override;
    IState* FindState(std::type_index type) const override;

private:
    std::unordered_map<std::type_index, std::unique_ptr<IState>> _states;
    IState* _activeState = nullptr;
};

class StateBase : public IState {
public:
    explicit StateBase(StateMachine& stateMachine) : _stateMachine(&stateMachine) {}

    template <class T>
    void EnterState() {
        _stateMachine->Enter<T>();
    }
    template <class T>
    T* GetState() const {
        return _stateMachine->GetState<T>();
    }

    void Enter() override {}
    void Exit() override {}
    void Tick() override {}

protected:
    StateMachine* _stateMachine;
};

}  // namespace game
