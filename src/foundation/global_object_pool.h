#pragma once
// GlobalObjectPool<T>: the one pool (a singleton scene component, order -210) of a pooled object
// type. It copies the template `_pooledObject` into the active scene on demand, hands copies out
// and takes them back, keeping at most `_maxSize` released copies hidden for reuse; a copy
// returned beyond that is destroyed. Nothing is made in advance.
//
// Copies go where Instantiate puts them (roots of the active scene) and are never re-parented by
// the pool. The store keeps handles, so copies that died with their scene while held are
// skipped when taking.

#include <memory>
#include <typeindex>

#include <glm/glm.hpp>

#include "foundation/pooled_object.h"
#include "foundation/singleton.h"
#include "platform/physics/collider.h"
#include "platform/reflect/reflector_fwd.h"

namespace game {

namespace detail {
void ErrorNoTemplate(const engine::Object& pool);
void ErrorNoPoolInstance(std::type_index pooledType);
}  // namespace detail

template <class T>
class GlobalObjectPool : public Singleton<GlobalObjectPool<T>> {
    using SingletonBase = Singleton<GlobalObjectPool<T>>;

public:
    using PooledType = T;
    static constexpr int kExecutionOrder = -210;

    engine::Ref<T> _pooledObject;
    int _startSize = 20;
    int _maxSize = 1000;

    void Awake() override {
        SingletonBase::Awake();
        typename PoolStore<T>::Actions actions;
        actions.create = [this] { return engine::Ref<T>(CreateAction()); };
        actions.onGet = [this](engine::Ref<T>& o) {
            if (T* t = o.Get()) GetAction(*t);
        };
        actions.onRelease = [this](engine::Ref<T>& o) {
            if (T* t = o.Get()) ReleaseAction(*t);
        };
        actions.onDestroy = [this](engine::Ref<T>& o) {
            if (T* t = o.Get()) DestroyAction(*t);
        };
        actions.isAlive = [](const engine::Ref<T>& o) { return static_cast<bool>(o); };
        _objectPool = std::make_shared<PoolStore<T>>(std::move(actions), false, _startSize, _maxSize);
    }

    // The registered pool of this object type, or nullptr.
    static GlobalObjectPool* GetPool() { return SingletonBase::_instance.Get(); }

    // Pops the most recently returned copy or makes a new one, then spawns it. nullptr (after an
    // error line) when there is no template to copy.
    T* GetObject() { return _objectPool ? _objectPool->Get().Get() : nullptr; }

    // Links an object made outside the pool to it, so that ReturnToPool works.
    void InitializeObject(T& pooledObject) { pooledObject.SetPool(_objectPool); }

    const std::shared_ptr<PoolStore<T>>& store() const { return _objectPool; }

    static void Reflect(engine::Reflector<GlobalObjectPool>& r) {
        r.Field("_pooledObject", &GlobalObjectPool::_pooledObject);
        r.Field("_startSize", &GlobalObjectPool::_startSize);
        r.Field("_maxSize", &GlobalObjectPool::_maxSize);
    }

protected:
    virtual T* CreateAction() {
        T* original = _pooledObject.Get();
        if (!original) {
            detail::ErrorNoTemplate(*this);
            return nullptr;
        }
        T* copy = engine::Instantiate(*original);
        if (!copy) return nullptr;
        copy->SetPool(_objectPool);
        copy->Create();
        return copy;
    }
    virtual void GetAction(T& obj) { obj.Spawn(); }
    virtual void ReleaseAction(T& obj) { obj.Despawn(); }
    virtual void DestroyAction(T& obj) {
        obj.Destroy();
        engine::Destroy(&obj.gameObject());
    }

    std::shared_ptr<PoolStore<T>> _objectPool;
};

// A pool of objects that carry an int value (SetValue(int)) and may have a collider.
template <class T>
class ExtendedGlobalObjectPool : public GlobalObjectPool<T> {
public:
    // Takes an object from the registered pool; enables its collider when `collectable` (disables
    // it otherwise), moves it to `position` and sets its value. nullptr, after an error line,
    // when no pool is registered or it has nothing to copy.
    static T* Get(const glm::vec3& position, int value, bool collectable) {
        // Asked here rather than as a constraint on the declaration: a pool class is declared
        // over its still incomplete object class (object_pools.h), and clang keeps the answer
        // it found then.
        static_assert(requires(T& t, int v) { t.SetValue(v); }, "an extended pool's objects take SetValue(int)");
        GlobalObjectPool<T>* pool = GlobalObjectPool<T>::GetPool();
        if (!pool) {
            detail::ErrorNoPoolInstance(typeid(T));
            return nullptr;
        }
        T* obj = pool->GetObject();
        if (!obj) return nullptr;
        if (auto* collider = obj->template GetComponent<engine::Collider>()) collider->SetEnabled(collectable);
        obj->transform().SetPosition(position);
        obj->SetValue(value);
        return obj;
    }

    static void Reflect(engine::Reflector<ExtendedGlobalObjectPool>& r) { r.template Base<GlobalObjectPool<T>>(); }
};

}  // namespace game
