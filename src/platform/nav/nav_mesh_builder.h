#pragma once
// Bakes a Detour navigation mesh (one tile) from a triangle soup with Recast.
//
// Each triangle is walkable (subject to the slope limit) or blocked. Blocked triangles still
// occupy the heightfield, so an obstacle's sides stop the ground under it from being walkable
// and its top is never walkable; the agent radius then erodes the free area around it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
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

// What a bake produces before Detour turns it into a mesh: Recast's polygon mesh and its detail
// mesh, and the agent sizes. Detour's own step from here is cheap, so this is what the content
// keeps on disk (a baked mesh per level), and a level loads it instead of baking again.
struct BakedMesh {
    std::vector<unsigned short> verts;        // x, y, z per vertex, in cells
    std::vector<unsigned short> polys;        // 2 * nvp per polygon: vertices, then neighbours
    std::vector<unsigned short> flags;        // one per polygon
    std::vector<unsigned char> areas;         // one per polygon
    std::vector<unsigned int> detailMeshes;   // vertex base, vertex count, triangle base, count
    std::vector<float> detailVerts;           // x, y, z
    std::vector<unsigned char> detailTris;    // three local vertices and edge flags
    int nvp = 0;
    float bmin[3] = {0, 0, 0}, bmax[3] = {0, 0, 0};
    float cs = 0, ch = 0;
    float walkableHeight = 0, walkableRadius = 0, walkableClimb = 0;

    int PolyCount() const { return static_cast<int>(areas.size()); }
    bool operator==(const BakedMesh&) const = default;
};

// The Recast half of BuildNavMesh; false (and a reason) where BuildNavMesh returns null.
bool BakeMesh(const TriangleSoup& soup, const BuildSettings& settings, BakedMesh& out, std::string* error = nullptr);
// The Detour half. The input is checked first (every index in range), so a damaged file cannot
// make Detour read out of bounds.
NavMeshPtr CreateNavMesh(const BakedMesh& baked, std::string* error = nullptr);

// Identifies the input of a bake: the triangles (positions to a tenth of a millimetre) and the
// settings. A stored mesh is used only for the key it was baked from.
std::uint64_t BakeKey(const TriangleSoup& soup, const BuildSettings& settings);

// The file form of a baked mesh with its key. Parse checks the layout, the sizes and every index
// and rejects anything else; `key` is set to the stored key.
std::string SerializeBakedMesh(const BakedMesh& baked, std::uint64_t key);
bool ParseBakedMesh(std::string_view bytes, BakedMesh& out, std::uint64_t& key, std::string* error = nullptr);

}  // namespace engine::nav
