#pragma once
// Triangle meshes on the CPU: the primitive shapes the renderers name and OBJ models from
// content. The window backend uploads them once; nothing here touches the GPU, so the shapes and
// the OBJ reader are testable anywhere.
//
// Primitive sizes: Cube 1x1x1, Sphere diameter 1, Cylinder and Capsule 2 tall with radius 0.5,
// Cone 1 tall with a base of radius 0.5, Plane 10x10 on XZ facing +Y, Quad 1x1 on XY facing -Z
// (towards a camera looking along +Z). All are centred on the origin.
//
// Winding: a triangle's front is the side its cross product (b - a) x (c - a) points to, the
// side its normals face. `closed` meshes show only their fronts (the renderer culls the rest);
// open ones (Plane, Quad) show both sides.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/content/model_file.h"
#include "platform/render/mesh_renderer.h"

namespace engine::window {

struct MeshVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};
    glm::vec4 color{1.0f};
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles
    glm::vec3 boundsMin{0.0f};
    glm::vec3 boundsMax{0.0f};
    bool closed = true;

    void ComputeBounds();
};

MeshData BuildPrimitive(PrimitiveMesh kind);

// A model read from a glTF file, ready to upload: its baked triangles, open (both sides shown)
// when the file marks a material double-sided.
MeshData MeshFromModel(const ModelData& model);

// Limits for model files: anything larger is refused rather than read.
inline constexpr std::size_t kMaxObjBytes = 64u << 20;
inline constexpr std::size_t kMaxObjVertices = 2'000'000;

// Parses Wavefront OBJ text: v (optionally with r g b vertex colours), vt, vn, f (polygons are
// fanned into triangles; indices may be negative, i.e. relative). Other statements are ignored.
// OBJ files are right-handed, as modelling tools write them; x is mirrored into the engine's
// left-handed space. Faces without normals get flat ones. On error returns false and sets
// `error` to "line N: what".
bool ParseObj(std::string_view text, MeshData& out, std::string& error);

}  // namespace engine::window
