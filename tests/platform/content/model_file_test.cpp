// glTF models: the hierarchy composes and lands in engine space with fronts intact, colours
// come from vertices, factors and palette textures alike, and broken or hostile files are
// refused with a reason instead of being read past their ends.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "platform/content/model_file.h"

namespace fs = std::filesystem;
using nlohmann::json;
using namespace engine;

namespace {

// Builds tiny glTF documents in memory and on disk and checks what ParseModel, LoadModelFile and
// FindModelFile make of them. Doc collects binary data and the JSON that describes it, Triangle
// fills a Doc with a two-node scene, and Gltf or Glb turns that into the bytes a parser reads.
// Tests change the JSON between those two steps, so one small model serves the accepted and the
// refused cases alike. Binary data has to be added before serialising, because the buffer entry is
// written from the size of bin at that moment.
std::string Base64(const std::vector<unsigned char>& in) {
    static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < in.size(); i += 3) {
        // Three bytes form a 24-bit group that is cut into four 6-bit digits; bytes past the end
        // count as zero. A lone 0xFF gives 0xFF0000, so the digits are 63 and 48 and the text is
        // "/w==".
        unsigned v = static_cast<unsigned>(in[i]) << 16;
        if (i + 1 < in.size()) v |= static_cast<unsigned>(in[i + 1]) << 8;
        if (i + 2 < in.size()) v |= in[i + 2];
        out += k[(v >> 18) & 63];
        out += k[(v >> 12) & 63];
        out += i + 1 < in.size() ? k[(v >> 6) & 63] : '=';
        out += i + 2 < in.size() ? k[v & 63] : '=';
    }
    return out;
}

// A small glTF document built in code: one buffer, one view per accessor.
struct Doc {
    json j = {{"asset", {{"version", "2.0"}}}, {"accessors", json::array()}, {"bufferViews", json::array()}};
    std::vector<unsigned char> bin;

    // Appends one block of data with its own view and returns the index of the new accessor, which
    // is the number that attributes and indices refer to. The block starts on a multiple of four,
    // since glTF wants accessor data aligned to its component size.
    int Add(const void* data, std::size_t bytes, json accessor) {
        while (bin.size() % 4) bin.push_back(0);
        // The view has to be recorded before the bytes are inserted, because bin.size() is the
        // start of the block only until then.
        j["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", bin.size()}, {"byteLength", bytes}});
        const auto* p = static_cast<const unsigned char*>(data);
        bin.insert(bin.end(), p, p + bytes);
        accessor["bufferView"] = j["bufferViews"].size() - 1;
        j["accessors"].push_back(accessor);
        return static_cast<int>(j["accessors"].size()) - 1;
    }
    // The accessor count is in elements, not floats: nine floats with three components make a
    // count of 3. The length of v should be a multiple of comps, as the division drops a
    // remainder.
    int Floats(const std::vector<float>& v, const char* type, int comps) {
        return Add(v.data(), v.size() * 4, {{"componentType", 5126}, {"count", v.size() / static_cast<std::size_t>(comps)}, {"type", type}});
    }
    std::vector<unsigned char> Gltf() {
        // Works on a copy, so the Doc can be serialised again or extended later. The assignment
        // below replaces a "buffers" entry a test may have put into j.
        json d = j;
        d["buffers"] = {{{"byteLength", bin.size()}, {"uri", "data:application/octet-stream;base64," + Base64(bin)}}};
        std::string s = d.dump();
        return {s.begin(), s.end()};
    }
    std::vector<unsigned char> Glb() {
        json d = j;
        // A first buffer without a uri means the binary chunk of the same file. Its byteLength is
        // the unpadded size, so the chunk may be up to three bytes longer.
        d["buffers"] = {{{"byteLength", bin.size()}}};
        std::string text = d.dump();
        while (text.size() % 4) text += ' ';
        // Both chunks must end on a four-byte boundary. The JSON is filled with spaces, which keep
        // it valid text, and the binary data with zeros.
        std::vector<unsigned char> b = bin;
        while (b.size() % 4) b.push_back(0);
        std::vector<unsigned char> out;
        // Writes the low byte first, as GLB requires, whatever the byte order of the machine.
        auto u32 = [&](std::uint32_t v) {
            for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
        };
        out.insert(out.end(), {'g', 'l', 'T', 'F'});
        u32(2);
        // The total covers the 12-byte header and, for each chunk, 8 bytes of length and type plus
        // the padded contents, so it must be computed after the padding.
        u32(static_cast<std::uint32_t>(12 + 8 + text.size() + 8 + b.size()));
        u32(static_cast<std::uint32_t>(text.size()));
        u32(0x4E4F534A);
        out.insert(out.end(), text.begin(), text.end());
        u32(static_cast<std::uint32_t>(b.size()));
        u32(0x004E4942);
        out.insert(out.end(), b.begin(), b.end());
        return out;
    }
};

