// Destruction (deferred to the end of the frame, or immediate) and scene loading and unloading.
//
// End-of-frame destruction runs in rounds until nothing is queued: destroyed components first,
// then the queued objects whose ancestors are not queued too. Each object gets OnDisable for its
// live components, then OnDestroy children first; after every object of the round had its
// callbacks, all of them are freed at once, and each owner list they left is compacted once, so
// clearing thousands of roots in one frame costs a single pass over the scene. Objects destroyed
// by a callback are queued for the next round.

#include <algorithm>
#include <cassert>

#include "platform/core/engine.h"
#include "platform/core/routine.h"
#include "platform/base/log.h"

namespace engine {

void Engine::StopRoutinesInTree(GameObject& o) {
    if (_routines->Count() == 0) return;
    _routines->StopAllOnObject(o);
    for (std::size_t i = 0; i < o._children.size(); ++i) StopRoutinesInTree(*o._children[i]);
}

void Engine::MarkDestroying(GameObject& o) {
    o._destroying = true;
    for (auto& c : o._components) {
        c->_destroying = true;
        c->MarkDead();
        for (std::size_t mi = 0; mi < _modules.size(); ++mi) _modules[mi]->OnDestroyRequested(*c);
    }
    o.MarkDead();
    for (auto& ch : o._children) MarkDestroying(*ch);
}

void Engine::Destroy(GameObject* object) {
    if (!object || object->_destroying) return;
    MarkDestroying(*object);
    object->_destroyQueued = true;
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
    for (std::size_t mi = 0; mi < _modules.size(); ++mi) _modules[mi]->OnDestroyRequested(*component);
    _destroyComponentQueue.push_back(component);
}

void Engine::CallDestroyCallbacks(GameObject& o) {
    // Children before parents.
    for (std::size_t i = 0; i < o._children.size(); ++i) CallDestroyCallbacks(*o._children[i]);
    for (std::size_t i = 0; i < o._components.size(); ++i) CallOnDestroy(*o._components[i]);
}

void Engine::NotifyFreed(GameObject& o) {
    for (std::size_t mi = 0; mi < _modules.size(); ++mi) _modules[mi]->OnObjectFreed(o);
    for (std::size_t i = 0; i < o._children.size(); ++i) NotifyFreed(*o._children[i]);
}

void Engine::RunDestroyCallbacks(GameObject& o) {
    // Disable callbacks for the whole subtree, then destroy callbacks children first.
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
    NotifyFreed(o);
}

void Engine::PurgeQueuesUnder(GameObject& o) {
    // Entries of a tree freed at once must leave the end-of-frame queues, or they would dangle.
    if (_destroyQueue.empty() && _destroyComponentQueue.empty()) return;
    auto mark = [](auto& self, GameObject& g, bool on) -> void {
        g._purging = on;
        for (auto& ch : g._children) self(self, *ch, on);
    };
    mark(mark, o, true);
    std::erase_if(_destroyQueue, [](GameObject* g) { return g->_purging; });
    std::erase_if(_destroyComponentQueue, [](Component* c) { return c->_gameObject->_purging; });
    mark(mark, o, false);
}

void Engine::DestroyTreeNow(GameObject& o) {
    RunDestroyCallbacks(o);
    PurgeQueuesUnder(o);
    std::unique_ptr<GameObject> owned;
    if (o._parent)
        owned = o._parent->DetachChild(o);
    else if (o._scene)
        owned = o._scene->DetachRoot(&o);
    owned.reset();
}

void Engine::DestroyImmediate(GameObject* object) {
    if (!object) return;
    if (!object->_destroying) MarkDestroying(*object);
    DestroyTreeNow(*object);
}

void Engine::DestroyComponentBatch() {
    std::vector<Component*>& batch = _destroyComponentBatch;
    batch.clear();
    batch.swap(_destroyComponentQueue);
    for (Component* c : batch) {
        GameObject* go = c->_gameObject;
        if (go->_destroying) continue;  // goes with its object below
        Disable(*c);
        _routines->StopAll(*c);
        CallOnDestroy(*c);
        auto& comps = go->_components;
        for (auto it = comps.begin(); it != comps.end(); ++it)
            if (it->get() == c) {
                comps.erase(it);
                break;
            }
    }
    batch.clear();
}

void Engine::DestroyObjectBatch() {
    std::vector<GameObject*>& batch = _destroyBatch;
    batch.clear();
    batch.swap(_destroyQueue);
    // Skip objects whose ancestor is queued too: they go with it. Every pointer in the batch is
    // valid here, since nothing has been freed yet in this round.
    std::size_t keep = 0;
    for (GameObject* o : batch) {
        bool ancestorQueued = false;
        for (GameObject* p = o->_parent; p && !ancestorQueued; p = p->_parent) ancestorQueued = p->_destroyQueued;
        if (!ancestorQueued) batch[keep++] = o;
    }
    for (std::size_t i = keep; i < batch.size(); ++i) batch[i]->_destroyQueued = false;
    batch.resize(keep);
    for (GameObject* o : batch) o->_destroyQueued = false;
    for (GameObject* o : batch) RunDestroyCallbacks(*o);

    // Free the round: empty each object's slot in its owner's list, then compact every list
    // that lost an entry once. An owner freed in this round is not compacted (it goes too).
    std::vector<std::unique_ptr<GameObject>>& freeing = _freeing;
    _compactParents.clear();
    bool compactActive = false, compactKept = false;
    for (GameObject* o : batch) {
        auto i = static_cast<std::size_t>(o->_ownerIndex);
        if (GameObject* p = o->_parent) {
            assert(i < p->_children.size() && p->_children[i].get() == o);
            freeing.push_back(std::move(p->_children[i]));
            if (!p->_compactPending) {
                p->_compactPending = true;
                _compactParents.push_back(p);
            }
        } else if (Scene* s = o->_scene) {
            assert(i < s->_roots.size() && s->_roots[i].get() == o);
            freeing.push_back(std::move(s->_roots[i]));
            o->_scene = nullptr;
            (s == _keptAlive.get() ? compactKept : compactActive) = true;
        }
    }
    for (GameObject* p : _compactParents) {
        p->_compactPending = false;
        auto& ch = p->_children;
        std::size_t out = 0;
        for (std::size_t k = 0; k < ch.size(); ++k) {
            if (!ch[k]) continue;
            if (out != k) ch[out] = std::move(ch[k]);
            ch[out]->_ownerIndex = static_cast<std::int32_t>(out);
            ++out;
        }
        ch.resize(out);
    }
    if (compactActive) _activeScene->CompactRoots();
    if (compactKept) _keptAlive->CompactRoots();
    _compactParents.clear();
    freeing.clear();  // frees the trees
    batch.clear();
}

void Engine::ProcessDestroyQueue() {
    while (!_destroyComponentQueue.empty() || !_destroyQueue.empty()) {
        if (!_destroyComponentQueue.empty()) DestroyComponentBatch();
        if (!_destroyQueue.empty()) {
            DestroyObjectBatch();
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
    roots.reserve(_activeScene->_roots.size());
    for (auto& r : _activeScene->_roots) roots.push_back(r.get());
    for (std::size_t mi = 0; mi < _modules.size(); ++mi) _modules[mi]->OnSceneActivating(*_activeScene);
    ActivateStaged(*_activeScene, roots);
    for (std::size_t mi = 0; mi < _modules.size(); ++mi) _modules[mi]->OnSceneLoaded(*_activeScene);
    DebugValidateTree();
    return true;
}

}  // namespace engine
