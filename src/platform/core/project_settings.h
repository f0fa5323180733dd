#pragma once
// Settings of the project (content/project.json), filled by the content loader.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct SceneEntry {
    std::string name;
    std::string path;  // under content/, e.g. "scenes/start"
};

struct ProjectSettings {
    std::string contentRoot;
    std::vector<SceneEntry> scenes;
    std::array<std::string, 32> layers{};  // empty name = unused layer
    std::vector<std::string> tags{"Untagged", "MainCamera", "Player"};
    // collides[a] bit b set when layers a and b interact (symmetric).
    std::array<std::uint32_t, 32> collisionMatrix{};
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    float fixedDeltaTime = 0.02f;
    std::string applicationIdentifier;
    std::string storeHost;
    float navAgentRadius = 0.5f;
    float navAgentHeight = 2.0f;
    float navCellSize = 0.2f;
    float navMaxSlope = 45.0f;
    float navStepHeight = 0.4f;

    ProjectSettings() {
        layers[0] = "Default";
        collisionMatrix.fill(0xffffffffu);
    }
    int LayerIndex(const std::string& name) const {
        for (int i = 0; i < 32; ++i)
            if (!layers[i].empty() && layers[i] == name) return i;
        return -1;
    }
    bool LayersCollide(int a, int b) const { return (collisionMatrix[a] >> b) & 1u; }
};

}  // namespace engine
