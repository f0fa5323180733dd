#include "platform/core/engine.h"

#include <algorithm>
#include <cassert>

#include "platform/core/routine.h"
#include "platform/base/statics.h"
#include "platform/core/type_registry.h"
#include "platform/base/log.h"

namespace engine {
namespace {
Engine*& CurrentEngine() {
    static Engine* current = nullptr;
    return current;
}
bool ByOrder(const Component* a, const Component* b) { return a->ExecutionOrder() < b->ExecutionOrder(); }
}  // namespace

#ifndef NDEBUG
// Debug builds check the object tree after structural changes: owner links agree with the
// ownership, activity follows the parents, and a dead object is still owned only while its
// destruction waits for the end of the frame.
void Engine::DebugValidateNode(const GameObject& o, const GameObject* parent, bool parentActive) {
    assert(o._parent == parent && "child's parent link disagrees with its owner");
    const bool expectActive = o._activeSelf && parentActive;
    assert((o._activeInHierarchy == expectActive || o._destroying) && "activeInHierarchy out of date");
    assert(o._inWorld && "an object in a scene is not marked in-world");
    assert((o.IsAlive() || o._destroying) && "a dead object is owned but not waiting for destruction");
    for (auto& c : o._components) {
        assert(c->_gameObject == &o);
        assert(!c->_live || (o._activeInHierarchy && c->_enabled));
    }
    for (auto& ch : o._children) DebugValidateNode(*ch, &o, o._activeInHierarchy);
}

void Engine::DebugValidateTree() const {
    for (const Scene* s : {_activeScene.get(), _keptAlive.get()})
        for (auto& r : s->roots()) {
            assert(r->_scene == s && "root's scene link disagrees with its owner");
            DebugValidateNode(*r, nullptr, true);
        }
}
#else
void Engine::DebugValidateTree() const {}
#endif

void Engine::StopRoutinesInTree(GameObject& o) {
    if (_routines->Count() == 0) return;
    _routines->StopAllOnObject(o);
    for (std::size_t i = 0; i < o._children.size(); ++i) StopRoutinesInTree(*o._children[i]);
}

Engine::Engine() {
    assert(!CurrentEngine() && "only one engine may exist at a time");
    CurrentEngine() = this;
    Statics::ResetAll();
    _types = std::make_unique<TypeRegistry>();
    _routines = std::make_unique<RoutineScheduler>();
    _activeScene = std::make_unique<Scene>("Untitled", -1);
    _keptAlive = std::make_unique<Scene>("DontDestroyOnLoad", -1);
}

Engine::~Engine() {
    // Tear the world down with the usual callbacks, then drop modules (which may hold pointers
    // to colliders and agents) only after every component is gone.
    UnloadScene(*_activeScene);
    UnloadScene(*_keptAlive);
    _destroyQueue.clear();
    _destroyComponentQueue.clear();
    _routines.reset();
    _modules.clear();
    _moduleIndex.clear();
    CurrentEngine() = nullptr;
    Statics::ResetAll();
}

Engine& Engine::Current() {
    assert(CurrentEngine() && "no engine exists");
    return *CurrentEngine();
}
bool Engine::HasCurrent() { return CurrentEngine() != nullptr; }

// ---------------------------------------------------------------- the frame

void Engine::Step(float realDelta) {
    ApplyPendingSceneLoad();

    if (realDelta < 0) realDelta = 0;
    _realtime += realDelta;
    _time.realtimeSinceStartup = static_cast<float>(_realtime);
    _time.unscaledDeltaTime = std::min(realDelta, _time.maximumDeltaTime);
    _time.deltaTime = _time.unscaledDeltaTime * _time.timeScale;
    _time.time += _time.deltaTime;
    _time.unscaledTime += _time.unscaledDeltaTime;
    ++_time.frameCount;
    for (std::size_t mi = 0; mi < _modules.size(); ++mi) _modules[mi]->EarlyUpdate();

    RunPendingStarts();
    RunFixedSteps();

    _updatePass.Run([](Component& c) {
        if (c._live) c.Update();
    });
    _routines->ResumeFrame();
    for (std::size_t mi = 0; mi < _modules.size(); ++mi) _modules[mi]->TweenUpdate();
    for (std::size_t mi = 0; mi < _modules.size(); ++mi) _modules[mi]->AnimatorUpdate();
    _latePass.Run([](Component& c) {
        if (c._live) c.LateUpdate();
    });
    for (std::size_t mi = 0; mi < _modules.size(); ++mi) _modules[mi]->CameraUpdate();
    for (std::size_t mi = 0; mi < _modules.size(); ++mi) _modules[mi]->Render();
    ProcessDestroyQueue();
}

void Engine::RunPendingStarts() {
    // A Start may enable or create components that need a Start too: keep going until none wait.
    while (!_pendingStarts.empty()) {
        _startBatch.swap(_pendingStarts);
        _pendingStarts.clear();
        std::stable_sort(_startBatch.begin(), _startBatch.end(), ByOrder);
        for (std::size_t i = 0; i < _startBatch.size(); ++i) {
            Component* c = _startBatch[i];
            if (!c) continue;
            c->_startPending = false;
            if (!c->_live || c->_started || c->_destroying) continue;
            c->_started = true;
            c->Start();
            if (c->_live) {
                if (c->_callbacks & kCallbackFixedUpdate) _fixedPass.Add(*c);
                if (c->_callbacks & kCallbackUpdate) _updatePass.Add(*c);
                if (c->_callbacks & kCallbackLateUpdate) _latePass.Add(*c);
            }
        }
        _startBatch.clear();
    }
}

void Engine::RunFixedSteps() {
    _time.fixedDeltaTime = _time.fixedDeltaTime > 0 ? _time.fixedDeltaTime : 0.02f;
    _time.fixedAccumulator += _time.deltaTime;
    // A tiny epsilon keeps 1/60-second frames from drifting a step late through rounding.
    while (_time.fixedAccumulator + 1e-6f >= _time.fixedDeltaTime) {
        _time.fixedAccumulator -= _time.fixedDeltaTime;
        if (_time.fixedAccumulator < 0) _time.fixedAccumulator = 0;
        _time.inFixedStep = true;
        _time.fixedTime += _time.fixedDeltaTime;
        _fixedPass.Run([](Component& c) {
            if (c._live) c.FixedUpdate();
        });
        for (std::size_t mi = 0; mi < _modules.size(); ++mi) _modules[mi]->PhysicsStep(_time.fixedDeltaTime);
        ++_time.fixedStepCount;
        _routines->ResumeAfterFixedStep();
        _time.inFixedStep = false;
    }
}

// ---------------------------------------------------------------- enable / disable

void Engine::Enable(Component& c) {
    if (c._live || c._destroying) return;
    c._live = true;
    if (!c._started) {
        if (!c._startPending) {
            c._startPending = true;
            _pendingStarts.push_back(&c);
        }
    } else {
        if (c._callbacks & kCallbackFixedUpdate) _fixedPass.Add(c);
        if (c._callbacks & kCallbackUpdate) _updatePass.Add(c);
        if (c._callbacks & kCallbackLateUpdate) _latePass.Add(c);
    }
    c.OnEnable();
}

void Engine::Disable(Component& c) {
    if (!c._live) return;
    c._live = false;
    _fixedPass.Remove(c);
    _updatePass.Remove(c);
    _latePass.Remove(c);
    if (c._startPending) {
        auto it = std::find(_pendingStarts.begin(), _pendingStarts.end(), &c);
        if (it != _pendingStarts.end()) _pendingStarts.erase(it);
        auto jt = std::find(_startBatch.begin(), _startBatch.end(), &c);
        if (jt != _startBatch.end()) *jt = nullptr;
        c._startPending = false;
    }
    c.OnDisable();
}

std::vector<Component*>& Engine::AcquireScratch() {
    if (_scratchDepth == _scratch.size()) _scratch.emplace_back();
    auto& v = _scratch[_scratchDepth++];
    v.clear();
    return v;
}
void Engine::ReleaseScratch() { --_scratchDepth; }

void Engine::CollectActivating(GameObject& o, std::vector<Component*>& out) {
    // Called with o's parent active (or o a root in the world) and o active self.
    o._activeInHierarchy = true;
    for (auto& c : o._components)
        if (!c->_destroying) out.push_back(c.get());
    for (auto& child : o._children)
        if (child->_activeSelf && !child->_destroying) CollectActivating(*child, out);
}

void Engine::CollectDeactivating(GameObject& o, std::vector<Component*>& out) {
    o._activeInHierarchy = false;
    for (auto& c : o._components)
        if (c->_live) out.push_back(c.get());
    for (auto& child : o._children)
        if (child->_activeInHierarchy) CollectDeactivating(*child, out);
}

void Engine::ActivateComponents(std::vector<Component*>& list) {
    std::stable_sort(list.begin(), list.end(), ByOrder);
    for (Component* c : list) {
        // An earlier callback may have deactivated or destroyed this one's object.
        if (c->_destroying || !c->_gameObject->_activeInHierarchy) continue;
        if (!c->_awoken) {
            c->_awoken = true;
            c->Awake();
            if (c->_destroying || !c->_gameObject->_activeInHierarchy) continue;
        }
        if (c->_enabled) Enable(*c);
    }
}

void Engine::OnObjectActivated(GameObject& root) {
    auto& list = AcquireScratch();
    CollectActivating(root, list);
    ActivateComponents(list);
    ReleaseScratch();
}

void Engine::OnObjectDeactivated(GameObject& root) {
    auto& list = AcquireScratch();
    CollectDeactivating(root, list);
    StopRoutinesInTree(root);
    for (Component* c : list) Disable(*c);
    ReleaseScratch();
}

void Engine::OnComponentEnabledChanged(Component& c) {
    if (!c._gameObject->_activeInHierarchy || c._destroying) return;
    if (c._enabled) {
        if (!c._awoken) {
            c._awoken = true;
            c.Awake();
        }
        if (c._enabled) Enable(c);
    } else {
        Disable(c);
    }
}

void Engine::OnComponentAdded(Component& c) {
    if (!c._gameObject->_activeInHierarchy) return;
    c._awoken = true;
    c.Awake();
    if (c._enabled && !c._destroying && c._gameObject->_activeInHierarchy) Enable(c);
}

const ComponentTypeInfo* Engine::ImplicitTypeInfo(const std::type_info& type, const char* name, std::uint8_t callbacks,
                                                  int executionOrder) {
    auto& slot = _implicitTypes[std::type_index(type)];
    if (!slot) {
        slot = std::make_unique<ComponentTypeInfo>();
        slot->name = name;
        slot->callbacks = callbacks;
        slot->executionOrder = executionOrder;
    }
    return slot.get();
}

// ---------------------------------------------------------------- creation

GameObject* Engine::CreateGameObject(const std::string& name, Transform* parent) {
    auto owned = std::make_unique<GameObject>(name);
    GameObject* go = owned.get();
    go->_inWorld = true;
    if (parent) {
        parent->gameObject().AdoptStagedChild(std::move(owned));
        go->_inWorld = parent->gameObject()._inWorld;
        if (go->_parent->_activeInHierarchy) OnObjectActivated(*go);
    } else {
        _activeScene->AddRoot(std::move(owned));
        OnObjectActivated(*go);
    }
    return go;
}

void Engine::ActivateStaged(Scene& scene, const std::vector<GameObject*>& roots) {
    auto& list = AcquireScratch();
    for (GameObject* r : roots) {
        r->_inWorld = true;
        std::vector<GameObject*> stack{r};
        // Mark the whole staged tree as in-world, active flags follow activeSelf.
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            o->_inWorld = true;
            for (auto& ch : o->_children) stack.push_back(ch.get());
        }
        (void)scene;
    }
    for (GameObject* r : roots)
        if (r->_activeSelf && !r->_destroying) CollectActivating(*r, list);
    ActivateComponents(list);
    ReleaseScratch();
}