// One triangle in the XY plane, counter-clockwise seen from +Z (glTF's front), under a parent
// node that moves it and a child node that scales it.
Doc Triangle(bool withNormals = true) {
    Doc d;
    // Positions go in first and therefore hold accessor 0 and view 0. The refusal cases below
    // spoil them by those indices, so this order must stay.
    int pos = d.Floats({0, 0, 0, 1, 0, 0, 0, 1, 0}, "VEC3", 3);
    json attrs = {{"POSITION", pos}};
    // Without this attribute the parser has to make flat normals from the triangle itself.
    if (withNormals) attrs["NORMAL"] = d.Floats({0, 0, 1, 0, 0, 1, 0, 0, 1}, "VEC3", 3);
    d.j["meshes"] = {{{"primitives", {{{"attributes", attrs}}}}}};
    // Children are named by index, so the leaf is node 1. A point p of the mesh ends up at 2p +
    // (1, 2, 3) before the change into engine space.
    d.j["nodes"] = {{{"name", "root"}, {"translation", {1, 2, 3}}, {"children", {1}}},
                    {{"name", "leaf"}, {"scale", {2, 2, 2}}, {"mesh", 0}}};
    d.j["scenes"] = {{{"nodes", {0}}}};
    d.j["scene"] = 0;
    return d;
}

// Gives the unit normal of the side from which the corners run counter-clockwise, using positions
// only, so it can be compared with the stored normals. A triangle without area has no such
// direction.
glm::vec3 Front(const ModelData& m, std::size_t tri) {
    const glm::vec3 a = m.vertices[m.indices[tri * 3]].position, b = m.vertices[m.indices[tri * 3 + 1]].position,
                    c = m.vertices[m.indices[tri * 3 + 2]].position;
    return glm::normalize(glm::cross(b - a, c - a));
}

void ExpectNear(glm::vec3 a, glm::vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

}  // namespace

