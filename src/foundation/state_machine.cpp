/*
 * Keeps one owned state per concrete type and a non-owning pointer to the active one, which Tick
 * forwards to and EnterType switches.
 */
#include "foundation/state_machine.h"

namespace game {

void StateMachine::Initialize(std::vector<std::unique_ptr<IState>> states) {
    // Cleared before the states it may point into are destroyed; the old active state gets no Exit
    // call.
    _activeState = nullptr;
    _states.clear();
    for (auto& state : states) {
        if (!state) continue;
        const IState& object = *state;
        const std::type_index key(typeid(object));
        [[maybe_unused]] const bool added = _states.emplace(key, std::move(state)).second;
        assert(added && "StateMachine::Initialize: two states of one type");
    }
}

void StateMachine::Tick() {
    if (_activeState) _activeState->Tick();
}

void StateMachine::EnterType(std::type_index type) {
    IState* next = FindState(type);
    assert(next && "StateMachine::Enter: the machine holds no state of this type");
    // Checked before Exit, so an unknown type leaves the current state running.
    if (!next) return;
    if (_activeState) _activeState->Exit();
    // Set before Enter runs, so a state that switches again from its own Enter is exited properly.
    _activeState = next;
    _activeState->Enter();
}

IState* StateMachine::FindState(std::type_index type) const {
    auto it = _states.find(type);
    return it == _states.end() ? nullptr : it->second.get();
}

}  // namespace game
