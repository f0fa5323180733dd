// Baked meshes kept on disk: the file form round-trips, damaged files are refused before Detour
// sees them, and the module uses a stored mesh only for the level it was baked from.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/core/engine.h"
#include "platform/nav/nav_mesh_builder.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/nav/nav_module.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_module.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Checks stored meshes first as bytes in memory, then through the engine. The first tests bake a
// small triangle soup, serialize it with a key and parse it back, whole or damaged. In the scene
// tests, building a Level runs one step, and the test then reads what the nav module reports about
// that bake. Levels in one test share a temporary directory, so the one that writes must run
// before those that read.
nav::TriangleSoup GroundWithWall(float wallX) {
    nav::TriangleSoup soup;
    soup.AddBox({0, -0.5f, 0}, {10, 0.5f, 10}, glm::quat(1, 0, 0, 0), true);
    soup.AddBox({wallX, 1, 0}, {0.5f, 1, 5}, glm::quat(1, 0, 0, 0), false);
    return soup;
}

nav::BakedMesh Baked() {
    nav::BakedMesh baked;
    std::string error;
    // EXPECT, because gtest's ASSERT macros can't be used in a function that returns a value.
    // After a failed bake the caller still gets the mesh as it stands.
    EXPECT_TRUE(nav::BakeMesh(GroundWithWall(0), nav::BuildSettings{}, baked, &error)) << error;
    return baked;
}

TEST(StoredNavMesh, RoundTripsAndKeysTheInput) {
    const nav::BakedMesh baked = Baked();
    ASSERT_GT(baked.PolyCount(), 1);
    const std::uint64_t key = nav::BakeKey(GroundWithWall(0), {});
    nav::BakedMesh back;
    std::uint64_t stored = 0;
    std::string error;
    ASSERT_TRUE(nav::ParseBakedMesh(nav::SerializeBakedMesh(baked, key), back, stored, &error)) << error;
    EXPECT_EQ(stored, key);
    EXPECT_TRUE(back == baked);
    EXPECT_NE(nav::CreateNavMesh(back), nullptr);

    // The key follows the geometry and the settings, but not a float's last bit.
    nav::BuildSettings coarser;
    coarser.cellSize = 0.3f;
    EXPECT_NE(nav::BakeKey(GroundWithWall(0.5f), {}), key);
    EXPECT_NE(nav::BakeKey(GroundWithWall(0), coarser), key);
    EXPECT_EQ(nav::BakeKey(GroundWithWall(std::nextafter(0.0f, 1.0f)), {}), key);
}

