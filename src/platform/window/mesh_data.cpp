/*
 * Builds triangle meshes in memory from three sources: generated primitives, OBJ text and already
 * loaded model data. The generators append vertices and indices to one MeshData, so each part
 * offsets its indices by the vertex count it started from. BuildPrimitive then fixes the winding
 * of the whole mesh from its normals and computes the bounds, which lets the generators ignore
 * corner order. ParseObj instead mirrors x while reading and reverses the winding as it emits
 * triangles. MeshFromModel copies geometry and bounds as they come.
 */
#include "platform/window/mesh_data.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace engine::window {
namespace {

constexpr float kPi = 3.14159265358979f;
// Enough for the smooth look at phone sizes; the software renderer pays per vertex.
constexpr int kSegments = 16;

// The corners run around the edge, a to d, and are split along the diagonal a-c. The quad gets
// four vertices of its own, so neighbouring faces of a cube keep separate flat normals.
void AddQuad(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.push_back({a, n, {0, 0}});
    m.vertices.push_back({b, n, {1, 0}});
    m.vertices.push_back({c, n, {1, 1}});
    m.vertices.push_back({d, n, {0, 1}});
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

// Rings of a surface of revolution about Y: `profile(t)` gives (radius, y) and the profile's
// outward normal in the (r, y) plane for t in [0, 1].
template <class Profile>
void AddRevolution(MeshData& m, int rings, Profile profile) {
    // Indices are relative to the mesh, not to this surface, so a surface added after others must
    // start at the current vertex count.
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    for (int r = 0; r <= rings; ++r) {
        float t = static_cast<float>(r) / static_cast<float>(rings);
        glm::vec4 p = profile(t);  // radius, y, normal r, normal y
        // Runs to kSegments inclusive: the last vertex lies where the first one does but carries u
        // = 1 instead of 0, so a texture does not run backwards across the seam.
        for (int s = 0; s <= kSegments; ++s) {
            float a = 2.0f * kPi * static_cast<float>(s) / kSegments;
            float ca = std::cos(a), sa = std::sin(a);
            m.vertices.push_back({{p.x * ca, p.y, p.x * sa},
                                  glm::normalize(glm::vec3(p.z * ca, p.w, p.z * sa)),
                                  {static_cast<float>(s) / kSegments, t}});
        }
    }
    // A ring holds 17 vertices for 16 segments. With base 0, r = 1 and s = 2 the cell's corners
    // are 19 and 20 on this ring and 36 and 37 on the next.
    const std::uint32_t row = kSegments + 1;
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < kSegments; ++s) {
            std::uint32_t i0 = base + static_cast<std::uint32_t>(r) * row + static_cast<std::uint32_t>(s);
            std::uint32_t i1 = i0 + 1, i2 = i0 + row, i3 = i2 + 1;
            for (std::uint32_t i : {i0, i2, i1, i1, i2, i3}) m.indices.push_back(i);
        }
}

// A fan around a centre vertex. The rim repeats the positions of the side's end ring with the
// normal (0, ny, 0), which keeps the edge between side and cap sharp in the lighting.
void AddDisc(MeshData& m, float y, float radius, float ny) {
    auto centre = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.push_back({{0, y, 0}, {0, ny, 0}, {0.5f, 0.5f}});
    for (int s = 0; s <= kSegments; ++s) {
        float a = 2.0f * kPi * static_cast<float>(s) / kSegments;
        m.vertices.push_back({{radius * std::cos(a), y, radius * std::sin(a)},
                              {0, ny, 0},
                              {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}});
    }
    // The rim starts right after the centre, so segment s joins rim vertices s and s + 1; the
    // repeated last rim vertex closes the circle without a wrap-around.
    for (std::uint32_t s = 0; s < kSegments; ++s) {
        m.indices.push_back(centre);
        m.indices.push_back(centre + 1 + s);
        m.indices.push_back(centre + 2 + s);
    }
}

}  // namespace

// Starts from the first vertex rather than from zero; otherwise the origin would be counted into
// the box of a mesh that lies away from it.
void MeshData::ComputeBounds() {
    if (vertices.empty()) {
        boundsMin = boundsMax = glm::vec3(0.0f);
        return;
    }
    boundsMin = boundsMax = vertices.front().position;
    for (const MeshVertex& v : vertices) {
        boundsMin = glm::min(boundsMin, v.position);
        boundsMax = glm::max(boundsMax, v.position);
    }
}

