/*
 * Keeps a scene's root objects in an ordered vector where each root also stores its own position.
 * Adding, detaching and compacting rewrite those positions, so a root is found without a search.
 */
#include "platform/core/scene.h"

#include "platform/core/game_object.h"

namespace engine {

Scene::Scene(std::string name, int buildIndex) : _name(std::move(name)), _buildIndex(buildIndex) {}
// Defined here, where GameObject is complete, because destroying the vector deletes the roots.
Scene::~Scene() = default;

GameObject* Scene::AddRoot(std::unique_ptr<GameObject> root) {
    GameObject* raw = root.get();
    raw->_scene = this;
    raw->_parent = nullptr;
    raw->_ownerIndex = static_cast<std::int32_t>(_roots.size());
    _roots.push_back(std::move(root));
    return raw;
}

std::unique_ptr<GameObject> Scene::DetachRoot(GameObject* root) {
    if (!root || root->_scene != this || root->_ownerIndex < 0) return nullptr;
    auto i = static_cast<std::size_t>(root->_ownerIndex);
    // The stored index is trusted only if the slot still holds this very object.
    if (i >= _roots.size() || _roots[i].get() != root) return nullptr;
    auto owned = std::move(_roots[i]);
    _roots.erase(_roots.begin() + static_cast<std::ptrdiff_t>(i));
    for (std::size_t k = i; k < _roots.size(); ++k) _roots[k]->_ownerIndex = static_cast<std::int32_t>(k);
    owned->_scene = nullptr;
    owned->_ownerIndex = -1;
    return owned;
}

// [A, empty, B] becomes [A, B], and B's index goes from 2 to 1.
void Scene::CompactRoots() {
    std::size_t out = 0;
    for (std::size_t i = 0; i < _roots.size(); ++i) {
        if (!_roots[i]) continue;
        if (out != i) _roots[out] = std::move(_roots[i]);
        _roots[out]->_ownerIndex = static_cast<std::int32_t>(out);
        ++out;
    }
    _roots.resize(out);
}

}  // namespace engine
