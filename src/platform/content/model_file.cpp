/*
 * Turns glTF 2.x bytes or files into a ModelData in the engine's handedness: nodes, plus one
 * vertex and index list with node transforms and material colours baked in. LoadModelFile reads a
 * file and hands its bytes to ParseModel, which checks size and JSON depth, lets tinygltf parse,
 * then runs a Reader over the result. External files and images come through callbacks bound to
 * the model's folder and limits. The Reader walks the node tree depth first, checking accessors
 * before it copies from them. Failures come back as false with a message in error; FindModelFile
 * separately picks the file for a content path.
 */
#include "platform/content/model_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/base/json_depth.h"
#include "platform/content/content_files.h"
#include "platform/content/tiny_gltf_images.h"

namespace engine {
namespace {

// Deepest JSON nesting ParseModel lets through to tinygltf, whose recursion would otherwise be
// bounded only by the file.
constexpr int kMaxJsonDepth = 64;

// Mirrors x: the one change of handedness between glTF and the engine.
const glm::mat4 kMirror = glm::scale(glm::mat4(1.0f), glm::vec3(-1.0f, 1.0f, 1.0f));

// Handed to tinygltf as the callbacks' user pointer, so it has to outlive the loader's calls;
// ParseModel keeps it on its stack for that time.
struct FsContext {
    std::filesystem::path folder;  // empty: no external file may be read
    // Limit for one external file, not for the sum of all files a model names.
    std::size_t maxBytes = 0;
};

// A URI names a file of the model's folder, or nothing. tinygltf hands over folder + "/" + uri
// (decoded), so the check is on the normalised result.
bool InsideFolder(const FsContext& fs, const std::string& path, std::filesystem::path& out) {
    // A backslash separates folders on some platforms and is an ordinary character on others, so
    // refusing it keeps the check below the same everywhere.
    if (fs.folder.empty() || path.find('\\') != std::string::npos) return false;
    // With folder models/car, the path models/car/../x.bin normalises to models/x.bin, which is
    // ../x.bin relative to the folder and is refused; models/car/tex/a.png gives tex/a.png and
    // passes. The test is on the text of the path alone.
    std::filesystem::path p = std::filesystem::path(path).lexically_normal();
    std::filesystem::path rel = p.lexically_relative(fs.folder.lexically_normal());
    if (rel.empty() || rel.is_absolute()) return false;
    for (const auto& part : rel)
        if (part == "..") return false;
    // Set only on success, so callers use the normalised path that was checked and not the one
    // they were given.
    out = std::move(p);
    return true;
}

// The error_code overload turns a file system failure into "does not exist" instead of an
// exception passing through tinygltf.
bool FsExists(const std::string& path, void* user) {
    std::filesystem::path p;
    std::error_code ec;
    return InsideFolder(*static_cast<FsContext*>(user), path, p) && std::filesystem::is_regular_file(p, ec);
}

// Returns the path unchanged: no home folder or environment variable is expanded, so the path that
// InsideFolder checks is the one the model wrote.
std::string FsExpand(const std::string& path, void*) { return path; }

// Messages are appended, not assigned, because tinygltf gathers its errors in one string. Each
// ends in a newline, and ParseModel trims the trailing ones.
bool FsRead(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
    const auto& fs = *static_cast<FsContext*>(user);
    std::filesystem::path p;
    if (!InsideFolder(fs, path, p)) {
        if (err) *err += "a model may only read files of its own folder\n";
        return false;
    }
    std::error_code ec;
    // The size is compared with the limit before anything is read, so an oversized file costs no
    // memory.
    auto size = std::filesystem::file_size(p, ec);
    if (ec || size > fs.maxBytes) {
        if (err) *err += ec ? "cannot read a file the model names\n" : "a file the model names is larger than the model limit\n";
        return false;
    }
    std::ifstream in(p, std::ios::binary);
    if (!in) {
        if (err) *err += "cannot read a file the model names\n";
        return false;
    }
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// tinygltf's callback set includes a writer; this one refuses, so loading cannot change files on
// disk.
bool FsWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err += "models are read only\n";
    return false;
}

// Walks a parsed tinygltf model once and appends to the ModelData it was given. It holds
// references only, so the model, limits and output must outlive it. After a failure the output may
// be half filled; ParseModel clears it.
class Reader {
public:
    Reader(const tinygltf::Model& m, const ModelLimits& limits, ModelData& out) : _m(m), _limits(limits), _out(out) {}

