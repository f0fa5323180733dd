/*
 * Turns a triangle soup into a Detour navigation mesh in two stages with plain data between them.
 * BakeMesh runs the Recast pipeline and copies its result into the arrays of a BakedMesh;
 * CreateNavMesh checks those arrays and packs them into a Detour tile. The middle form can be
 * written to bytes by SerializeBakedMesh and read back by ParseBakedMesh, which skips the costly
 * first stage. BakeKey hashes the inputs of a bake into the number stored beside it. Failures are
 * reported through a return value and an optional error string.
 */
#include "platform/nav/nav_mesh_builder.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <fmt/format.h>

namespace engine::nav {

namespace {

// Frees a Recast object with its matching function on scope exit, so the early returns in BakeMesh
// need no cleanup. Copying is disabled because two owners would free the same pointer. A failed
// allocation leaves p null, which callers test before dereferencing.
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

// Returns false so that a bool function can report and leave in one statement. The error pointer
// may be null, in which case the text is dropped.
bool Fail(std::string* error, const char* what) {
    if (error) *error = what;
    return false;
}

}  // namespace

// The mesh comes from Detour's allocator, so it has to go back through Detour's own free function,
// not delete.
void NavMeshDeleter::operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }

// Recast judges slope from the winding, so a floor wound the wrong way would count as facing down.
// The corners b and c are swapped when the normal points against outward. With a = (0,0,0), b =
// (1,0,0), c = (0,0,1) the cross product is (0,-1,0); for an outward of +Y the dot product is -1
// and the order stored is a, c, b.
void TriangleSoup::AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& outward,
                               bool isWalkable) {
    // Counts vertices before the append: the array holds three floats per vertex. Triangles share
    // no vertices, so the new indices are simply base, base + 1 and base + 2.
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

// The parameter h holds half extents, since corners lie at plus and minus h from the center before
// rotation. Six faces of two triangles each add 12 triangles and 36 vertices.
void TriangleSoup::AddBox(const glm::vec3& center, const glm::vec3& h, const glm::quat& rotation, bool isWalkable) {
    auto corner = [&](float sx, float sy, float sz) { return center + rotation * glm::vec3(sx * h.x, sy * h.y, sz * h.z); };
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-1.0f, 1.0f}) {
            glm::vec3 n(0.0f);
            n[axis] = side;
            // The other two axes in cyclic order: for axis 1 (Y), u is 2 (Z) and v is 0 (X). The
            // corners below circle the face the same way on both sides of the box, so one side
            // comes out wound inward and relies on AddTriangle to flip it.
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
            // The normal gets the same rotation as the corners, because AddTriangle compares it
            // with a cross product taken after rotation.
            glm::vec3 out = rotation * n;
            AddTriangle(c[0], c[1], c[2], out, isWalkable);
            AddTriangle(c[0], c[2], c[3], out, isWalkable);
        }
    }
}

// Returns the first problem found as text, or an empty string when the settings are usable. Both
// ends of each range are allowed, and NaN or infinity fails.
std::string CheckBuildSettings(const BuildSettings& s) {
    auto within = [](float v, float lo, float hi) { return std::isfinite(v) && v >= lo && v <= hi; };
    if (!within(s.cellSize, kMinCellSize, kMaxCellSize) || !within(s.cellHeight, kMinCellSize, kMaxCellSize))
        return fmt::format("cell size {} x {} is outside {} to {}", s.cellSize, s.cellHeight, kMinCellSize, kMaxCellSize);
    if (!within(s.agentRadius, 0.0f, kMaxAgentSize)) return fmt::format("agent radius {} is outside 0 to {}", s.agentRadius, kMaxAgentSize);
    // The lower limit is one cell height, so walkableHeight in BakeMesh comes to at least one
    // cell. It relies on cellHeight having passed its own check above.
    if (!within(s.agentHeight, s.cellHeight, kMaxAgentSize))
        return fmt::format("agent height {} is outside {} (one cell) to {}", s.agentHeight, s.cellHeight, kMaxAgentSize);
    if (!within(s.stepHeight, 0.0f, kMaxAgentSize)) return fmt::format("step height {} is outside 0 to {}", s.stepHeight, kMaxAgentSize);
    if (!within(s.maxSlope, 0.0f, 90.0f)) return fmt::format("slope limit {} is outside 0 to 90 degrees", s.maxSlope);
    return {};
}

