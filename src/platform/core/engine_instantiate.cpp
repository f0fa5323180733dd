// Creating objects at run time: empty objects, staged trees (scene loads), copies of templates,
// and moving roots to the kept-alive scene.

#include "platform/core/engine.h"
#include "platform/base/log.h"

namespace engine {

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

void Engine::MarkInWorld(GameObject& o) {
    o._inWorld = true;
    for (auto& ch : o._children) MarkInWorld(*ch);
}

void Engine::ActivateStaged(Scene& scene, const std::vector<GameObject*>& roots) {
    (void)scene;
    auto& list = AcquireScratch();
    for (GameObject* r : roots) MarkInWorld(*r);
    for (GameObject* r : roots)
        if (r->_activeSelf && !r->_destroying) CollectActivating(*r, list);
    ActivateComponents(list);
    ReleaseScratch();
}

// Both Instantiate forms: the cloner builds a staged copy parented as asked (or a root of the
// active scene) with the original's local pose; the pose is then placed, and the copy joins the
// world when its parent is in it: activated when the parent is active in hierarchy, marked
// in-world (and activated later with its parent) when not. A copy under a template parent (not
// in the world) stays staged.
GameObject* Engine::InstantiateCopy(const GameObject& original, Transform* parent, bool worldPositionStays,
                                    const Placement* placement) {
    if (!_cloner) {
        Log::Error("Instantiate: no cloner installed");
        return nullptr;
    }
    GameObject* copy = _cloner(original, parent);
    if (!copy) return nullptr;
    if (placement) {
        copy->transform().SetPosition(placement->position);
        copy->transform().SetRotation(placement->rotation);
    } else if (worldPositionStays && parent && original._inWorld) {
        copy->transform().SetPosition(original.transform().position());
        copy->transform().SetRotation(original.transform().rotation());
    }
    const bool parentInWorld = copy->_parent ? copy->_parent->_inWorld : true;
    if (!parentInWorld) return copy;
    const bool parentActive = copy->_parent ? copy->_parent->_activeInHierarchy : true;
    if (parentActive) {
        ActivateStaged(*_activeScene, {copy});
    } else {
        MarkInWorld(*copy);
    }
    return copy;
}

GameObject* Engine::Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
    return InstantiateCopy(original, parent, worldPositionStays, nullptr);
}

GameObject* Engine::Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                                Transform* parent) {
    const Placement placement{position, rotation};
    return InstantiateCopy(original, parent, false, &placement);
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

}  // namespace engine