    // Picks the root nodes, walks each tree through Node, then measures the bounds. The node count
    // is checked first because the visited list, and the child list when used, are sized by it.
    bool Read(std::string& error) {
        if (_m.nodes.size() > _limits.maxNodes) return Fail(error, "more nodes than the model limit");
        std::vector<int> roots;
        if (!_m.scenes.empty()) {
            // A negative defaultScene means the file names none, and the first scene is taken.
            std::size_t scene = _m.defaultScene >= 0 ? static_cast<std::size_t>(_m.defaultScene) : 0;
            if (scene >= _m.scenes.size()) return Fail(error, "the default scene does not exist");
            roots = _m.scenes[scene].nodes;
        } else {
            // With no scenes, the roots are the nodes that no other node lists as a child. Nodes
            // that form a closed cycle have no such root, so a file of only those ends with the
            // "no triangles" error. Child indices out of range are skipped here and reported by
            // Node if the walk meets them.
            std::vector<bool> isChild(_m.nodes.size(), false);
            for (const auto& n : _m.nodes)
                for (int c : n.children)
                    if (c >= 0 && static_cast<std::size_t>(c) < isChild.size()) isChild[static_cast<std::size_t>(c)] = true;
            for (std::size_t i = 0; i < _m.nodes.size(); ++i)
                if (!isChild[i]) roots.push_back(static_cast<int>(i));
        }
        _visited.assign(_m.nodes.size(), false);
        for (int r : roots)
            if (!Node(r, -1, glm::mat4(1.0f), 0, error)) return false;
        if (_out.vertices.empty()) return Fail(error, "the model has no triangles");
        // Starts from a real vertex; starting from zero would pull the origin into the bounds of a
        // model that lies away from it.
        _out.boundsMin = _out.boundsMax = _out.vertices.front().position;
        for (const ModelVertex& v : _out.vertices) {
            _out.boundsMin = glm::min(_out.boundsMin, v.position);
            _out.boundsMax = glm::max(_out.boundsMax, v.position);
        }
        return true;
    }

private:
    const tinygltf::Model& _m;
    const ModelLimits& _limits;
    ModelData& _out;
    // One flag per glTF node, set when Node enters it and not cleared again, so it catches shared
    // children as well as cycles.
    std::vector<bool> _visited;

    static bool Fail(std::string& error, std::string what) {
        error = std::move(what);
        return false;
    }

    static bool Finite(const glm::mat4& m) {
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                if (!std::isfinite(m[c][r])) return false;
        return true;
    }

