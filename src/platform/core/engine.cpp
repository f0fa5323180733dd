// The engine's frame loop and clock, its construction and teardown, and the lookups that walk
// every scene. Lifecycle (enable/disable/activate) is in engine_lifecycle.cpp, destruction and
// scene loading in engine_destroy.cpp, creation and instantiation in engine_instantiate.cpp.

#include "platform/core/engine.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/core/routine.h"
#include "platform/base/statics.h"
#include "platform/core/type_registry.h"
#include "platform/base/log.h"

namespace engine {
namespace {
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
        assert(!c->isActiveAndEnabled() || (o._activeInHierarchy && c->_enabled));
    }
    for (std::size_t i = 0; i < o._children.size(); ++i) {
        assert(o._children[i]->_ownerIndex == static_cast<std::int32_t>(i) && "child's owner index is stale");
        DebugValidateNode(*o._children[i], &o, o._activeInHierarchy);
    }
}

void Engine::DebugValidateTree() const {
    for (const Scene* s : {_activeScene.get(), _keptAlive.get()})
        for (std::size_t i = 0; i < s->roots().size(); ++i) {
            const GameObject& r = *s->roots()[i];
            assert(r._scene == s && "root's scene link disagrees with its owner");
            assert(r._ownerIndex == static_cast<std::int32_t>(i) && "root's owner index is stale");
            DebugValidateNode(r, nullptr, true);
        }
}
#else
void Engine::DebugValidateTree() const {}
#endif

Engine::Engine() {
    assert(!_current && "only one engine may exist at a time");
    _current = this;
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
    _current = nullptr;
    Statics::ResetAll();
}


// ---------------------------------------------------------------- the frame

void Engine::AdvanceClock(float realDelta) {
    if (!(realDelta > 0)) realDelta = 0;  // negative and NaN deltas count as none
    _time.realtimeSinceStartup += realDelta;
    _time.unscaledDeltaTime = std::min(realDelta, _time.maximumDeltaTime);
    _time.deltaTime = _time.unscaledDeltaTime * _time.timeScale;
    _time.time += _time.deltaTime;
    _time.unscaledTime += _time.unscaledDeltaTime;
    ++_time.frameCount;
}

void Engine::Step(float realDelta) {
    ApplyPendingSceneLoad();
    AdvanceClock(realDelta);
    for (std::size_t mi = 0; mi < _modules.size(); ++mi) _modules[mi]->EarlyUpdate();

    RunPendingStarts();
    RunFixedSteps();

    _updatePass.Run([](Component& c) {
        if (c.isActiveAndEnabled()) c.Update();
    });
    _routines->ResumeFrame();
    for (std::size_t mi = 0; mi < _modules.size(); ++mi) _modules[mi]->TweenUpdate();
    for (std::size_t mi = 0; mi < _modules.size(); ++mi) _modules[mi]->AnimatorUpdate();
    _latePass.Run([](Component& c) {
        if (c.isActiveAndEnabled()) c.LateUpdate();
    });
    for (std::size_t mi = 0; mi < _modules.size(); ++mi) _modules[mi]->CameraUpdate();
    for (std::size_t mi = 0; mi < _modules.size(); ++mi) _modules[mi]->Render();
    ProcessDestroyQueue();
}

void Engine::RunPendingStarts() {
    // A Start may enable or create components that need a Start too: keep going until none wait.
    // Components disabled meanwhile leave a null slot (their _startSlot points into the list that
    // holds them, so leaving is O(1)).
    while (!_pendingStarts.empty()) {
        _startBatch.swap(_pendingStarts);
        _pendingStarts.clear();
        _pendingStartHoles = 0;
        std::erase(_startBatch, nullptr);
        SortByOrder(_startBatch);
        for (std::size_t i = 0; i < _startBatch.size(); ++i) _startBatch[i]->_startSlot = static_cast<std::int32_t>(i);
        for (std::size_t i = 0; i < _startBatch.size(); ++i) {
            Component* c = _startBatch[i];
            if (!c) continue;
            _startBatch[i] = nullptr;
            c->_startSlot = -1;
            if (!c->isActiveAndEnabled() || c->_started || c->_destroying) continue;
            c->_started = true;
            c->Start();
            if (c->isActiveAndEnabled()) JoinPasses(*c);
        }
        _startBatch.clear();
    }
}

void Engine::RunFixedSteps() {
    _time.fixedDeltaTime = _time.fixedDeltaTime > 0 ? _time.fixedDeltaTime : 0.02f;
    _time.fixedAccumulator += _time.deltaTime;
    // A tiny epsilon keeps 1/60-second frames from drifting a step late through rounding.
    int steps = 0;
    while (_time.fixedAccumulator + 1e-6 >= _time.fixedDeltaTime) {
        if (_time.maximumFixedSteps > 0 && steps == _time.maximumFixedSteps) {
            // The slow-frame guard (engine.h, step 4): the steps this frame could not afford are
            // dropped, not owed; the fraction of a step in progress is kept.
            double rest = std::fmod(_time.fixedAccumulator, double(_time.fixedDeltaTime));
            _time.fixedAccumulator = rest + 1e-6 >= _time.fixedDeltaTime ? 0.0 : rest;
            ++_time.framesWithDroppedSteps;
            break;
        }
        ++steps;
        _time.fixedAccumulator -= _time.fixedDeltaTime;
        if (_time.fixedAccumulator < 0) _time.fixedAccumulator = 0;
        _time.inFixedStep = true;
        _time.fixedTime += _time.fixedDeltaTime;
        _fixedPass.Run([](Component& c) {
            if (c.isActiveAndEnabled()) c.FixedUpdate();
        });
        for (std::size_t mi = 0; mi < _modules.size(); ++mi) _modules[mi]->PhysicsStep(_time.fixedDeltaTime);
        ++_time.fixedStepCount;
        _routines->ResumeAfterFixedStep();
        _time.inFixedStep = false;
    }
}

// ---------------------------------------------------------------- changed transforms

void Engine::ListChanged(Transform& t) {
    t._changeIndex = static_cast<std::int32_t>(_changedTransforms.size());
    _changedTransforms.push_back(&t);
}

void Engine::UnlistChanged(Transform& t) {
    auto i = static_cast<std::size_t>(t._changeIndex);
    if (i < _changedTransforms.size() && _changedTransforms[i] == &t) _changedTransforms[i] = nullptr;
    t._changeIndex = -1;
}

void Engine::ClearChangedTransforms() {
    for (Transform* t : _changedTransforms)
        if (t) t->_changeIndex = -1;
    _changedTransforms.clear();
}

// ---------------------------------------------------------------- lookups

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
                if (c->isActiveAndEnabled()) all.emplace_back(c);
        }
    std::stable_sort(all.begin(), all.end(),
                     [](const Ref<Component>& a, const Ref<Component>& b) { return ByOrder(a.Get(), b.Get()); });
    for (auto& c : all)
        if (Component* p = c.Get(); p && p->isActiveAndEnabled()) p->OnApplicationPause(paused);
}

}  // namespace engine
