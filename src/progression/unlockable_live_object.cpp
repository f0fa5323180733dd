#include "progression/unlockable_live_object.h"

#include <utility>

namespace game {

void UnlockCascade::Run(UnlockNode& start) {
    // Frames above `base` belong to this call; a nested Run (from a public UnlockEvent handler)
    // pushes above ours and has popped everything it pushed by the time it returns.
    const std::size_t base = _stack.size();
    _stack.push_back({&start, 0, start._listeners.size()});
    while (_stack.size() > base) {
        Frame& top = _stack.back();
        if (top.next < top.count) {
            // Slots cleared meanwhile (a listener that unlocked through another path) read null.
            UnlockNode* listener = top.node->_listeners[top.next++];
            if (listener && listener->OnSourceUnlocked())
                _stack.push_back({listener, 0, listener->_listeners.size()});  // invalidates `top`
            continue;
        }
        UnlockNode* done = top.node;
        _stack.pop_back();
        // A node unlocks once, so its listeners will never hear from it again.
        std::vector<UnlockNode*>().swap(done->_listeners);
        done->AfterListenersNotified();
    }
}

// ---- group: all of its members

UnlockableGroup::UnlockableGroup(std::vector<UnlockableLiveObject*> members) : _dependencies(std::move(members)) {
    bool missingMember = false;
    for (UnlockableLiveObject* m : _dependencies) {
        if (!m)
            missingMember = true;
        else if (!m->Unlocked())
            ++_lockedMembers;
    }
    _unlocked = !_dependencies.empty() && !missingMember && _lockedMembers == 0;
    // A group naming an unknown id can never be satisfied: listening would change nothing.
    if (_unlocked || missingMember) return;
    _subscriptions.reserve(_lockedMembers);
    for (UnlockableLiveObject* m : _dependencies)
        if (!m->Unlocked()) _subscriptions.emplace_back(m, m->AddListener(this));
}

bool UnlockableGroup::OnSourceUnlocked() {
    if (_unlocked) return false;
    // Each notification is one member occurrence going from locked to unlocked.
    if (_lockedMembers > 0) --_lockedMembers;
    if (_lockedMembers > 0) return false;
    _unlocked = true;
    StopListening();
    return true;
}

void UnlockableGroup::StopListening() {
    for (auto& [source, slot] : _subscriptions) source->RemoveListener(slot);
    _subscriptions.clear();
    _subscriptions.shrink_to_fit();
}

// ---- collection: any of its groups

UnlockableGroupCollection::UnlockableGroupCollection(std::vector<std::unique_ptr<UnlockableGroup>> groups)
    : _dependencies(std::move(groups)) {
    for (const auto& g : _dependencies)
        if (g->Unlocked()) _unlocked = true;
    if (_unlocked) return;
    _slots.reserve(_dependencies.size());
    for (const auto& g : _dependencies) _slots.push_back(g->AddListener(this));
}

bool UnlockableGroupCollection::OnSourceUnlocked() {
    if (_unlocked) return false;
    _unlocked = true;
    StopListening();
    return true;
}

void UnlockableGroupCollection::StopListening() {
    for (std::size_t i = 0; i < _slots.size(); ++i) _dependencies[i]->RemoveListener(_slots[i]);
    _slots.clear();
    _slots.shrink_to_fit();
}

// ---- live object

UnlockableLiveObject::UnlockableLiveObject(std::string id, const UnlockableObjectSaveData& saveData,
                                           UnlockCascade& cascade)
    : _id(std::move(id)), _cascade(&cascade) {
    _unlocked = saveData.Unlocked;
}

void UnlockableLiveObject::SetDependencies(std::unique_ptr<UnlockableGroupCollection> collection) {
    _dependencies = std::move(collection);
    if (_unlocked || !_dependencies) return;
    if (ResolveDependencies()) {
        _cascade->Run(*this);
        return;
    }
    _collectionSlot = _dependencies->AddListener(this);
    _listening = true;
}

void UnlockableLiveObject::Unlock() {
    if (_unlocked) return;
    _unlocked = true;
    if (_listening) {
        _dependencies->RemoveListener(_collectionSlot);
        _listening = false;
    }
    _cascade->Run(*this);
}

bool UnlockableLiveObject::ResolveDependencies() {
    if (_unlocked || !_dependencies || !_dependencies->Unlocked()) return false;
    _unlocked = true;
    if (_listening) {
        _dependencies->RemoveListener(_collectionSlot);
        _listening = false;
    }
    return true;
}

bool UnlockableLiveObject::OnSourceUnlocked() { return ResolveDependencies(); }

}  // namespace game
