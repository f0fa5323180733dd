#pragma once
// The model generator: stylised low-poly models from short recipes, written as glTF 2.0.
//
// A recipe file is JSON:
//   { "palette": { "bark": "#8A5A33", ... },
//     "models": [ { "name": "trees/oak", "seed": 3, "parts": [ part, ... ] },
//                 { "name": "character/arm", "nodes": [ { "name": "Arm", "at": [..], "rot": [..],
//                                                         "parts": [ part, ... ] } ] } ] }
// "fit": [x, y, z] divides the whole model by these extents: recipes are written in metres
// around the object's origin, and a model for an object the level scales (a collider's box, a
// stretched wall) is fitted so that the object's scale brings it back to those metres.
// A model is one root node named after the file, with one child node per group ("parts" alone
// is one group called "Body"). A part is one shape:
//   "shape"  box | cylinder | cone | sphere | ico | wedge | quad
//   "size"   [x, y, z] extents (a number is all three); default 1
//   "at"     centre, "rot" Euler degrees (engine order: Z, then X, then Y)
//   "color"  a palette name or "#RRGGBB"
//   "sides"  around a cylinder, cone or sphere (default 6); "rings" up a sphere (default 4)
//   "taper"  a cylinder's top radius over its bottom one (default 1)
//   "jitter" moves every corner by up to this fraction of the size, seeded, so no two rocks or
//            crowns are alike while shared corners stay shared (no cracks)
//   "repeat" { "count": n, "step": [x, y, z] }: n copies, each `step` further on
// Every face is flat (its corners are its own, shared only between the triangles of one flat
// face), coloured per vertex, with texture coordinates running 0..1 across the part (u along x,
// v along y) for the fill and scroll shaders. Quads make the model double-sided.
//
// Coordinates are the engine's (left-handed, +Y up, +Z the model's front); the files are
// glTF's, mirrored on x, so a file opened in any modelling tool shows the same model. Corner
// positions are snapped to 1/4096 so the output is the same on every machine.

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tools {

struct GeneratedModel {
    std::string name;  // content path under content/models, without extension
    std::string text;  // the .gltf file
};

// Builds every model of a recipe file. On bad input returns false and sets `error` naming the
// model and the member.
bool GenerateModels(const nlohmann::json& recipes, std::vector<GeneratedModel>& out, std::string& error);

}  // namespace tools