    // A full matrix takes precedence over the separate parts. Otherwise the result is translation
    // * rotation * scale, so a point is scaled first and moved last; absent parts leave the
    // identity.
    glm::mat4 LocalMatrix(const tinygltf::Node& n) const {
        if (n.matrix.size() == 16) {
            glm::mat4 m;
            // glTF and glm both store matrices column by column, so the 16 numbers copy straight
            // across without a transpose.
            for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(n.matrix[static_cast<std::size_t>(i)]);
            return m;
        }
        glm::mat4 m(1.0f);
        if (n.translation.size() == 3)
            m = glm::translate(m, glm::vec3(static_cast<float>(n.translation[0]), static_cast<float>(n.translation[1]),
                                            static_cast<float>(n.translation[2])));
        if (n.rotation.size() == 4) {
            // glTF stores a quaternion as x, y, z, w, while this glm constructor takes w first,
            // hence index 3 in front.
            glm::quat q(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                        static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2]));
            float len = glm::length(q);
            // Normalising keeps a quaternion that is not of unit length from adding scale. One of
            // almost zero length has no direction and counts as no rotation.
            if (len > 1e-6f) m *= glm::mat4_cast(q / len);
        }
        if (n.scale.size() == 3)
            m = glm::scale(m, glm::vec3(static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]),
                                        static_cast<float>(n.scale[2])));
        return m;
    }

    // Appends one node with its mesh's triangles, then its children. parent is an index into the
    // output nodes, -1 for a root, and not a glTF index; parentWorld stays in glTF space all the
    // way down.
    bool Node(int index, int parent, const glm::mat4& parentWorld, int depth, std::string& error) {
        if (index < 0 || static_cast<std::size_t>(index) >= _m.nodes.size())
            return Fail(error, "node " + std::to_string(index) + " does not exist");
        if (depth > _limits.maxDepth) return Fail(error, "nodes nest deeper than the model limit");
        // Since a node is entered at most once, the recursion ends and the total work is bounded
        // by the node count.
        if (_visited[static_cast<std::size_t>(index)])
            return Fail(error, "node " + std::to_string(index) + " is reached twice (a cycle or a shared child)");
        _visited[static_cast<std::size_t>(index)] = true;
        const tinygltf::Node& n = _m.nodes[static_cast<std::size_t>(index)];
        const glm::mat4 local = LocalMatrix(n);
        if (!Finite(local)) return Fail(error, "node " + std::to_string(index) + " has a transform that is not finite");
        const glm::mat4 world = parentWorld * local;  // glTF space

        ModelNode node;
        node.name = n.name;
        node.parent = parent;
        // Mirroring on both sides expresses the transform in engine space: a translation of x = 2
        // becomes x = -2. As the mirror is its own inverse, the inner pair cancels in a product,
        // so a node's world still equals its parent's world times its local.
        node.local = kMirror * local * kMirror;
        node.world = kMirror * world * kMirror;
        // firstIndex and indexCount span this node's own triangles only. That holds because its
        // primitives are appended before any child is visited.
        node.firstIndex = static_cast<std::uint32_t>(_out.indices.size());
        if (n.mesh >= 0) {
            if (static_cast<std::size_t>(n.mesh) >= _m.meshes.size())
                return Fail(error, "node " + std::to_string(index) + " names mesh " + std::to_string(n.mesh) + ", which does not exist");
            // A mesh named by several nodes is appended once for each, as the vertices are stored
            // already placed by the node's world transform.
            for (const auto& prim : _m.meshes[static_cast<std::size_t>(n.mesh)].primitives)
                if (!Primitive(prim, world, error)) {
                    error = "mesh " + std::to_string(n.mesh) + ": " + error;
                    return false;
                }
        } else if (n.mesh < -1) {
            return Fail(error, "node " + std::to_string(index) + " names a mesh that does not exist");
        }
        node.indexCount = static_cast<std::uint32_t>(_out.indices.size()) - node.firstIndex;
        // The node is stored before its children so that its index exists to be their parent;
        // parents therefore come before children in the list. The local node is moved from here
        // and must not be read afterwards.
        _out.nodes.push_back(std::move(node));
        const int self = static_cast<int>(_out.nodes.size()) - 1;
        for (int c : n.children)
            if (!Node(c, self, world, depth + 1, error)) return false;
        return true;
    }

    // Reads accessor `index` as `count` elements of `want` floats each (integers normalised
    // when the accessor says so, as colours and texture coordinates may be stored).
    bool Floats(int index, const char* what, std::size_t maxCount, std::vector<glm::vec4>& out,
                std::string& error, int& components) const {
        const tinygltf::Accessor* a = nullptr;
        const unsigned char* base = nullptr;
        std::size_t stride = 0;
        if (!Locate(index, what, maxCount, a, base, stride, error)) return false;
        components = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a->type));
        if (components < 1 || components > 4) return Fail(error, std::string(what) + " has an unsupported element type");
        // Components the accessor lacks keep these defaults, so a three-component colour gets
        // alpha 1.
        out.assign(a->count, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
        for (std::size_t i = 0; i < a->count; ++i) {
            const unsigned char* e = base + i * stride;
            for (int c = 0; c < components; ++c) {
                float v = 0.0f;
                switch (a->componentType) {
                    // Values are copied with memcpy because the byte offsets in the file need not
                    // be aligned for the type.
                    case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&v, e + 4 * c, 4); break;
                    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                        // A normalised byte maps 0..255 to 0..1, so 51 becomes 0.2; without the
                        // flag it stays 51.
                        v = static_cast<float>(e[c]) / (a->normalized ? 255.0f : 1.0f);
                        break;
                    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                        std::uint16_t s;
                        std::memcpy(&s, e + 2 * c, 2);
                        v = static_cast<float>(s) / (a->normalized ? 65535.0f : 1.0f);
                        break;
                    }
                    default: return Fail(error, std::string(what) + " has an unsupported component type");
                }
                if (!std::isfinite(v)) return Fail(error, std::string(what) + " holds a value that is not finite");
                out[i][c] = v;
            }
        }
        return true;
    }

    // Widens 8, 16 or 32 bit indices to 32 bits. The values stay relative to the primitive's own
    // vertices; Primitive adds the base later.
    bool Indices(int index, std::size_t vertexCount, std::vector<std::uint32_t>& out, std::string& error) const {
        const tinygltf::Accessor* a = nullptr;
        const unsigned char* base = nullptr;
        std::size_t stride = 0;
        if (!Locate(index, "indices", _limits.maxIndices, a, base, stride, error)) return false;
        if (a->type != TINYGLTF_TYPE_SCALAR) return Fail(error, "indices are not scalars");
        out.resize(a->count);
        for (std::size_t i = 0; i < a->count; ++i) {
            const unsigned char* e = base + i * stride;
            std::uint32_t v = 0;
            switch (a->componentType) {
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: v = e[0]; break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    std::uint16_t s;
                    std::memcpy(&s, e, 2);
                    v = s;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: std::memcpy(&v, e, 4); break;
                default: return Fail(error, "indices have an unsupported component type");
            }
            // Primitive uses these values to index its vertex arrays without another check, so
            // each has to be below vertexCount.
            if (v >= vertexCount) return Fail(error, "an index points past the vertices");
            out[i] = v;
        }
        return true;
    }

    // Where accessor `index`'s elements are, after checking that all of them lie inside its
    // buffer view and buffer.
    bool Locate(int index, const char* what, std::size_t maxCount, const tinygltf::Accessor*& a,
                const unsigned char*& base, std::size_t& stride, std::string& error) const {
        const std::string name(what);
        if (index < 0 || static_cast<std::size_t>(index) >= _m.accessors.size())
            return Fail(error, name + " names an accessor that does not exist");
        a = &_m.accessors[static_cast<std::size_t>(index)];
        if (a->sparse.isSparse) return Fail(error, name + " is a sparse accessor, which this reader does not take");
        // Checked here because callers size their arrays by count right after this call.
        if (a->count > maxCount) return Fail(error, name + " has more elements than the model limit");
        if (a->bufferView < 0 || static_cast<std::size_t>(a->bufferView) >= _m.bufferViews.size())
            return Fail(error, name + " has no buffer view");
        const tinygltf::BufferView& view = _m.bufferViews[static_cast<std::size_t>(a->bufferView)];
        if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= _m.buffers.size())
            return Fail(error, name + "'s buffer view names a buffer that does not exist");
        const std::vector<unsigned char>& data = _m.buffers[static_cast<std::size_t>(view.buffer)].data;
        const int comps = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a->type));
        const int compSize = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a->componentType));
        if (comps <= 0 || compSize <= 0) return Fail(error, name + " has an unknown element type");
        const std::size_t element = static_cast<std::size_t>(comps) * static_cast<std::size_t>(compSize);
        // A byteStride of 0 means tightly packed: a float vec3 then steps by 3 * 4 = 12 bytes.
        stride = view.byteStride ? view.byteStride : element;
        if (stride < element || stride > 252) return Fail(error, name + "'s stride is outside 1..252 or smaller than its elements");
        // All sizes are well below 2^63 after the count limit, so these sums cannot wrap.
        const std::size_t viewEnd = view.byteOffset + view.byteLength;
        // The offset is tested first, which keeps the subtraction from going below zero; adding
        // offset and length instead could wrap.
        if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset)
            return Fail(error, name + "'s buffer view runs past its buffer");
        // An empty accessor returns early because count - 1 below would wrap to a huge number.
        if (a->count == 0) {
            base = data.data();
            return true;
        }
        const std::size_t first = view.byteOffset + a->byteOffset;
        // The last element needs only its own bytes, not a whole stride: 3 elements of 12 bytes
        // with stride 16 end at 2 * 16 + 12 = 44 bytes after the first, not 48.
        const std::size_t last = first + stride * (a->count - 1) + element;
        if (a->byteOffset > view.byteLength || last > viewEnd)
            return Fail(error, name + " runs past its buffer view");
        base = data.data() + first;
        return true;
    }

    // The texel of image `texture` under `uv` (nearest, repeating), or white.
    glm::vec4 Texel(const tinygltf::Image& img, glm::vec2 uv) const {
        const int bytes = img.bits == 16 ? 2 : 1;
        // Subtracting the floor repeats the image in both directions, negatives included: u = 1.3
        // and u = -0.7 both give about 0.3, which is column 1 in an image 4 wide.
        const float u = uv.x - std::floor(uv.x), v = uv.y - std::floor(uv.y);
        // The clamp matters when a tiny negative coordinate rounds to exactly 1 after the
        // subtraction, which would give a column one past the last.
        int x = std::clamp(static_cast<int>(u * static_cast<float>(img.width)), 0, img.width - 1);
        int y = std::clamp(static_cast<int>(v * static_cast<float>(img.height)), 0, img.height - 1);
        std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(x)) *
                         static_cast<std::size_t>(img.component) * static_cast<std::size_t>(bytes);
        glm::vec4 c(1.0f);
        for (int k = 0; k < img.component; ++k) {
            float value;
            if (bytes == 2) {
                std::uint16_t s;
                std::memcpy(&s, &img.image[at + static_cast<std::size_t>(k) * 2], 2);
                value = static_cast<float>(s) / 65535.0f;
            } else {
                value = static_cast<float>(img.image[at + static_cast<std::size_t>(k)]) / 255.0f;
            }
            // One or two channels mean grey and grey with alpha: the first fills red, green and
            // blue, the second only alpha. With three channels alpha stays 1.
            if (img.component <= 2) {
                if (k == 0) c = glm::vec4(value, value, value, 1.0f);
                else c.a = value;
            } else {
                c[k] = value;
            }
        }
        return c;
    }

    // Finds the base colour image of a material, or null when there is none that Texel can read.
    // Null is not an error: the primitive then loads with its vertex colours and factor alone.
    const tinygltf::Image* PaletteOf(const tinygltf::Material& mat) const {
        int t = mat.pbrMetallicRoughness.baseColorTexture.index;
        if (t < 0 || static_cast<std::size_t>(t) >= _m.textures.size()) return nullptr;
        int s = _m.textures[static_cast<std::size_t>(t)].source;
        if (s < 0 || static_cast<std::size_t>(s) >= _m.images.size()) return nullptr;
        const tinygltf::Image& img = _m.images[static_cast<std::size_t>(s)];
        const int bytes = img.bits == 16 ? 2 : (img.bits == 8 ? 1 : 0);
        if (bytes == 0 || img.width <= 0 || img.height <= 0 || img.component < 1 || img.component > 4) return nullptr;
        // Texel reads without bounds checks of its own and relies on this size test and on the
        // dimension and channel checks above.
        const std::size_t need = static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) *
                                 static_cast<std::size_t>(img.component) * static_cast<std::size_t>(bytes);
        return img.image.size() >= need ? &img : nullptr;
    }

    // Reads one triangle list into temporary arrays, validates it, then appends it to the shared
    // vertex and index lists. Nothing is appended before the last check has passed.
    bool Primitive(const tinygltf::Primitive& prim, const glm::mat4& world, std::string& error) {
        // tinygltf leaves mode at -1 when it is unset; glTF's default is triangles, so both values
        // are accepted.
        if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1)
            return Fail(error, "primitive mode " + std::to_string(prim.mode) + " is not triangles");
        auto attr = [&](const char* n) {
            auto it = prim.attributes.find(n);
            return it == prim.attributes.end() ? -1 : it->second;
        };
        // Vertices left under the limit for the whole model. The subtraction cannot wrap, since
        // the check on outCount below keeps the total within maxVertices.
        const std::size_t room = _limits.maxVertices - _out.vertices.size();
        std::vector<glm::vec4> pos, nrm, uv, col;
        int comps = 0;
        if (attr("POSITION") < 0) return Fail(error, "a primitive has no POSITION");
        if (!Floats(attr("POSITION"), "POSITION", room, pos, error, comps)) return false;
        if (comps != 3) return Fail(error, "POSITION is not a vec3");
        const bool hasNormals = attr("NORMAL") >= 0;
        if (hasNormals) {
            if (!Floats(attr("NORMAL"), "NORMAL", room, nrm, error, comps)) return false;
            if (comps != 3 || nrm.size() != pos.size()) return Fail(error, "NORMAL does not match POSITION");
        }
        if (attr("TEXCOORD_0") >= 0) {
            if (!Floats(attr("TEXCOORD_0"), "TEXCOORD_0", room, uv, error, comps)) return false;
            if (comps != 2 || uv.size() != pos.size()) return Fail(error, "TEXCOORD_0 does not match POSITION");
        }
        if (attr("COLOR_0") >= 0) {
            if (!Floats(attr("COLOR_0"), "COLOR_0", room, col, error, comps)) return false;
            if ((comps != 3 && comps != 4) || col.size() != pos.size()) return Fail(error, "COLOR_0 does not match POSITION");
        }
        std::vector<std::uint32_t> idx;
        if (prim.indices >= 0) {
            if (!Indices(prim.indices, pos.size(), idx, error)) return false;
        } else {
            if (pos.size() > _limits.maxIndices) return Fail(error, "more indices than the model limit");
            idx.resize(pos.size());
            // Without an index accessor the vertices are taken in order, three to a triangle, so
            // the rest of the method handles one case only.
            for (std::size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<std::uint32_t>(i);
        }
        if (idx.size() % 3 != 0) return Fail(error, "a triangle list whose length is not a multiple of 3");
        // Indices limits a single accessor; this limits the sum over all primitives read so far.
        if (idx.size() > _limits.maxIndices - _out.indices.size()) return Fail(error, "more indices than the model limit");

        glm::vec4 factor(1.0f);
        const tinygltf::Image* palette = nullptr;
        if (prim.material >= 0) {
            if (static_cast<std::size_t>(prim.material) >= _m.materials.size())
                return Fail(error, "a primitive names a material that does not exist");
            const tinygltf::Material& mat = _m.materials[static_cast<std::size_t>(prim.material)];
            const auto& f = mat.pbrMetallicRoughness.baseColorFactor;
            if (f.size() == 4)
                factor = glm::vec4(static_cast<float>(f[0]), static_cast<float>(f[1]), static_cast<float>(f[2]),
                                   static_cast<float>(f[3]));
            // One infinite or NaN part makes the sum not finite, so a single test covers all four.
            // Such a factor is replaced by white instead of failing the model.
            if (!std::isfinite(factor.x + factor.y + factor.z + factor.w)) factor = glm::vec4(1.0f);
            if (!uv.empty()) palette = PaletteOf(mat);
            // The flag belongs to the whole model: one double-sided material sets it for every
            // primitive.
            if (mat.doubleSided) _out.doubleSided = true;
        }

        // Without normals every triangle gets vertices of its own, so flat normals can be made.
        const std::size_t outCount = hasNormals ? pos.size() : idx.size();
        if (outCount > room) return Fail(error, "more vertices than the model limit");
        const glm::mat4 toEngine = kMirror * world;  // glTF model space -> engine space
        // The inverse transpose keeps normals perpendicular to their surface under uneven scale,
        // where the plain matrix would tilt them.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(toEngine)));
        // Mirroring turns every winding around once; a node that mirrors itself turns it back.
        const bool flip = glm::determinant(glm::mat3(world)) >= 0.0f;
        // Builds one output vertex from the primitive's arrays. Its colour is vertex colour times
        // material factor times texel, so the texture is sampled at the vertices only and varies
        // across a triangle by interpolation.
        auto vertex = [&](std::size_t i) {
            ModelVertex v;
            v.position = glm::vec3(toEngine * glm::vec4(glm::vec3(pos[i]), 1.0f));
            if (hasNormals) {
                glm::vec3 n = normalMatrix * glm::vec3(nrm[i]);
                float len = glm::length(n);
                // A normal of almost no length cannot be normalised and becomes straight up.
                v.normal = len > 1e-12f ? n / len : glm::vec3(0.0f, 1.0f, 0.0f);
            }
            if (!uv.empty()) v.uv = glm::vec2(uv[i]);
            glm::vec4 c = col.empty() ? glm::vec4(1.0f) : col[i];
            c *= factor;
            if (palette) c *= Texel(*palette, v.uv);
            v.color = c;
            return v;
        };
        // Taken before the loop appends, as the primitive's indices count from its own first
        // vertex: with 100 vertices already stored, index 2 becomes 102.
        const auto base = static_cast<std::uint32_t>(_out.vertices.size());
        if (hasNormals) {
            for (std::size_t i = 0; i < pos.size(); ++i) _out.vertices.push_back(vertex(i));
            for (std::size_t t = 0; t < idx.size(); t += 3) {
                _out.indices.push_back(base + idx[t]);
                // Flipping swaps the second and third corners, so 0, 1, 2 is stored as 0, 2, 1 and
                // the front side survives the mirroring.
                _out.indices.push_back(base + idx[flip ? t + 2 : t + 1]);
                _out.indices.push_back(base + idx[flip ? t + 1 : t + 2]);
            }
        } else {
            for (std::size_t t = 0; t < idx.size(); t += 3) {
                ModelVertex a = vertex(idx[t]), b = vertex(idx[flip ? t + 2 : t + 1]), c = vertex(idx[flip ? t + 1 : t + 2]);
                // The corners are already in engine space and in their final order, so the cross
                // product agrees with the stored winding.
                glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
                float len = glm::length(n);
                // A triangle with no area has no direction of its own and gets straight up.
                n = len > 1e-12f ? n / len : glm::vec3(0.0f, 1.0f, 0.0f);
                a.normal = b.normal = c.normal = n;
                const auto at = static_cast<std::uint32_t>(_out.vertices.size());
                _out.vertices.push_back(a);
                _out.vertices.push_back(b);
                _out.vertices.push_back(c);
                _out.indices.push_back(at);
                _out.indices.push_back(at + 1);
                _out.indices.push_back(at + 2);
            }
        }
        return true;
    }
};

}  // namespace

