// The model generator: what it writes reads back through the game's own glTF reader as the
// recipe describes it (sizes, colours, groups), every face shows its front outwards, the output
// is the same on every run, and bad recipes are refused with the model and the member named.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "model_generator/model_generator.h"
#include "platform/content/model_file.h"

using nlohmann::json;

namespace {

// A parse failure is reported with the model's name but does not stop the test, so callers check
// what they got (indices, nodes) before relying on it.
engine::ModelData Read(const tools::GeneratedModel& m) {
    engine::ModelData out;
    std::string error;
    std::vector<unsigned char> bytes(m.text.begin(), m.text.end());
    EXPECT_TRUE(engine::ParseModel(bytes, {}, out, error)) << m.name << ": " << error;
    return out;
}

// Fails the test softly and returns whatever was generated, which is why callers assert the count
// before they index the result.
std::vector<tools::GeneratedModel> Generate(const json& recipes) {
    std::vector<tools::GeneratedModel> out;
    std::string error;
    EXPECT_TRUE(tools::GenerateModels(recipes, out, error)) << error;
    return out;
}

}  // namespace

// One model holds six solids set well apart, so that each triangle read back can be traced to its
// part by distance alone. Winding, stored normal and outward direction are then checked for every
// triangle, and the colour for the first two parts.
TEST(ModelGenerator, ShapesReadBackWithTheirSizeColourAndOutwardFronts) {
    const json recipes = {
        {"palette", {{"bark", "#804020"}}},
        {"models",
         {{{"name", "test/shapes"},
           {"seed", 5},
           {"parts",
            {{{"shape", "box"}, {"size", {2, 1, 1}}, {"at", {3, 0.5, 0}}, {"color", "bark"}},
             {{"shape", "cylinder"}, {"sides", 7}, {"taper", 0.5}, {"at", {-3, 0, 0}}, {"color", "#FF0000"}},
             {{"shape", "cone"}, {"at", {0, 0, 3}}, {"color", "#00FF00"}},
             {{"shape", "sphere"}, {"at", {0, 0, -3}}, {"color", "#0000FF"}},
             {{"shape", "ico"}, {"jitter", 0.1}, {"at", {0, 3, 0}}, {"color", "bark"}},
             {{"shape", "wedge"}, {"rot", {0, 90, 0}}, {"at", {0, -3, 0}}, {"color", "bark"}}}}}}}};
    const auto models = Generate(recipes);
    ASSERT_EQ(models.size(), 1u);
    const engine::ModelData m = Read(models[0]);
    ASSERT_FALSE(m.indices.empty());
    // The box spans x 2..4 (engine space: +x stays +x after the file's mirror), y 0..1.
    EXPECT_NEAR(m.boundsMax.x, 4.0f, 1e-3f);
    // The 7-sided cylinder at x = -3 has no corner exactly on its radius's x axis.
    EXPECT_LE(m.boundsMin.x, -3.45f);
    // The two bounds fit a radius of 0.5 however the base is turned: some corner lies within 180 /
    // 7 = 25.7 degrees of -x, so it reaches at least 0.5 * cos(25.7) = 0.4505 and at most 0.5
    // beyond x = -3.
    EXPECT_GE(m.boundsMin.x, -3.5f);
    // The "at" values of the recipe in the same order; the colour checks below rely on index 0
    // being the box and index 1 the cylinder. A part that is moved in the recipe must be moved
    // here too. The closest two centres are about 3.9 apart, so a face within 1.95 of its own
    // centre cannot be taken for another part's.
    const glm::vec3 centres[] = {{3, 0.5f, 0}, {-3, 0, 0}, {0, 0, 3}, {0, 0, -3}, {0, 3, 0}, {0, -3, 0}};
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        const engine::ModelVertex& a = m.vertices[m.indices[t]];
        const engine::ModelVertex& b = m.vertices[m.indices[t + 1]];
        const engine::ModelVertex& c = m.vertices[m.indices[t + 2]];
        // The direction that the corner order gives. The stored normal must lie within about 2.5
        // degrees of it (cos 2.5 = 0.999), so normals have to be flat per face; ones smoothed
        // across the box's edges would fail.
        const glm::vec3 front = glm::normalize(glm::cross(b.position - a.position, c.position - a.position));
        EXPECT_GT(glm::dot(front, a.normal), 0.999f) << "triangle " << t / 3 << ": normal and winding disagree";
        // Each face belongs to the part whose centre is nearest; it must face away from it.
        const glm::vec3 mid = (a.position + b.position + c.position) / 3.0f;
        glm::vec3 centre = centres[0];
        for (const glm::vec3& k : centres)
            if (glm::distance(k, mid) < glm::distance(centre, mid)) centre = k;
        // This works because the parts are convex around their centres: an outward face has the
        // centre behind its plane, so the product is positive, and a reversed winding turns its
        // sign.
        EXPECT_GT(glm::dot(front, mid - centre), 0.0f) << "triangle " << t / 3 << " faces inwards";
        if (centre == centres[1]) {
            // Exact equality holds since the channels are 0 or 255, which become 0 and 1 without
            // rounding.
            EXPECT_EQ(a.color, glm::vec4(1, 0, 0, 1));
        }
        if (centre == centres[0]) {
            // The palette's "bark" is #804020, and red 0x80 is 128 of 255: the value comes back
            // linearly scaled, with no gamma step.
            EXPECT_NEAR(a.color.r, 128.0f / 255.0f, 1e-6f);
        }
    }
    // Closed solids need no back faces; the quad in the next test is the opposite case.
    EXPECT_FALSE(m.doubleSided);
    // Compares the whole text, so the seeded jitter of the "ico" part must repeat too.
    EXPECT_EQ(Generate(recipes)[0].text, models[0].text);
}

