#pragma once
// The enabled instances of a component type, in enabling order, for the camera passes. Adding
// during a walk appends (the walk stops at the count it started with, so the newcomer joins next
// frame); removing during a walk nulls the slot, and the holes are compacted when the outermost
// walk ends. Holds raw pointers only between OnEnable and OnDisable (or destruction).

#include <algorithm>
#include <cstddef>
#include <vector>

namespace engine::detail {

template <class T>
class EnabledList {
public:
    void Add(T* item) {
        if (std::find(_items.begin(), _items.end(), item) == _items.end()) _items.push_back(item);
    }
    void Remove(T* item) {
        auto it = std::find(_items.begin(), _items.end(), item);
        if (it == _items.end()) return;
        if (_walking > 0) {
            *it = nullptr;
            _holes = true;
        } else {
            _items.erase(it);
        }
    }
    template <class Fn>
    void Walk(Fn&& fn) {
        ++_walking;
        const std::size_t count = _items.size();
        for (std::size_t i = 0; i < count; ++i)
            if (T* item = _items[i]) fn(*item);
        if (--_walking == 0 && _holes) {
            std::erase(_items, nullptr);
            _holes = false;
        }
    }
    // Entries may be null while a walk runs.
    const std::vector<T*>& items() const { return _items; }

private:
    std::vector<T*> _items;
    int _walking = 0;
    bool _holes = false;
};

}  // namespace engine::detail