// The result has outward winding and valid bounds, ready for upload. `closed` is cleared for the
// flat shapes, which have no inside to hide.
MeshData BuildPrimitive(PrimitiveMesh kind) {
    MeshData m;
    switch (kind) {
        case PrimitiveMesh::Cube: {
            const float h = 0.5f;
            AddQuad(m, {-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h}, {0, 0, -1});
            AddQuad(m, {h, -h, h}, {-h, -h, h}, {-h, h, h}, {h, h, h}, {0, 0, 1});
            AddQuad(m, {-h, -h, h}, {-h, -h, -h}, {-h, h, -h}, {-h, h, h}, {-1, 0, 0});
            AddQuad(m, {h, -h, -h}, {h, -h, h}, {h, h, h}, {h, h, -h}, {1, 0, 0});
            AddQuad(m, {-h, h, -h}, {h, h, -h}, {h, h, h}, {-h, h, h}, {0, 1, 0});
            AddQuad(m, {-h, -h, h}, {h, -h, h}, {h, -h, -h}, {-h, -h, -h}, {0, -1, 0});
            break;
        }
        case PrimitiveMesh::Sphere:
            AddRevolution(m, 12, [](float t) {
                // Latitude runs from -pi/2 at t = 0 through 0 at the equator to pi/2. At the poles
                // the radius shrinks to about zero, so one triangle of each cell there has next to
                // no area.
                float lat = kPi * (t - 0.5f);
                return glm::vec4(0.5f * std::cos(lat), 0.5f * std::sin(lat), std::cos(lat), std::sin(lat));
            });
            break;
        case PrimitiveMesh::Capsule:
            // Two hemispheres of radius 0.5 centred at y = -0.5 and +0.5, joined by the side
            // (rings 0..6 the lower half, 7..13 the upper one).
            AddRevolution(m, 13, [](float t) {
                float u = t * 13.0f;
                // Ring 6 and ring 7 both have latitude 0 and radius 0.5, the first at y = -0.5 and
                // the second at y = 0.5; the strip between them is the straight side. Subtracting
                // 1 from u makes up for the repeated equator, so ring 13 ends at pi/2.
                float lat = u <= 6.0f ? kPi * (u / 12.0f - 0.5f) : kPi * ((u - 1.0f) / 12.0f - 0.5f);
                float cy = u <= 6.0f ? -0.5f : 0.5f;
                return glm::vec4(0.5f * std::cos(lat), cy + 0.5f * std::sin(lat), std::cos(lat), std::sin(lat));
            });
            break;
        case PrimitiveMesh::Cylinder:
            AddRevolution(m, 1, [](float t) { return glm::vec4(0.5f, -1.0f + 2.0f * t, 1.0f, 0.0f); });
            AddDisc(m, 1.0f, 0.5f, 1.0f);
            AddDisc(m, -1.0f, 0.5f, -1.0f);
            break;
        case PrimitiveMesh::Cone:
            // The side's normal leans up by atan(r / h).
            AddRevolution(m, 1, [](float t) { return glm::vec4(0.5f * (1.0f - t), -0.5f + t, 1.0f, 0.5f); });
            AddDisc(m, -0.5f, 0.5f, -1.0f);
            break;
        case PrimitiveMesh::Plane:
            AddQuad(m, {-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, {0, 1, 0});
            m.closed = false;
            break;
        case PrimitiveMesh::Quad:
            AddQuad(m, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1});
            m.closed = false;
            break;
    }
    // Wind every triangle the front-face way (see the header) by its normals.
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const MeshVertex& a = m.vertices[m.indices[t]];
        const MeshVertex& b = m.vertices[m.indices[t + 1]];
        const MeshVertex& c = m.vertices[m.indices[t + 2]];
        // The cube's first quad shows the test: b - a = (1, 0, 0) and c - a = (1, 1, 0) give a
        // cross product of (0, 0, 1), the normals sum to (0, 0, -3), the dot product is -3 and two
        // corners are swapped. A triangle without area gives 0 and stays as it is.
        if (glm::dot(glm::cross(b.position - a.position, c.position - a.position), a.normal + b.normal + c.normal) < 0.0f)
            std::swap(m.indices[t + 1], m.indices[t + 2]);
    }
    m.ComputeBounds();
    return m;
}

