#pragma once
// The run-time unlock graph behind UnlockableManager.
//
// Three kinds of node, each moving once from locked to unlocked and never back:
//   UnlockableLiveObject      one per database entry; its state is the id's state
//   UnlockableGroup           "all of": non-empty and every member unlocked
//   UnlockableGroupCollection "any of": at least one group unlocked (empty: never)
// A live object owns its collection, a collection owns its groups; groups and collections are
// built per dependent and never shared. Group members point at the manager's live objects.
//
// A node that is still locked listens to the nodes it depends on (a group to its members, a
// collection to its groups, a live object to its collection). When a node unlocks it notifies its
// listeners in subscription order, depth first, so the whole cascade runs inside the call that
// started it and a dependant is unlocked before the call moves on to the next listener. A live
// object then raises its public UnlockEvent: every internal listener subscribed while the graph
// was built, so the dependants run before scene objects and quests that subscribed later.
//
// Two deliberate departures from plain event subscriptions, neither visible from outside:
//   - Notifications carry their meaning: each one is exactly one source going from locked to
//     unlocked (sources unlock once), so a group counts its locked members down instead of
//     rescanning them, and a collection or live object unlocks on the first notification. A
//     node subscribes only to sources that are still locked.
//   - The cascade walks an explicit stack rather than recursing, so a chain of thousands of
//     ids cannot exhaust the call stack. Public UnlockEvent handlers may start new unlocks; those
//     run to completion before the outer cascade moves on, as a nested raise would.
// Unsubscribing clears the listener's slot in O(1); a node that has notified drops its list.
//
// The graph lives and dies as a whole (the manager owns it): nodes do not unsubscribe when
// destroyed, since the sources they point at may already be gone.

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/event.h"

namespace game {

class UnlockCascade;

class UnlockNode {
public:
    UnlockNode() = default;
    UnlockNode(const UnlockNode&) = delete;
    UnlockNode& operator=(const UnlockNode&) = delete;
    virtual ~UnlockNode() = default;

    bool Unlocked() const { return _unlocked; }

    // Adds a listener; returns its slot for RemoveListener.
    std::size_t AddListener(UnlockNode* listener) {
        _listeners.push_back(listener);
        return _listeners.size() - 1;
    }
    void RemoveListener(std::size_t slot) {
        if (slot < _listeners.size()) _listeners[slot] = nullptr;
    }

protected:
    friend class UnlockCascade;

    // `source` (one this node listens to) has just unlocked. Returns true when that unlocked this
    // node; the caller then notifies this node's own listeners.
    virtual bool OnSourceUnlocked() = 0;
    // Runs after this node's listeners have been notified (live objects raise UnlockEvent).
    virtual void AfterListenersNotified() {}

    bool _unlocked = false;
    std::vector<UnlockNode*> _listeners;  // null: unsubscribed
};

// Runs cascades: one explicit stack shared by every node of one manager.
class UnlockCascade {
public:
    // `node` has just become unlocked: notify its listeners, and theirs, depth first.
    void Run(UnlockNode& node);

private:
    struct Frame {
        UnlockNode* node;
        std::size_t next;
        std::size_t count;  // listeners present when the node unlocked
    };
    std::vector<Frame> _stack;
};

class UnlockableLiveObject;

class UnlockableGroup final : public UnlockNode {
public:
    // Members in array order; a null member names no database entry and never counts as
    // unlocked, so such a group is never satisfied.
    explicit UnlockableGroup(std::vector<UnlockableLiveObject*> members);

    const std::vector<UnlockableLiveObject*>& Dependencies() const { return _dependencies; }

private:
    bool OnSourceUnlocked() override;
    void StopListening();

    std::vector<UnlockableLiveObject*> _dependencies;
    std::vector<std::pair<UnlockNode*, std::size_t>> _subscriptions;
    std::size_t _lockedMembers = 0;
};

class UnlockableGroupCollection final : public UnlockNode {
public:
    explicit UnlockableGroupCollection(std::vector<std::unique_ptr<UnlockableGroup>> groups);

    const std::vector<std::unique_ptr<UnlockableGroup>>& Dependencies() const { return _dependencies; }

private:
    bool OnSourceUnlocked() override;
    void StopListening();

    std::vector<std::unique_ptr<UnlockableGroup>> _dependencies;
    std::vector<std::size_t> _slots;  // per group, while listening
};

struct UnlockableObjectSaveData {
    bool Unlocked = false;

    friend bool operator==(const UnlockableObjectSaveData&, const UnlockableObjectSaveData&) = default;
};

class UnlockableLiveObject final : public UnlockNode {
public:
    UnlockableLiveObject(std::string id, const UnlockableObjectSaveData& saveData, UnlockCascade& cascade);

    const std::string& Id() const { return _id; }
    const UnlockableGroupCollection* Dependencies() const { return _dependencies.get(); }
    UnlockableObjectSaveData GetSaveData() const { return {_unlocked}; }

    // Raised once, when the object goes from locked to unlocked, after every dependant that the
    // change unlocks.
    engine::Event<> UnlockEvent;

    // Takes the rule. An object already unlocked never listens to it; otherwise the rule is
    // resolved now (which may unlock this object and cascade) and followed while still locked.
    void SetDependencies(std::unique_ptr<UnlockableGroupCollection> collection);
    // Locked: unlocks and cascades. Unlocked: nothing.
    void Unlock();

private:
    bool OnSourceUnlocked() override;
    void AfterListenersNotified() override { UnlockEvent.Raise(); }
    // Adopts the collection's state; true when that unlocked this object.
    bool ResolveDependencies();

    std::string _id;
    std::unique_ptr<UnlockableGroupCollection> _dependencies;
    std::size_t _collectionSlot = 0;
    bool _listening = false;
    UnlockCascade* _cascade;
};

}  // namespace game