// Covers the two ways a recipe changes a part's frame: a named group becomes a node with its own
// place and turn, and "fit" scales the finished model down by the given size on each axis.
TEST(ModelGenerator, GroupsBecomeNamedNodesAndFitDividesTheModel) {
    const json recipes = {
        {"models",
         {{{"name", "test/rig"},
           {"nodes",
            {{{"name", "Arm"}, {"at", {1, 2, 0}}, {"rot", {0, 90, 0}}, {"parts", {{{"shape", "box"}, {"color", "#FFFFFF"}}}}},
             {{"name", "Leg"}, {"parts", {{{"shape", "quad"}, {"color", "#FFFFFF"}}}}}}}},
          {{"name", "test/fitted"}, {"fit", {4, 2, 1}}, {"parts", {{{"shape", "box"}, {"size", {4, 2, 1}}, {"color", "#FFFFFF"}}}}}}}};
    const auto models = Generate(recipes);
    ASSERT_EQ(models.size(), 2u);
    const engine::ModelData rig = Read(models[0]);
    const engine::ModelNode* arm = rig.FindNode("Arm");
    ASSERT_NE(arm, nullptr);
    // The group hangs under a root node named after the last piece of the model's path, "test/rig"
    // giving "rig". The cast relies on the arm having a parent.
    EXPECT_EQ(rig.nodes[static_cast<std::size_t>(arm->parent)].name, "rig");
    // Column 3 of a glm matrix is the translation, here the group's "at".
    EXPECT_NEAR(arm->world[3].x, 1.0f, 1e-4f);
    EXPECT_NEAR(arm->world[3].y, 2.0f, 1e-4f);
    // Yaw +90 turns +z into +x.
    const glm::vec3 turnedZ = glm::vec3(arm->world * glm::vec4(0, 0, 1, 0));
    EXPECT_NEAR(turnedZ.x, 1.0f, 1e-4f);
    EXPECT_TRUE(rig.doubleSided);  // the quad
    const engine::ModelData fitted = Read(models[1]);
    // Each axis is divided by its own "fit" value: x runs from -2 to 2 and becomes -0.5 to 0.5, y
    // from -1 to 1 likewise, and z is already one unit deep.
    EXPECT_NEAR(fitted.boundsMin.x, -0.5f, 1e-4f);
    EXPECT_NEAR(fitted.boundsMax.y, 0.5f, 1e-4f);
    EXPECT_NEAR(fitted.boundsMax.z, 0.5f, 1e-4f);
}

