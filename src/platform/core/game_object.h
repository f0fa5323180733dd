#pragma once
// GameObject: a named node of a scene with a tag, a layer, an active flag, a Transform, its
// components and its children. It owns its components and children; a scene owns its roots.

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/transform.h"

namespace engine {

class Scene;

class GameObject final : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    Transform& transform() { return *_transform; }
    const Transform& transform() const { return *_transform; }

    const std::string& tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    // A view, so a literal tag is compared without building a string.
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    int layer() const { return _layer; }
    void SetLayer(int layer);

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const { return _activeInHierarchy; }
    // Runs Awake/OnEnable or OnDisable on the components whose activity changes (execution order).
    void SetActive(bool active);

    // Adds a component. On an object active in hierarchy the component gets Awake (and OnEnable)
    // before this returns.
    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    // Adds an already constructed component (used by the content loader's factories).
    Component* AddComponentInstance(std::unique_ptr<Component> component, const ComponentTypeInfo* info);

    template <class T> T* GetComponent() const;
    template <class T> void GetComponents(std::vector<T*>& out) const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;
    const std::vector<ComponentPtr>& components() const { return _components; }

    GameObject* parent() const { return _parent; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return _children; }
    Scene* scene() const;
    // Built into a scene (as opposed to a template held by the asset database).
    bool isInWorld() const { return _inWorld; }

    // Staging (content loader, cloner): adopts a child without running callbacks; the caller
    // activates the finished tree (Engine::ActivateStaged).
    GameObject* AdoptStagedChild(std::unique_ptr<GameObject> child);
    // Releases a child (its owner index says where it is); later siblings move up one place.
    std::unique_ptr<GameObject> DetachChild(GameObject& child);

    static constexpr int kMaxLayer = 31;

private:
    friend class Transform;
    friend class Engine;
    friend class Scene;

    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _inWorld = false;
    bool _destroying = false;
    bool _destroyQueued = false;  // on the engine's end-of-frame destroy list
    bool _compactPending = false;  // lost children in the destroy round being freed
    bool _purging = false;         // being freed at once; its queue entries are dropped
    // Position in the owner's list (the parent's children or the scene's roots), kept up to date
    // by every insert and removal, so removal never searches.
    std::int32_t _ownerIndex = -1;
    Transform* _transform = nullptr;
    GameObject* _parent = nullptr;
    Scene* _scene = nullptr;  // set on roots only
    std::vector<ComponentPtr> _components;
    std::vector<std::unique_ptr<GameObject>> _children;
    // The Transform's storage: constructed with the object, destroyed through _components.
    union TransformSlot {
        TransformSlot() {}
        ~TransformSlot() {}
        Transform value;
    } _transformSlot;
};

// Type information for components added from code: the registered info when the engine's type
// registry knows T, else an implicit one (order 0, C++ name).
const ComponentTypeInfo* ComponentInfoFor(const std::type_info& type, const char* fallbackName, std::uint8_t callbacks,
                                          int executionOrder);
// The current engine's type registry stamp (TypeRegistry::stamp), 0 without an engine.
std::uint64_t CurrentTypeStamp();

// ComponentInfoFor(T), looked up once per registry state (main thread only, as objects are).
template <class T>
const ComponentTypeInfo* ComponentInfoOf() {
    static std::uint64_t seenStamp = 0;
    static const ComponentTypeInfo* info = nullptr;
    const std::uint64_t stamp = CurrentTypeStamp();
    if (stamp == 0 || stamp != seenStamp) {
        info = ComponentInfoFor(typeid(T), typeid(T).name(), CallbackBitsOf<T>(), ExecutionOrderOf<T>());
        seenStamp = stamp;
    }
    return info;
}

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    static_assert(!std::is_same_v<T, Transform>, "every GameObject already has a Transform");
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    AddComponentInstance(std::move(c), ComponentInfoOf<T>());
    return raw;
}

template <class T>
T* GameObject::GetComponent() const {
    for (auto& c : _components)
        if (!c->_destroying)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
    for (auto& c : _components)
        if (!c->_destroying)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    GetComponents<T>(out);
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy && _inWorld) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& child : _children) {
        if (!includeInactive && !child->_activeSelf) continue;
        if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !_activeSelf) return;
    GetComponents<T>(out);
    for (auto& child : _children) child->GetComponentsInChildren<T>(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const GameObject* o = this; o; o = o->_parent) {
        if (!includeInactive && _inWorld && !o->_activeInHierarchy) continue;
        if (auto* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
}

// Component helpers that need GameObject (the non-template ones are out of line in
// game_object.cpp, so a file that sees only component.h still links).
template <class T> T* Component::GetComponent() const { return _gameObject->GetComponent<T>(); }
template <class T> T* Component::GetComponentInParent(bool inc) const { return _gameObject->GetComponentInParent<T>(inc); }
template <class T> T* Component::GetComponentInChildren(bool inc) const { return _gameObject->GetComponentInChildren<T>(inc); }
template <class T> std::vector<T*> Component::GetComponents() const { return _gameObject->GetComponents<T>(); }
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool inc) const {
    std::vector<T*> out;
    _gameObject->GetComponentsInChildren<T>(out, inc);
    return out;
}

}  // namespace engine