GameObject* Engine::Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
    if (!_cloner) {
        Log::Error("Instantiate: no cloner installed");
        return nullptr;
    }
    GameObject* copy = _cloner(original, parent);
    if (!copy) return nullptr;
    // The cloner returns a staged copy parented as asked (or a root of the active scene) whose
    // local pose equals the original's local pose.
    if (worldPositionStays && parent && original._inWorld) {
        copy->transform().SetPosition(original.transform().position());
        copy->transform().SetRotation(original.transform().rotation());
    }
    std::vector<GameObject*> roots{copy};
    bool parentActive = copy->_parent ? copy->_parent->_activeInHierarchy : true;
    bool parentInWorld = copy->_parent ? copy->_parent->_inWorld : true;
    if (parentInWorld) {
        if (parentActive)
            ActivateStaged(*_activeScene, roots);
        else {
            std::vector<GameObject*> stack{copy};
            while (!stack.empty()) {
                GameObject* o = stack.back();
                stack.pop_back();
                o->_inWorld = true;
                for (auto& ch : o->_children) stack.push_back(ch.get());
            }
        }
    }
    return copy;
}

GameObject* Engine::Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                                Transform* parent) {
    if (!_cloner) {
        Log::Error("Instantiate: no cloner installed");
        return nullptr;
    }
    GameObject* copy = _cloner(original, parent);
    if (!copy) return nullptr;
    copy->transform().SetPosition(position);
    copy->transform().SetRotation(rotation);
    std::vector<GameObject*> roots{copy};
    if (!copy->_parent || copy->_parent->_activeInHierarchy) ActivateStaged(*_activeScene, roots);
    return copy;
}

