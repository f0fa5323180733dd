#pragma once
// A scene: the roots it owns, its build index and name.

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
public:
    Scene(std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return _name; }
    int buildIndex() const { return _buildIndex; }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return _roots; }

    // Takes ownership of a root (not yet activated: the caller activates).
    GameObject* AddRoot(std::unique_ptr<GameObject> root);
    // Releases ownership of a root object (null when it is not a root of this scene). Later
    // roots move up one place.
    std::unique_ptr<GameObject> DetachRoot(GameObject* root);

private:
    friend class Engine;
    // Drops the empty slots left by a batch of destroyed roots, keeping the order of the rest.
    void CompactRoots();
    std::string _name;
    int _buildIndex;
    std::vector<std::unique_ptr<GameObject>> _roots;
};

}  // namespace engine