TEST(StoredNavMesh, DamagedFilesAreRefused) {
    const nav::BakedMesh good = Baked();
    const std::string bytes = nav::SerializeBakedMesh(good, 7);
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::vector<Case> cases = {
        {"empty", ""},
        {"wrong magic", "XXXXXXXX" + bytes.substr(8)},
        {"cut short", bytes.substr(0, bytes.size() - 5)},
        {"trailing bytes", bytes + "!"},
    };
    // Edits a copy of the good mesh before it is serialized, so the framing is the writer's own
    // and the refusal has to come from checking the contents.
    auto damaged = [&](const char* what, auto edit) {
        nav::BakedMesh m = good;
        edit(m);
        cases.push_back({what, nav::SerializeBakedMesh(m, 7)});
    };
    // Each polygon takes 2 * nvp entries in polys, vertex indices first, then neighbours. verts
    // holds three numbers per vertex, so its size lies beyond the last valid index.
    damaged("vertex index past the end", [](nav::BakedMesh& m) { m.polys[0] = static_cast<unsigned short>(m.verts.size()); });
    damaged("neighbour past the end", [](nav::BakedMesh& m) { m.polys[m.nvp] = static_cast<unsigned short>(m.PolyCount()); });
    // 0xffff marks an unused vertex slot, so putting it in the third slot leaves the first polygon
    // only two vertices.
    damaged("polygon of two vertices", [](nav::BakedMesh& m) { m.polys[2] = 0xffff; });
    // detailMeshes has four numbers per polygon: vertex base, vertex count, triangle base,
    // triangle count. Index 2 is the first polygon's triangle base.
    damaged("detail mesh past the end", [](nav::BakedMesh& m) { m.detailMeshes[2] = static_cast<unsigned>(m.detailTris.size()); });
    damaged("detail triangle vertex", [](nav::BakedMesh& m) { m.detailTris[0] = 200; });
    damaged("flags missing", [](nav::BakedMesh& m) { m.flags.pop_back(); });
    damaged("too many vertices per polygon", [](nav::BakedMesh& m) { m.nvp = 7; });
    damaged("zero cell size", [](nav::BakedMesh& m) { m.cs = 0; });
    // Comparisons with NaN are false, so a plain test for bmin above bmax would let this through.
    damaged("NaN bounds", [](nav::BakedMesh& m) { m.bmax[1] = std::nanf(""); });
    for (const Case& c : cases) {
        nav::BakedMesh out;
        std::uint64_t key = 0;
        std::string error;
        EXPECT_FALSE(nav::ParseBakedMesh(c.bytes, out, key, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    // Every single-byte change is either refused or still a mesh Detour can take.
    for (std::size_t i = 8; i < bytes.size(); i += 7) {
        std::string b = bytes;
        // XOR with a nonzero constant changes the byte whatever it held. The loop skips the eight
        // bytes that the wrong-magic case replaces, and its stride of 7 lands on every offset
        // within 4-byte fields.
        b[i] = static_cast<char>(b[i] ^ 0x5a);
        nav::BakedMesh out;
        std::uint64_t key = 0;
        // The result is dropped because a null mesh is acceptable here; what counts is that the
        // call returns without crashing.
        if (nav::ParseBakedMesh(b, out, key)) (void)nav::CreateNavMesh(out);
    }
}

class StoredMeshScene : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "th-stored-mesh-XXXXXX").string();
        // mkdtemp writes the unique name over the X's in place, so pattern holds the real path
        // afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    // A level: ground with a wall at wallX, baked at its first physics step.
    struct Level {
        Engine engine;
        NavModule& nav = engine.AddModule<NavModule>();
        PhysicsModule& physics = engine.AddModule<PhysicsModule>();
        Level(const fs::path& dir, NavModule::BakeCache mode, float wallX) {
            // Directory and mode must be set before Step, because the bake that uses them happens
            // there.
            nav.SetBakeCacheDir(dir);
            nav.SetBakeCache(mode);
            Box({0, -0.5f, 0}, {20, 1, 20})->AddComponent<NavMeshSurface>();
            Box({wallX, 1, 0}, {1, 2, 10})->AddComponent<NavMeshObstacle>();
            engine.Step(0.02f);
        }
        GameObject* Box(glm::vec3 pos, glm::vec3 size) {
            GameObject* o = engine.CreateGameObject("Box");
            o->transform().SetPosition(pos);
            o->AddComponent<BoxCollider>()->SetSize(size);
            return o;
        }
    };
};

TEST_F(StoredMeshScene, AStoredMeshIsUsedOnlyForItsLevel) {
    fs::path written;
    {
        Level level(dir, NavModule::BakeCache::Write, 0);
        ASSERT_TRUE(level.nav.world().HasMesh());
        written = level.nav.lastBakeWritten();
        ASSERT_TRUE(fs::exists(written));
    }
    {
        Level same(dir, NavModule::BakeCache::Read, 0);
        EXPECT_TRUE(same.nav.lastBakeFromCache());
        EXPECT_EQ(same.nav.lastBakeRead(), written);
        EXPECT_TRUE(same.nav.world().HasMesh());
    }
    {
        // With the wall at 3 instead of 0 the stored mesh doesn't apply, so the module bakes
        // afresh and still ends up with a mesh.
        Level moved(dir, NavModule::BakeCache::Read, 3);
        EXPECT_FALSE(moved.nav.lastBakeFromCache());
        EXPECT_TRUE(moved.nav.world().HasMesh());
    }
    {
        Level off(dir, NavModule::BakeCache::Off, 0);
        EXPECT_FALSE(off.nav.lastBakeFromCache());
    }
    {
        Level verified(dir, NavModule::BakeCache::Verify, 0);
        EXPECT_TRUE(verified.nav.lastBakeFromCache());
        EXPECT_TRUE(verified.nav.lastBakeVerified());
    }
}

TEST_F(StoredMeshScene, AStoredMeshThatIsNotTheBakeFailsVerificationAndADamagedOneIsIgnored) {
    fs::path written;
    {
        Level level(dir, NavModule::BakeCache::Write, 0);
        written = level.nav.lastBakeWritten();
    }
    // Another level's mesh under this level's key: sound, but not what the bake gives.
    nav::BakedMesh other;
    ASSERT_TRUE(nav::BakeMesh(GroundWithWall(4), nav::BuildSettings{}, other));
    // Taken from the file the module wrote, so that the swapped mesh is accepted as this level's.
    std::uint64_t key = 0;
    {
        std::ifstream in(written, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        nav::BakedMesh ignored;
        ASSERT_TRUE(nav::ParseBakedMesh(bytes, ignored, key));
    }
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // next Level reads it.
    std::ofstream(written, std::ios::binary | std::ios::trunc) << nav::SerializeBakedMesh(other, key);
    {
        Level level(dir, NavModule::BakeCache::Verify, 0);
        // A mismatch doesn't change where the mesh is reported to come from; only lastBakeVerified
        // shows it.
        EXPECT_TRUE(level.nav.lastBakeFromCache());
        EXPECT_FALSE(level.nav.lastBakeVerified());
    }
    std::ofstream(written, std::ios::binary | std::ios::trunc) << "THNAVMSH garbage";
    Level level(dir, NavModule::BakeCache::Read, 0);
    EXPECT_FALSE(level.nav.lastBakeFromCache());
    EXPECT_TRUE(level.nav.world().HasMesh());
}

}  // namespace
}  // namespace engine