void Engine::DontDestroyOnLoad(GameObject* object) {
    if (!object || object->_destroying) return;
    // Only roots can be kept alive; a child keeps its whole root alive, as editors do.
    GameObject* root = object;
    while (root->_parent) root = root->_parent;
    if (root->_scene == _keptAlive.get()) return;
    if (!root->_scene) return;
    auto owned = root->_scene->DetachRoot(root);
    if (owned) _keptAlive->AddRoot(std::move(owned));
}

// ---------------------------------------------------------------- destruction

void Engine::MarkDestroying(GameObject& o) {
    o._destroying = true;
    for (auto& c : o._components) {
        c->_destroying = true;
        c->MarkDead();
    }
    o.MarkDead();
    for (auto& ch : o._children) MarkDestroying(*ch);
}

void Engine::Destroy(GameObject* object) {
    if (!object || object->_destroying) return;
    MarkDestroying(*object);
    _destroyQueue.push_back(object);
}

void Engine::Destroy(Component* component) {
    if (!component || component->_destroying) return;
    if (dynamic_cast<Transform*>(component)) {
        Log::Error("Destroy: a Transform cannot be destroyed; destroy its GameObject", component);
        return;
    }
    component->_destroying = true;
    component->MarkDead();
    _destroyComponentQueue.push_back(component);
}

