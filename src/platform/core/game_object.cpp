/*
 * Builds and tears down a node with its components, and reports changes of activity, components
 * and enabled state to the current engine. The node's own state is written first and the engine
 * called last; without a current engine only the state changes. Adopting and detaching keep
 * _ownerIndex equal to the child's place in _children, so removal goes straight to it.
 */
#include "platform/core/game_object.h"

#include <cassert>

#include "platform/core/engine.h"
#include "platform/core/type_registry.h"
#include "platform/base/log.h"

namespace engine {

GameObject::GameObject(std::string name) : Object(std::move(name)) {
    _components.reserve(2);  // the Transform and, nearly always, one more
    // The Transform lives inside the object, so _embedded must be set: ComponentDeleter would
    // otherwise call delete on memory that was not allocated separately.
    ComponentPtr t(new (&_transformSlot.value) Transform);  // every member has its initialiser
    t->_embedded = true;
    t->_started = true;  // a Transform has no Start to wait for
    t->_gameObject = this;
    t->SetName(Name());
    _transform = static_cast<Transform*>(t.get());
    _components.push_back(std::move(t));
}

// Emptying _components here destroys the Transform while its slot still exists, as _transformSlot
// is declared later and so goes first. Popping singly fixes the order, which vector::clear does
// not promise.
GameObject::~GameObject() {
    // Children first, then components in reverse order of addition (the Transform last).
    _children.clear();
    while (!_components.empty()) _components.pop_back();
}

Scene* GameObject::scene() const {
    const GameObject* o = this;
    while (o->_parent) o = o->_parent;
    return o->_scene;
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > kMaxLayer) {
        Log::Error("GameObject.SetLayer: layer out of range 0..31", this);
        return;
    }
    if (_layer == layer) return;
    _layer = layer;
    _transform->ReportChange();
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    if (_destroying) {
        _activeSelf = active;
        return;
    }
    // A root has no parent to ask, so being in the world stands in for an active one. Under an
    // inactive parent, SetActive(false) gives was = now = false: only the own flag changes and the
    // engine is not called.
    bool parentActive = _parent ? _parent->_activeInHierarchy : _inWorld;
    bool was = _activeInHierarchy;
    _activeSelf = active;
    bool now = active && parentActive;
    if (now == was || !Engine::HasCurrent()) return;
    if (now)
        Engine::Current().OnObjectActivated(*this);
    else
        Engine::Current().OnObjectDeactivated(*this);
}

Component* GameObject::AddComponentInstance(std::unique_ptr<Component> component, const ComponentTypeInfo* info) {
    Component* c = component.get();
    c->_gameObject = this;
    c->_typeInfo = info;
    c->_order = info ? info->executionOrder : 0;
    c->_callbacks = info ? info->callbacks : 0;
    if (c->Name().empty()) c->SetName(Name());
    _components.push_back(std::move(component));
    // Comes last because OnComponentAdded may run Awake, which can then already use the owner, the
    // order and the entry in _components.
    if (Engine::HasCurrent()) {
        c->_sequence = Engine::Current().NextComponentSequence();
        Engine::Current().OnComponentAdded(*c);
    }
    return c;
}

GameObject* GameObject::AdoptStagedChild(std::unique_ptr<GameObject> child) {
    GameObject* raw = child.get();
    raw->_parent = this;
    raw->_scene = nullptr;
    raw->_inWorld = false;
    raw->_ownerIndex = static_cast<std::int32_t>(_children.size());
    _children.push_back(std::move(child));
    raw->transform().MarkDirty();
    return raw;
}

std::unique_ptr<GameObject> GameObject::DetachChild(GameObject& child) {
    auto i = static_cast<std::size_t>(child._ownerIndex);
    assert(child._parent == this && i < _children.size() && _children[i].get() == &child);
    std::unique_ptr<GameObject> owned = std::move(_children[i]);
    _children.erase(_children.begin() + static_cast<std::ptrdiff_t>(i));
    // Detaching index 1 of four moves the old 2 and 3 down to 1 and 2, so their stored indices are
    // rewritten. The detached child's _parent is left unchanged.
    for (std::size_t k = i; k < _children.size(); ++k) _children[k]->_ownerIndex = static_cast<std::int32_t>(k);
    owned->_ownerIndex = -1;
    return owned;
}

void ComponentDeleter::operator()(Component* c) const {
    if (c->_embedded)
        c->~Component();
    else
        delete c;
}

std::uint64_t CurrentTypeStamp() { return Engine::HasCurrent() ? Engine::Current().types().stamp() : 0; }

const ComponentTypeInfo* ComponentInfoFor(const std::type_info& type, const char* fallbackName, std::uint8_t callbacks,
                                          int executionOrder) {
    // Null info makes AddComponentInstance use order 0 and no callbacks. ComponentInfoOf does not
    // keep this answer, since stamp 0 forces a new lookup.
    if (!Engine::HasCurrent()) return nullptr;
    Engine& e = Engine::Current();
    if (const ComponentTypeInfo* info = e.types().FindComponentInfo(type)) return info;
    return e.ImplicitTypeInfo(type, fallbackName, callbacks, executionOrder);
}

Transform& Component::transform() const { return _gameObject->transform(); }
const std::string& Component::tag() const { return _gameObject->tag(); }
bool Component::CompareTag(std::string_view t) const { return _gameObject->CompareTag(t); }

const std::string& Component::TypeName() const {
    static const std::string unknown = "Component";
    return _typeInfo ? _typeInfo->name : unknown;
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    if (Engine::HasCurrent() && _gameObject && _gameObject->isInWorld()) Engine::Current().OnComponentEnabledChanged(*this);
}

}  // namespace engine