// The island's ground lies exactly level on its flat (the walkable collider's top), falls into
// the sea outside it, rises where a region raises it, and takes painted colours; the sea grid
// leaves out what the island covers and reaches out to its skirt.
TEST(ModelGenerator, TerrainIsLevelOnItsFlatAndTheSeaGridAroundIt) {
    // Sizes are full widths around the origin: the ground spans x -15..15 and z -12..12, its flat
    // x -8..8 and z -5..5. The raised rectangle starts at z = 5, right on the flat's edge, and its
    // "only" setting is what keeps that edge level.
    const json recipes = {
        {"models",
         {{{"name", "test/ground"},
           {"seed", 3},
           {"parts",
            {{{"shape", "terrain"}, {"size", {30, 1, 24}}, {"cell", 1}, {"top", 0.5}, {"flat", {16, 1, 10}},
              {"shore", 4}, {"coast", 1}, {"floor", -2}, {"jitter", 0.2}, {"wander", 0.5}, {"color", "#00FF00"},
              {"layers", {{{"below", 0}, {"color", "#0000FF"}}, {{"color", "#FFFF00"}}}},
              {"paint",
               {{{"path", {{-8, 0}, {8, 0}}}, {"width", 2}, {"color", "#FF0000"}, {"only", "inside"}},
                {{"rect", {-15, 5, 15, 9}}, {"raise", 3}, {"only", "outside"}}}}}}}},
          {{"name", "test/sea"},
           {"parts",
            {{{"shape", "grid"}, {"size", {40, 1, 40}}, {"cells", {10, 1, 10}}, {"hole", {16, 1, 16}}, {"skirt", 100},
              {"color", "#4DB8E0"}, {"bands", {{"color", "#1F6FA8"}, {"from", 0}, {"to", 8}, {"steps", 2}}}}}}}}}};
    const auto models = Generate(recipes);
    ASSERT_EQ(models.size(), 2u);
    const engine::ModelData ground = Read(models[0]);
    bool sawPath = false, sawRise = false, sawSeaFloor = false;
    for (std::size_t t = 0; t < ground.indices.size(); t += 3) {
        const engine::ModelVertex* v[3] = {&ground.vertices[ground.indices[t]], &ground.vertices[ground.indices[t + 1]],
                                           &ground.vertices[ground.indices[t + 2]]};
        for (const engine::ModelVertex* c : v) {
            const glm::vec3 p = c->position;
            if (std::abs(p.x) <= 8.0f && std::abs(p.z) <= 5.0f) {
                // Exact on purpose: neither "jitter" nor "wander" may move a corner of the flat up
                // or down, edge included.
                EXPECT_EQ(p.y, 0.5f) << "a corner on the flat at " << p.x << ", " << p.z;
            }
            // The raise is 3 and the flat stands at 0.5, so 2 is a height that the unraised shore,
            // which falls away from the flat, does not reach.
            if (p.z >= 6.0f && p.z <= 7.0f && std::abs(p.x) < 6.0f && p.y > 2.0f) sawRise = true;
            // At x = 14 the ground is 6 past the flat's edge, beyond the shore of 4, so it should
            // be within 0.1 of the floor at -2.
            if (std::abs(p.x) >= 14.0f && p.y <= -1.9f) sawSeaFloor = true;
            EXPECT_GT(c->normal.y, 0.0f) << "ground faces up";
        }
        const glm::vec3 mid = (v[0]->position + v[1]->position + v[2]->position) / 3.0f;
        // The path is 2 wide along z = 0, so it covers z -1..1; the narrower window keeps to faces
        // well inside it.
        if (std::abs(mid.z) < 0.4f && std::abs(mid.x) < 6.0f) {
            EXPECT_EQ(v[0]->color, glm::vec4(1, 0, 0, 1)) << "the painted path at " << mid.x;
            sawPath = true;
        }
        // The lowest layer ends at height 0; half a unit of margin leaves out faces that straddle
        // the waterline.
        if (mid.y < -0.5f) {
            EXPECT_EQ(v[0]->color, glm::vec4(0, 0, 1, 1)) << "under water takes the lowest layer";
        }
    }
    EXPECT_TRUE(sawPath);
    EXPECT_TRUE(sawRise) << "the raised region stands above the flat just outside it";
    EXPECT_TRUE(sawSeaFloor) << "far out the ground lies at the sea floor";

    const engine::ModelData sea = Read(models[1]);
    // Half the grid's size plus the skirt: 20 + 100 = 120.
    EXPECT_NEAR(sea.boundsMax.x, 120.0f, 1e-3f);
    EXPECT_NEAR(sea.boundsMin.z, -120.0f, 1e-3f);
    bool sawDeep = false;
    for (std::size_t t = 0; t < sea.indices.size(); t += 3) {
        glm::vec3 mid(0.0f);
        for (int k = 0; k < 3; ++k) mid += sea.vertices[sea.indices[t + static_cast<std::size_t>(k)]].position / 3.0f;
        // The cells are 40 / 10 = 4 wide, so the hole's edges at -8 and 8 fall on cell lines and
        // no face has to straddle them.
        EXPECT_FALSE(std::abs(mid.x) < 8.0f && std::abs(mid.z) < 8.0f) << "a sea face under the island at " << mid.x
                                                                            << ", " << mid.z;
        EXPECT_EQ(mid.y, 0.0f);
        // An exact match means the band colour has fully replaced the base colour; a blended step
        // would not count.
        if (sea.vertices[sea.indices[t]].color == glm::vec4(0x1F / 255.0f, 0x6F / 255.0f, 0xA8 / 255.0f, 1.0f)) sawDeep = true;
    }
    EXPECT_TRUE(sawDeep) << "the far bands reach the deep colour";
}