// Linear search by exact name. Names need not be unique: the first match in walk order wins. The
// pointer goes into nodes, so changing or clearing the list invalidates it.
const ModelNode* ModelData::FindNode(std::string_view name) const {
    for (const ModelNode& n : nodes)
        if (n.name == name) return &n;
    return nullptr;
}

// Parses a .gltf or .glb held in memory. folder is where relative URIs are looked up; an empty one
// forbids external files. On any failure out is left empty and error says why.
bool ParseModel(const std::vector<unsigned char>& bytes, const std::filesystem::path& folder, ModelData& out,
                std::string& error, const ModelLimits& limits) {
    out = ModelData{};
    if (bytes.size() > limits.maxFileBytes) {
        error = "the file is larger than the model limit";
        return false;
    }
    // tinygltf takes the length as an unsigned int, so a larger size would be cut short by the
    // cast below.
    if (bytes.size() > std::numeric_limits<unsigned int>::max()) {
        error = "the file is too large";
        return false;
    }
    // The reader turns JSON (extras above all) into its own values recursively: a file must not
    // choose how deep that goes. A .glb's JSON is its first chunk.
    const bool binary = bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
    std::string_view json(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (binary) {
        // A .glb opens with a 12 byte header and an 8 byte chunk header, so the JSON length sits
        // at byte 12 and its text at byte 20. The length is capped to the bytes present; a file
        // under 20 bytes gives an empty view here and goes on to the loader.
        std::uint32_t length = 0;
        if (bytes.size() >= 20) std::memcpy(&length, bytes.data() + 12, 4);
        json = bytes.size() >= 20 ? json.substr(20, std::min<std::size_t>(length, bytes.size() - 20)) : std::string_view();
    }
    if (!JsonDepthWithin(json, kMaxJsonDepth)) {
        error = "the file's JSON nests deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return false;
    }
    // fs and maxPixels are passed to the loader by address, so both must stay alive until parsing
    // is done.
    FsContext fs{folder, limits.maxFileBytes};
    int maxPixels = limits.maxImagePixels;
    tinygltf::TinyGLTF loader;
    loader.SetFsCallbacks({&FsExists, &FsExpand, &FsRead, &FsWrite, &fs});
    loader.SetImageLoader(&detail::LoadModelImage, &maxPixels);
    tinygltf::Model model;
    std::string err, warn;
    // The same folder goes to tinygltf as base and to the callbacks in fs. InsideFolder depends on
    // that match, because it compares the joined path with fs.folder.
    const std::string base = folder.string();
    const auto size = static_cast<unsigned int>(bytes.size());
    bool ok = binary ? loader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(), size, base)
                     : loader.LoadASCIIFromString(&model, &err, &warn, reinterpret_cast<const char*>(bytes.data()), size, base);
    if (!ok) {
        while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
        error = err.empty() ? "not a glTF 2.0 file" : err;
        return false;
    }
    // Tests for the prefix "2.", so 2.0 and 2.1 pass while 1.0 and 20 do not.
    if (model.asset.version.rfind("2.", 0) != 0) {
        error = "glTF version \"" + model.asset.version + "\" is not 2.x";
        return false;
    }
    // Only required extensions stop the load; a file that merely uses optional ones goes on, and
    // nothing here acts on them.
    if (!model.extensionsRequired.empty()) {
        error = "the model requires the extension " + model.extensionsRequired.front() + ", which this reader does not take";
        return false;
    }
    Reader reader(model, limits, out);
    if (!reader.Read(error)) {
        // The Reader may have appended nodes and vertices before it failed, and callers must not
        // see half a model.
        out = ModelData{};
        return false;
    }
    return true;
}

