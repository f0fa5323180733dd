#pragma once
// The engine: owns the scenes, the per-frame passes, the modules (physics, tweens, animation,
// cameras, rendering) and the frame loop.
//
// Engine::Step(realDelta) runs one frame, in this order:
//   1. Apply a scene load requested during the previous frame.
//   2. Time: unscaled delta = min(real delta, 1/3 s); delta = unscaled * timeScale; then every
//      module's EarlyUpdate (input: UI pointers), so the frame's game code sees this frame's input.
//   3. Pending Start()s, in execution order (a Start that enables further components runs theirs too).
//   4. Fixed steps while the accumulated scaled time allows: FixedUpdate, then every module's
//      PhysicsStep (transform sync, trigger callbacks), then routines waiting for the end of a
//      physics step.
//      Slow-frame guard: at most TimeState::maximumFixedSteps (8) fixed steps run in one frame.
//      After a hitch the steps beyond that are dropped rather than owed, so one slow frame does
//      not make the next ones slower still (at the default 0.02 s step the first 0.16 s of a
//      frame is simulated). Game time stays honest: time, deltaTime and the routine and tween
//      clocks advance by the frame's real (clamped) delta; fixedTime counts the steps that ran,
//      and framesWithDroppedSteps counts the frames that gave steps up.
//   5. Update.
//   6. Routines resume (frame waits, scaled and real-time second waits, until/while conditions).
//   7. Modules: TweenUpdate.
//   8. Modules: AnimatorUpdate.
//   9. LateUpdate.
//  10. Modules: CameraUpdate.
//  11. Modules: Render, then end-of-frame destruction (OnDisable, then OnDestroy, children first).
//
// Lifecycle rules:
//   - Awake runs once, when the object is first active in hierarchy (at creation, or at its first
//     activation); OnEnable follows it at once if the component is enabled.
//   - Creating a scene (or instantiating, or activating a subtree) gives the components that
//     become active Awake+OnEnable in ascending execution order, ties in scene order.
//   - Start runs once, in step 3 of the first frame in which the component is enabled and active.
//   - Deactivation or disabling calls OnDisable; reactivation OnEnable. Only started, enabled
//     components of active objects get FixedUpdate/Update/LateUpdate.
//   - OnDestroy runs only for components whose Awake ran.

#include <cassert>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/pass_list.h"
#include "platform/core/project_settings.h"
#include "platform/core/scene.h"

namespace engine {

class Engine;
class RoutineScheduler;
class TypeRegistry;

// A subsystem that hooks into the frame. Modules are owned by the engine and called in the
// order they were added within each phase. A module added during a phase (lazily, on first use)
// joins from the next module call on; the phase loops index the list, so nothing dangles.
class EngineModule {
public:
    virtual ~EngineModule() = default;
    // Right after the frame's time is set, before Start and FixedUpdate (input processing).
    virtual void EarlyUpdate() {}
    virtual void PhysicsStep(float /*fixedDelta*/) {}
    virtual void TweenUpdate() {}
    virtual void AnimatorUpdate() {}
    virtual void CameraUpdate() {}
    virtual void Render() {}
    // Before the objects of an unloading scene are destroyed; before a loaded scene's objects
    // get Awake/OnEnable; after they did.
    virtual void OnSceneUnloading(Scene&) {}
    virtual void OnSceneActivating(Scene&) {}
    virtual void OnSceneLoaded(Scene&) {}
    // A GameObject is about to be freed (after its OnDestroy callbacks).
    virtual void OnObjectFreed(GameObject&) {}
    // Destroy was called on a component (directly or through its object); it is freed at the
    // end of the frame, and already reads dead.
    virtual void OnDestroyRequested(Component&) {}
};

// Builds scene `index` into `scene` (roots staged, not yet activated). Returns false on error;
// the engine then discards the staged objects without calling anything on them.
using SceneBuilder = std::function<bool(int index, Scene& scene)>;

// The clocks that accumulate are doubles: a float sum of 1/60 s frames is 0.4 s short after
// 20 minutes and about 17 s after two hours. Deltas stay floats.
struct TimeState {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    double time = 0;              // scaled, at the start of the frame
    double unscaledTime = 0;
    double fixedTime = 0;
    float fixedDeltaTime = 0.02f;
    double realtimeSinceStartup = 0;
    double fixedAccumulator = 0;
    int frameCount = 0;
    bool inFixedStep = false;
    std::uint64_t fixedStepCount = 0;
    float maximumDeltaTime = 1.0f / 3.0f;
    // The slow-frame guard (step 4 of Engine::Step): at most this many fixed steps per frame,
    // 0 for no limit.
    int maximumFixedSteps = 8;
    std::uint64_t framesWithDroppedSteps = 0;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this thread's run. Exactly one engine exists at a time.
    static Engine& Current() {
        assert(_current && "no engine exists");
        return *_current;
    }
    static bool HasCurrent() { return _current != nullptr; }

