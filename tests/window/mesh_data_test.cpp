// Meshes before they reach the GPU: the primitive shapes and the OBJ reader, which treats every
// model file as hostile.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/window/image_file.h"
#include "platform/window/mesh_data.h"

namespace {

using engine::PrimitiveMesh;
using engine::window::MeshData;
using engine::window::ParseObj;

// Every triangle winds towards its own normals: the renderer culls the other side.
void ExpectFrontFacing(const MeshData& m) {
    // Stops before an incomplete last triple, and trusts that the indices are in range: callers
    // with unknown data check that first.
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const auto& a = m.vertices[m.indices[t]];
        const auto& b = m.vertices[m.indices[t + 1]];
        const auto& c = m.vertices[m.indices[t + 2]];
        // The cross product's direction follows the order a, b, c. For the OBJ quad's first
        // triangle, (0,0,0), (-1,1,0), (-1,0,0), it is (0,0,1), the same as its normals.
        glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        if (glm::length(n) < 1e-7f) continue;  // the poles' slivers
        // Summing the three normals judges smooth-shaded corners together instead of one by one. A
        // failed ASSERT leaves only this helper, so the calling test carries on.
        ASSERT_GT(glm::dot(n, a.normal + b.normal + c.normal), 0.0f) << "triangle " << t / 3;
    }
}

