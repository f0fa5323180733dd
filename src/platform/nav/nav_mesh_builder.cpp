#include "platform/nav/nav_mesh_builder.h"

#include <cmath>
#include <cstring>

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <fmt/format.h>

namespace engine::nav {

namespace {

template <class T, void (*Free)(T*)>
struct Owned {
    T* p;
    explicit Owned(T* q) : p(q) {}
    ~Owned() { Free(p); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    T* operator->() const { return p; }
    T& operator*() const { return *p; }
    explicit operator bool() const { return p != nullptr; }
};

bool Fail(std::string* error, const char* what) {
    if (error) *error = what;
    return false;
}

}  // namespace

void NavMeshDeleter::operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }

void TriangleSoup::AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& outward,
                               bool isWalkable) {
    int base = static_cast<int>(vertices.size() / 3);
    glm::vec3 n = glm::cross(b - a, c - a);
    bool flip = glm::dot(n, outward) < 0;
    for (const glm::vec3* v : {&a, flip ? &c : &b, flip ? &b : &c}) {
        vertices.push_back(v->x);
        vertices.push_back(v->y);
        vertices.push_back(v->z);
    }
    indices.push_back(base);
    indices.push_back(base + 1);
    indices.push_back(base + 2);
    walkable.push_back(isWalkable ? 1 : 0);
}

void TriangleSoup::AddBox(const glm::vec3& center, const glm::vec3& h, const glm::quat& rotation, bool isWalkable) {
    auto corner = [&](float sx, float sy, float sz) { return center + rotation * glm::vec3(sx * h.x, sy * h.y, sz * h.z); };
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-1.0f, 1.0f}) {
            glm::vec3 n(0.0f);
            n[axis] = side;
            int u = (axis + 1) % 3, v = (axis + 2) % 3;
            glm::vec3 c[4];
            const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
            for (int i = 0; i < 4; ++i) {
                glm::vec3 s(0.0f);
                s[axis] = side;
                s[u] = su[i];
                s[v] = sv[i];
                c[i] = corner(s.x, s.y, s.z);
            }
            glm::vec3 out = rotation * n;
            AddTriangle(c[0], c[1], c[2], out, isWalkable);
            AddTriangle(c[0], c[2], c[3], out, isWalkable);
        }
    }
}

std::string CheckBuildSettings(const BuildSettings& s) {
    auto within = [](float v, float lo, float hi) { return std::isfinite(v) && v >= lo && v <= hi; };
    if (!within(s.cellSize, kMinCellSize, kMaxCellSize) || !within(s.cellHeight, kMinCellSize, kMaxCellSize))
        return fmt::format("cell size {} x {} is outside {} to {}", s.cellSize, s.cellHeight, kMinCellSize, kMaxCellSize);
    if (!within(s.agentRadius, 0.0f, kMaxAgentSize)) return fmt::format("agent radius {} is outside 0 to {}", s.agentRadius, kMaxAgentSize);
    if (!within(s.agentHeight, s.cellHeight, kMaxAgentSize))
        return fmt::format("agent height {} is outside {} (one cell) to {}", s.agentHeight, s.cellHeight, kMaxAgentSize);
    if (!within(s.stepHeight, 0.0f, kMaxAgentSize)) return fmt::format("step height {} is outside 0 to {}", s.stepHeight, kMaxAgentSize);
    if (!within(s.maxSlope, 0.0f, 90.0f)) return fmt::format("slope limit {} is outside 0 to 90 degrees", s.maxSlope);
    return {};
}