void Engine::CallDestroyCallbacks(GameObject& o) {
    // Children before parents.
    for (std::size_t i = 0; i < o._children.size(); ++i) CallDestroyCallbacks(*o._children[i]);
    for (std::size_t i = 0; i < o._components.size(); ++i) {
        Component* c = o._components[i].get();
        if (c->_awoken) {
            c->_awoken = false;  // OnDestroy once
            c->OnDestroy();
        }
    }
}

void Engine::DestroyTreeNow(GameObject& o) {
    // Disable callbacks for the whole subtree, then destroy callbacks children first, then free.
    if (o._activeInHierarchy) {
        auto& list = AcquireScratch();
        CollectDeactivating(o, list);
        StopRoutinesInTree(o);
        for (Component* c : list) Disable(*c);
        ReleaseScratch();
    } else {
        StopRoutinesInTree(o);
    }
    CallDestroyCallbacks(o);
    std::vector<GameObject*> stack{&o};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        for (std::size_t mi = 0; mi < _modules.size(); ++mi) _modules[mi]->OnObjectFreed(*g);
        for (auto& ch : g->_children) stack.push_back(ch.get());
    }
    // Free: detach from the owner.
    std::unique_ptr<GameObject> owned;
    if (o._parent) {
        auto& ch = o._parent->_children;
        for (auto it = ch.begin(); it != ch.end(); ++it)
            if (it->get() == &o) {
                owned = std::move(*it);
                ch.erase(it);
                break;
            }
    } else if (o._scene) {
        owned = o._scene->DetachRoot(&o);
    }
    owned.reset();
}

void Engine::DestroyImmediate(GameObject* object) {
    if (!object) return;
    if (!object->_destroying) MarkDestroying(*object);
    std::erase(_destroyQueue, object);
    DestroyTreeNow(*object);
}