TEST(PrimitiveMeshes, HaveTheDocumentedSizesAndOutwardNormals) {
    struct Case {
        PrimitiveMesh kind;
        glm::vec3 min, max;
    } cases[] = {
        {PrimitiveMesh::Cube, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {PrimitiveMesh::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {PrimitiveMesh::Cylinder, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
        {PrimitiveMesh::Capsule, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
        {PrimitiveMesh::Cone, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {PrimitiveMesh::Plane, {-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}},
        {PrimitiveMesh::Quad, {-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        MeshData m = engine::window::BuildPrimitive(c.kind);
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        // Has to come before ExpectFrontFacing, which uses these indices on the vertices
        // unchecked.
        for (std::uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(m.boundsMin[k], c.min[k], 1e-4f);
            EXPECT_NEAR(m.boundsMax[k], c.max[k], 1e-4f);
        }
        // Closed shapes: every normal points away from the centre (the cone's tip aside).
        if (c.kind != PrimitiveMesh::Plane && c.kind != PrimitiveMesh::Quad) {
            for (const auto& v : m.vertices) {
                // A vertex at the centre has no outward direction to compare with.
                if (glm::length(v.position) > 1e-3f) {
                    // The small negative allowance absorbs rounding where a normal is at right
                    // angles to the position.
                    EXPECT_GE(glm::dot(v.normal, v.position), -1e-4f);
                }
            }
        }
        for (const auto& v : m.vertices) EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-3f);
        EXPECT_EQ(m.closed, c.kind != PrimitiveMesh::Plane && c.kind != PrimitiveMesh::Quad);
        ExpectFrontFacing(m);
    }
}

TEST(ObjReader, ReadsFacesNormalsColoursAndRelativeIndicesIntoEngineSpace) {
    // The text mixes variants on purpose: a colour on the first vertex only, one line ending in
    // \r\n, a material line, and a last corner that counts its position and normal back from the
    // end.
    const char* text =
        "# a quad with a coloured corner\n"
        "o quad\n"
        "v 0 0 0 1 0 0\n"
        "v 1 0 0\n"
        "v 1 1 0\n"
        "v 0 1 0\r\n"
        "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
        "vn 0 0 1\n"
        "usemtl wood\n"
        "f 1/1/1 2/2/1 3/3/1 -1/4/-1\n";
    MeshData m;
    std::string error;
    ASSERT_TRUE(ParseObj(text, m, error)) << error;
    // Corners 0 and 2 are used by both triangles, yet each is stored once.
    ASSERT_EQ(m.vertices.size(), 4u);
    // The fan gives 0 1 2 and 0 2 3; swapping the last two corners of each yields 0 2 1 and 0 3 2.
    // Mirroring x alone would turn the faces inside out.
    EXPECT_EQ(m.indices, (std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2})) << "the quad is fanned into two triangles, wound back after the mirror";
    EXPECT_EQ(m.vertices[1].position, glm::vec3(-1, 0, 0)) << "x is mirrored into the left-handed engine space";
    EXPECT_EQ(m.vertices[3].position, glm::vec3(0, 1, 0)) << "-1 is the last vertex so far";
    EXPECT_EQ(m.vertices[0].color, glm::vec4(1, 0, 0, 1));
    // A vertex without a colour of its own is white, so tinting by vertex colour leaves it
    // unchanged.
    EXPECT_EQ(m.vertices[1].color, glm::vec4(1));
    EXPECT_EQ(m.vertices[2].uv, glm::vec2(1, 1));
    EXPECT_EQ(m.vertices[0].normal, glm::vec3(0, 0, 1));
    // The bounds are taken after the mirror: x runs from -1 to 0, not from 0 to 1.
    EXPECT_EQ(m.boundsMin, glm::vec3(-1, 0, 0));
    EXPECT_EQ(m.boundsMax, glm::vec3(0, 1, 0));

    ExpectFrontFacing(m);

    // Without normals a face gets its own flat one, facing where the file's winding says.
    ASSERT_TRUE(ParseObj("v 0 0 0\nv 1 0 0\nv 0 0 1\nf 1 3 2\n", m, error)) << error;
    // In the file's space the edges (0,0,1) and (1,0,0) cross to (0,1,0), and mirroring x must not
    // flip that. The mesh still held the quad before this parse; its normals have y = 0, so any
    // vertex left over would fail here.
    for (const auto& v : m.vertices) EXPECT_NEAR(v.normal.y, 1.0f, 1e-5f);
    ExpectFrontFacing(m);
}

TEST(ObjReader, RefusesBrokenFilesWithTheLine) {
    // With two vertices read, -1 and -2 are valid but -3 falls before the first. "1x" shows that
    // trailing characters spoil an index, and "nan" that a coordinate must be a real number. A
    // lack of faces is known only at the end of the text, so those errors carry no line.
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"v 0 0 0\nv 1 0 0\nf 1 2 3\n", "line 3: a face refers to a missing vertex"},
        {"v 0 0 0\nf 1 0 1\n", "line 2: a face refers to a missing vertex"},  // 0 is no index
        {"v 0 0 0\nv 1 0 0\nf 1 -3 2\n", "line 3: a face refers to a missing vertex"},
        {"v 0 0\n", "line 1: a vertex needs three numbers"},
        {"v 0 0 zero\n", "line 1: a vertex needs three numbers"},
        {"v 0 0 nan\n", "line 1: a vertex needs three numbers"},
        {"v 0 0 0 1 1\n", "line 1: vertex colours need three numbers"},
        {"v 0 0 0\nv 1 0 0\nf 1 2\n", "line 3: a face needs at least three corners"},
        {"v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1/5 2 3\n", "line 4: a face refers to a missing texture coordinate"},
        {"v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1//9 2 3\n", "line 4: a face refers to a missing normal"},
        {"v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1x 2 3\n", "line 4: a face refers to a missing vertex"},
        {"# nothing\n", "the model has no faces"},
        {"", "the model has no faces"},
    };
    for (const Case& c : cases) {
        MeshData m;
        std::string error;
        EXPECT_FALSE(ParseObj(c.text, m, error)) << c.text;
        // The whole message is compared, so rewording an error in the reader means changing this
        // table too.
        EXPECT_EQ(error, c.error) << c.text;
        // In the first case two good vertices come before the bad face, and they must be dropped
        // as well.
        EXPECT_TRUE(m.vertices.empty() && m.indices.empty()) << "nothing half-read is kept";
    }
}

TEST(ImageFiles, ReadBackWhatWasWrittenAndRefuseWhatIsNotAPicture) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(::testing::TempDir()) / "th_image_files";
    fs::create_directories(dir);
    engine::window::Picture p;
    p.width = 3;
    p.height = 2;
    // Six pixels of four bytes, row by row. No two pixels are alike, so swapped rows, columns or
    // channels would show up in the comparison below.
    p.rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255};
    std::string error;
    ASSERT_TRUE(engine::window::WritePng(dir / "p.png", p, error)) << error;
    engine::window::Picture back;
    ASSERT_TRUE(engine::window::ReadImage(dir / "p.png", back, error)) << error;
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.rgba, p.rgba);

    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // read.
    std::ofstream(dir / "junk.png") << "not a png at all";
    EXPECT_FALSE(engine::window::ReadImage(dir / "junk.png", back, error));
    EXPECT_NE(error.find("not a readable image"), std::string::npos) << error;
    EXPECT_FALSE(engine::window::ReadImage(dir / "missing.png", back, error));
    // A picture without pixels must be reported as a failure by the writer.
    engine::window::Picture empty;
    EXPECT_FALSE(engine::window::WritePng(dir / "e.png", empty, error));

    // What is not a picture file is refused before anything is read: a FIFO (never opened for a
    // blocking read), a folder, and a 3 GB file (sparse here; read whole it took seconds and GBs).
    ASSERT_EQ(::mkfifo((dir / "fifo.png").c_str(), 0644), 0);
    fs::create_directories(dir / "folder.png");
    { std::ofstream(dir / "huge.png") << "\x89PNG"; }
    // The stream above is closed by its own block before the file grows. The ull suffix matters: 3
    // << 30 is 3221225472, too big for a 32-bit int. That is 48 times the 67108864 byte limit.
    fs::resize_file(dir / "huge.png", 3ull << 30);
    const std::pair<const char*, const char*> refused[] = {
        {"fifo.png", "not a regular file"}, {"folder.png", "not a regular file"}, {"huge.png", "more than the 67108864"}};
    for (auto [name, why] : refused) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(engine::window::ReadImage(dir / name, back, error));
        // Each of these could also fail for some other reason, so the text ties the refusal to the
        // check on file type or size.
        EXPECT_NE(error.find(why), std::string::npos) << error;
    }
    // mkfifo fails on a path that already exists, so the FIFO must not stay behind for the next
    // run.
    fs::remove_all(dir);
}

}  // namespace
