/*
 * Builds glTF documents from JSON recipes, as text with the vertex data embedded. GenerateModels
 * reads the palette, then gives a model's parts to a Builder, which appends coloured triangles to
 * the current group; Write mirrors, rounds and merges their corners and lays out buffers, meshes
 * and nodes. Bad input is thrown as Error through Fail and becomes a message and a false return in
 * GenerateModels. Random-looking detail comes from hashes of seeds and positions, so a recipe
 * gives the same shapes each time, but Builder counts plain parts, so their order affects their
 * jitter.
 */
#include "model_generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <map>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace tools {
namespace {

using nlohmann::json;
using ojson = nlohmann::ordered_json;

constexpr double kPi = 3.14159265358979323846;
// Written coordinates are multiples of 1/4096. As a power of two, the division in Snap adds no
// rounding error of its own.
constexpr float kSnap = 4096.0f;

// Holds one colour for the whole face and no normal: Write derives the normal from the winding,
// which gives flat shading.
struct Tri {
    glm::vec3 p[3];
    glm::vec2 uv[3];
    glm::vec3 color;
};

// Not derived from std::exception, so it needs its own catch in GenerateModels.
struct Error {
    std::string what;
};

// The noreturn mark lets readers end a branch with Fail without returning a value there.
[[noreturn]] void Fail(const std::string& what) { throw Error{what}; }

// A single number spreads to all three axes, so "size": 2 means [2, 2, 2]. The fallback covers an
// absent member; one that is present but malformed fails.
glm::vec3 Vec3(const json& j, const char* key, glm::vec3 fallback) {
    if (!j.contains(key)) return fallback;
    const json& v = j[key];
    if (v.is_number()) return glm::vec3(v.get<float>());
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
        Fail(std::string("\"") + key + "\" is not a number or [x, y, z]");
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

// Both limits are allowed values, and the fallback is not tested against them. 4.0 is refused,
// because the JSON library stores it as a floating-point number.
int Int(const json& j, const char* key, int fallback, int lo, int hi) {
    if (!j.contains(key)) return fallback;
    if (!j[key].is_number_integer()) Fail(std::string("\"") + key + "\" is not an integer");
    int v = j[key].get<int>();
    if (v < lo || v > hi) Fail(std::string("\"") + key + "\" is outside " + std::to_string(lo) + ".." + std::to_string(hi));
    return v;
}

// Does no range check; callers clamp or test the value where its range matters.
float Float(const json& j, const char* key, float fallback) {
    if (!j.contains(key)) return fallback;
    if (!j[key].is_number()) Fail(std::string("\"") + key + "\" is not a number");
    return j[key].get<float>();
}

// Takes exactly six digits, so there is no alpha here. "#FF8000" gives (1, 128/255, 0); the 99
// below marks a character that is not a hex digit.
glm::vec3 ParseHex(const std::string& s) {
    if (s.size() != 7 || s[0] != '#') Fail("colour \"" + s + "\" is not #RRGGBB");
    glm::vec3 c;
    for (int i = 0; i < 3; ++i) {
        unsigned v = 0;
        for (int k = 0; k < 2; ++k) {
            char ch = s[static_cast<std::size_t>(1 + i * 2 + k)];
            unsigned d = (ch >= '0' && ch <= '9') ? static_cast<unsigned>(ch - '0')
                         : (ch >= 'a' && ch <= 'f') ? static_cast<unsigned>(ch - 'a' + 10)
                         : (ch >= 'A' && ch <= 'F') ? static_cast<unsigned>(ch - 'A' + 10)
                                                    : 99u;
            if (d > 15) Fail("colour \"" + s + "\" is not #RRGGBB");
            v = v * 16 + d;
        }
        c[i] = static_cast<float>(v) / 255.0f;
    }
    return c;
}

// Scrambles a number reversibly: each shift-and-xor and each multiplication by an odd constant can
// be undone, so different inputs give different outputs. Unsigned overflow wraps, which keeps the
// result the same everywhere. Changing a constant changes the jitter and coastlines of generated
// models.
std::uint32_t Mix(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// A seeded offset in [-1, 1]^3 for a corner, the same wherever the corner is shared.
glm::vec3 Wobble(glm::vec3 local, std::uint32_t seed) {
    // Rounding to 1/1024 lets corners that differ by a tiny arithmetic error hash alike. Going
    // through a signed integer keeps negative coordinates well defined.
    auto key = [](float f) { return static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(f * 1024.0f))); };
    std::uint32_t h = Mix(seed ^ Mix(key(local.x) ^ Mix(key(local.y) * 31u ^ Mix(key(local.z) * 131u))));
    glm::vec3 o;
    for (int i = 0; i < 3; ++i) {
        // Adding a constant before each scramble gives the three axes different values and moves
        // the hash off 0, which Mix maps to itself. The low 16 bits then span the range: 0 gives
        // -1 and 65535 gives 1.
        h = Mix(h + 0x9e3779b9U);
        o[i] = static_cast<float>(h & 0xFFFF) / 32767.5f - 1.0f;
    }
    return o;
}

// Angles are in degrees. The product applies its rightmost factor first: z, then x, then y.
glm::quat Euler(glm::vec3 deg) {
    glm::vec3 r = glm::radians(deg);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

// Unit shapes, centred on the origin within [-0.5, 0.5]^3, as corner triangles. Winding is fixed
// later (all shapes but the quad are convex, so "outwards" is away from the centre).
using Corners = std::vector<std::array<glm::vec3, 3>>;

// The corners must go round the quad, as the split runs from a to c. Either direction will do,
// because Part sets the winding afterwards.
void Quad4(Corners& out, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
    out.push_back({a, b, c});
    out.push_back({a, c, d});
}

Corners Box() {
    Corners c;
    const float h = 0.5f;
    glm::vec3 v[8];
    // The bits of i choose the sides: bit 0 is x, bit 1 is y, bit 2 is z. v[5] is therefore (+h,
    // -h, +h).
    for (int i = 0; i < 8; ++i) v[i] = glm::vec3((i & 1) ? h : -h, (i & 2) ? h : -h, (i & 4) ? h : -h);
    // The index order walks round the face; 0, 1, 2, 3 would fold the quad over itself.
    Quad4(c, v[0], v[1], v[3], v[2]);  // -z
    Quad4(c, v[4], v[5], v[7], v[6]);  // +z
    Quad4(c, v[0], v[1], v[5], v[4]);  // -y
    Quad4(c, v[2], v[3], v[7], v[6]);  // +y
    Quad4(c, v[0], v[2], v[6], v[4]);  // -x
    Quad4(c, v[1], v[3], v[7], v[5]);  // +x
    return c;
}

// `taper` scales the top radius: 0.5 gives 0.25 at the top against 0.5 at the bottom, and 0 makes
// a cone.
Corners Cylinder(int sides, float taper) {
    Corners c;
    auto ring = [&](int i, float y, float r) {
        // The half step turns flat sides towards the axes when there are four. The corners then
        // lie at 45 degrees, so a four-sided cylinder of size 1 is about 0.707 wide.
        double a = 2.0 * kPi * (static_cast<double>(i) + 0.5) / sides;
        return glm::vec3(static_cast<float>(std::sin(a)) * r, y, static_cast<float>(std::cos(a)) * r);
    };
    const float rb = 0.5f, rt = 0.5f * taper;
    for (int i = 0; i < sides; ++i) {
        glm::vec3 b0 = ring(i, -0.5f, rb), b1 = ring(i + 1, -0.5f, rb);
        glm::vec3 t0 = ring(i, 0.5f, rt), t1 = ring(i + 1, 0.5f, rt);
        // At zero radius the top ring is a single point: half of each side quad and the top cap
        // would have no area, so a side is one triangle and the cap is left out.
        if (rt > 0.0f)
            Quad4(c, b0, b1, t1, t0);
        else
            c.push_back({b0, b1, t0});
        c.push_back({glm::vec3(0, -0.5f, 0), b0, b1});
        if (rt > 0.0f) c.push_back({glm::vec3(0, 0.5f, 0), t0, t1});
    }
    return c;
}

// Needs at least 2 rings, which Part enforces, so that the bottom and top rows are separate. The
// default 6 sides and 4 rings give 6 + 12 + 12 + 6 = 36 triangles.
Corners Sphere(int sides, int rings) {
    Corners c;
    auto at = [&](int ring, int i) {
        // Ring 0 is the bottom pole and ring `rings` the top one. With 4 rings the latitudes are
        // -90, -45, 0, 45 and 90 degrees. Odd rings are turned by half a step, which staggers the
        // corners.
        double lat = kPi * static_cast<double>(ring) / rings - kPi / 2;
        double a = 2.0 * kPi * (static_cast<double>(i) + 0.5 * (ring % 2)) / sides;
        float r = static_cast<float>(std::cos(lat)) * 0.5f;
        return glm::vec3(static_cast<float>(std::sin(a)) * r, static_cast<float>(std::sin(lat)) * 0.5f,
                         static_cast<float>(std::cos(a)) * r);
    };
    for (int ring = 0; ring < rings; ++ring)
        for (int i = 0; i < sides; ++i) {
            // a and b lie on the lower ring, d and e on the one above. At a pole the ring shrinks
            // to a point, so the rows there use the exact pole and one triangle per side.
            glm::vec3 a = at(ring, i), b = at(ring, i + 1), d = at(ring + 1, i), e = at(ring + 1, i + 1);
            if (ring == 0)
                c.push_back({glm::vec3(0, -0.5f, 0), d, e});
            else if (ring == rings - 1)
                c.push_back({a, b, glm::vec3(0, 0.5f, 0)});
            else
                Quad4(c, a, b, e, d);
        }
    return c;
}

Corners Ico() {
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    // The corners below have length sqrt(1 + t * t), about 1.902, so this factor puts all twelve
    // at radius 0.5.
    const float s = 0.5f / std::sqrt(1.0f + t * t);
    const glm::vec3 v[12] = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                             {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    static constexpr int f[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                     {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                     {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                     {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    Corners c;
    for (const auto& tri : f) c.push_back({v[tri[0]] * s, v[tri[1]] * s, v[tri[2]] * s});
    return c;
}

// A roof shape: a rectangular base at y = -0.5, with a ridge along z above the middle, where x =
// 0.
Corners Wedge() {
    Corners c;
    glm::vec3 bl(-0.5f, -0.5f, -0.5f), br(0.5f, -0.5f, -0.5f), fl(-0.5f, -0.5f, 0.5f), fr(0.5f, -0.5f, 0.5f);
    glm::vec3 rb(0, 0.5f, -0.5f), rf(0, 0.5f, 0.5f);
    c.push_back({bl, br, rb});
    c.push_back({fl, fr, rf});
    Quad4(c, bl, fl, rf, rb);
    Quad4(c, br, fr, rf, rb);
    Quad4(c, bl, br, fr, fl);
    return c;
}

// A smooth seeded noise in [-1, 1]: values on a lattice `cell` metres apart, blended with
// smoothstep, so a coastline wanders gently instead of jittering from corner to corner.
float Noise(glm::vec2 p, float cell, std::uint32_t seed) {
    const glm::vec2 q = p / cell;
    // floor, unlike a plain cast, rounds downwards for negatives: q = -0.5 gives lattice cell -1
    // and t = 0.5, so the noise runs smoothly across the origin.
    const glm::vec2 f = glm::floor(q);
    const glm::vec2 t = q - f;
    auto at = [&](float x, float z) {
        const auto ix = static_cast<std::uint32_t>(static_cast<std::int32_t>(x));
        const auto iz = static_cast<std::uint32_t>(static_cast<std::int32_t>(z));
        // The value depends on the lattice point and the seed alone, so neighbouring cells agree
        // on the corners they share.
        return static_cast<float>(Mix(seed ^ Mix(ix * 73856093u ^ Mix(iz * 19349663u))) & 0xFFFF) / 32767.5f - 1.0f;
    };
    const glm::vec2 w = t * t * (3.0f - 2.0f * t);
    const float a = glm::mix(at(f.x, f.y), at(f.x + 1, f.y), w.x);
    const float b = glm::mix(at(f.x, f.y + 1), at(f.x + 1, f.y + 1), w.x);
    return glm::mix(a, b, w.y);
}

// Goes from 0 at e0 to 1 at e1 with level ends. e0 and e1 must differ, or the division has no
// meaning.
float Smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// How far a point lies outside a rectangle of the given extents around the origin (0 inside).
float OutsideRect(glm::vec2 p, glm::vec2 extents) {
    // `extents` are full widths, so they are halved. For extents (10, 6) and p = (8, 7), d is (3,
    // 4) and the result is 5.
    const glm::vec2 d = glm::max(glm::abs(p) - extents * 0.5f, glm::vec2(0.0f));
    return glm::length(d);
}

float SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // A segment with no length counts as the point a, which avoids dividing by zero.
    const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

// `what` is used for the message alone. The second number of the pair is z, although it is stored
// in y.
glm::vec2 Vec2(const json& v, const char* what) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        Fail(std::string("\"") + what + "\" holds a point that is not [x, z]");
    return {v[0].get<float>(), v[1].get<float>()};
}

// Makes a misspelt member an error instead of a silently used default. It reads "shape" as a
// string, so the caller must have checked that first, as Part does.
void Known(const json& part, std::initializer_list<const char*> keys) {
    for (const auto& [key, value] : part.items())
        if (std::find_if(keys.begin(), keys.end(), [&](const char* k) { return key == k; }) == keys.end())
            Fail("a " + part["shape"].get<std::string>() + " has the unknown member \"" + key + "\"");
}

// Becomes one mesh and one node in Write. `at` and `rot` go on the node and are not applied to the
// triangles.
struct Group {
    std::string name;
    glm::vec3 at{0.0f};
    // GLM's constructor takes w first, so this is no rotation; Write and GenerateModels compare
    // against the same value.
    glm::quat rot{1, 0, 0, 0};
    std::vector<Tri> tris;
};

// Made afresh for each model and shared by its groups. It is filled in by position, so the order
// of the first two fields matters, and the palette is a reference that must outlive it.
struct Builder {
    const std::map<std::string, glm::vec3>& palette;
    std::uint32_t seed = 0;
    // Set by a quad and not reset, so one quad makes the model's single material double-sided.
    bool doubleSided = false;
    // Runs on across the groups of a model. Adding a plain part in the middle gives the later ones
    // other seeds, and so another jitter; terrain and grid parts do not advance it.
    int partIndex = 0;

    // A leading # means a literal colour; other text must be a palette name.
    glm::vec3 Colour(const json& part) const {
        if (!part.contains("color") || !part["color"].is_string()) Fail("a part has no \"color\"");
        std::string c = part["color"].get<std::string>();
        if (!c.empty() && c[0] == '#') return ParseHex(c);
        auto it = palette.find(c);
        if (it == palette.end()) Fail("colour \"" + c + "\" is not in the palette");
        return it->second;
    }

    void Part(const json& part, std::vector<Tri>& out) {
        if (!part.is_object() || !part.contains("shape") || !part["shape"].is_string()) Fail("a part has no \"shape\"");
        const std::string kind = part["shape"].get<std::string>();
        // Terrain and grids take other members, so they must branch off before the check of the
        // list below, which would refuse theirs.
        if (kind == "terrain") return Terrain(part, out);
        if (kind == "grid") return Grid(part, out);
        static const char* kKnown[] = {"shape", "size", "at", "rot", "color", "sides", "rings", "taper", "jitter", "repeat"};
        for (const auto& [key, value] : part.items())
            if (std::find_if(std::begin(kKnown), std::end(kKnown), [&](const char* k) { return key == k; }) == std::end(kKnown))
                Fail("a part has the unknown member \"" + key + "\"");
        const std::string shape = part["shape"].get<std::string>();
        // Read for plain shapes of all kinds, so a value out of range fails even on a box, which
        // does not use it.
        const int sides = Int(part, "sides", 6, 3, 64);
        Corners corners;
        bool flat = false;
        // A cone is a cylinder with taper 0, and a negative taper is raised to 0, so both take the
        // pointed branch in Cylinder.
        if (shape == "box") corners = Box();
        else if (shape == "cylinder") corners = Cylinder(sides, std::max(0.0f, Float(part, "taper", 1.0f)));
        else if (shape == "cone") corners = Cylinder(sides, 0.0f);
        else if (shape == "sphere") corners = Sphere(sides, Int(part, "rings", 4, 2, 32));
        else if (shape == "ico") corners = Ico();
        else if (shape == "wedge") corners = Wedge();
        else if (shape == "quad") {
            // The quad lies in the plane through its own centre, so "away from the centre" gives
            // no side to face; `flat` selects a fixed direction instead.
            Quad4(corners, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0});
            flat = true;
            doubleSided = true;
        } else {
            Fail("unknown shape \"" + shape + "\"");
        }
        const glm::vec3 size = Vec3(part, "size", glm::vec3(1.0f));
        const glm::vec3 at = Vec3(part, "at", glm::vec3(0.0f));
        const glm::quat rot = Euler(Vec3(part, "rot", glm::vec3(0.0f)));
        const float jitter = Float(part, "jitter", 0.0f);
        const glm::vec3 colour = Colour(part);
        int count = 1;
        glm::vec3 step(0.0f);
        if (part.contains("repeat")) {
            const json& r = part["repeat"];
            if (!r.is_object()) Fail("\"repeat\" is not an object");
            count = Int(r, "count", 1, 1, 256);
            step = Vec3(r, "step", glm::vec3(0.0f));
        }
        // The index is raised before use, so the first part gets 1.
        const std::uint32_t partSeed = Mix(seed * 7919u + static_cast<std::uint32_t>(++partIndex));
        for (int n = 0; n < count; ++n) {
            const glm::vec3 origin = at + step * static_cast<float>(n);
            // Each repeated copy gets a seed of its own, so copies of a jittered part differ in
            // shape.
            const std::uint32_t copySeed = Mix(partSeed + static_cast<std::uint32_t>(n));
            for (const auto& tri : corners) {
                Tri t;
                for (int k = 0; k < 3; ++k) {
                    // Texture coordinates come from the corner before jitter, projected along z: x
                    // and y from -0.5..0.5 become 0..1.
                    glm::vec3 local = tri[static_cast<std::size_t>(k)];
                    t.uv[k] = glm::vec2(local.x + 0.5f, local.y + 0.5f);
                    // Wobble is fed the unmoved corner, so triangles that share a corner move it
                    // alike and no gap opens. The offset is applied before `size`: a jitter of 0.1
                    // on a size of 2 shifts a corner by up to 0.2 per axis.
                    if (jitter != 0.0f) local += Wobble(local, copySeed) * jitter;
                    // Scales first, then turns, then moves. The repeat step is already in
                    // `origin`, so copies are spaced along the group's axes, not the part's turned
                    // ones.
                    t.p[k] = origin + rot * (local * size);
                }
                t.color = colour;
                // Outwards: away from the part's centre; a quad faces -z (towards a camera
                // looking along +z), as the Quad primitive does.
                glm::vec3 n3 = glm::cross(t.p[1] - t.p[0], t.p[2] - t.p[0]);
                // Measured after the transform and from this copy's own origin, so a shape
                // mirrored by a negative size also ends up facing outwards.
                glm::vec3 outward = flat ? rot * glm::vec3(0, 0, -1) : (t.p[0] + t.p[1] + t.p[2]) / 3.0f - origin;
                if (glm::dot(n3, outward) < 0.0f) {
                    // Swapping two corners reverses the face; the texture coordinates must move
                    // with them.
                    std::swap(t.p[1], t.p[2]);
                    std::swap(t.uv[1], t.uv[2]);
                }
                out.push_back(t);
            }
        }
    }

    // Colour by name from a member that may be absent.
    glm::vec3 ColourOf(const json& j, const char* key) const {
        // Wraps the value as a part's "color" to reuse Colour, so a literal #RRGGBB works here as
        // well as a palette name.
        if (!j.contains(key) || !j[key].is_string()) Fail(std::string("\"") + key + "\" is not a colour name");
        json one = {{"color", j[key]}};
        return Colour(one);
    }

    // Two triangles per grid cell, both facing up, split along alternating diagonals so the
    // facets do not all lean one way.
    static void Cell(std::vector<Tri>& out, const glm::vec3 (&c)[4], const glm::vec2 (&uv)[4], bool flip,
                     const std::function<glm::vec3(const Tri&)>& colour) {
        // The corners must go round the cell. Table a cuts from corner 0 to 2, table b from 1 to
        // 3.
        const int a[2][3] = {{0, 1, 2}, {0, 2, 3}}, b[2][3] = {{0, 1, 3}, {1, 2, 3}};
        for (const auto& tri : flip ? b : a) {
            Tri t;
            for (int k = 0; k < 3; ++k) {
                t.p[k] = c[tri[k]];
                t.uv[k] = uv[tri[k]];
            }
            // The y of the cross product tells which side is up; a face that looks down has two
            // corners swapped.
            if (glm::cross(t.p[1] - t.p[0], t.p[2] - t.p[0]).y < 0.0f) {
                std::swap(t.p[1], t.p[2]);
                std::swap(t.uv[1], t.uv[2]);
            }
            // Called once the corners are final, so a colour can depend on where the triangle
            // lies.
            t.color = colour(t);
            out.push_back(t);
        }
    }

    // The island's ground: a height field. Inside "flat" (extents [x, z] around "at") it is level
    // at "top", corner for corner, so it can lie exactly on a flat walkable collider; outside, it
    // falls over "shore" metres (give or take "coast", a seeded wander of the coastline) to
    // "floor" under the sea, as the distance's power "curve" (above 1: a gentle beach first). "paint" regions recolour it and may "raise" it outside the flat
    // (cliffs, dunes): { "rect": [x0, z0, x1, z1] | "disc": [x, z, r] | "path": [[x, z], ...],
    // "width": w, "color": name, "raise": metres, "only": "inside" | "outside" }, later ones
    // winning. Outside the flat, "layers" colour by height: [{ "below": h, "color": c }, ...,
    // { "color": c }]; "wander" roughens painted edges by up to that many metres. Grid corners fall on whole cells from the centre: keep the flat's half
    // extents whole multiples of "cell" so its rim runs along corners.
    void Terrain(const json& part, std::vector<Tri>& out) {
        Known(part, {"shape", "size", "at", "cell", "top", "flat", "shore", "coast", "curve", "floor", "jitter", "color", "layers",
                     "paint", "wander"});
        const glm::vec3 size = Vec3(part, "size", glm::vec3(64.0f));
        const glm::vec3 at = Vec3(part, "at", glm::vec3(0.0f));
        const float cell = Float(part, "cell", 1.0f);
        // The negated comparisons also turn away NaN, which would pass a plain "less than" test.
        if (!(cell >= 0.05f) || !(size.x >= cell) || !(size.z >= cell)) Fail("\"cell\" or \"size\" is too small");
        // The width is rounded to whole cells: a size of 10 with a cell of 3 gives 3 cells, so the
        // ground is 9 metres wide.
        const int nx = static_cast<int>(std::lround(size.x / cell)), nz = static_cast<int>(std::lround(size.z / cell));
        if (nx > 1024 || nz > 1024) Fail("more than 1024 cells a side");
        const float top = Float(part, "top", 0.0f);
        const glm::vec3 flatSize = Vec3(part, "flat", glm::vec3(0.0f));
        const glm::vec2 flat(flatSize.x, flatSize.z);
        const float shore = std::max(Float(part, "shore", 4.0f), 0.1f);
        const float coast = Float(part, "coast", 0.0f);
        // Without "floor" the ground ends 2 metres below the top.
        const float floorY = Float(part, "floor", top - 2.0f);
        const float curve = std::clamp(Float(part, "curve", 1.6f), 0.2f, 8.0f);
        const float jitter = Float(part, "jitter", 0.0f);
        const float wander = Float(part, "wander", 0.0f);
        const glm::vec3 ground = Colour(part);

        struct Layer {
            float below;
            glm::vec3 colour;
        };
        std::vector<Layer> layers;
        if (part.contains("layers")) {
            if (!part["layers"].is_array()) Fail("\"layers\" is not a list");
            // The first layer whose "below" lies above the triangle's height wins, so list them
            // from low to high. A layer without "below" gets 1e30 and matches whatever reaches it,
            // so it belongs last.
            for (const json& l : part["layers"])
                layers.push_back({Float(l, "below", 1e30f), ColourOf(l, "color")});
        }
        struct Paint {
            enum Kind { Rect, Disc, Path } kind;
            // A Rect keeps x0, z0, x1, z1 here, a Disc keeps x, z and its radius in box.z; a Path
            // uses `points` instead.
            glm::vec4 box{0.0f};
            std::vector<glm::vec2> points;
            float width = 1.0f, raise = 0.0f;
            bool hasColour = false;
            glm::vec3 colour{0.0f};
            int only = 0;  // 0 anywhere, 1 inside the flat, 2 outside it
            // How much of the region a point is in: 1 inside, falling to 0 over a metre at paths' edges.
            float Weight(glm::vec2 p) const {
                switch (kind) {
                case Rect: return (p.x >= box.x && p.x <= box.z && p.y >= box.y && p.y <= box.w) ? 1.0f : 0.0f;
                case Disc: return glm::distance(p, glm::vec2(box)) <= box.z ? 1.0f : 0.0f;
                case Path: {
                    float d = 1e30f;
                    // A path is as near as its nearest segment. With width 2 the weight is 1 up to
                    // 0.5 m from the line, 0.5 at 1 m and 0 from 1.5 m, so the 0.5 threshold used
                    // for colour falls at half the width.
                    for (std::size_t i = 0; i + 1 < points.size(); ++i) d = std::min(d, SegmentDistance(p, points[i], points[i + 1]));
                    // One point makes no segment, so the loop above leaves d at its start value;
                    // the path is then a round spot.
                    if (points.size() == 1) d = glm::distance(p, points[0]);
                    return 1.0f - Smooth(width * 0.5f - 0.5f, width * 0.5f + 0.5f, d);
                }
                }
                return 0.0f;
            }
        };
        std::vector<Paint> paints;
        if (part.contains("paint")) {
            if (!part["paint"].is_array()) Fail("\"paint\" is not a list");
            for (const json& j : part["paint"]) {
                if (!j.is_object()) Fail("a paint region is not an object");
                Paint p;
                // Reads exactly n numbers, with n at most 4 to fit the vector; components not read
                // stay 0.
                auto numbers = [&](const char* key, std::size_t n) {
                    const json& v = j[key];
                    if (!v.is_array() || v.size() != n) Fail(std::string("\"") + key + "\" has the wrong number of values");
                    glm::vec4 out(0.0f);
                    for (std::size_t i = 0; i < n; ++i) {
                        if (!v[i].is_number()) Fail(std::string("\"") + key + "\" holds a value that is not a number");
                        out[static_cast<int>(i)] = v[i].get<float>();
                    }
                    return out;
                };
                // When a region names more than one outline, rect goes before disc and disc before
                // path, and the others are ignored.
                if (j.contains("rect")) {
                    p.kind = Paint::Rect;
                    p.box = numbers("rect", 4);
                    // The two corners may be given in any order; Weight needs the smaller values
                    // in x and y.
                    if (p.box.x > p.box.z) std::swap(p.box.x, p.box.z);
                    if (p.box.y > p.box.w) std::swap(p.box.y, p.box.w);
                } else if (j.contains("disc")) {
                    p.kind = Paint::Disc;
                    p.box = numbers("disc", 3);
                } else if (j.contains("path")) {
                    p.kind = Paint::Path;
                    if (!j["path"].is_array() || j["path"].empty()) Fail("\"path\" is not a list of points");
                    for (const json& q : j["path"]) p.points.push_back(Vec2(q, "path"));
                } else {
                    Fail("a paint region has no \"rect\", \"disc\" or \"path\"");
                }
                for (const auto& [key, value] : j.items())
                    if (key != "rect" && key != "disc" && key != "path" && key != "width" && key != "color" && key != "raise" &&
                        key != "only")
                        Fail("a paint region has the unknown member \"" + key + "\"");
                // Only a path looks at the width; on a rect or disc it is accepted without effect.
                p.width = Float(j, "width", 1.0f);
                p.raise = Float(j, "raise", 0.0f);
                if (j.contains("color")) {
                    p.hasColour = true;
                    p.colour = ColourOf(j, "color");
                }
                if (j.contains("only")) {
                    const std::string o = j["only"].is_string() ? j["only"].get<std::string>() : "";
                    if (o == "inside") p.only = 1;
                    else if (o == "outside") p.only = 2;
                    else Fail("\"only\" is neither \"inside\" nor \"outside\"");
                }
                paints.push_back(std::move(p));
            }
        }

        auto height = [&](glm::vec2 p) {
            const float d = OutsideRect(p, flat);
            // Inside the flat this returns `top` itself with nothing added, which keeps the level
            // area exact and lets the colour function recognise it.
            if (d <= 0.0f) return top;
            // The floor of 0.5 keeps the division below sound even when the noise takes more than
            // the whole shore away.
            const float reach = std::max(shore + coast * Noise(p, 9.0f, seed), 0.5f);
            const float t = std::clamp(d / reach, 0.0f, 1.0f);
            // With top 2, floor 0, curve 2 and a reach of 4, a point 2 metres out has t = 0.5 and
            // h = 2 - 2 * 0.25 = 1.5.
            float h = top + (floorY - top) * std::pow(t, curve);
            // Raised regions stand up a metre outside the flat and drop at the coast.
            const float rim = Smooth(0.0f, 1.5f, d) * (1.0f - Smooth(0.55f, 0.8f, t));
            // Raises add up where regions overlap, unlike colours, where the last one wins.
            // Because of `rim` they fade to nothing at the flat's edge and from 80 percent of the
            // reach outwards.
            for (const Paint& r : paints)
                if (r.raise != 0.0f) h += r.raise * r.Weight(p) * rim;
            // Rough ground above the water; the sea floor stays even (no one sees it, and even
            // faces share their corners, which keeps the file small).
            if (jitter != 0.0f && h > floorY + 1.0f)
                h += jitter * Smooth(0.0f, 1.0f, d) * Wobble(glm::vec3(p.x, 0.0f, p.y), seed).y;
            return h;
        };
        // Heights are worked out once per corner, one more than the cells each way, so
        // neighbouring cells read the same value and fit without cracks.
        std::vector<float> heights(static_cast<std::size_t>((nx + 1) * (nz + 1)));
        auto corner = [&](int i, int k) {
            // Puts the middle of the grid at the origin: 4 cells of 1 metre have corners from -2
            // to 2.
            return glm::vec2((static_cast<float>(i) - nx * 0.5f) * cell, (static_cast<float>(k) - nz * 0.5f) * cell);
        };
        for (int k = 0; k <= nz; ++k)
            for (int i = 0; i <= nx; ++i) heights[static_cast<std::size_t>(k * (nx + 1) + i)] = height(corner(i, k));

        auto colour = [&](const Tri& t) {
            // Judges a triangle by its centroid relative to the part's origin, so moving the part
            // does not shift layers or paint.
            const glm::vec3 c = (t.p[0] + t.p[1] + t.p[2]) / 3.0f - at;
            const glm::vec2 p(c.x, c.z);
            // The centroid test alone is not enough: a triangle on the rim with a corner lower
            // down must take a layer's colour, as it already slopes.
            const bool inside = t.p[0].y - at.y == top && t.p[1].y - at.y == top && t.p[2].y - at.y == top &&
                                OutsideRect(p, flat) <= 0.0f;
            glm::vec3 col = ground;
            if (!inside) {
                for (const Layer& l : layers)
                    if (c.y < l.below) {
                        col = l.colour;
                        break;
                    }
            }
            // Painted edges wander by up to "wander" metres, so regions read as worn ground, not rulers.
            const glm::vec2 q = p + wander * glm::vec2(Noise(p, 4.0f, seed ^ 0x51u), Noise(p, 4.0f, seed ^ 0xA3u));
            for (const Paint& r : paints) {
                // "only" limits the colour alone; height applies a region's raise outside the flat
                // whatever it says.
                if (!r.hasColour || (r.only == 1 && !inside) || (r.only == 2 && inside)) continue;
                if (r.Weight(q) >= 0.5f) col = r.colour;
            }
            return col;
        };
        for (int k = 0; k < nz; ++k)
            for (int i = 0; i < nx; ++i) {
                glm::vec3 c[4];
                glm::vec2 uv[4];
                // Goes round the cell, as Cell expects.
                const int ci[4][2] = {{i, k}, {i + 1, k}, {i + 1, k + 1}, {i, k + 1}};
                for (int n = 0; n < 4; ++n) {
                    const glm::vec2 p = corner(ci[n][0], ci[n][1]);
                    c[n] = at + glm::vec3(p.x, heights[static_cast<std::size_t>(ci[n][1] * (nx + 1) + ci[n][0])], p.y);
                    // Texture coordinates span the whole ground from 0 to 1, not the single cell.
                    uv[n] = glm::vec2(static_cast<float>(ci[n][0]) / nx, static_cast<float>(ci[n][1]) / nz);
                }
                Cell(out, c, uv, (i + k) % 2 == 1, colour);
            }
    }

    // A flat grid at y = 0 (the sea): "size" [x, _, z], "cells" [nx, nz], an optional "hole"
    // [x, z] of cells left out around the centre (what the island covers), an optional "skirt"
    // (one ring of large cells reaching that many metres further out, towards the horizon), and
    // "bands": { "color": c, "from": metres, "to": metres, "steps": n } turning the colour to c
    // in n steps between those distances outside the hole.
    void Grid(const json& part, std::vector<Tri>& out) {
        Known(part, {"shape", "size", "at", "cells", "hole", "skirt", "color", "bands"});
        const glm::vec3 size = Vec3(part, "size", glm::vec3(1.0f));
        const glm::vec3 at = Vec3(part, "at", glm::vec3(0.0f));
        const glm::vec3 cells = Vec3(part, "cells", glm::vec3(1.0f));
        const int nx = static_cast<int>(cells.x), nz = static_cast<int>(cells.z);
        // Counts arrive as floats, so converting back and comparing refuses fractions such as 2.5.
        // A plain number sets both counts; the middle value is ignored.
        if (nx < 1 || nz < 1 || nx > 512 || nz > 512 || cells.x != static_cast<float>(nx) || cells.z != static_cast<float>(nz))
            Fail("\"cells\" is not [nx, _, nz] with whole counts from 1 to 512");
        const glm::vec3 holeSize = Vec3(part, "hole", glm::vec3(0.0f));
        const glm::vec2 hole(holeSize.x, holeSize.z);
        const float skirt = Float(part, "skirt", 0.0f);
        const glm::vec3 near = Colour(part);
        // Without "bands" both ends are the same colour, so the blend below changes nothing.
        glm::vec3 far = near;
        float from = 0.0f, to = 1.0f;
        int steps = 1;
        if (part.contains("bands")) {
            const json& b = part["bands"];
            if (!b.is_object()) Fail("\"bands\" is not an object");
            far = ColourOf(b, "color");
            from = Float(b, "from", 0.0f);
            to = Float(b, "to", from + 1.0f);
            steps = Int(b, "steps", 4, 1, 32);
            // Keeps the division by to - from positive.
            if (!(to > from)) Fail("\"bands\" ends before it starts");
        }
        auto colour = [&](const Tri& t) {
            const glm::vec3 c = (t.p[0] + t.p[1] + t.p[2]) / 3.0f - at;
            const float f = std::clamp((OutsideRect(glm::vec2(c.x, c.z), hole) - from) / (to - from), 0.0f, 1.0f);
            // Cuts the distance into steps + 1 equal bands. With 4 steps, f below 0.2 keeps the
            // near colour, then come 0.25, 0.5, 0.75 and 1; the min handles f = 1, which would
            // give 5.
            const float stepped = std::min(std::floor(f * static_cast<float>(steps + 1)), static_cast<float>(steps)) / steps;
            return glm::mix(near, far, stepped);
        };
        const glm::vec2 half(size.x * 0.5f, size.z * 0.5f);
        auto point = [&](int i, int k) {
            // Computed from the whole index rather than by adding up cell widths, so rounding does
            // not build up and both users of a corner get the same value.
            return glm::vec2(-half.x + size.x * static_cast<float>(i) / nx, -half.y + size.z * static_cast<float>(k) / nz);
        };
        for (int k = 0; k < nz; ++k)
            for (int i = 0; i < nx; ++i) {
                // Opposite corners are enough to test against a rectangle. A cell that sticks out
                // of the hole in part is kept, so the grid reaches under the hole's edge and
                // leaves no gap.
                const glm::vec2 lo = point(i, k), hi = point(i + 1, k + 1);
                // A cell wholly inside the hole is left out.
                if (glm::all(glm::lessThanEqual(glm::abs(lo), hole * 0.5f)) && glm::all(glm::lessThanEqual(glm::abs(hi), hole * 0.5f)))
                    continue;
                glm::vec3 c[4] = {at + glm::vec3(lo.x, 0, lo.y), at + glm::vec3(hi.x, 0, lo.y), at + glm::vec3(hi.x, 0, hi.y),
                                  at + glm::vec3(lo.x, 0, hi.y)};
                glm::vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                // Replaces the per-cell values above with the position over the whole grid.
                for (int n = 0; n < 4; ++n) uv[n] = (glm::vec2(c[n].x, c[n].z) - glm::vec2(at.x, at.z) + half) / (half * 2.0f);
                Cell(out, c, uv, (i + k) % 2 == 1, colour);
            }
        if (skirt > 0.0f) {
            // Around the rim, strips out to a rim `skirt` further on, one per rim cell: they share
            // the grid's edge corners, so the waves lift both sides of a seam alike and no crack opens.
            const glm::vec2 o = half + glm::vec2(skirt);
            // a and b lie on the grid's rim, oa and ob are their outer partners. The corners go
            // round the strip, and Cell turns the faces up whichever way that runs.
            auto strip = [&](glm::vec2 a, glm::vec2 b, glm::vec2 oa, glm::vec2 ob) {
                glm::vec3 c[4] = {at + glm::vec3(a.x, 0, a.y), at + glm::vec3(oa.x, 0, oa.y), at + glm::vec3(ob.x, 0, ob.y),
                                  at + glm::vec3(b.x, 0, b.y)};
                glm::vec2 uv[4];
                // The grid's own mapping carried on, so values on the skirt run past 0..1 without
                // a jump at the rim.
                for (int m = 0; m < 4; ++m) uv[m] = (glm::vec2(c[m].x, c[m].z) - glm::vec2(at.x, at.z) + half) / (half * 2.0f);
                Cell(out, c, uv, false, [&](const Tri&) { return far; });
            };
            // Scaling a rim point lands it on the outer rectangle: with half = 50 and a skirt of
            // 150 the factor is 4, so (-50, 50) goes to (-200, 200). Strips from two sides meet
            // along the same diagonal there.
            const glm::vec2 scale = o / half;
            // The two sides at the smallest and largest z; the loop after it does those at the
            // smallest and largest x.
            for (int i = 0; i < nx; ++i) {
                const glm::vec2 a = point(i, 0), b = point(i + 1, 0), c = point(i, nz), d = point(i + 1, nz);
                strip(a, b, a * scale, b * scale);
                strip(c, d, c * scale, d * scale);
            }
            for (int k = 0; k < nz; ++k) {
                const glm::vec2 a = point(0, k), b = point(0, k + 1), c = point(nx, k), d = point(nx, k + 1);
                strip(a, b, a * scale, b * scale);
                strip(c, d, c * scale, d * scale);
            }
        }
    }
};

// Turns three bytes into four letters and pads a short last group with =. The single byte 0x4D
// gives "TQ==".
std::string Base64(const std::vector<unsigned char>& in) {
    static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((in.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < in.size(); i += 3) {
        std::uint32_t v = static_cast<std::uint32_t>(in[i]) << 16;
        if (i + 1 < in.size()) v |= static_cast<std::uint32_t>(in[i + 1]) << 8;
        if (i + 2 < in.size()) v |= in[i + 2];
        out += k[(v >> 18) & 63];
        out += k[(v >> 12) & 63];
        out += i + 1 < in.size() ? k[(v >> 6) & 63] : '=';
        out += i + 2 < in.size() ? k[v & 63] : '=';
    }
    return out;
}

// Copies the floats in the machine's own byte order; glTF buffers are little-endian, so this
// relies on a little-endian host.
void Append(std::vector<unsigned char>& buf, const float* f, std::size_t n) {
    const std::size_t at = buf.size();
    buf.resize(at + n * 4);
    std::memcpy(buf.data() + at, f, n * 4);
}

// Rounds to the nearest step: 0.1 * 4096 = 409.6 becomes 410, which is 0.10009765625.
float Snap(float v) { return std::round(v * kSnap) / kSnap; }

// glTF's side of the mirror: x flips, so windings turn.
ojson Write(const std::string& name, const std::vector<Group>& groups, bool doubleSided, glm::vec3 fit) {
    ojson doc;
    // ojson keeps members in the order they are added, so reordering these statements changes the
    // text that --check compares.
    doc["asset"] = {{"version", "2.0"}, {"generator", "Timberhaven model generator"}};
    doc["scene"] = 0;
    // Keeps what follows the last slash. Without a slash find_last_of gives npos, and npos + 1
    // wraps to 0, which keeps the whole name.
    ojson root = {{"name", name.substr(name.find_last_of('/') + 1)}, {"children", ojson::array()}};
    ojson nodes = ojson::array();
    // The root must be node 0: the scene at the end points there, and groups are added as its
    // children.
    nodes.push_back(root);
    ojson meshes = ojson::array(), accessors = ojson::array(), views = ojson::array();
    std::vector<unsigned char> buffer;
    for (const Group& g : groups) {
        std::vector<float> pos, nrm, uv, col;
        std::vector<std::uint32_t> idx;
        // Corners that agree in everything (the two triangles of a flat quad) are written once.
        // Normals are compared at 1e-4, so rounding in the cross product cannot split a face.
        std::map<std::array<std::int64_t, 11>, std::uint32_t> corners;
        // Starts inside out so that the first corner sets both bounds.
        glm::vec3 lo(1e30f), hi(-1e30f);
        for (const Tri& t : g.tris) {
            glm::vec3 p[3];
            for (int k = 0; k < 3; ++k) {
                // Dividing by `fit` means that scaling the finished model by it brings the
                // recipe's size back: with a fit of 2, a corner at x = 3 is written at -1.5.
                glm::vec3 q = t.p[k] / fit;
                p[k] = glm::vec3(-Snap(q.x), Snap(q.y), Snap(q.z));
            }
            std::swap(p[1], p[2]);
            // Follows the swap of the corners above; otherwise textures would slide to the wrong
            // corner.
            const glm::vec2 tuv[3] = {t.uv[0], t.uv[2], t.uv[1]};
            // Taken from the rounded corners, in double, so the normal fits the face as it is
            // written.
            glm::dvec3 n = glm::cross(glm::dvec3(p[1] - p[0]), glm::dvec3(p[2] - p[0]));
            double len = glm::length(n);
            // Corners lie on a grid of 1/4096, so a face with any area has a cross product of
            // about 6e-8 or more, and this limit drops just the empty ones. It also prevents a
            // division by zero.
            if (!(len > 1e-12)) continue;  // a sliver snapped flat
            n /= len;
            for (int k = 0; k < 3; ++k) {
                const glm::vec2 u(Snap(tuv[k].x), Snap(tuv[k].y));
                // Whole numbers compare exactly, and 0 and -0 become the same key; mirroring x
                // produces -0.
                auto q = [](double v, double step) { return static_cast<std::int64_t>(std::llround(v / step)); };
                const std::array<std::int64_t, 11> key = {
                    q(p[k].x, 1.0 / kSnap), q(p[k].y, 1.0 / kSnap), q(p[k].z, 1.0 / kSnap), q(n.x, 1e-4), q(n.y, 1e-4),
                    q(n.z, 1e-4),           q(u.x, 1.0 / kSnap),    q(u.y, 1.0 / kSnap),    q(t.color.r, 1e-6),
                    q(t.color.g, 1e-6),     q(t.color.b, 1e-6)};
                // emplace adds an entry just when the key is new; the index offered is the number
                // of corners so far. A known key returns its earlier index.
                auto [it, fresh] = corners.emplace(key, static_cast<std::uint32_t>(pos.size() / 3));
                if (fresh) {
                    pos.insert(pos.end(), {p[k].x, p[k].y, p[k].z});
                    nrm.insert(nrm.end(), {static_cast<float>(n.x), static_cast<float>(n.y), static_cast<float>(n.z)});
                    uv.insert(uv.end(), {u.x, u.y});
                    col.insert(col.end(), {t.color.r, t.color.g, t.color.b});
                    // Bounds are taken from the mirrored, rounded values, because glTF wants the
                    // exact range of the stored positions.
                    lo = glm::min(lo, p[k]);
                    hi = glm::max(hi, p[k]);
                }
                idx.push_back(it->second);
            }
        }
        // Reached when all faces were dropped as empty; lo and hi would still hold their start
        // values.
        if (pos.empty()) Fail("group \"" + g.name + "\" has no faces");
        const std::size_t count = pos.size() / 3;
        // With 65535 corners the highest index is 65534. glTF reserves 65535 for restarting a
        // primitive, so it must not appear as an index.
        if (count > 65535) Fail("group \"" + g.name + "\" has more than 65535 corners");
        auto view = [&](const std::vector<float>& data) {
            // The offset must be read before Append grows the buffer. Floats take four bytes, so
            // the next view stays aligned.
            views.push_back({{"buffer", 0}, {"byteOffset", buffer.size()}, {"byteLength", data.size() * 4}, {"target", 34962}});
            Append(buffer, data.data(), data.size());
            return views.size() - 1;
        };
        // The five accessors of a group must be added in this order without others between them,
        // as the primitive refers to them as first to first + 4.
        const std::size_t first = accessors.size();
        accessors.push_back({{"bufferView", view(pos)}, {"componentType", 5126}, {"count", count}, {"type", "VEC3"},
                             {"min", {lo.x, lo.y, lo.z}}, {"max", {hi.x, hi.y, hi.z}}});
        accessors.push_back({{"bufferView", view(nrm)}, {"componentType", 5126}, {"count", count}, {"type", "VEC3"}});
        accessors.push_back({{"bufferView", view(uv)}, {"componentType", 5126}, {"count", count}, {"type", "VEC2"}});
        accessors.push_back({{"bufferView", view(col)}, {"componentType", 5126}, {"count", count}, {"type", "VEC3"}});
        {
            // Unsigned shorts, padded so that the next view starts on four bytes.
            views.push_back({{"buffer", 0}, {"byteOffset", buffer.size()}, {"byteLength", idx.size() * 2}, {"target", 34963}});
            // Written low byte first, as glTF asks. The byteLength above covers the indices alone,
            // not the padding that follows.
            for (std::uint32_t i : idx) {
                buffer.push_back(static_cast<unsigned char>(i & 0xFF));
                buffer.push_back(static_cast<unsigned char>(i >> 8));
            }
            while (buffer.size() % 4) buffer.push_back(0);
            accessors.push_back({{"bufferView", views.size() - 1}, {"componentType", 5123}, {"count", idx.size()}, {"type", "SCALAR"}});
        }
        ojson prim = {{"attributes",
                       {{"POSITION", first}, {"NORMAL", first + 1}, {"TEXCOORD_0", first + 2}, {"COLOR_0", first + 3}}},
                      {"indices", first + 4},
                      {"material", 0}};
        meshes.push_back({{"name", g.name}, {"primitives", ojson::array({prim})}});
        ojson node = {{"name", g.name}, {"mesh", meshes.size() - 1}};
        // Node positions get the same division, mirroring and rounding as the corners, so groups
        // stay in place relative to each other.
        const glm::vec3 at = g.at / fit;
        if (at != glm::vec3(0.0f)) node["translation"] = {-Snap(at.x), Snap(at.y), Snap(at.z)};
        // Mirroring x keeps a quaternion's x and w and negates y and z. A quarter turn about y,
        // (0, 0.707, 0, 0.707), becomes (0, -0.707, 0, 0.707).
        if (g.rot != glm::quat(1, 0, 0, 0)) node["rotation"] = {g.rot.x, -g.rot.y, -g.rot.z, g.rot.w};
        // The size before the push is the index this node is about to get. The child list is that
        // of nodes[0], because `root` was copied into the array.
        nodes[0]["children"].push_back(nodes.size());
        nodes.push_back(node);
    }
    doc["scenes"] = ojson::array({{{"nodes", {0}}}});
    doc["nodes"] = nodes;
    doc["meshes"] = meshes;
    // White leaves the vertex colours as they are, since glTF multiplies the two.
    ojson material = {{"name", "palette"},
                      {"pbrMetallicRoughness", {{"baseColorFactor", {1, 1, 1, 1}}, {"metallicFactor", 0}, {"roughnessFactor", 1}}}};
    if (doubleSided) material["doubleSided"] = true;
    doc["materials"] = ojson::array({material});
    doc["accessors"] = accessors;
    doc["bufferViews"] = views;
    // Embedding the data keeps a model to one file. This has to come last, when the groups have
    // all added their bytes.
    doc["buffers"] = ojson::array(
        {{{"byteLength", buffer.size()}, {"uri", "data:application/octet-stream;base64," + Base64(buffer)}}});
    return doc;
}

}  // namespace

// Models are appended to `out`, so those finished before an error are still there when this
// returns false; callers must go by the return value.
bool GenerateModels(const json& recipes, std::vector<GeneratedModel>& out, std::string& error) {
    // Names the place an error belongs to, and changes to the model's name as soon as that is
    // known.
    std::string where = "the recipe file";
    try {
        std::map<std::string, glm::vec3> palette;
        if (recipes.contains("palette")) {
            if (!recipes["palette"].is_object()) Fail("\"palette\" is not an object");
            for (const auto& [k, v] : recipes["palette"].items()) {
                if (!v.is_string()) Fail("palette colour \"" + k + "\" is not a string");
                palette[k] = ParseHex(v.get<std::string>());
            }
        }
        if (!recipes.contains("models") || !recipes["models"].is_array()) Fail("there is no \"models\" list");
        for (const json& m : recipes["models"]) {
            if (!m.is_object() || !m.contains("name") || !m["name"].is_string()) Fail("a model has no \"name\"");
            const std::string name = m["name"].get<std::string>();
            where = "model \"" + name + "\"";
            // The name becomes a path below the output directory. Folders such as "trees/oak" are
            // allowed; ".." is refused wherever it stands, even within a word.
            if (name.empty() || name.find("..") != std::string::npos || name.front() == '/' ||
                name.find('\\') != std::string::npos)
                Fail("the name is not a relative path");
            // A new Builder restarts the part count, so adding a model to the file does not change
            // the others.
            Builder b{palette, static_cast<std::uint32_t>(Int(m, "seed", 0, 0, 1 << 30))};
            std::vector<Group> groups;
            // Serves both forms of recipe. The local `out` hides the function's own, so the
            // triangles go to this group.
            auto group = [&](const json& g, std::string gname) {
                if (!g.contains("parts") || !g["parts"].is_array() || g["parts"].empty()) Fail("a group has no \"parts\"");
                Group out;
                out.name = std::move(gname);
                out.at = Vec3(g, "at", glm::vec3(0.0f));
                out.rot = Euler(Vec3(g, "rot", glm::vec3(0.0f)));
                for (const json& p : g["parts"]) b.Part(p, out.tris);
                groups.push_back(std::move(out));
            };
            if (m.contains("nodes")) {
                if (!m["nodes"].is_array() || m["nodes"].empty()) Fail("\"nodes\" is not a list of groups");
                for (const json& g : m["nodes"]) {
                    if (!g.contains("name") || !g["name"].is_string()) Fail("a group has no \"name\"");
                    group(g, g["name"].get<std::string>());
                }
            } else {
                // Without "nodes" the model itself is read as the one group, so its own "at" and
                // "rot" place the "Body" node.
                group(m, "Body");
            }
            const glm::vec3 fit = Vec3(m, "fit", glm::vec3(1.0f));
            if (!(fit.x > 0.0f && fit.y > 0.0f && fit.z > 0.0f)) Fail("\"fit\" is not positive");
            // Corners are divided by the fit before the node turns them. Uneven scaling and
            // turning cannot change places, so scaling the model back would skew a turned group;
            // an even fit has no such trouble.
            if (fit.x != fit.y || fit.y != fit.z)
                for (const Group& g : groups)
                    if (g.rot != glm::quat(1, 0, 0, 0)) Fail("a group turns inside an uneven \"fit\"");
            // The indent of 1 puts values on lines of their own, which keeps differences between
            // two outputs readable.
            out.push_back({name, Write(name, groups, b.doubleSided, fit).dump(1) + "\n"});
        }
    } catch (const Error& e) {
        error = where + ": " + e.what;
        return false;
    } catch (const json::exception& e) {
        // Errors thrown by the JSON library itself, reported in the same form as ours.
        error = where + ": " + e.what();
        return false;
    }
    return true;
}

}  // namespace tools
