#pragma once
// PooledObject<T>: base of scene components handed out and taken back by an object pool. T is
// the concrete component type (CRTP); the object hands itself back as a T.

#include <memory>

#include "foundation/object_pool.h"
#include "platform/core/engine.h"

namespace game {

template <class T>
using PoolStore = ObjectPool<engine::Ref<T>>;

namespace detail {
void ErrorNoPool(const engine::Object& object);
}

template <class T>
class PooledObject : public engine::Component {
public:
    virtual engine::Transform& Transform() { return transform(); }
    // Once, when the pool makes the object.
    virtual void Create() {}
    // Each time the pool hands it out / takes it back.
    virtual void Spawn() { gameObject().SetActive(true); }
    virtual void Despawn() { gameObject().SetActive(false); }
    // When the pool discards it (its scene object is destroyed right after).
    virtual void Destroy() {}

    // Subclasses that override Awake call PooledObject<T>::Awake() first.
    void Awake() override {
        static_assert(std::is_base_of_v<PooledObject<T>, T>, "PooledObject<T>: T must derive from it");
        _typedThis.Reset(static_cast<T*>(this));
    }

    // The object keeps only a weak link: a pool that went away leaves it without one.
    void SetPool(const std::shared_ptr<PoolStore<T>>& pool) { _pool = pool; }

    // Holders return an object at most once per take; the store does not check. Without a live
    // pool (never pooled, or its pool was destroyed) the object is despawned and an error logged,
    // so it leaves play either way.
    void ReturnToPool() {
        if (auto pool = _pool.lock()) {
            pool->Release(_typedThis.Get() ? _typedThis : engine::Ref<T>(static_cast<T*>(this)));
            return;
        }
        detail::ErrorNoPool(*this);
        Despawn();
    }

protected:
    std::weak_ptr<PoolStore<T>> _pool;
    engine::Ref<T> _typedThis;
};

}  // namespace game
