#pragma once
// Icon recipes to pictures: a recipe is a square canvas and a list of flat shapes painted in
// order (circle, ellipse, rounded rectangle, polygon, thick line), each with a fill colour and an
// optional outline. Shapes are signed distance fields sampled 4x4 per pixel, so edges are
// anti-aliased and the output depends on nothing but the recipe: the same recipe gives the same
// bytes on every run, which is what lets the checked-in sprites be checked against it.
//
// Recipe (JSON): {"size": 128, "shapes": [{"kind": "circle", "center": [64, 64], "radius": 40,
//   "fill": "#F5C542", "outline": "#2E2A3A", "outlineWidth": 6}, ...]}
//   circle:  center, radius            ellipse: center, radii, rotation (degrees)
//   rect:    min, max, cornerRadius    polygon: points (at least 3, any winding, even-odd fill)
//   line:    from, to, width (round caps)
// Coordinates are pixels with the origin at the top left. Colours are "#RRGGBB" or "#RRGGBBAA";
// "fill" may be omitted for an outline only.

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tools {

struct IconPicture {
    int size = 0;
    std::vector<std::uint8_t> rgba;  // size x size, rows top down, straight (not premultiplied) alpha
};

// Paints the recipe. False (with `error` naming the shape and member) when it is malformed.
bool RasterizeIcon(const nlohmann::json& recipe, IconPicture& out, std::string& error);

}  // namespace tools