void Engine::ProcessDestroyQueue() {
    while (!_destroyComponentQueue.empty() || !_destroyQueue.empty()) {
        if (!_destroyComponentQueue.empty()) {
            std::vector<Component*> batch;
            batch.swap(_destroyComponentQueue);
            for (Component* c : batch) {
                GameObject* go = c->_gameObject;
                if (go->_destroying) continue;  // goes with its object below
                Disable(*c);
                _routines->StopAll(*c);
                if (c->_awoken) {
                    c->_awoken = false;
                    c->OnDestroy();
                }
                auto& comps = go->_components;
                for (auto it = comps.begin(); it != comps.end(); ++it)
                    if (it->get() == c) {
                        comps.erase(it);
                        break;
                    }
            }
        }
        if (!_destroyQueue.empty()) {
            std::vector<GameObject*> batch;
            batch.swap(_destroyQueue);
            // Skip objects whose ancestor is in the batch too: they go with it. Every pointer in
            // the batch is valid here, since nothing has been freed yet in this round.
            std::vector<GameObject*> roots;
            for (GameObject* o : batch) {
                bool ancestorQueued = false;
                for (GameObject* p = o->_parent; p && !ancestorQueued; p = p->_parent)
                    ancestorQueued = std::find(batch.begin(), batch.end(), p) != batch.end();
                if (!ancestorQueued) roots.push_back(o);
            }
            for (GameObject* o : roots) DestroyTreeNow(*o);
            DebugValidateTree();
        }
    }
}

// ---------------------------------------------------------------- scenes

void Engine::UnloadScene(Scene& scene) {
    for (std::size_t mi = 0; mi < _modules.size(); ++mi) _modules[mi]->OnSceneUnloading(scene);
    // Destroy from the last root to the first, each with the full callback sequence.
    while (!scene._roots.empty()) {
        GameObject* r = scene._roots.back().get();
        if (!r->_destroying) MarkDestroying(*r);
        std::erase(_destroyQueue, r);
        DestroyTreeNow(*r);
    }
}

void Engine::LoadScene(int buildIndex) { _pendingScene = buildIndex; }

bool Engine::ApplyPendingSceneLoad() {
    if (_pendingScene < 0) return true;
    int index = _pendingScene;
    _pendingScene = -1;
    if (!_sceneBuilder) {
        Log::Error("LoadScene: no scene builder installed");
        _lastLoadFailed = true;
        return false;
    }
    // Build first, so that a scene that fails to load leaves the current one in place.
    std::string name = index >= 0 && index < static_cast<int>(_project.scenes.size()) ? _project.scenes[index].name
                                                                                        : std::to_string(index);
    auto next = std::make_unique<Scene>(name, index);
    if (!_sceneBuilder(index, *next)) {
        _lastLoadFailed = true;
        Log::Error("LoadScene: scene " + std::to_string(index) + " failed to load; the current scene stays");
        // Staged objects were never activated: free them without callbacks.
        return false;
    }
    _lastLoadFailed = false;
    UnloadScene(*_activeScene);
    ProcessDestroyQueue();
    _activeScene = std::move(next);
    std::vector<GameObject*> roots;
    for (auto& r : _activeScene->_roots) roots.push_back(r.get());
    ActivateStaged(*_activeScene, roots);
    for (std::size_t mi = 0; mi < _modules.size(); ++mi) _modules[mi]->OnSceneLoaded(*_activeScene);
    DebugValidateTree();
    return true;
}

GameObject* Engine::FindTagged(GameObject& o, const std::string& tag) {
    if (!o._activeInHierarchy || o._destroying) return nullptr;
    if (o._tag == tag) return &o;
    for (auto& ch : o._children)
        if (GameObject* found = FindTagged(*ch, tag)) return found;
    return nullptr;
}

GameObject* Engine::FindGameObjectWithTag(const std::string& tag) const {
    for (const Scene* s : {_activeScene.get(), _keptAlive.get()})
        for (auto& r : s->_roots)
            if (GameObject* found = FindTagged(*r, tag)) return found;
    return nullptr;
}

void Engine::ForEachRoot(const std::function<void(GameObject&)>& fn) const {
    for (const Scene* s : {_activeScene.get(), _keptAlive.get()})
        for (std::size_t i = 0; i < s->_roots.size(); ++i) fn(*s->_roots[i]);
}

void Engine::RaiseApplicationPause(bool paused) {
    std::vector<Ref<Component>> all;
    for (const Scene* s : {_keptAlive.get(), _activeScene.get()})
        for (auto& r : s->_roots) {
            std::vector<Component*> comps;
            r->GetComponentsInChildren<Component>(comps, true);
            for (Component* c : comps)
                if (c->_live) all.emplace_back(c);
        }
    std::stable_sort(all.begin(), all.end(),
                     [](const Ref<Component>& a, const Ref<Component>& b) { return ByOrder(a.Get(), b.Get()); });
    for (auto& c : all)
        if (Component* p = c.Get(); p && p->_live) p->OnApplicationPause(paused);
}

}  // namespace engine
