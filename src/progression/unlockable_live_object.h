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
// Databases run to thousands of entries, so the graph is built with few allocations: a
// collection sits inside its live object, groups sit inside their collection, and the first
// listeners of a node sit inside the node. Groups and collections are built first and start
// listening only once they are at their final address (Listen); they must not move after that.
// The graph lives and dies as a whole (the manager owns it): nodes do not unsubscribe when
// destroyed, since the sources they point at may already be gone.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/event.h"

namespace game {

class UnlockCascade;

class UnlockNode {
public:
    UnlockNode() = default;
    UnlockNode(UnlockNode&&) noexcept = default;  // only before anything listens to it
    UnlockNode& operator=(UnlockNode&&) = delete;
    virtual ~UnlockNode() = default;

    bool Unlocked() const { return _unlocked; }

    // Adds a listener; returns its slot for RemoveListener.
    std::size_t AddListener(UnlockNode* listener);
    void RemoveListener(std::size_t slot) {
        if (slot < _listenerCount) ListenerAt(slot) = nullptr;
    }

protected:
    friend class UnlockCascade;

    // A source this node listens to has just unlocked. Returns true when that unlocked this
    // node; the caller then notifies this node's own listeners.
    virtual bool OnSourceUnlocked() = 0;
    // Runs after this node's listeners have been notified (live objects raise UnlockEvent).
    virtual void AfterListenersNotified() {}

    bool _unlocked = false;

private:
    static constexpr std::size_t kInlineListeners = 2;
    UnlockNode*& ListenerAt(std::size_t i) { return i < kInlineListeners ? _inline[i] : _more[i - kInlineListeners]; }
    void DropListeners();

    // Null entries: unsubscribed.
    std::array<UnlockNode*, kInlineListeners> _inline{};
    std::vector<UnlockNode*> _more;
    std::size_t _listenerCount = 0;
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
    UnlockableGroup(UnlockableGroup&&) noexcept = default;

    // Computes the state and, while locked, listens to the members still locked.
    void Listen();

    std::size_t MemberCount() const { return _members.size(); }
    UnlockableLiveObject* Member(std::size_t i) const { return _members[i].object; }

private:
    bool OnSourceUnlocked() override;
    void StopListening();

    static constexpr std::size_t kNotListening = static_cast<std::size_t>(-1);
    struct MemberSlot {
        UnlockableLiveObject* object;
        std::size_t slot;  // ours in the member's listeners, or kNotListening
    };
    std::vector<MemberSlot> _members;
    std::size_t _lockedMembers = 0;
};

class UnlockableGroupCollection final : public UnlockNode {
public:
    explicit UnlockableGroupCollection(std::vector<std::vector<UnlockableLiveObject*>> groups);

    // The groups listen to their members, then this collection (while locked) to its groups.
    void Listen();

    const std::vector<UnlockableGroup>& Dependencies() const { return _dependencies; }

private:
    bool OnSourceUnlocked() override;
    void StopListening();

    std::vector<UnlockableGroup> _dependencies;
    bool _listening = false;  // to every group, at slot 0 (each group's only listener)
};

struct UnlockableObjectSaveData {
    bool Unlocked = false;

    friend bool operator==(const UnlockableObjectSaveData&, const UnlockableObjectSaveData&) = default;
};

class UnlockableLiveObject final : public UnlockNode {
public:
    UnlockableLiveObject(std::string id, const UnlockableObjectSaveData& saveData, UnlockCascade& cascade);
    UnlockableLiveObject(const UnlockableLiveObject&) = delete;

    const std::string& Id() const { return _id; }
    // The rule; null until SetDependencies.
    const UnlockableGroupCollection* Dependencies() const { return _dependencies ? &*_dependencies : nullptr; }
    UnlockableObjectSaveData GetSaveData() const { return {_unlocked}; }

    // Raised once, when the object goes from locked to unlocked, after every dependant that the
    // change unlocks.
    engine::Event<> UnlockEvent;

    // Takes the rule (one members list per group). An object already unlocked never listens to
    // it; otherwise the rule is resolved now (which may unlock this object and cascade) and
    // followed while still locked.
    void SetDependencies(std::vector<std::vector<UnlockableLiveObject*>> groups);
    // Locked: unlocks and cascades. Unlocked: nothing.
    void Unlock();

private:
    bool OnSourceUnlocked() override;
    void AfterListenersNotified() override { UnlockEvent.Raise(); }
    // Adopts the collection's state; true when that unlocked this object.
    bool ResolveDependencies();
    void StopListening();

    std::string _id;
    std::optional<UnlockableGroupCollection> _dependencies;
    std::size_t _collectionSlot = 0;
    bool _listening = false;
    UnlockCascade* _cascade;
};

}  // namespace game