    void Step(float realDeltaSeconds);

    TimeState& time() { return _time; }
    ProjectSettings& project() { return _project; }
    TypeRegistry& types() { return *_types; }
    RoutineScheduler& routines() { return *_routines; }

    // ---- modules ----
    template <class M, class... Args>
    M& AddModule(Args&&... args) {
        auto m = std::make_unique<M>(std::forward<Args>(args)...);
        M& ref = *m;
        _moduleIndex[std::type_index(typeid(M))] = m.get();
        _modules.push_back(std::move(m));
        return ref;
    }
    template <class M>
    M* FindModule() const {
        auto it = _moduleIndex.find(std::type_index(typeid(M)));
        return it == _moduleIndex.end() ? nullptr : static_cast<M*>(it->second);
    }

    // ---- objects ----
    // A new active root object in the active scene.
    GameObject* CreateGameObject(const std::string& name = "GameObject", Transform* parent = nullptr);
    // Marks for destruction at the end of the frame; handles read null at once.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    // Destroys now: OnDisable, OnDestroy, free. Not allowed inside a callback of the object itself.
    void DestroyImmediate(GameObject* object);
    void DontDestroyOnLoad(GameObject* object);

    // Copies a template (a prefab root or a scene object): every component, field and child.
    // References inside the template point into the copy; outside references are kept. The copy
    // gets Awake/OnEnable before this returns when it ends up active in hierarchy.
    GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr, bool worldPositionStays = false);
    GameObject* Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                            Transform* parent = nullptr);
    template <class T>
    T* Instantiate(const T& original, Transform* parent = nullptr, bool worldPositionStays = false);

    // ---- scenes ----
    void SetSceneBuilder(SceneBuilder builder) { _sceneBuilder = std::move(builder); }
    // Takes effect at the start of the next frame.
    void LoadScene(int buildIndex);
    // Applies a pending load now (used by the program before its first frame and by tests).
    bool ApplyPendingSceneLoad();
    bool lastSceneLoadFailed() const { return _lastLoadFailed; }
    Scene& activeScene() { return *_activeScene; }
    Scene& keptAliveScene() { return *_keptAlive; }
    // Builds a scene from an already staged set of roots (the content loader and tests).
    void ActivateStaged(Scene& scene, const std::vector<GameObject*>& roots);

    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    GameObject* FindGameObjectWithTag(const std::string& tag) const;
    void ForEachRoot(const std::function<void(GameObject&)>& fn) const;

    // OnApplicationPause(paused) on every live component (the app going to the background).
    void RaiseApplicationPause(bool paused);

    // Debug builds: asserts the object tree's invariants (runs after destruction and scene loads).
    void DebugValidateTree() const;

    // Watched transforms (Transform::AddChangeWatcher) whose pose or layer changed since the
    // list was last cleared; entries of transforms freed meanwhile read null. One consumer (the
    // physics step) reads and clears it.
    const std::vector<Transform*>& ChangedTransforms() const { return _changedTransforms; }
    void ClearChangedTransforms();

    // Objects waiting for end-of-frame destruction; for tests.
    std::size_t pendingDestroyCount() const { return _destroyQueue.size(); }

    // ---- internal: called by GameObject/Component ----
    void OnComponentAdded(Component& c);
    void OnObjectActivated(GameObject& root);
    void OnObjectDeactivated(GameObject& root);
    void OnComponentEnabledChanged(Component& c);
    void ListChanged(Transform& t);
    void UnlistChanged(Transform& t);
    const ComponentTypeInfo* ImplicitTypeInfo(const std::type_info& type, const char* name, std::uint8_t callbacks,
                                              int executionOrder);
    std::uint64_t NextComponentSequence() { return ++_componentSequence; }
    // Clone hook installed by the reflection layer (copies reflected fields and remaps refs).
    using Cloner = std::function<GameObject*(const GameObject& original, Transform* parent)>;
    void SetCloner(Cloner c) { _cloner = std::move(c); }