TEST(ModelFile, HierarchyComposesIntoEngineSpaceWithFrontsKept) {
    for (bool glb : {false, true})
        for (bool normals : {true, false}) {
            SCOPED_TRACE(std::string(glb ? "glb" : "gltf") + (normals ? ", normals" : ", flat normals made"));
            Doc d = Triangle(normals);
            ModelData m;
            std::string error;
            ASSERT_TRUE(ParseModel(glb ? d.Glb() : d.Gltf(), {}, m, error)) << error;
            ASSERT_EQ(m.indices.size(), 3u);
            // glTF (1,0,0) scaled by 2 and moved by (1,2,3) is (3,2,3); mirrored on x, (-3,2,3).
            std::vector<glm::vec3> corners;
            // Corners are collected and searched rather than compared by position, because keeping
            // the front may reorder the indices.
            for (std::uint32_t i : m.indices) corners.push_back(m.vertices[i].position);
            EXPECT_NE(std::find(corners.begin(), corners.end(), glm::vec3(-3, 2, 3)), corners.end());
            // The corner (0,1,0) becomes (0,2,0), then (1,4,3), and (-1,4,3) after the mirror.
            // These small whole numbers are exact in float, so plain equality works.
            EXPECT_NE(std::find(corners.begin(), corners.end(), glm::vec3(-1, 4, 3)), corners.end());
            // The front still faces +z, and the normals agree with the winding.
            ExpectNear(Front(m, 0), glm::vec3(0, 0, 1));
            for (std::uint32_t i : m.indices) ExpectNear(m.vertices[i].normal, glm::vec3(0, 0, 1));
            ExpectNear(m.boundsMin, glm::vec3(-3, 2, 3));
            ExpectNear(m.boundsMax, glm::vec3(-1, 4, 3));
            const ModelNode* leaf = m.FindNode("leaf");
            ASSERT_NE(leaf, nullptr);
            // Checked before the parent is used as an index, since a negative value would turn
            // into a huge one in the cast.
            ASSERT_GE(leaf->parent, 0);
            EXPECT_EQ(m.nodes[static_cast<std::size_t>(leaf->parent)].name, "root");
            // Column 3 of a GLM matrix is the translation. The leaf has none of its own, so this
            // is the root's (1,2,3) mirrored on x.
            ExpectNear(glm::vec3(leaf->world[3]), glm::vec3(-1, 2, 3));
            EXPECT_EQ(leaf->indexCount, 3u);
        }
}

TEST(ModelFile, MirroringNodeKeepsFrontsFacingOut) {
    // A node with a negative scale turns windings around; combined with the mirror into engine
    // space, the triangle must still face where its normals point.
    Doc d = Triangle();
    // All corners have z = 0, so this scale leaves their order alone but turns the normal to -z.
    // The mirror on x then turns the winding to -z as well: two mirrors cancel, and the indices
    // must not be swapped as they are for a single one.
    d.j["nodes"][1]["scale"] = {1, 1, -1};
    ModelData m;
    std::string error;
    ASSERT_TRUE(ParseModel(d.Gltf(), {}, m, error)) << error;
    const glm::vec3 n = m.vertices[m.indices[0]].normal;
    ExpectNear(n, glm::vec3(0, 0, -1));
    ExpectNear(Front(m, 0), n);
}