// Leaves out untouched until every stage has succeeded, so a failed bake keeps the caller's
// previous data. The soup must hold one walkable entry and three indices per triangle.
bool BakeMesh(const TriangleSoup& soup, const BuildSettings& s, BakedMesh& out, std::string* error) {
    const int nverts = static_cast<int>(soup.vertices.size() / 3);
    const int ntris = soup.TriangleCount();
    if (ntris == 0)
        return Fail(error, "no geometry to bake");
    // Cell counts below are cast to int and allocated: sizes from a project file must not make
    // them overflow or ask for gigabytes.
    if (std::string why = CheckBuildSettings(s); !why.empty()) {
        if (error) *error = why;
        return false;
    }
    for (float v : soup.vertices)
        if (!std::isfinite(v)) return Fail(error, "geometry has a vertex that is not a finite number");
    // The false argument switches off Recast's logging and timers.
    rcContext ctx(false);
    rcConfig cfg;
    std::memset(&cfg, 0, sizeof(cfg));
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    // Recast wants these in whole cells. Height and radius round up and climb rounds down, so
    // rounding never grants the agent more than the settings do. With ch = 0.3, a height of 2.0
    // becomes 7 cells and a step of 0.4 becomes 1; with cs = 0.2, a radius of 0.5 becomes 3.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.stepHeight / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    // A limit of 12 world units converted to cells: 48 at a cell size of 0.25.
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Areas are in cells. Isolated regions under 64 cells are dropped, and regions under 400 are
    // merged into a neighbour where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = 6.0f * cfg.cs;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(soup.vertices.data(), nverts, cfg.bmin, cfg.bmax);
    {
        // Estimated in float, before rcCalcGridSize converts to int. The extra cell keeps the
        // estimate above Recast's rounding: 100 units at 0.25 gives 401 here against 400 real
        // columns.
        const float cellsX = (cfg.bmax[0] - cfg.bmin[0]) / cfg.cs + 1.0f;
        const float cellsZ = (cfg.bmax[2] - cfg.bmin[2]) / cfg.cs + 1.0f;
        if (!(cellsX <= kMaxGridSide && cellsZ <= kMaxGridSide && cellsX * cellsZ <= kMaxGridCells)) {
            if (error)
                *error = fmt::format("a {:.0f} x {:.0f} area at cell size {} needs {:.0f} x {:.0f} cells, more than "
                                     "the {} x {} (and {} in all) a bake may use",
                                     cfg.bmax[0] - cfg.bmin[0], cfg.bmax[2] - cfg.bmin[2], cfg.cs, cellsX, cellsZ,
                                     kMaxGridSide, kMaxGridSide, kMaxGridCells);
            return false;
        }
    }
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    Owned<rcHeightfield, rcFreeHeightField> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return Fail(error, "heightfield allocation failed");
    // Everything starts as unwalkable; rcMarkWalkableTriangles only raises triangles that are flat
    // enough, so steep ones keep the null area.
    std::vector<unsigned char> areas(ntris, RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, soup.vertices.data(), nverts, soup.indices.data(), ntris,
                            areas.data());
    // Walkable geometry first, with Recast's usual preference for the walkable flag where spans
    // meet within a step, and its curb filter (a low ledge becomes walkable). Blocked geometry
    // comes after both, with no preference, so an obstacle's top stays blocked even when it is
    // lower than a step.
    std::vector<int> walkTris, blockTris;
    std::vector<unsigned char> walkAreas;
    // Splits the indices into two lists over the same vertex array. An area is pushed for each
    // walkable triangle, so walkAreas stays in step with the index triples of walkTris.
    for (int i = 0; i < ntris; ++i) {
        std::vector<int>& into = soup.walkable[i] ? walkTris : blockTris;
        into.insert(into.end(), soup.indices.begin() + 3 * i, soup.indices.begin() + 3 * i + 3);
        if (soup.walkable[i]) walkAreas.push_back(areas[i]);
    }
    const std::vector<unsigned char> blockAreas(blockTris.size() / 3, RC_NULL_AREA);
    if (!rcRasterizeTriangles(&ctx, soup.vertices.data(), nverts, walkTris.data(), walkAreas.data(),
                              static_cast<int>(walkAreas.size()), *solid, cfg.walkableClimb))
        return Fail(error, "rasterisation failed");
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    // The last argument is how far apart, in cells, two overlapping span tops may be for the
    // walkable area to win. At 0, an obstacle one cell above the floor already blocks it.
    if (!rcRasterizeTriangles(&ctx, soup.vertices.data(), nverts, blockTris.data(), blockAreas.data(),
                              static_cast<int>(blockAreas.size()), *solid, 0))
        return Fail(error, "rasterisation failed");
    // These filters look at drops and headroom around each span, so they need both kinds of
    // geometry in the heightfield.
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    // Each step reads what the one before it stored in chf, and the chain stops at the first
    // failure. Erosion comes before the distance field so that regions form on ground already
    // inset by the agent radius.
    Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return Fail(error, "region building failed");
    Owned<rcContourSet, rcFreeContourSet> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return Fail(error, "contour building failed");
    Owned<rcPolyMesh, rcFreePolyMesh> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh))
        return Fail(error, "polygon mesh building failed");
    // Adds height detail sampled from chf, since the polygon mesh alone only follows the ground
    // roughly.
    Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return Fail(error, "detail mesh building failed");
    // The pipeline can succeed and still leave no polygon, for example when erosion removes a
    // narrow floor entirely.
    if (pmesh->npolys == 0)
        return Fail(error, "nothing walkable");
    // The arrays are copied because pmesh and dmesh are freed on return.
    out = BakedMesh{};
    out.nvp = pmesh->nvp;
    out.verts.assign(pmesh->verts, pmesh->verts + 3 * pmesh->nverts);
    // Each polygon takes 2 * nvp entries: nvp vertex indices, then nvp edge neighbours. With nvp =
    // 6 that is 12 per polygon.
    out.polys.assign(pmesh->polys, pmesh->polys + 2 * pmesh->nvp * pmesh->npolys);
    out.areas.assign(pmesh->areas, pmesh->areas + pmesh->npolys);
    out.flags.resize(static_cast<std::size_t>(pmesh->npolys));
    // Detour's query filter passes a polygon only if it shares a flag bit with the filter, so a
    // polygon with flags 0 can't be walked on.
    for (int i = 0; i < pmesh->npolys; ++i) out.flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? 1 : 0;
    out.detailMeshes.assign(dmesh->meshes, dmesh->meshes + 4 * dmesh->nmeshes);
    out.detailVerts.assign(dmesh->verts, dmesh->verts + 3 * dmesh->nverts);
    out.detailTris.assign(dmesh->tris, dmesh->tris + 4 * dmesh->ntris);
    rcVcopy(out.bmin, pmesh->bmin);
    rcVcopy(out.bmax, pmesh->bmax);
    out.cs = cfg.cs;
    out.ch = cfg.ch;
    // These stay in world units as configured, not the rounded cell counts used during the bake.
    out.walkableHeight = s.agentHeight;
    out.walkableRadius = s.agentRadius;
    out.walkableClimb = s.stepHeight;
    return true;
}