NavMeshPtr BuildNavMesh(const TriangleSoup& soup, const BuildSettings& s, std::string* error) {
    const int nverts = static_cast<int>(soup.vertices.size() / 3);
    const int ntris = soup.TriangleCount();
    if (ntris == 0) {
        Fail(error, "no geometry to bake");
        return nullptr;
    }
    // Cell counts below are cast to int and allocated: sizes from a project file must not make
    // them overflow or ask for gigabytes.
    if (std::string why = CheckBuildSettings(s); !why.empty()) {
        if (error) *error = why;
        return nullptr;
    }
    for (float v : soup.vertices)
        if (!std::isfinite(v)) {
            Fail(error, "geometry has a vertex that is not a finite number");
            return nullptr;
        }
    rcContext ctx(false);
    rcConfig cfg;
    std::memset(&cfg, 0, sizeof(cfg));
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.stepHeight / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = 6.0f * cfg.cs;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(soup.vertices.data(), nverts, cfg.bmin, cfg.bmax);
    {
        const float cellsX = (cfg.bmax[0] - cfg.bmin[0]) / cfg.cs + 1.0f;
        const float cellsZ = (cfg.bmax[2] - cfg.bmin[2]) / cfg.cs + 1.0f;
        if (!(cellsX <= kMaxGridSide && cellsZ <= kMaxGridSide && cellsX * cellsZ <= kMaxGridCells)) {
            if (error)
                *error = fmt::format("a {:.0f} x {:.0f} area at cell size {} needs {:.0f} x {:.0f} cells, more than "
                                     "the {} x {} (and {} in all) a bake may use",
                                     cfg.bmax[0] - cfg.bmin[0], cfg.bmax[2] - cfg.bmin[2], cfg.cs, cellsX, cellsZ,
                                     kMaxGridSide, kMaxGridSide, kMaxGridCells);
            return nullptr;
        }
    }
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    Owned<rcHeightfield, rcFreeHeightField> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        Fail(error, "heightfield allocation failed");
        return nullptr;
    }
    std::vector<unsigned char> areas(ntris, RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, soup.vertices.data(), nverts, soup.indices.data(), ntris,
                            areas.data());
    // Walkable geometry first, with Recast's usual preference for the walkable flag where spans
    // meet within a step, and its curb filter (a low ledge becomes walkable). Blocked geometry
    // comes after both, with no preference, so an obstacle's top stays blocked even when it is
    // lower than a step.
    std::vector<int> walkTris, blockTris;
    std::vector<unsigned char> walkAreas;
    for (int i = 0; i < ntris; ++i) {
        std::vector<int>& into = soup.walkable[i] ? walkTris : blockTris;
        into.insert(into.end(), soup.indices.begin() + 3 * i, soup.indices.begin() + 3 * i + 3);
        if (soup.walkable[i]) walkAreas.push_back(areas[i]);
    }
    const std::vector<unsigned char> blockAreas(blockTris.size() / 3, RC_NULL_AREA);
    if (!rcRasterizeTriangles(&ctx, soup.vertices.data(), nverts, walkTris.data(), walkAreas.data(),
                              static_cast<int>(walkAreas.size()), *solid, cfg.walkableClimb)) {
        Fail(error, "rasterisation failed");
        return nullptr;
    }
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    if (!rcRasterizeTriangles(&ctx, soup.vertices.data(), nverts, blockTris.data(), blockAreas.data(),
                              static_cast<int>(blockAreas.size()), *solid, 0)) {
        Fail(error, "rasterisation failed");
        return nullptr;
    }
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        Fail(error, "region building failed");
        return nullptr;
    }
    Owned<rcContourSet, rcFreeContourSet> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
        Fail(error, "contour building failed");
        return nullptr;
    }
    Owned<rcPolyMesh, rcFreePolyMesh> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
        Fail(error, "polygon mesh building failed");
        return nullptr;
    }
    Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
        Fail(error, "detail mesh building failed");
        return nullptr;
    }
    if (pmesh->npolys == 0) {
        Fail(error, "nothing walkable");
        return nullptr;
    }
    for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? 1 : 0;

    dtNavMeshCreateParams params;
    std::memset(&params, 0, sizeof(params));
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.stepHeight;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        Fail(error, "navigation mesh data creation failed (too many vertices for one tile?)");
        return nullptr;
    }
    NavMeshPtr mesh(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);  // a failed init does not take the data
        Fail(error, "navigation mesh init failed");
        return nullptr;
    }
    return mesh;
}

}  // namespace engine::nav