private:
    // Read on every object creation and handle check: a plain pointer, set by the constructor.
    static constinit inline Engine* _current = nullptr;
    // frame (engine.cpp)
    void AdvanceClock(float realDelta);
    void RunPendingStarts();
    void RunFixedSteps();
    // lifecycle (engine_lifecycle.cpp)
    static void SortByOrder(std::vector<Component*>& list);
    void Advance(Component& c, LifeStage to);
    void Awaken(Component& c);
    void Enable(Component& c);
    void Disable(Component& c);
    void CallOnDestroy(Component& c);
    void JoinPasses(Component& c);
    void LeavePendingStart(Component& c);
    void ActivateComponents(std::vector<Component*>& list);
    void CollectActivating(GameObject& o, std::vector<Component*>& out);
    void CollectDeactivating(GameObject& o, std::vector<Component*>& out);
    // destruction and scenes (engine_destroy.cpp)
    void ProcessDestroyQueue();
    void DestroyComponentBatch();
    void DestroyObjectBatch();
    void MarkDestroying(GameObject& o);
    void RunDestroyCallbacks(GameObject& o);
    void NotifyFreed(GameObject& o);
    void PurgeQueuesUnder(GameObject& o);
    void DestroyTreeNow(GameObject& o);
    void CallDestroyCallbacks(GameObject& o);
    void UnloadScene(Scene& scene);
    // creation (engine_instantiate.cpp)
    struct Placement {
        glm::vec3 position;
        glm::quat rotation;
    };
    GameObject* InstantiateCopy(const GameObject& original, Transform* parent, bool worldPositionStays,
                                const Placement* placement);
    static void MarkInWorld(GameObject& o);
    void StopRoutinesInTree(GameObject& o);
    static void DebugValidateNode(const GameObject& o, const GameObject* parent, bool parentActive);
    static GameObject* FindTagged(GameObject& o, const std::string& tag);
    std::vector<Component*>& AcquireScratch();
    void ReleaseScratch();

    TimeState _time;
    ProjectSettings _project;
    std::unique_ptr<TypeRegistry> _types;
    std::unique_ptr<RoutineScheduler> _routines;
    std::vector<std::unique_ptr<EngineModule>> _modules;
    std::unordered_map<std::type_index, EngineModule*> _moduleIndex;
    std::unordered_map<std::type_index, std::unique_ptr<ComponentTypeInfo>> _implicitTypes;

    std::unique_ptr<Scene> _activeScene;
    std::unique_ptr<Scene> _keptAlive;
    SceneBuilder _sceneBuilder;
    Cloner _cloner;
    int _pendingScene = -1;
    bool _lastLoadFailed = false;

    PassList _fixedPass{0};
    PassList _updatePass{1};
    PassList _latePass{2};
    std::vector<Component*> _pendingStarts;
    std::size_t _pendingStartHoles = 0;  // null slots in _pendingStarts
    std::vector<Component*> _startBatch;
    std::vector<GameObject*> _destroyQueue;
    std::vector<Component*> _destroyComponentQueue;
    std::vector<Transform*> _changedTransforms;
    // Reused by the destroy rounds, so a steady state frees without allocating bookkeeping.
    std::vector<GameObject*> _destroyBatch;
    std::vector<Component*> _destroyComponentBatch;
    std::vector<std::unique_ptr<GameObject>> _freeing;
    std::vector<GameObject*> _compactParents;
    std::deque<std::vector<Component*>> _scratch;
    std::size_t _scratchDepth = 0;
    std::uint64_t _componentSequence = 0;
};