namespace {

// Marks an unused vertex slot in a polygon. Check keeps the vertex and polygon counts below it, so
// no real index can equal it.
constexpr unsigned short kNullIndex = 0xffff;

bool Finite(float v) { return std::isfinite(v); }

// Makes sure every index and range in the tables stays inside its array before Detour follows
// them. The table sizes are checked first because the polygon loop indexes by them.
bool Check(const BakedMesh& m, std::string* error) {
    const std::size_t npolys = m.areas.size();
    if (m.nvp < 3 || m.nvp > DT_VERTS_PER_POLYGON) return Fail(error, "bad vertices per polygon");
    if (npolys == 0 || npolys >= kNullIndex) return Fail(error, "bad polygon count");
    if (m.verts.size() % 3 || m.verts.size() / 3 >= kNullIndex) return Fail(error, "bad vertex count");
    const std::size_t nverts = m.verts.size() / 3, nvp = static_cast<std::size_t>(m.nvp);
    if (m.polys.size() != npolys * 2 * nvp || m.flags.size() != npolys) return Fail(error, "bad polygon table");
    if (m.detailMeshes.size() != npolys * 4 || m.detailVerts.size() % 3 || m.detailTris.size() % 4)
        return Fail(error, "bad detail mesh table");
    for (float v : {m.bmin[0], m.bmin[1], m.bmin[2], m.bmax[0], m.bmax[1], m.bmax[2], m.walkableHeight,
                    m.walkableRadius, m.walkableClimb})
        if (!Finite(v)) return Fail(error, "bad bounds");
    if (!(Finite(m.cs) && Finite(m.ch) && m.cs > 0 && m.ch > 0)) return Fail(error, "bad cell size");
    for (int i = 0; i < 3; ++i)
        if (m.bmin[i] > m.bmax[i]) return Fail(error, "bad bounds");
    for (float v : m.detailVerts)
        if (!Finite(v)) return Fail(error, "bad detail vertex");
    const std::size_t ndverts = m.detailVerts.size() / 3, ndtris = m.detailTris.size() / 4;
    for (std::size_t i = 0; i < npolys; ++i) {
        const unsigned short* p = &m.polys[i * 2 * nvp];
        std::size_t nv = 0;
        // A polygon with fewer than nvp vertices ends at the first null index, so nv becomes its
        // real vertex count.
        while (nv < nvp && p[nv] != kNullIndex) {
            if (p[nv] >= nverts) return Fail(error, "polygon vertex out of range");
            // With the high bit set the edge is a border: low bits 0xf mean no link and 0 to 3
            // name a tile side. Otherwise the value is a polygon index. So 0xffff and 0x8002 pass,
            // 0x8005 fails, and 7 needs at least 8 polygons.
            const unsigned short nei = p[nvp + nv];
            if (nei & 0x8000 ? (nei & 0xf) != 0xf && (nei & 0xf) > 3 : nei >= npolys)
                return Fail(error, "polygon neighbour out of range");
            ++nv;
        }
        if (nv < 3) return Fail(error, "polygon with fewer than three vertices");
        // Held in 64 bits so that base plus count cannot wrap: 0xffffffff + 1 would be 0 in 32
        // bits and pass the range test.
        const std::uint64_t vb = m.detailMeshes[i * 4], vc = m.detailMeshes[i * 4 + 1];
        const std::uint64_t tb = m.detailMeshes[i * 4 + 2], tc = m.detailMeshes[i * 4 + 3];
        // The first nv detail vertices repeat the polygon's own and Detour stores only the vc - nv
        // extra ones, so vc may not be smaller than nv.
        if (vc < nv || vb + vc > ndverts || tb + tc > ndtris) return Fail(error, "detail mesh out of range");
        // Triangle corners are numbered within this polygon's detail vertices, hence the
        // comparison with vc. The fourth byte holds edge flags and is no index.
        for (std::uint64_t t = tb; t < tb + tc; ++t)
            for (int k = 0; k < 3; ++k)
                if (m.detailTris[t * 4 + k] >= vc) return Fail(error, "detail triangle out of range");
    }
    return true;
}

}  // namespace

