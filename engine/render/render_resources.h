#pragma once
// Loaders for the render resources, so scene and template files can name them by path:
//   textures  "textures/<name>"   a PNG/JPEG file, or a JSON recipe (see procedural.h)
//   materials "materials/<name>"  a JSON file (see material.h)
//   meshes    "meshes/<name>"     a JSON recipe naming a procedural builder (see below)
// None of this needs a GL context: a headless game loads the same scenes.
//
// Mesh recipe: {"shape": "box", "size": [1, 1, 1]}
//              {"shape": "plane", "size": [w, d], "subdivisions": [x, z]}
//              {"shape": "sphere", "radius": 0.5, "segments": 32, "rings": 16}
//              {"shape": "cylinder", "radius": 0.5, "height": 1, "segments": 32, "caps": true}
//              {"shape": "capsule", "radius": 0.5, "height": 2, "segments": 32, "rings": 8}
//              {"shape": "lathe", "profile": [[r, y], ...], "segments": 32, "scale": 1}
//              {"shape": "extrude", "outline": [[x, y], ...], "length": 10, "smooth": true, "vScale": 1}
//   optional on every recipe: "offset": [x, y, z] moves the vertices.
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

#include <memory>
#include <string>

namespace eng {

class Resources;
class Engine;

// Registers the texture, material and mesh loaders (once; later calls change nothing).
void registerRenderLoaders(Resources& resources);

// Readers behind the loaders, for tools and tests; null (logged) on bad input.
std::shared_ptr<Texture> loadTexture(Resources& resources, const std::string& path);
std::shared_ptr<Material> materialFromJson(Resources& resources, const Json& j, const std::string& where);
std::shared_ptr<Mesh> meshFromJson(const Json& j, const std::string& where);

}  // namespace eng
