#pragma once
// ObjectPool<T>: a last-in-first-out store of released objects with four actions, independent of
// the engine. T is whatever names a pooled object (a pointer, a handle).
//
//   Get():      pops the most recently released object, or makes one with `create`; then `onGet`.
//   Release(o): `onRelease`, then keeps it if fewer than maxSize are held, else `onDestroy`.
//   Clear():    `onDestroy` on every held object.
//
// Nothing is made in advance: the default capacity only reserves room. With collectionCheck a
// release of an object already held is refused (Release returns false and runs no action): a
// second release would otherwise hand the same object to two takers. The check is a linear scan
// of the held objects, so the game's hot pools run without it.
//
// `isAlive` (optional) lets a pool of handles skip held objects that died while held (their
// scene went away): Get drops them without running any action on them.
//
// Actions must not touch the pool they run in. Counts: CountAll = made and not destroyed (dead
// held objects dropped by Get included as destroyed), CountInactive = held, CountActive = the rest.

#include <cassert>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace game {

template <class T>
class ObjectPool {
public:
    struct Actions {
        std::function<T()> create;
        std::function<void(T&)> onGet;
        std::function<void(T&)> onRelease;
        std::function<void(T&)> onDestroy;
        std::function<bool(const T&)> isAlive;
    };

    explicit ObjectPool(Actions actions, bool collectionCheck = true, int defaultCapacity = 10, int maxSize = 10000)
        : _actions(std::move(actions)), _collectionCheck(collectionCheck), _maxSize(maxSize < 0 ? 0 : maxSize) {
        assert(_actions.create && "an object pool needs a create action");
        _held.reserve(static_cast<std::size_t>(defaultCapacity > 0 ? defaultCapacity : 0));
    }
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    T Get() {
        while (!_held.empty()) {
            T object = std::move(_held.back());
            _held.pop_back();
            if (_actions.isAlive && !_actions.isAlive(object)) {
                --_countAll;
                continue;
            }
            if (_actions.onGet) _actions.onGet(object);
            return object;
        }
        T object = _actions.create();
        ++_countAll;
        if (_actions.onGet) _actions.onGet(object);
        return object;
    }

    bool Release(T object) {
        if (_collectionCheck)
            for (const T& held : _held)
                if (held == object) return false;
        if (_actions.onRelease) _actions.onRelease(object);
        if (static_cast<int>(_held.size()) < _maxSize) {
            _held.push_back(std::move(object));
        } else {
            if (_actions.onDestroy) _actions.onDestroy(object);
            --_countAll;
        }
        return true;
    }

    void Clear() {
        std::vector<T> held = std::move(_held);
        _held.clear();
        for (T& object : held) {
            if (_actions.onDestroy && (!_actions.isAlive || _actions.isAlive(object))) _actions.onDestroy(object);
            --_countAll;
        }
    }

    int CountAll() const { return _countAll; }
    int CountInactive() const { return static_cast<int>(_held.size()); }
    int CountActive() const { return _countAll - CountInactive(); }
    int MaxSize() const { return _maxSize; }

private:
    Actions _actions;
    std::vector<T> _held;
    bool _collectionCheck;
    int _maxSize;
    int _countAll = 0;
};

}  // namespace game