// ---------------------------------------------------------------- OBJ

namespace {

// Walks one line of text, cutting words off the front of `s`. It views the caller's text without
// owning it, and an empty word means the line has ended.
struct Cursor {
    std::string_view s;
    void SkipSpace() {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    }
    std::string_view Word() {
        SkipSpace();
        std::size_t n = 0;
        while (n < s.size() && s[n] != ' ' && s[n] != '\t') ++n;
        std::string_view w = s.substr(0, n);
        s.remove_prefix(n);
        return w;
    }
    bool Float(float& out) {
        std::string_view w = Word();
        if (w.empty()) return false;
        auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
        // The whole word has to be a number, so "1.5x" is refused, as are infinities and NaN,
        // which would otherwise spread into the bounds and normals.
        return ec == std::errc() && p == w.data() + w.size() && std::isfinite(out);
    }
};

// Resolves a 1-based (or negative, relative) OBJ index against `count` entries.
bool ResolveIndex(std::string_view w, std::size_t count, std::int64_t& out) {
    if (w.empty()) return false;
    std::int64_t v = 0;
    auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    // Zero is refused because OBJ counts from 1. Numbers too large for 64 bits come back from
    // from_chars as an error and are refused too.
    if (ec != std::errc() || p != w.data() + w.size() || v == 0) return false;
    auto n = static_cast<std::int64_t>(count);
    // With 8 entries, "1" gives 0, "8" gives 7 and "-1" gives 7, while "9" and "-9" land at 8 and
    // -1 and fail the range check.
    std::int64_t i = v > 0 ? v - 1 : n + v;
    if (i < 0 || i >= n) return false;
    out = i;
    return true;
}

}  // namespace