// Returns null on failure. The params only point into m, and Detour copies what it needs into its
// own buffer, so m need not outlive the call.
NavMeshPtr CreateNavMesh(const BakedMesh& m, std::string* error) {
    if (!Check(m, error)) return nullptr;
    dtNavMeshCreateParams params;
    std::memset(&params, 0, sizeof(params));
    params.verts = m.verts.data();
    params.vertCount = static_cast<int>(m.verts.size() / 3);
    params.polys = m.polys.data();
    params.polyAreas = m.areas.data();
    params.polyFlags = m.flags.data();
    params.polyCount = m.PolyCount();
    params.nvp = m.nvp;
    params.detailMeshes = m.detailMeshes.data();
    params.detailVerts = m.detailVerts.data();
    params.detailVertsCount = static_cast<int>(m.detailVerts.size() / 3);
    params.detailTris = m.detailTris.data();
    params.detailTriCount = static_cast<int>(m.detailTris.size() / 4);
    params.walkableHeight = m.walkableHeight;
    params.walkableRadius = m.walkableRadius;
    params.walkableClimb = m.walkableClimb;
    rcVcopy(params.bmin, m.bmin);
    rcVcopy(params.bmax, m.bmax);
    params.cs = m.cs;
    params.ch = m.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        Fail(error, "navigation mesh data creation failed (too many vertices for one tile?)");
        return nullptr;
    }
    NavMeshPtr mesh(dtAllocNavMesh());
    // On success DT_TILE_FREE_DATA hands the buffer to the mesh, which frees it along with itself.
    if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);  // a failed init does not take the data
        Fail(error, "navigation mesh init failed");
        return nullptr;
    }
    return mesh;
}

