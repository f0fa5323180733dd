#pragma once
// Bakes a Detour navigation mesh (one tile) from a triangle soup with Recast.
//
// Each triangle is walkable (subject to the slope limit) or blocked. Blocked triangles still
// occupy the heightfield, so an obstacle's sides stop the ground under it from being walkable
// and its top is never walkable; the agent radius then erodes the free area around it.

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

class dtNavMesh;

namespace engine::nav {

struct BuildSettings {
    float cellSize = 0.2f;
    float cellHeight = 0.1f;
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float maxSlope = 45.0f;    // degrees
    float stepHeight = 0.4f;
};

struct TriangleSoup {
    std::vector<float> vertices;           // x, y, z
    std::vector<int> indices;              // three per triangle
    std::vector<unsigned char> walkable;   // one per triangle: 1 walkable, 0 blocked

    // Adds one triangle, wound so its normal points along `outward`.
    void AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& outward,
                     bool isWalkable);
    // An oriented box as twelve triangles.
    void AddBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& rotation, bool isWalkable);
    int TriangleCount() const { return static_cast<int>(walkable.size()); }
};

struct NavMeshDeleter {
    void operator()(dtNavMesh* mesh) const;
};
using NavMeshPtr = std::unique_ptr<dtNavMesh, NavMeshDeleter>;

// What a bake accepts. Sizes in world units; cell counts follow from the geometry's bounds.
inline constexpr float kMinCellSize = 0.01f;
inline constexpr float kMaxCellSize = 10.0f;
inline constexpr float kMaxAgentSize = 100.0f;
inline constexpr int kMaxGridSide = 4096;
inline constexpr float kMaxGridCells = 4096.0f * 1024.0f;

// Empty when the settings can be baked; otherwise what is wrong with them.
std::string CheckBuildSettings(const BuildSettings& settings);

// Returns null (and a reason in `error`) when the settings are out of range, when the grid the
// geometry needs at this cell size is too large, when there is nothing walkable or Recast fails.
NavMeshPtr BuildNavMesh(const TriangleSoup& soup, const BuildSettings& settings, std::string* error = nullptr);

}  // namespace engine::nav
