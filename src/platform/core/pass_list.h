#pragma once
// One per-frame pass (FixedUpdate, Update or LateUpdate): the live components that override it,
// ordered by (execution order, creation sequence).
//
// Changes made while the pass runs are safe: a removed component's slot is nulled and skipped,
// an added one waits in a side list and joins (sorted in) when the next traversal begins, so it
// runs from the next pass on. Compaction and merging only happen between traversals, and reuse
// their vectors, so a steady state allocates nothing.

#include <cstdint>
#include <vector>

#include "platform/core/component.h"

namespace engine {

class PassList {
public:
    explicit PassList(int slot) : _slot(slot) {}
    void Add(Component& c);
    void Remove(Component& c);
    // Calls fn on every component of the pass, in order.
    template <class Fn>
    void Run(Fn&& fn);
    std::size_t size() const { return _items.size() + _added.size() - _removedCount; }

private:
    static constexpr std::size_t kPrefetchDistance = 8;
    static void PrefetchObject(const Component* c) {
        if (!c) return;
        __builtin_prefetch(c);
        __builtin_prefetch(reinterpret_cast<const char*>(c) + 64);
    }
    void Merge();
    int _slot;
    std::vector<Component*> _items;
    std::vector<Component*> _added;
    std::vector<Component*> _merged;
    std::size_t _removedCount = 0;
    int _running = 0;
};

template <class Fn>
void PassList::Run(Fn&& fn) {
    // Only the outermost traversal reshapes the list; a nested one (a pass triggered from inside
    // a callback) walks the same items.
    if (_running == 0) Merge();
    ++_running;
    const std::size_t n = _items.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Components sit wherever the heap put them: ask for one's memory a few steps ahead.
        if (i + kPrefetchDistance < n) PrefetchObject(_items[i + kPrefetchDistance]);
        if (Component* c = _items[i]) fn(*c);
    }
    --_running;
}

}  // namespace engine