// Does both stages in one go and discards the intermediate data, for callers that don't store it.
NavMeshPtr BuildNavMesh(const TriangleSoup& soup, const BuildSettings& settings, std::string* error) {
    BakedMesh baked;
    if (!BakeMesh(soup, settings, baked, error)) return nullptr;
    return CreateNavMesh(baked, error);
}

namespace {

// Running 64-bit hash: each byte is xored in and the state multiplied, with unsigned wraparound.
// The result depends on the order in which values are fed.
struct Fnv {
    std::uint64_t h = 1469598103934665603ull;
    void Bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    void Int(std::int64_t v) { Bytes(&v, sizeof v); }
    // To a tenth of a millimetre, so that the last bit of a transform's arithmetic does not count.
    void Length(float v) {
        // All non-finite values share one marker, since llround has no usable result for them.
        if (!std::isfinite(v)) return Int(INT64_MIN);
        // For example, 0.3 and 0.30001 both become 3000. The clamp keeps the product within 1e16,
        // which fits in 64 bits.
        Int(static_cast<std::int64_t>(std::llround(std::clamp(static_cast<double>(v), -1e12, 1e12) * 1e4)));
    }
};

constexpr char kMagic[8] = {'T', 'H', 'N', 'A', 'V', 'M', 'S', 'H'};
// ParseBakedMesh accepts this number only, so raising it makes stored files of another layout be
// refused.
constexpr std::uint32_t kVersion = 1;

// Appends values as their raw bytes in memory, without padding between them. An array is preceded
// by its element count in 32 bits.
class Writer {
public:
    template <class T>
    void Put(const T& v) {
        const auto* p = reinterpret_cast<const char*>(&v);
        _out.append(p, sizeof(T));
    }
    template <class T>
    void Array(const std::vector<T>& v) {
        Put(static_cast<std::uint32_t>(v.size()));
        if (!v.empty()) _out.append(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(T));
    }
    std::string _out;
};

// Reads back what Writer wrote, in the same order and with the same types. _at never passes the
// end of the input, so the subtractions below cannot wrap.
class Reader {
public:
    explicit Reader(std::string_view in) : _in(in) {}
    template <class T>
    bool Get(T& v) {
        if (_in.size() - _at < sizeof(T)) return false;
        // Copied bytewise because the value may sit at any offset, not just an aligned one.
        std::memcpy(&v, _in.data() + _at, sizeof(T));
        _at += sizeof(T);
        return true;
    }
    template <class T>
    bool Array(std::vector<T>& v) {
        std::uint32_t n = 0;
        // Checked before the resize, so a damaged count cannot ask for more elements than the
        // input holds. Dividing avoids an overflowing product: 10 bytes left fit two 4-byte
        // elements, so a count of 3 fails.
        if (!Get(n) || (_in.size() - _at) / sizeof(T) < n) return false;
        v.resize(n);
        if (n) std::memcpy(v.data(), _in.data() + _at, std::size_t{n} * sizeof(T));
        _at += std::size_t{n} * sizeof(T);
        return true;
    }
    bool AtEnd() const { return _at == _in.size(); }

private:
    std::string_view _in;
    std::size_t _at = 0;
};

}  // namespace

