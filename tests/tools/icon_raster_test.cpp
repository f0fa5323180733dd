// The icon painter: coverage and anti-aliasing of its shapes, painting order, and the errors a
// malformed recipe gets (it is authored by hand).

#include <gtest/gtest.h>

#include <string>

#include "icon_raster.h"

namespace {

using nlohmann::json;

const std::uint8_t* Px(const tools::IconPicture& p, int x, int y) { return &p.rgba[(y * p.size + x) * 4]; }

TEST(IconRaster, ShapesCoverTheirInsideWithSoftEdgesAndPaintInOrder) {
    const json recipe = json::parse(R"({"size": 32, "shapes": [
        {"kind": "rect", "min": [0, 0], "max": [16, 32], "fill": "#FF0000"},
        {"kind": "circle", "center": [16, 16], "radius": 8, "fill": "#0000FF80"}]})");
    tools::IconPicture p;
    std::string error;
    ASSERT_TRUE(tools::RasterizeIcon(recipe, p, error)) << error;
    ASSERT_EQ(p.size, 32);
    ASSERT_EQ(p.rgba.size(), 32u * 32u * 4u);
    // Red alone, opaque.
    EXPECT_EQ(std::vector<int>(Px(p, 2, 2), Px(p, 2, 2) + 4), (std::vector<int>{255, 0, 0, 255}));
    // Nothing painted: fully clear, colour zeroed.
    EXPECT_EQ(std::vector<int>(Px(p, 30, 2), Px(p, 30, 2) + 4), (std::vector<int>{0, 0, 0, 0}));
    // The half-transparent circle over red: a mix, still opaque.
    const std::uint8_t* over = Px(p, 12, 16);
    EXPECT_NEAR(over[0], 127, 2);
    EXPECT_NEAR(over[2], 128, 2);
    EXPECT_EQ(over[3], 255);
    // The circle alone on the clear side keeps its own alpha.
    EXPECT_NEAR(Px(p, 20, 16)[3], 128, 1);
    // Where the circle's edge crosses a pixel (at 45 degrees, 8 from the centre): partly covered.
    const int edgeAlpha = Px(p, 21, 21)[3];
    EXPECT_GT(edgeAlpha, 0);
    EXPECT_LT(edgeAlpha, 128);

    // The same recipe paints the same bytes.
    tools::IconPicture again;
    ASSERT_TRUE(tools::RasterizeIcon(recipe, again, error));
    EXPECT_EQ(again.rgba, p.rgba);
}

TEST(IconRaster, MalformedRecipesAreErrorsNamingTheShape) {
    struct Case {
        const char* recipe;
        const char* mentions;
    };
    const Case cases[] = {
        {R"({"shapes": []})", "size"},
        {R"({"size": 0, "shapes": []})", "size"},
        {R"({"size": 100000, "shapes": []})", "size"},
        {R"({"size": 8})", "shapes"},
        {R"({"size": 8, "shapes": [{"kind": "star"}]})", "shapes[0]: unknown kind"},
        {R"({"size": 8, "shapes": [{"kind": "circle", "center": [1, 1], "radius": -1}]})", "shapes[0]: circle"},
        {R"({"size": 8, "shapes": [{"kind": "circle", "center": [1, 1], "radius": 1, "fill": "red"}]})", "shapes[0]: colours"},
        {R"({"size": 8, "shapes": [{"kind": "rect", "min": [1, 1], "max": [4, 4]},
             {"kind": "polygon", "points": [[0, 0], [1, 1]]}]})", "shapes[1]: polygon"},
        {R"({"size": 8, "shapes": [{"kind": "line", "from": [0, 0], "to": [4, 4], "width": 1, "outline": "#000000"}]})",
         "outlineWidth"},
        {R"({"size": 8, "shapes": [3]})", "shapes[0]"},
        {R"({"size": 8, "shapes": [{"kind": 5}]})", "shapes[0]: unknown kind"},
    };
    for (const Case& c : cases) {
        tools::IconPicture p;
        std::string error;
        EXPECT_FALSE(tools::RasterizeIcon(json::parse(c.recipe), p, error)) << c.recipe;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.recipe << " said: " << error;
    }
}

}  // namespace