// Each case is a single model with one mistake, paired with a piece of the message it must cause.
// A new rule in the generator gets its case here.
TEST(ModelGenerator, RefusesBadRecipes) {
    struct Case {
        json model;
        const char* error;
    };
    const json box = {{"shape", "box"}, {"color", "#FFFFFF"}};
    // The empty list is spelled json::array() because a bare {} would make a null. "hole" is
    // refused on a terrain although the grid above takes it, so members are checked per shape. The
    // "uneven" case needs the turned group: the fitted model above has uneven values too and is
    // accepted.
    const Case cases[] = {
        {{{"name", "a"}, {"parts", {{{"shape", "torus"}, {"color", "#FFFFFF"}}}}}, "unknown shape"},
        {{{"name", "a"}, {"parts", {{{"shape", "box"}, {"color", "teal"}}}}}, "not in the palette"},
        {{{"name", "a"}, {"parts", {{{"shape", "box"}, {"color", "#12345"}}}}}, "#RRGGBB"},
        {{{"name", "a"}, {"parts", {{{"shape", "box"}, {"colour", "#FFFFFF"}}}}}, "unknown member"},
        {{{"name", "a"}, {"parts", {{{"shape", "cylinder"}, {"sides", 2}, {"color", "#FFFFFF"}}}}}, "sides"},
        {{{"name", "../escape"}, {"parts", {box}}}, "relative path"},
        {{{"name", "a"}, {"parts", json::array()}}, "no \"parts\""},
        {{{"name", "a"}, {"fit", {1, 2, 1}}, {"nodes", {{{"name", "G"}, {"rot", {0, 10, 0}}, {"parts", {box}}}}}}, "uneven"},
        {{{"name", "a"}, {"fit", {0, 1, 1}}, {"parts", {box}}}, "not positive"},
        {{{"name", "a"}, {"parts", {{{"shape", "terrain"}, {"color", "#FFFFFF"}, {"paint", {{{"color", "#FFFFFF"}}}}}}}},
         "no \"rect\", \"disc\" or \"path\""},
        {{{"name", "a"}, {"parts", {{{"shape", "terrain"}, {"color", "#FFFFFF"}, {"hole", {1, 1, 1}}}}}}, "unknown member"},
        {{{"name", "a"}, {"parts", {{{"shape", "grid"}, {"color", "#FFFFFF"}, {"cells", {1.5, 1, 2}}}}}}, "whole counts"},
    };
    for (const Case& c : cases) {
        std::vector<tools::GeneratedModel> out;
        std::string error;
        EXPECT_FALSE(tools::GenerateModels({{"models", {c.model}}}, out, error)) << c.model.dump();
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // The message must also name the model, so that an author with many recipes can find the
        // bad one.
        EXPECT_NE(error.find("model \""), std::string::npos) << error;
    }
}
