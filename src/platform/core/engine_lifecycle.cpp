// Component lifecycle: the legal stage moves (Advance), enabling and disabling, activation and
// deactivation of subtrees, components added at run time. The rules are listed in engine.h.

#include <algorithm>
#include <cassert>

#include "platform/core/engine.h"
#include "platform/core/routine.h"
#include "platform/core/type_registry.h"

namespace engine {
namespace {
bool ByOrder(const Component* a, const Component* b) { return a->ExecutionOrder() < b->ExecutionOrder(); }

// Only the assertion reads it: unused where assertions are compiled out.
[[maybe_unused]] constexpr bool Legal(LifeStage from, LifeStage to) {
    switch (to) {
        case LifeStage::Dormant: return from == LifeStage::Created || from == LifeStage::Live;
        case LifeStage::Live: return from == LifeStage::Dormant;
        case LifeStage::Destroyed: return from == LifeStage::Dormant;
        case LifeStage::Created: return false;
    }
    return false;
}
}  // namespace

void Engine::SortByOrder(std::vector<Component*>& list) {
    // Stable (ties keep scene or enabling order) without the temporary buffer std::stable_sort
    // allocates: most lists are already in order (one execution order), and the rest are short.
    if (std::is_sorted(list.begin(), list.end(), ByOrder)) return;
    if (list.size() <= 64) {
        for (std::size_t i = 1; i < list.size(); ++i) {
            Component* c = list[i];
            std::size_t j = i;
            for (; j > 0 && ByOrder(c, list[j - 1]); --j) list[j] = list[j - 1];
            list[j] = c;
        }
        return;
    }
    std::stable_sort(list.begin(), list.end(), ByOrder);
}

// The only writer of Component::_stage. Each move is followed by its callback by the caller.
void Engine::Advance(Component& c, LifeStage to) {
    assert(Legal(c._stage, to) && "illegal component lifecycle move");
    c._stage = to;
}

void Engine::JoinPasses(Component& c) {
    if (c._callbacks & kCallbackFixedUpdate) _fixedPass.Add(c);
    if (c._callbacks & kCallbackUpdate) _updatePass.Add(c);
    if (c._callbacks & kCallbackLateUpdate) _latePass.Add(c);
}

void Engine::Awaken(Component& c) {
    if (c._stage != LifeStage::Created) return;
    Advance(c, LifeStage::Dormant);
    c.Awake();
}

void Engine::Enable(Component& c) {
    if (c._stage != LifeStage::Dormant || c._destroying) return;
    Advance(c, LifeStage::Live);
    if (!c._started) {
        if (c._startSlot < 0) {
            c._startSlot = static_cast<std::int32_t>(_pendingStarts.size());
            _pendingStarts.push_back(&c);
        }
    } else {
        JoinPasses(c);
    }
    c.OnEnable();
}

void Engine::LeavePendingStart(Component& c) {
    if (c._startSlot < 0) return;
    auto i = static_cast<std::size_t>(c._startSlot);
    // The slot indexes whichever list holds the component: the batch being run, or the list
    // filling for the next batch.
    if (i < _startBatch.size() && _startBatch[i] == &c)
        _startBatch[i] = nullptr;
    else if (i < _pendingStarts.size() && _pendingStarts[i] == &c) {
        _pendingStarts[i] = nullptr;
        // Components switched off and on again before a frame runs their Start (pooled pieces
        // reused outside the frame loop) would grow the list with every toggle: once most of it
        // is empty slots, close them up, keeping the order and the slots' indices right.
        if (++_pendingStartHoles > 32 && _pendingStartHoles * 2 > _pendingStarts.size()) {
            std::size_t kept = 0;
            for (Component* p : _pendingStarts) {
                if (!p) continue;
                p->_startSlot = static_cast<std::int32_t>(kept);
                _pendingStarts[kept++] = p;
            }
            _pendingStarts.resize(kept);
            _pendingStartHoles = 0;
        }
    }
    c._startSlot = -1;
}

void Engine::Disable(Component& c) {
    if (c._stage != LifeStage::Live) return;
    Advance(c, LifeStage::Dormant);
    _fixedPass.Remove(c);
    _updatePass.Remove(c);
    _latePass.Remove(c);
    LeavePendingStart(c);
    c.OnDisable();
}

void Engine::CallOnDestroy(Component& c) {
    if (c._stage != LifeStage::Dormant) return;  // never woke, or OnDestroy already ran
    Advance(c, LifeStage::Destroyed);
    c.OnDestroy();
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
        if (c->isActiveAndEnabled()) out.push_back(c.get());
    for (auto& child : o._children)
        if (child->_activeInHierarchy) CollectDeactivating(*child, out);
}

void Engine::ActivateComponents(std::vector<Component*>& list) {
    SortByOrder(list);
    for (Component* c : list) {
        // An earlier callback may have deactivated or destroyed this one's object.
        if (c->_destroying || !c->_gameObject->_activeInHierarchy) continue;
        if (c->_stage == LifeStage::Created) {
            Awaken(*c);
            if (c->_destroying || !c->_gameObject->_activeInHierarchy) continue;
        }
        if (c->_enabled) Enable(*c);
    }
}

void Engine::OnObjectActivated(GameObject& root) {
    if (root._children.empty() && root._components.size() == 1) {
        // A lone object with its Transform alone (every new object): the general path below,
        // without its list.
        root._activeInHierarchy = true;
        Component& c = *root._components[0];
        if (c._destroying) return;
        Awaken(c);
        if (c._enabled && !c._destroying && root._activeInHierarchy) Enable(c);
        return;
    }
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
        Awaken(c);
        if (c._enabled) Enable(c);
    } else {
        Disable(c);
    }
}

void Engine::OnComponentAdded(Component& c) {
    if (!c._gameObject->_activeInHierarchy) return;
    Awaken(c);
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

}  // namespace engine