// Covers every setting and the whole soup. The order of triangles counts too: the same geometry
// added in another order gives another key.
std::uint64_t BakeKey(const TriangleSoup& soup, const BuildSettings& s) {
    Fnv f;
    for (float v : {s.cellSize, s.cellHeight, s.agentRadius, s.agentHeight, s.maxSlope, s.stepHeight}) f.Length(v);
    // Hashing the count ahead of the values keeps the end of one array distinct from the start of
    // the next.
    f.Int(static_cast<std::int64_t>(soup.vertices.size()));
    for (float v : soup.vertices) f.Length(v);
    f.Int(static_cast<std::int64_t>(soup.indices.size()));
    f.Bytes(soup.indices.data(), soup.indices.size() * sizeof(int));
    f.Bytes(soup.walkable.data(), soup.walkable.size());
    return f.h;
}

// Field order and types must match ParseBakedMesh exactly. The fixed part takes 68 bytes: 8 magic,
// 4 version, 8 key, 4 nvp and 44 for eleven floats. Seven array counts bring the smallest output
// to 96.
std::string SerializeBakedMesh(const BakedMesh& m, std::uint64_t key) {
    Writer w;
    w._out.append(kMagic, sizeof kMagic);
    w.Put(kVersion);
    w.Put(key);
    w.Put(static_cast<std::int32_t>(m.nvp));
    for (float v : {m.bmin[0], m.bmin[1], m.bmin[2], m.bmax[0], m.bmax[1], m.bmax[2], m.cs, m.ch, m.walkableHeight,
                    m.walkableRadius, m.walkableClimb})
        w.Put(v);
    w.Array(m.verts);
    w.Array(m.polys);
    w.Array(m.flags);
    w.Array(m.areas);
    w.Array(m.detailMeshes);
    w.Array(m.detailVerts);
    w.Array(m.detailTris);
    // The move is needed because a member of a local object would otherwise be copied on return.
    return std::move(w._out);
}

// Fills out only when the whole input is valid. The key is written as soon as it is read, so it
// may have changed even when the result is false.
bool ParseBakedMesh(std::string_view bytes, BakedMesh& out, std::uint64_t& key, std::string* error) {
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return Fail(error, "not a baked navigation mesh");
    Reader r(bytes.substr(sizeof kMagic));
    std::uint32_t version = 0;
    if (!r.Get(version) || version != kVersion) return Fail(error, "unknown baked navigation mesh version");
    BakedMesh m;
    std::int32_t nvp = 0;
    // Once a read fails, ok stays false and the remaining reads are skipped, so one test after the
    // last array covers them all.
    bool ok = r.Get(key) && r.Get(nvp);
    for (float* v : {&m.bmin[0], &m.bmin[1], &m.bmin[2], &m.bmax[0], &m.bmax[1], &m.bmax[2], &m.cs, &m.ch,
                     &m.walkableHeight, &m.walkableRadius, &m.walkableClimb})
        ok = ok && r.Get(*v);
    ok = ok && r.Array(m.verts) && r.Array(m.polys) && r.Array(m.flags) && r.Array(m.areas) &&
         r.Array(m.detailMeshes) && r.Array(m.detailVerts) && r.Array(m.detailTris);
    if (!ok) return Fail(error, "baked navigation mesh cut short");
    if (!r.AtEnd()) return Fail(error, "baked navigation mesh has trailing bytes");
    m.nvp = nvp;
    // Complete input can still hold indices that point outside its tables, so the content is
    // checked before it reaches out.
    if (!Check(m, error)) return false;
    out = std::move(m);
    return true;
}

}  // namespace engine::nav
