#include "platform/core/scene.h"

#include "platform/core/game_object.h"

namespace engine {

Scene::Scene(std::string name, int buildIndex) : _name(std::move(name)), _buildIndex(buildIndex) {}
Scene::~Scene() = default;

GameObject* Scene::AddRoot(std::unique_ptr<GameObject> root) {
    GameObject* raw = root.get();
    raw->_scene = this;
    raw->_parent = nullptr;
    _roots.push_back(std::move(root));
    return raw;
}

std::unique_ptr<GameObject> Scene::DetachRoot(GameObject* root) {
    // From the back: unloading and most destruction take the newest roots first.
    for (auto it = _roots.rbegin(); it != _roots.rend(); ++it)
        if (it->get() == root) {
            auto owned = std::move(*it);
            _roots.erase(std::next(it).base());
            owned->_scene = nullptr;
            return owned;
        }
    return nullptr;
}

}  // namespace engine