TEST(ModelFile, ColoursFromVerticesFactorsAndPaletteTexture) {
    Doc d = Triangle();
    json& prim = d.j["meshes"][0]["primitives"][0];
    const unsigned char rgba[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255};
    prim["attributes"]["COLOR_0"] =
        d.Add(rgba, sizeof rgba, {{"componentType", 5121}, {"normalized", true}, {"count", 3}, {"type", "VEC4"}});
    prim["material"] = 0;
    // The factor multiplies the vertex colour per channel: red (1,0,0,1) becomes (0.5,0,0,1),
    // while green and blue keep their values because only the first channel is halved.
    d.j["materials"] = {{{"pbrMetallicRoughness", {{"baseColorFactor", {0.5, 1, 1, 1}}}}}};
    ModelData m;
    std::string error;
    ASSERT_TRUE(ParseModel(d.Gltf(), {}, m, error)) << error;
    std::vector<glm::vec4> colours;
    for (const ModelVertex& v : m.vertices) colours.push_back(v.color);
    EXPECT_NE(std::find(colours.begin(), colours.end(), glm::vec4(0.5f, 0, 0, 1)), colours.end());
    EXPECT_NE(std::find(colours.begin(), colours.end(), glm::vec4(0, 1, 0, 1)), colours.end());
    EXPECT_FALSE(m.doubleSided);

    // A palette texture (2x1: red | blue) coloured through the texture coordinates, double-sided.
    Doc p = Triangle();
    json& pp = p.j["meshes"][0]["primitives"][0];
    // With two texels across, u = 0.25 and 0.75 hit their centres, so the corners read red, blue,
    // red without blending.
    pp["attributes"]["TEXCOORD_0"] = p.Floats({0.25f, 0.5f, 0.75f, 0.5f, 0.25f, 0.5f}, "VEC2", 2);
    pp["material"] = 0;
    p.j["materials"] = {{{"doubleSided", true}, {"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}}}}}};
    p.j["textures"] = {{{"source", 0}}};
    p.j["images"] = {{{"uri", "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAIAAAB7QOjdAAAADUlEQVR4nGP4zwAE/wEHAAH/4iOeWQAAAABJRU5ErkJggg=="}}};
    // m still holds the first model, which has a pure blue corner too. The counts below come out
    // only if parsing replaces the old vertices instead of adding to them.
    ASSERT_TRUE(ParseModel(p.Gltf(), {}, m, error)) << error;
    EXPECT_TRUE(m.doubleSided);
    int red = 0, blue = 0;
    for (const ModelVertex& v : m.vertices) {
        red += v.color == glm::vec4(1, 0, 0, 1);
        blue += v.color == glm::vec4(0, 0, 1, 1);
    }
    EXPECT_EQ(red, 2);
    EXPECT_EQ(blue, 1);
}

TEST(ModelFile, RefusesBrokenAndHostileFiles) {
    struct Case {
        const char* what;
        void (*spoil)(Doc&);
        const char* error;
    };
    // Each entry spoils one thing in a fresh Triangle. A count of 4, for instance, needs 4 * 12 =
    // 48 bytes from a position view of 36. The translation 1e39 is finite as a JSON number but
    // beyond the range of a float, so it turns infinite only on conversion.
    const Case cases[] = {
        {"accessor past its view", [](Doc& d) { d.j["accessors"][0]["count"] = 4; }, "runs past"},
        {"view past its buffer", [](Doc& d) { d.j["bufferViews"][0]["byteLength"] = 4096; }, ""},
        {"huge accessor offset", [](Doc& d) { d.j["accessors"][0]["byteOffset"] = 1ull << 62; }, ""},
        {"huge stride", [](Doc& d) { d.j["bufferViews"][0]["byteStride"] = 1ull << 40; }, ""},
        {"index past the vertices",
         [](Doc& d) {
             // The triangle has three vertices, so 2 is the highest valid index and 7 points
             // outside.
             const std::uint16_t idx[] = {0, 1, 7};
             d.j["meshes"][0]["primitives"][0]["indices"] =
                 d.Add(idx, sizeof idx, {{"componentType", 5123}, {"count", 3}, {"type", "SCALAR"}});
         },
         "past the vertices"},
        {"node cycle", [](Doc& d) { d.j["nodes"][1]["children"] = {0}; }, ""},
        {"missing mesh", [](Doc& d) { d.j["nodes"][1]["mesh"] = 9; }, "does not exist"},
        {"missing scene node", [](Doc& d) { d.j["scenes"][0]["nodes"] = {5}; }, ""},
        {"not triangles", [](Doc& d) { d.j["meshes"][0]["primitives"][0]["mode"] = 1; }, "not triangles"},
        {"sparse", [](Doc& d) {
             d.j["accessors"][0]["sparse"] = {{"count", 1},
                                              {"indices", {{"bufferView", 0}, {"componentType", 5125}}},
                                              {"values", {{"bufferView", 0}}}};
         }, ""},
        {"infinite transform", [](Doc& d) { d.j["nodes"][0]["translation"] = {1e39, 0, 0}; }, ""},
        {"required extension", [](Doc& d) { d.j["extensionsRequired"] = {"KHR_draco_mesh_compression"}; }, ""},
        {"buffer outside the folder", [](Doc& d) { d.j["buffers"] = {{{"byteLength", 36}, {"uri", "../../secret.bin"}}}; }, ""},
        {"no triangles", [](Doc& d) { d.j["nodes"][1].erase("mesh"); }, "no triangles"},
        {"deeply nested extras",
         [](Doc& d) {
             json deep = json::array();
             // Every round wraps the previous value in one more array, which ends at 101 levels
             // below "extras".
             for (int i = 0; i < 100; ++i) deep = json::array({deep});
             d.j["asset"]["extras"] = deep;
         },
         "nests deeper"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Doc d = Triangle();
        std::vector<unsigned char> bytes;
        // Gltf() would overwrite the "buffers" entry this case sets, so its JSON is dumped
        // directly.
        if (std::string(c.what) == "buffer outside the folder") {
            c.spoil(d);
            std::string s = d.j.dump();
            bytes.assign(s.begin(), s.end());
        } else {
            c.spoil(d);
            bytes = d.Gltf();
        }
        ModelData m;
        std::string error;
        EXPECT_FALSE(ParseModel(bytes, fs::temp_directory_path() / "th_models" / "a", m, error));
        EXPECT_FALSE(error.empty());
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // A refused file must not leave half a model behind for the caller.
        EXPECT_TRUE(m.vertices.empty());
    }
    // Not glTF at all, a truncated binary file, and a file over the size limit.
    ModelData m;
    std::string error;
    std::string junk = "{\"not\": \"gltf\"";
    EXPECT_FALSE(ParseModel({junk.begin(), junk.end()}, {}, m, error));
    std::vector<unsigned char> glb = Triangle().Glb();
    // The header and the last chunk still announce the full length, while 8 bytes of the data are
    // gone.
    glb.resize(glb.size() - 8);
    EXPECT_FALSE(ParseModel(glb, {}, m, error));
    ModelLimits tiny;
    // The base64 text of the 72 data bytes alone takes 96 characters, so the document is over 64
    // bytes whatever its JSON looks like.
    tiny.maxFileBytes = 64;
    EXPECT_FALSE(ParseModel(Triangle().Gltf(), {}, m, error, tiny));
    EXPECT_NE(error.find("limit"), std::string::npos);
}

TEST(ModelFile, ReadsBuffersOfItsOwnFolderAndFindsFilesByContentPath) {
    // The process id keeps test runs in parallel out of each other's folder. Leftovers under the
    // same id are removed first, because a failed ASSERT returns before the cleanup at the end.
    const fs::path root = fs::temp_directory_path() / ("th_model_files_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "models" / "props");
    Doc d = Triangle();
    {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before anything loads it.
        std::ofstream(root / "models" / "props" / "tri.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(d.bin.data()), static_cast<std::streamsize>(d.bin.size()));
        json j = d.j;
        j["buffers"] = {{{"byteLength", d.bin.size()}, {"uri", "tri.bin"}}};
        std::ofstream(root / "models" / "props" / "tri.gltf") << j.dump();
        std::vector<unsigned char> glb = d.Glb();
        std::ofstream(root / "models" / "props" / "only.glb", std::ios::binary)
            .write(reinterpret_cast<const char*>(glb.data()), static_cast<std::streamsize>(glb.size()));
    }
    std::string why;
    auto tri = FindModelFile(root, "models/props/tri", &why);
    ASSERT_TRUE(tri) << why;
    EXPECT_EQ(tri->extension(), ".gltf");
    ModelData m;
    std::string error;
    // The uri "tri.bin" is relative, so this succeeds only if buffers are looked up next to the
    // model file.
    EXPECT_TRUE(LoadModelFile(*tri, m, error)) << error;
    auto glb = FindModelFile(root, "models/props/only", &why);
    ASSERT_TRUE(glb) << why;
    EXPECT_TRUE(LoadModelFile(*glb, m, error)) << error;
    EXPECT_FALSE(FindModelFile(root, "models/props/none", &why));
    EXPECT_NE(why.find("models/props/none"), std::string::npos);
    EXPECT_FALSE(FindModelFile(root, "../models/props/tri", &why));
    fs::remove_all(root);
}