// Works in a single pass: a face is resolved against the entries read above it, so it cannot refer
// to a vertex further down, and negative indices count back from that point. `out` is emptied at
// the start and on each failure, so the caller never sees a partly read mesh.
bool ParseObj(std::string_view text, MeshData& out, std::string& error) {
    out = MeshData{};
    if (text.size() > kMaxObjBytes) {
        error = "file is larger than the model limit";
        return false;
    }
    std::vector<glm::vec3> positions, normals;
    std::vector<glm::vec4> colors;
    std::vector<glm::vec2> uvs;
    std::vector<std::uint32_t> face;
    int lineNo = 0;
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(lineNo) + ": " + what;
        out = MeshData{};
        return false;
    };
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        // On a last line without a newline, `end` is npos; substr then takes the rest and the next
        // statement empties `text`, which ends the loop.
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNo;
        // Files with CRLF line ends would otherwise leave a '\r' on the last word, and its number
        // would not parse.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        Cursor c{line};
        std::string_view tag = c.Word();
        if (tag == "v") {
            glm::vec3 p;
            if (!c.Float(p.x) || !c.Float(p.y) || !c.Float(p.z)) return fail("a vertex needs three numbers");
            glm::vec4 col{1.0f};
            c.SkipSpace();
            // Anything after z is taken as a colour and must supply r, g and b in full. Without
            // one the vertex stays white; alpha is 1 either way.
            if (!c.s.empty() && !(c.Float(col.r) && c.Float(col.g) && c.Float(col.b)))
                return fail("vertex colours need three numbers");
            if (positions.size() >= kMaxObjVertices) return fail("too many vertices");
            // Positions and colours are pushed as a pair, since a face looks both up with the same
            // index.
            positions.push_back({-p.x, p.y, p.z});
            colors.push_back(col);
        } else if (tag == "vn") {
            glm::vec3 n;
            if (!c.Float(n.x) || !c.Float(n.y) || !c.Float(n.z)) return fail("a normal needs three numbers");
            if (normals.size() >= kMaxObjVertices) return fail("too many normals");
            float len = glm::length(n);
            // Mirroring x does not change the length, so the one taken from the file's normal
            // still fits. A zero normal becomes straight up instead of dividing by zero.
            normals.push_back(len > 0.0f ? glm::vec3(-n.x, n.y, n.z) / len : glm::vec3(0, 1, 0));
        } else if (tag == "vt") {
            glm::vec2 t;
            if (!c.Float(t.x) || !c.Float(t.y)) return fail("a texture coordinate needs two numbers");
            if (uvs.size() >= kMaxObjVertices) return fail("too many texture coordinates");
            uvs.push_back(t);
        } else if (tag == "f") {
            face.clear();
            bool needsFlat = false;
            for (std::string_view w = c.Word(); !w.empty(); w = c.Word()) {
                std::string_view parts[3];
                int count = 0;
                for (std::size_t start = 0; count < 3;) {
                    std::size_t slash = w.find('/', start);
                    // Empty parts are kept: "7//3" splits into "7", "" and "3", meaning position
                    // 7, no texture coordinate and normal 3.
                    parts[count++] = w.substr(start, slash == std::string_view::npos ? w.npos : slash - start);
                    if (slash == std::string_view::npos) break;
                    start = slash + 1;
                }
                // -1 marks a part the corner does not have. ResolveIndex writes its output only on
                // success, so the mark survives when a part is left out.
                std::int64_t pi = 0, ti = -1, ni = -1;
                if (!ResolveIndex(parts[0], positions.size(), pi)) return fail("a face refers to a missing vertex");
                if (count > 1 && !parts[1].empty() && !ResolveIndex(parts[1], uvs.size(), ti))
                    return fail("a face refers to a missing texture coordinate");
                if (count > 2 && !parts[2].empty() && !ResolveIndex(parts[2], normals.size(), ni))
                    return fail("a face refers to a missing normal");
                // Corners are not shared between faces, so a short list of positions can still
                // grow into a huge vertex list; the limit is therefore checked here again.
                if (out.vertices.size() >= kMaxObjVertices) return fail("too many face corners");
                MeshVertex v;
                v.position = positions[static_cast<std::size_t>(pi)];
                v.color = colors[static_cast<std::size_t>(pi)];
                if (ti >= 0) v.uv = uvs[static_cast<std::size_t>(ti)];
                if (ni >= 0)
                    v.normal = normals[static_cast<std::size_t>(ni)];
                else
                    needsFlat = true;
                face.push_back(static_cast<std::uint32_t>(out.vertices.size()));
                out.vertices.push_back(v);
            }
            if (face.size() < 3) return fail("a face needs at least three corners");
            // One corner without a normal makes the whole face flat, replacing the normals its
            // other corners brought. The first three corners decide the plane.
            if (needsFlat) {
                glm::vec3 a = out.vertices[face[0]].position, b = out.vertices[face[1]].position,
                          d = out.vertices[face[2]].position;
                glm::vec3 n = glm::cross(b - a, d - a);
                float len = glm::length(n);
                // Mirroring x flipped the winding: the file's cross product now points inwards.
                n = len > 0.0f ? -n / len : glm::vec3(0, 1, 0);
                for (std::uint32_t i : face) out.vertices[i].normal = n;
            }
            // Fanned, with the winding turned back to front-facing after the mirror.
            for (std::size_t i = 1; i + 1 < face.size(); ++i) {
                // A four-cornered face with corners 0, 1, 2, 3 gives the triangles (0, 2, 1) and
                // (0, 3, 2).
                out.indices.push_back(face[0]);
                out.indices.push_back(face[i + 1]);
                out.indices.push_back(face[i]);
            }
        }
        // Anything else (o, g, s, usemtl, mtllib, comments) does not change the geometry.
    }
    if (out.indices.empty()) {
        lineNo = 0;
        error = "the model has no faces";
        out = MeshData{};
        return false;
    }
    out.ComputeBounds();
    return true;
}

// Takes the bounds from the model instead of calling ComputeBounds, so they are as good as the
// loader's. The model itself is left unchanged.
MeshData MeshFromModel(const ModelData& model) {
    MeshData out;
    out.vertices.reserve(model.vertices.size());
    for (const ModelVertex& v : model.vertices) out.vertices.push_back({v.position, v.normal, v.uv, v.color});
    out.indices = model.indices;
    out.closed = !model.doubleSided;
    out.boundsMin = model.boundsMin;
    out.boundsMax = model.boundsMax;
    return out;
}

}  // namespace engine::window
