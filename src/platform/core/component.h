#pragma once
// Component: behaviour attached to a GameObject. The engine calls the lifecycle callbacks; the
// order is written down in core/engine.h next to Engine::Step.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/object.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
class Engine;
class Routine;
struct RoutineHandle;

// Which per-frame callbacks a component type overrides; computed at compile time so the engine
// only visits components that have work in a pass.
enum CallbackBits : std::uint8_t {
    kCallbackFixedUpdate = 1,
    kCallbackUpdate = 2,
    kCallbackLateUpdate = 4,
};

// Where a component is in its life. Only the engine moves it, through Engine::Advance, which
// holds the legal moves:
//   Created -> Dormant    Awake ran (its object became active in hierarchy)
//   Dormant -> Live       OnEnable ran
//   Live    -> Dormant    OnDisable ran
//   Dormant -> Destroyed  OnDestroy ran (a component that never woke is freed as Created)
// Whether Start ran, and a place on the pending-start list, are kept beside the stage: Start
// runs once however often the component comes back to Live.
enum class LifeStage : std::uint8_t { Created, Dormant, Live, Destroyed };

// How a GameObject frees its components: every Transform lives inside its GameObject (one
// allocation for both), so only its destructor runs; any other component is deleted.
struct ComponentDeleter {
    ComponentDeleter() = default;
    ComponentDeleter(std::default_delete<class Component>) {}
    void operator()(class Component* c) const;
};
using ComponentPtr = std::unique_ptr<class Component, ComponentDeleter>;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    // Lifecycle (see Engine::Step for when each runs).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnApplicationPause(bool) {}

    GameObject& gameObject() const { return *_gameObject; }
    Transform& transform() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled and on an object that is active in hierarchy (OnEnable has run, OnDisable has not).
    bool isActiveAndEnabled() const { return _stage == LifeStage::Live; }
    LifeStage lifeStage() const { return _stage; }

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // Routines run on the main thread and belong to this component: deactivating or destroying
    // its object stops them, disabling only the component does not. Starting one on an inactive
    // object logs an error and does nothing (the returned handle is empty).
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    // Is this routine of this component still running (not finished, stopped or ended with it)?
    bool IsRoutineRunning(RoutineHandle handle) const;

    // Registered type name ("Choppable"), or the C++ name for unregistered types.
    const std::string& TypeName() const;
    int ExecutionOrder() const { return _order; }
    std::uint64_t CreationSequence() const { return _sequence; }

private:
    friend class GameObject;
    friend class Engine;
    friend class PassList;
    friend struct ComponentDeleter;

    GameObject* _gameObject = nullptr;
    const struct ComponentTypeInfo* _typeInfo = nullptr;
    std::uint64_t _sequence = 0;
    int _order = 0;
    std::uint8_t _callbacks = 0;
    bool _enabled = true;
    LifeStage _stage = LifeStage::Created;
    bool _started = false;
    bool _destroying = false;   // Destroy was called (on it or its object); freed at the end of the frame
    bool _embedded = false;     // lives inside its GameObject's storage (the Transform)
    std::int32_t _startSlot = -1;  // index on the pending-start list (or the batch being run), -1 when none
    int _routineCount = 0;
    std::int32_t _passIndex[3] = {-1, -1, -1};
};

// Static description of a component type shared by its instances.
struct ComponentTypeInfo {
    std::string name;
    int executionOrder = 0;
    std::uint8_t callbacks = 0;
};

// A component type may declare `static constexpr int kExecutionOrder`; registration (or, for
// unregistered types, AddComponent) uses it unless Reflect sets another order.
template <class T>
constexpr int ExecutionOrderOf() {
    if constexpr (requires { T::kExecutionOrder; })
        return T::kExecutionOrder;
    else
        return 0;
}

template <class T>
constexpr std::uint8_t CallbackBitsOf() {
    std::uint8_t bits = 0;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) bits |= kCallbackFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) bits |= kCallbackUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) bits |= kCallbackLateUpdate;
    return bits;
}

}  // namespace engine
