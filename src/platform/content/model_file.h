#pragma once
// Models: glTF 2.0 files (.gltf with embedded or neighbouring buffers, or .glb) read into one
// triangle list on the CPU. The window backend uploads it; nothing here touches the GPU, so the
// reader is testable anywhere.
//
// What is read: the node hierarchy of the default scene (or of every root node when the file
// has no scene), each node's matrix or translation/rotation/scale composed with its parents',
// triangle primitives with POSITION, NORMAL (flat normals are made when a primitive has none),
// TEXCOORD_0 and COLOR_0. A vertex's colour is its COLOR_0 times its material's base colour
// factor times, when the material has a base colour texture, the texel under its TEXCOORD_0:
// low-poly models either paint vertices or map faces into a small palette texture, and both
// come out as vertex colours, so every model draws with the same shader and one call per
// instance batch. Skins, morph targets and glTF animations are ignored (characters move their
// parts as separate objects through the animator).
//
// glTF is right-handed with +Z as the asset's front; the engine is left-handed with +Z forward.
// Models are mirrored on x (positions, normals, winding), so a model's front stays +Z and its
// right side stays +X as seen from behind it.
//
// Every file is treated as hostile: sizes, counts, nesting and every accessor range are
// checked before anything is read, buffers and images may only come from data URIs or files in
// the model's own folder, and a bad file is refused with a message, never half-read.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct ModelVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};
    glm::vec4 color{1.0f};
};

// One node of the hierarchy, parents before children. Its triangles are
// indices[firstIndex, firstIndex + indexCount), already placed by `world`.
struct ModelNode {
    std::string name;
    int parent = -1;
    glm::mat4 local{1.0f};  // engine space
    glm::mat4 world{1.0f};
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

struct ModelData {
    std::vector<ModelVertex> vertices;  // model space
    std::vector<std::uint32_t> indices;  // triangles, fronts wound as mesh_data.h describes
    std::vector<ModelNode> nodes;
    // True when any material is double-sided: the renderer then shows both sides of everything.
    bool doubleSided = false;
    glm::vec3 boundsMin{0.0f};
    glm::vec3 boundsMax{0.0f};

    // The node called `name`, or null.
    const ModelNode* FindNode(std::string_view name) const;
};

struct ModelLimits {
    std::size_t maxFileBytes = 32u << 20;
    std::size_t maxVertices = 1'000'000;
    std::size_t maxIndices = 3'000'000;
    std::size_t maxNodes = 4096;
    int maxDepth = 64;
    int maxImagePixels = 1024 * 1024;
};

// Reads a .gltf or .glb file (told apart by its first bytes, not its name). Buffers and images
// named by URI are read from `file`'s folder only. On failure returns false and sets `error`.
bool LoadModelFile(const std::filesystem::path& file, ModelData& out, std::string& error,
                   const ModelLimits& limits = {});

// The same from bytes in memory; external URIs resolve against `folder` (empty: none allowed).
bool ParseModel(const std::vector<unsigned char>& bytes, const std::filesystem::path& folder, ModelData& out,
                std::string& error, const ModelLimits& limits = {});

// The extensions a model's content path may have, in the order they are looked for.
inline constexpr const char* kModelExtensions[] = {".gltf", ".glb"};

// The file a model content path ("models/trees/pine") names under `root`: the first of
// kModelExtensions that exists. nullopt when the path is bad or no such file exists (`whyNot`
// says which).
std::optional<std::filesystem::path> FindModelFile(const std::filesystem::path& root, const std::string& contentPath,
                                                   std::string* whyNot = nullptr);

}  // namespace engine