// Free functions in the manner game code expects.
inline GameObject* CreateGameObject(const std::string& name = "GameObject", Transform* parent = nullptr) {
    return Engine::Current().CreateGameObject(name, parent);
}
inline void Destroy(GameObject* o) { Engine::Current().Destroy(o); }
inline void Destroy(Component* c) { Engine::Current().Destroy(c); }
inline void DontDestroyOnLoad(GameObject* o) { Engine::Current().DontDestroyOnLoad(o); }
template <class T>
T* Instantiate(const T& original, Transform* parent = nullptr, bool worldPositionStays = false) {
    return Engine::Current().Instantiate(original, parent, worldPositionStays);
}
// Every component of type T (or implementing interface T) in the loaded scenes, scene order.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return Engine::Current().FindObjectsOfType<T>(includeInactive);
}
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    return Engine::Current().FindObjectOfType<T>(includeInactive);
}
// The running engine's module of type M; nullptr when it has none (or no engine runs).
template <class M>
M* FindModule() {
    return Engine::HasCurrent() ? Engine::Current().FindModule<M>() : nullptr;
}
// The running engine's module of type M, added on first use.
template <class M>
M& FindOrAddModule() {
    Engine& e = Engine::Current();
    if (M* m = e.FindModule<M>()) return *m;
    return e.AddModule<M>();
}

// engine::SceneManager: scene loads by build index (content/project.json).
struct SceneManager {
    // Takes effect at the start of the next frame.
    static void LoadScene(int buildIndex) { Engine::Current().LoadScene(buildIndex); }
};

// engine::Time: read-only view of the frame clock (plus timeScale).
struct Time {
    static float deltaTime() { return Engine::Current().time().deltaTime; }
    static float unscaledDeltaTime() { return Engine::Current().time().unscaledDeltaTime; }
    static float fixedDeltaTime() { return Engine::Current().time().fixedDeltaTime; }
    static float time() { return static_cast<float>(Engine::Current().time().time); }
    static float unscaledTime() { return static_cast<float>(Engine::Current().time().unscaledTime); }
    static float realtimeSinceStartup() { return static_cast<float>(Engine::Current().time().realtimeSinceStartup); }
    static float fixedTime() { return static_cast<float>(Engine::Current().time().fixedTime); }
    static int frameCount() { return Engine::Current().time().frameCount; }
    static float timeScale() { return Engine::Current().time().timeScale; }
    static void SetTimeScale(float s) { Engine::Current().time().timeScale = s < 0 ? 0 : s; }
    static void SetFixedDeltaTime(float s) { Engine::Current().time().fixedDeltaTime = s; }
};

template <class T>
T* Engine::Instantiate(const T& original, Transform* parent, bool worldPositionStays) {
    if constexpr (std::is_same_v<T, GameObject>) {
        GameObject* copy = Instantiate(static_cast<const GameObject&>(original), parent, worldPositionStays);
        return copy;
    } else {
        const GameObject& src = original.gameObject();
        // Find the index of the component within its object to pick the same one in the copy.
        int index = 0;
        for (auto& c : src.components()) {
            if (c.get() == &original) break;
            ++index;
        }
        GameObject* copy = Instantiate(src, parent, worldPositionStays);
        if (!copy || index >= static_cast<int>(copy->components().size())) return nullptr;
        return dynamic_cast<T*>(copy->components()[index].get());
    }
}

template <class T>
std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (const Scene* s : {_activeScene.get(), _keptAlive.get()})
        for (auto& root : s->roots())
            if (!root->_destroying) root->GetComponentsInChildren<T>(out, includeInactive);
    if (!includeInactive)
        std::erase_if(out, [](T* t) {
            const Component* c = dynamic_cast<const Component*>(t);
            return c && !c->isActiveAndEnabled();
        });
    return out;
}

template <class T>
T* Engine::FindObjectOfType(bool includeInactive) const {
    auto all = FindObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
}

}  // namespace engine
