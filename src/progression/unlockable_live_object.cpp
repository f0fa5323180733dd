#include "progression/unlockable_live_object.h"

#include <utility>

namespace game {

// ---- listeners

std::size_t UnlockNode::AddListener(UnlockNode* listener) {
    if (_listenerCount < kInlineListeners)
        _inline[_listenerCount] = listener;
    else
        _more.push_back(listener);
    return _listenerCount++;
}

void UnlockNode::DropListeners() {
    _inline.fill(nullptr);
    std::vector<UnlockNode*>().swap(_more);
    _listenerCount = 0;
}

void UnlockCascade::Run(UnlockNode& start) {
    // Frames above `base` belong to this call; a nested Run (from a public UnlockEvent handler)
    // pushes above ours and has popped everything it pushed by the time it returns.
    const std::size_t base = _stack.size();
    _stack.push_back({&start, 0, start._listenerCount});
    while (_stack.size() > base) {
        Frame& top = _stack.back();
        if (top.next < top.count) {
            // Slots cleared meanwhile (a listener that unlocked through another path) read null.
            UnlockNode* listener = top.node->ListenerAt(top.next++);
            if (listener && listener->OnSourceUnlocked())
                _stack.push_back({listener, 0, listener->_listenerCount});  // invalidates `top`
            continue;
        }
        UnlockNode* done = top.node;
        _stack.pop_back();
        // A node unlocks once, so its listeners will never hear from it again.
        done->DropListeners();
        done->AfterListenersNotified();
    }
}

// ---- group: all of its members

UnlockableGroup::UnlockableGroup(std::vector<UnlockableLiveObject*> members) {
    _members.reserve(members.size());
    for (UnlockableLiveObject* m : members) _members.push_back({m, kNotListening});
}

void UnlockableGroup::Listen() {
    bool missingMember = false;
    _lockedMembers = 0;
    for (const MemberSlot& m : _members) {
        if (!m.object)
            missingMember = true;
        else if (!m.object->Unlocked())
            ++_lockedMembers;
    }
    _unlocked = !_members.empty() && !missingMember && _lockedMembers == 0;
    // A group naming an unknown id can never be satisfied: listening would change nothing.
    if (_unlocked || missingMember) return;
    for (MemberSlot& m : _members)
        if (!m.object->Unlocked()) m.slot = m.object->AddListener(this);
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
    for (MemberSlot& m : _members) {
        if (m.slot != kNotListening) m.object->RemoveListener(m.slot);
        m.slot = kNotListening;
    }
}

// ---- collection: any of its groups

UnlockableGroupCollection::UnlockableGroupCollection(std::vector<std::vector<UnlockableLiveObject*>> groups) {
    _dependencies.reserve(groups.size());
    for (auto& members : groups) _dependencies.emplace_back(std::move(members));
}

void UnlockableGroupCollection::Listen() {
    // The groups are at their final address now.
    for (UnlockableGroup& g : _dependencies) {
        g.Listen();
        if (g.Unlocked()) _unlocked = true;
    }
    if (_unlocked) return;
    for (UnlockableGroup& g : _dependencies) (void)g.AddListener(this);  // slot 0: a group's only listener
    _listening = true;
}

bool UnlockableGroupCollection::OnSourceUnlocked() {
    if (_unlocked) return false;
    _unlocked = true;
    StopListening();
    return true;
}

void UnlockableGroupCollection::StopListening() {
    if (!_listening) return;
    for (UnlockableGroup& g : _dependencies) g.RemoveListener(0);
    _listening = false;
}

// ---- live object

UnlockableLiveObject::UnlockableLiveObject(std::string id, const UnlockableObjectSaveData& saveData,
                                           UnlockCascade& cascade)
    : _id(std::move(id)), _cascade(&cascade) {
    _unlocked = saveData.Unlocked;
}

void UnlockableLiveObject::SetDependencies(std::vector<std::vector<UnlockableLiveObject*>> groups) {
    StopListening();
    _dependencies.emplace(std::move(groups));
    // An object already unlocked never listens to its rule, nor does its rule to anything.
    if (_unlocked) return;
    _dependencies->Listen();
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
    StopListening();
    _cascade->Run(*this);
}

bool UnlockableLiveObject::ResolveDependencies() {
    if (_unlocked || !_dependencies || !_dependencies->Unlocked()) return false;
    _unlocked = true;
    StopListening();
    return true;
}

void UnlockableLiveObject::StopListening() {
    if (_listening) _dependencies->RemoveListener(_collectionSlot);
    _listening = false;
}

bool UnlockableLiveObject::OnSourceUnlocked() { return ResolveDependencies(); }

}  // namespace game
