/*
 * Keeps components sorted for a pass while letting callbacks add and remove them. Each component
 * stores its own position per pass, so Add and Remove just mark changes, and Merge applies them
 * before an outermost traversal.
 */
#include "platform/core/pass_list.h"

#include <algorithm>

#include "platform/core/component.h"

namespace engine {
namespace {
bool Before(const Component* a, const Component* b) {
    if (a->ExecutionOrder() != b->ExecutionOrder()) return a->ExecutionOrder() < b->ExecutionOrder();
    return a->CreationSequence() < b->CreationSequence();
}
}  // namespace

void PassList::Add(Component& c) {
    if (c._passIndex[_slot] != -1) return;
    c._passIndex[_slot] = -2;  // waiting in _added
    _added.push_back(&c);
}

void PassList::Remove(Component& c) {
    // -1 means not in the pass, -2 waiting in _added, and 0 or more is the index in _items.
    std::int32_t idx = c._passIndex[_slot];
    if (idx == -1) return;
    if (idx == -2) {
        auto it = std::find(_added.begin(), _added.end(), &c);
        if (it != _added.end()) *it = nullptr;
        ++_removedCount;
    } else {
        _items[static_cast<std::size_t>(idx)] = nullptr;
        ++_removedCount;
    }
    c._passIndex[_slot] = -1;
}

void PassList::Merge() {
    if (_added.empty() && _removedCount == 0) return;
    std::erase(_added, nullptr);
    std::sort(_added.begin(), _added.end(), Before);
    _merged.clear();
    _merged.reserve(_items.size() + _added.size());
    std::size_t a = 0;
    // Both lists are sorted, so one linear walk joins them and drops nulled entries.
    for (Component* c : _items) {
        if (!c) continue;
        while (a < _added.size() && Before(_added[a], c)) _merged.push_back(_added[a++]);
        _merged.push_back(c);
    }
    while (a < _added.size()) _merged.push_back(_added[a++]);
    _added.clear();
    _items.swap(_merged);
    // Positions shifted, and a stale index would make Remove null another component.
    for (std::size_t i = 0; i < _items.size(); ++i) _items[i]->_passIndex[_slot] = static_cast<std::int32_t>(i);
    _removedCount = 0;
}

}  // namespace engine