// Adds file access and the file name in messages to ParseModel. When the file cannot be read or is
// too large, out keeps its earlier content, as only ParseModel clears it.
bool LoadModelFile(const std::filesystem::path& file, ModelData& out, std::string& error, const ModelLimits& limits) {
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = "cannot read " + file.string();
        return false;
    }
    if (size > limits.maxFileBytes) {
        error = file.string() + " is larger than the model limit";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file.string();
        return false;
    }
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The model's own folder becomes the only place its URIs may reach.
    if (!ParseModel(bytes, file.parent_path(), out, error, limits)) {
        error = file.string() + ": " + error;
        return false;
    }
    return true;
}

// Tries the known extensions in list order and returns the first that is a regular file, so the
// order decides when both kinds exist. whyNot may be null.
std::optional<std::filesystem::path> FindModelFile(const std::filesystem::path& root, const std::string& contentPath,
                                                   std::string* whyNot) {
    for (const char* ext : kModelExtensions) {
        auto file = ContentFile(root, contentPath, ext, whyNot);
        // A path that ContentFile turns down ends the search at once, without trying the remaining
        // extensions or reaching the "no model" message below.
        if (!file) return std::nullopt;
        std::error_code ec;
        if (std::filesystem::is_regular_file(*file, ec)) return file;
    }
    if (whyNot) *whyNot = "no model " + contentPath + " (.gltf or .glb)";
    return std::nullopt;
}

}  // namespace engine
