#pragma once
// Triangle meshes: positions, normals, texture coordinates and 32-bit indices, split into
// sub-meshes (one material each). Built on the CPU (procedural builders below, or from a data
// file "meshes/<name>") and uploaded to the GPU when first drawn, so meshes can be made headless.
//
// Winding: seen from the side a face's normal points to, its corners go counter-clockwise in the
// usual right-handed sense (cross(b - a, c - a) points along the normal) even though the world is
// left-handed; the renderer accounts for the mirror.
#include "engine/base/math.h"
#include "engine/scene/types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

struct Bounds {
  vec3 min{0};
  vec3 max{0};
  vec3 center() const { return (min + max) * 0.5f; }
  vec3 extents() const { return (max - min) * 0.5f; }
  // Box around this one transformed by `m`.
  Bounds transformed(const mat4& m) const;
};

// What the renderer passes per drawn object: model matrix and normal matrix, column-major.
struct InstanceData {
  float model[16];
  float normal[9];
};

struct SubMesh {
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

class Mesh {
 public:
  Mesh() = default;
  ~Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  std::string name;
  std::vector<vec3> positions;
  std::vector<vec3> normals;
  std::vector<vec2> uvs;
  std::vector<uint32_t> indices;
  std::vector<SubMesh> subMeshes;  // empty: one sub-mesh of every index

  size_t vertexCount() const { return positions.size(); }
  size_t subMeshCount() const { return subMeshes.empty() ? 1 : subMeshes.size(); }
  SubMesh subMesh(size_t i) const;
  const Bounds& bounds() const { return _bounds; }

  // Call after changing the arrays: recomputes the bounds and marks the GPU copy stale.
  void changed();
  // Smooth normals from the triangles (area-weighted).
  void recalculateNormals();
  // Appends another mesh's triangles (as a new sub-mesh when `asSubMesh`), transformed by `m`.
  void append(const Mesh& other, const mat4& m = mat4(1), bool asSubMesh = false);
  // False (with the reason) when indices point outside the vertices or arrays differ in length.
  bool valid(std::string* why = nullptr) const;

  // ---- procedural builders; all centred on the origin unless said otherwise, y up.
  static std::shared_ptr<Mesh> box(vec3 size = vec3(1));
  // Flat rectangle in the x-z plane facing +y; uv (0,0) at (-x, -z).
  static std::shared_ptr<Mesh> plane(vec2 size = vec2(1), int subdivisionsX = 1, int subdivisionsZ = 1);
  static std::shared_ptr<Mesh> uvSphere(float radius = 0.5f, int segments = 32, int rings = 16);
  // Along y, from -height/2 to height/2, with caps.
  static std::shared_ptr<Mesh> cylinder(float radius = 0.5f, float height = 1, int segments = 32, bool caps = true);
  // Along y, total height including the two half-sphere ends.
  static std::shared_ptr<Mesh> capsule(float radius = 0.5f, float height = 2, int segments = 32, int rings = 8);
  // Solid of revolution about y from a profile of (radius, y) points listed bottom to top. A
  // profile that starts or ends at radius 0 closes there; v runs from 0 (first point) to 1 (last)
  // by length along the profile, u once around.
  static std::shared_ptr<Mesh> lathe(const std::vector<vec2>& profile, int segments = 32);
  // A 2D outline of (x, y) points extruded along z from -length/2 to length/2, without end caps:
  // channels, rails, mouldings. Normals face left of the outline's direction (for an outline
  // drawn counter-clockwise that is outwards). u runs along the outline, v along z (in units of
  // `vScale` per unit length).
  static std::shared_ptr<Mesh> extrude(const std::vector<vec2>& outline, float length, bool smooth = true,
                                       float vScale = 1);

  // ---- used by the renderer (needs a current GL context)
  // Binds the vertex array; per-instance matrices (attributes 3-9) are read from `instances`,
  // a buffer of InstanceData.
  void bindGpu(uint32_t instances);
  void releaseGpu();

 private:
  Bounds _bounds;
  uint32_t _vao = 0, _vbo = 0, _ibo = 0, _instances = 0;
  uint64_t _context = 0;
  bool _dirty = true;
};

template <> struct FieldCodec<std::shared_ptr<Mesh>> {
  static bool read(std::shared_ptr<Mesh>& o, const Json& j, LoadContext& ctx, std::string& e);
};

}  // namespace eng
