#pragma once
// Textures drawn in code from a recipe: a size and a list of layers painted in order, each blended
// over the ones below with its own opacity. Coordinates are texture coordinates (u right, v up,
// 0..1), so a recipe paints what a mesh's UVs will show.
//
//   {"width": 512, "height": 256, "filter": "trilinear", "wrap": "repeat", "anisotropy": 4,
//    "layers": [{"type": "marble", "colors": ["#102050", "#3060C0", "#E0E8FF"], "scale": 3, "seed": 7},
//               {"type": "dots", "color": "#101010", "points": [[0.5, 0.55, 0.03]]}]}
//
// Layer types ("opacity" 0..1 on any of them):
//   fill      color
//   gradient  colors [bottom .. top] (evenly spaced), "axis": "v" | "u" | "radial"
//   noise     color, scale, octaves, amount, seed               value noise, fractal
//   boards    count, colors [..] (one per board, cycled), grain, seamColor, seamWidth, seed
//             planks running along v (wood floors), each with its own grain
//   marble    colors [a, b, c], scale, turbulence, seed           swirled veins
//   sparkle   color, density (per 1000 pixels), size, seed       random flecks
//   stripes   color, bands [[v0, v1], ...], "axis": "v" | "u"   straight bands
//   dots      color, points [[u, v, radius], ...], soft, sphere   discs (radius in v units; "sphere"
//             widens them away from v = 0.5 so they stay round on a latitude-longitude map)
//   triangles color, items [[u, v, width, height], ...]           triangles pointing up v
//   rect      color, rect [u0, v0, u1, v1]
#include "engine/render/texture.h"
#include "engine/base/json.h"

#include <functional>
#include <optional>
#include <string>

namespace eng::procedural {

// Paints one layer onto the image; false with `error` on bad parameters, whatever the image's size.
using Painter = std::function<bool(Image& image, const Json& layer, std::string& error)>;
// Registers a layer type (the game may add its own).
void addPainter(const std::string& type, Painter painter);

// Builds the image of a recipe; nullopt with `error` on a bad one.
std::optional<Image> build(const Json& recipe, std::string& error);
// The size of the image a recipe builds, or nullopt with the `error` build would give, without
// painting it whole (its layers are tried on one pixel).
std::optional<glm::ivec2> check(const Json& recipe, std::string& error);
// The texture options a recipe names (filter, wrap, mipmaps, anisotropy).
TextureOptions optionsOf(const Json& recipe);

}  // namespace eng::procedural
