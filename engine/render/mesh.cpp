/*
 * Builds triangle meshes on the CPU and copies them to GL buffers on demand. The box, plane, lathe
 * and extrude builders add vertices first and then triangles, because the winding of a triangle is
 * decided from normals already stored; sphere, cylinder and capsule just compute a profile and
 * hand it to lathe. Edits to the public arrays are followed by changed(), which refreshes the
 * bounds and sets the dirty flag. The next bindGpu() sees that flag, or a new context generation,
 * and uploads again. The CPU arrays stay the master copy, so GPU objects can be dropped and
 * rebuilt at any time.
 */
#include "engine/render/mesh.h"

#include "engine/render/gl.h"
#include "engine/render/render_service.h"
#include "engine/base/log.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace eng {

namespace {
constexpr float kPi = 3.14159265358979f;

// Appends a triangle wound so that cross(b - a, c - a) agrees with the vertices' normals.
void orientedTriangle(Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
  // The vertices must already be in the mesh with their normals. The sum serves as a rough facing
  // direction and needs no normalising, since just the sign of its dot product with the cross
  // product matters. Builders can therefore pass corners in either order.
  vec3 n = m.normals[a] + m.normals[b] + m.normals[c];
  vec3 cr = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
  if (glm::dot(cr, cr) < 1e-16f) return;  // degenerate (a pole of a sphere)
  if (glm::dot(cr, n) < 0) std::swap(b, c);
  m.indices.insert(m.indices.end(), {a, b, c});
}

// Pushes to the three arrays together so that one index addresses position, normal and uv alike,
// and returns that index for building triangles.
uint32_t addVertex(Mesh& m, vec3 p, vec3 n, vec2 uv) {
  m.positions.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back(uv);
  return uint32_t(m.positions.size() - 1);
}

// A 2D polyline made ready for sweeping: points with normals, duplicated at sharp corners, and
// the running length along the line.
struct LinePoint {
  vec2 p;
  vec2 n;
  float s;  // length from the start
};

// `normalOf(direction)` gives the normal of a segment. Corners sharper than ~50 degrees are kept
// sharp (the point appears twice with each segment's normal); smoother ones share an average.
template <class NormalOf>
std::vector<LinePoint> prepareLine(const std::vector<vec2>& pts, bool smooth, NormalOf normalOf) {
  std::vector<LinePoint> out;
  size_t n = pts.size();
  // A single point has no direction and so no normal; callers see fewer than two points and return
  // an empty mesh.
  if (n < 2) return out;
  std::vector<vec2> segN(n - 1);
  std::vector<float> len(n, 0);
  for (size_t i = 0; i + 1 < n; ++i) {
    vec2 d = pts[i + 1] - pts[i];
    float l = glm::length(d);
    // A zero-length segment (two equal points in a row) gets a zero normal instead of a division
    // by zero. Its dot product with any neighbour is 0, so the points at its ends are split, not
    // averaged.
    segN[i] = l > 1e-9f ? normalOf(d / l) : vec2(0);
    len[i + 1] = len[i] + l;
  }
  // cos 50° is about 0.643. Normals 45° apart have a dot product of 0.707 and are averaged;
  // normals 90° apart give 0 and the point is split.
  const float cosSharp = std::cos(glm::radians(50.0f));
  for (size_t i = 0; i < n; ++i) {
    // The two ends take the normal of their one segment. A closed outline that repeats its first
    // point is not joined up here, so its seam is shaded as an edge unless the two end segments
    // line up.
    if (i == 0) {
      out.push_back({pts[i], segN[0], len[i]});
    } else if (i == n - 1) {
      out.push_back({pts[i], segN[n - 2], len[i]});
    } else {
      vec2 a = segN[i - 1], b = segN[i];
      if (smooth && glm::dot(a, b) >= cosSharp) {
        vec2 avg = a + b;
        float l = glm::length(avg);
        out.push_back({pts[i], l > 1e-9f ? avg / l : a, len[i]});
      } else {
        out.push_back({pts[i], a, len[i]});
        out.push_back({pts[i], b, len[i]});
      }
    }
  }
  return out;
}
}  // namespace

// Moves the eight corners and boxes them again, since a rotated box is no longer aligned to the
// axes. The result encloses the old box but can be larger than the mesh needs: a unit cube turned
// 45° about y becomes about 1.414 wide in x and z.
Bounds Bounds::transformed(const mat4& m) const {
  vec3 lo(1e30f), hi(-1e30f);
  for (int i = 0; i < 8; ++i) {
    // The bits of i choose min or max per axis: i = 5 (binary 101) is max.x, min.y, max.z.
    vec3 c((i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z);
    vec3 w = vec3(m * vec4(c, 1));
    lo = glm::min(lo, w);
    hi = glm::max(hi, w);
  }
  return {lo, hi};
}

// Deletes GL objects if the mesh was bound in the present context, so the last owner of such a
// mesh must let go of it where that context is current.
Mesh::~Mesh() { releaseGpu(); }

// Without a sub-mesh list the index is ignored and the whole index range comes back. With a list,
// an index past its end gives an empty range, so nothing is drawn for it.
SubMesh Mesh::subMesh(size_t i) const {
  if (subMeshes.empty()) return {0, uint32_t(indices.size())};
  return i < subMeshes.size() ? subMeshes[i] : SubMesh{};
}

void Mesh::changed() {
  // An empty mesh gets a zero box; the loop below would otherwise leave the inverted 1e30 start
  // values as bounds.
  if (positions.empty()) {
    _bounds = {};
  } else {
    vec3 lo(1e30f), hi(-1e30f);
    for (auto& p : positions) lo = glm::min(lo, p), hi = glm::max(hi, p);
    _bounds = {lo, hi};
  }
  // Brings the arrays to one length, which the interleaved upload depends on. Existing entries are
  // kept, surplus ones are cut off, and new normals point up. Indices are not checked here.
  if (normals.size() != positions.size()) normals.resize(positions.size(), vec3(0, 1, 0));
  if (uvs.size() != positions.size()) uvs.resize(positions.size(), vec2(0));
  _dirty = true;
}

void Mesh::recalculateNormals() {
  normals.assign(positions.size(), vec3(0));
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
    // The cross product is left unnormalised: its length is twice the triangle's area, which is
    // what weights larger triangles more. Smoothing follows shared indices, so vertices duplicated
    // at the same position keep separate normals and a hard edge.
    vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    normals[a] += n, normals[b] += n, normals[c] += n;
  }
  for (auto& n : normals) {
    float l = glm::length(n);
    // Vertices that no triangle uses, or whose contributions cancel out, fall back to up instead
    // of dividing by zero.
    n = l > 1e-12f ? n / l : vec3(0, 1, 0);
  }
  _dirty = true;
}

void Mesh::append(const Mesh& o, const mat4& m, bool asSubMesh) {
  // An empty list means one implicit sub-mesh, so the existing indices must be written down as one
  // before another is added. With 36 indices present and 6 appended, the list becomes {0, 36},
  // {36, 6}.
  if (asSubMesh && subMeshes.empty() && !indices.empty()) subMeshes.push_back({0, uint32_t(indices.size())});
  uint32_t base = uint32_t(positions.size());
  // The inverse transpose keeps normals perpendicular to the surface under uneven scale. For a
  // scale of (2, 1, 1) it multiplies a normal's x by 0.5, where the model matrix would double it
  // and tilt the normal the wrong way. The result is normalised below.
  glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
  bool flip = glm::determinant(glm::mat3(m)) < 0;
  for (size_t i = 0; i < o.positions.size(); ++i) {
    positions.push_back(vec3(m * vec4(o.positions[i], 1)));
    vec3 n = i < o.normals.size() ? nm * o.normals[i] : vec3(0, 1, 0);
    float l = glm::length(n);
    normals.push_back(l > 1e-12f ? n / l : vec3(0, 1, 0));
    uvs.push_back(i < o.uvs.size() ? o.uvs[i] : vec2(0));
  }
  uint32_t first = uint32_t(indices.size());
  for (size_t i = 0; i + 2 < o.indices.size(); i += 3) {
    uint32_t a = o.indices[i] + base, b = o.indices[i + 1] + base, c = o.indices[i + 2] + base;
    if (flip) std::swap(b, c);  // a mirroring transform turns the winding round
    indices.insert(indices.end(), {a, b, c});
  }
  // The other mesh's own sub-mesh split is not carried over; its triangles land in one range. A
  // plain append to a mesh with sub-meshes lengthens the last range, which relies on that range
  // ending where the index array ended before.
  if (asSubMesh) subMeshes.push_back({first, uint32_t(indices.size()) - first});
  else if (!subMeshes.empty()) subMeshes.back().indexCount += uint32_t(indices.size()) - first;
  changed();
}

// Stops at the first problem found and writes to `why` on failure alone; on success the string is
// left as it was.
bool Mesh::valid(std::string* why) const {
  auto fail = [&](std::string s) {
    if (why) *why = std::move(s);
    return false;
  };
  if (normals.size() != positions.size() || uvs.size() != positions.size())
    return fail("positions, normals and uvs differ in length");
  if (indices.size() % 3) return fail("index count is not a multiple of 3");
  for (uint32_t i : indices)
    if (i >= positions.size()) return fail("index " + std::to_string(i) + " past the vertices");
  // The sum is taken in 64 bits because a large firstIndex plus indexCount could wrap round in 32
  // bits and pass as a small number.
  for (auto& s : subMeshes)
    if (uint64_t(s.firstIndex) + s.indexCount > indices.size()) return fail("sub-mesh past the indices");
  return true;
}

// ---- builders -------------------------------------------------------------------------------

std::shared_ptr<Mesh> Mesh::box(vec3 size) {
  auto m = std::make_shared<Mesh>();
  m->name = "box";
  vec3 h = size * 0.5f;
  struct Face {
    vec3 n, up;
  };
  // Each face has four vertices of its own, 24 in total, because the three faces meeting at a
  // corner need different normals and uvs there.
  const Face faces[6] = {{{1, 0, 0}, {0, 1, 0}}, {{-1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 0}},
                         {{0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}}, {{0, -1, 0}, {0, 0, -1}}};
  for (auto& f : faces) {
    // Texture right as seen from outside in the left-handed world: cross(normal, up).
    vec3 right = glm::cross(f.n, f.up);
    // The product with h picks the half size along the face's axis. For size (2, 4, 6) the +x face
    // has its centre at (1, 0, 0), ru = (0, 0, 3) and uu = (0, 2, 0), so its first corner is (1,
    // -2, -3).
    vec3 c = f.n * h;
    vec3 ru = right * h, uu = f.up * h;
    uint32_t a = addVertex(*m, c - ru - uu, f.n, {0, 0});
    uint32_t b = addVertex(*m, c + ru - uu, f.n, {1, 0});
    uint32_t d = addVertex(*m, c + ru + uu, f.n, {1, 1});
    uint32_t e = addVertex(*m, c - ru + uu, f.n, {0, 1});
    orientedTriangle(*m, a, b, d);
    orientedTriangle(*m, a, d, e);
  }
  m->changed();
  return m;
}

std::shared_ptr<Mesh> Mesh::plane(vec2 size, int sx, int sz) {
  auto m = std::make_shared<Mesh>();
  m->name = "plane";
  sx = std::max(1, sx), sz = std::max(1, sz);
  for (int j = 0; j <= sz; ++j)
    for (int i = 0; i <= sx; ++i) {
      float u = float(i) / sx, v = float(j) / sz;
      addVertex(*m, {(u - 0.5f) * size.x, 0, (v - 0.5f) * size.y}, {0, 1, 0}, {u, v});
    }
  for (int j = 0; j < sz; ++j)
    for (int i = 0; i < sx; ++i) {
      // Rows are sx + 1 vertices long. With sx = 2 the first cell uses a = 0, b = 1, c = 3, d = 4.
      uint32_t a = uint32_t(j * (sx + 1) + i), b = a + 1, c = a + uint32_t(sx + 1), d = c + 1;
      orientedTriangle(*m, a, b, d);
      orientedTriangle(*m, a, d, c);
    }
  m->changed();
  return m;
}

std::shared_ptr<Mesh> Mesh::lathe(const std::vector<vec2>& profile, int segments) {
  auto m = std::make_shared<Mesh>();
  m->name = "lathe";
  segments = std::max(3, segments);
  // Outward normal of a profile segment going (dr, dy): (dy, -dr).
  auto line = prepareLine(profile, true, [](vec2 d) { return vec2(d.y, -d.x); });
  if (line.size() < 2) return m;
  // Keeps the division for v finite when the profile's points coincide.
  float total = std::max(line.back().s, 1e-6f);
  // One vertex more than there are segments: the first and last columns share a position but need
  // u = 0 and u = 1, otherwise the last strip would run the texture backwards.
  uint32_t ring = uint32_t(segments + 1);
  for (auto& lp : line) {
    for (int k = 0; k <= segments; ++k) {
      // Angle 0 faces -z (towards a camera behind the object); u grows to the right from there.
      float phi = 2 * kPi * float(k) / segments;
      float s = std::sin(phi), c = -std::cos(phi);
      vec3 p(lp.p.x * s, lp.p.y, lp.p.x * c);
      vec3 n(lp.n.x * s, lp.n.y, lp.n.x * c);
      float l = glm::length(n);
      addVertex(*m, p, l > 1e-9f ? n / l : vec3(0, lp.n.y >= 0 ? 1.0f : -1.0f, 0),
                {float(k) / segments, lp.s / total});
    }
  }
  for (size_t j = 0; j + 1 < line.size(); ++j) {
    if (line[j].p == line[j + 1].p) continue;  // the two copies of a sharp corner
    for (uint32_t k = 0; k < uint32_t(segments); ++k) {
      // Joins ring j to ring j + 1. Where one of them has radius 0, one triangle of each quad has
      // no area and orientedTriangle drops it.
      uint32_t a = uint32_t(j) * ring + k, b = a + 1, c = a + ring, d = c + 1;
      orientedTriangle(*m, a, b, d);
      orientedTriangle(*m, a, d, c);
    }
  }
  m->changed();
  return m;
}

std::shared_ptr<Mesh> Mesh::uvSphere(float radius, int segments, int rings) {
  // Neighbouring profile segments turn by 180/rings degrees. With 2 or 3 rings that is 90° or 60°,
  // past the sharp limit in prepareLine, so the sphere shows creases; from 4 rings (45°) it is
  // shaded smoothly.
  rings = std::max(2, rings);
  std::vector<vec2> prof;
  for (int i = 0; i <= rings; ++i) {
    float a = -kPi / 2 + kPi * float(i) / rings;
    prof.push_back({radius * std::cos(a), radius * std::sin(a)});
  }
  // The cosine of a rounded pi/2 is not exactly 0; setting the radius to 0 closes the poles to a
  // point.
  prof.front().x = 0, prof.back().x = 0;
  auto m = lathe(prof, segments);
  m->name = "sphere";
  return m;
}

std::shared_ptr<Mesh> Mesh::cylinder(float radius, float height, int segments, bool caps) {
  float h = height / 2;
  std::vector<vec2> prof;
  // The caps are ordinary profile segments, and the 90° corners keep their edges sharp. They also
  // take a share of v: radius 0.5 and height 1 give a profile of length 2, so the wall covers v
  // from 0.25 to 0.75.
  if (caps) prof.push_back({0, -h});
  prof.push_back({radius, -h});
  prof.push_back({radius, h});
  if (caps) prof.push_back({0, h});
  auto m = lathe(prof, segments);
  m->name = "cylinder";
  return m;
}

std::shared_ptr<Mesh> Mesh::capsule(float radius, float height, int segments, int rings) {
  rings = std::max(2, rings);
  // Half the length of the straight part. Radius 0.5 and height 2 give 0.5, putting the tips at y
  // = -1 and 1. A height below twice the radius is clamped to a sphere, which is then taller than
  // asked.
  float half = std::max(height / 2 - radius, 0.0f);
  std::vector<vec2> prof;
  for (int i = 0; i <= rings; ++i) {  // bottom half-sphere
    float a = -kPi / 2 + (kPi / 2) * float(i) / rings;
    prof.push_back({radius * std::cos(a), -half + radius * std::sin(a)});
  }
  // Starts at the full radius again; the step from the bottom half's last point to this first one
  // forms the straight wall.
  for (int i = 0; i <= rings; ++i) {  // top half-sphere
    float a = (kPi / 2) * float(i) / rings;
    prof.push_back({radius * std::cos(a), half + radius * std::sin(a)});
  }
  prof.front().x = 0, prof.back().x = 0;
  auto m = lathe(prof, segments);
  m->name = "capsule";
  return m;
}

std::shared_ptr<Mesh> Mesh::extrude(const std::vector<vec2>& outline, float length, bool smooth, float vScale) {
  auto m = std::make_shared<Mesh>();
  m->name = "extrude";
  auto line = prepareLine(outline, smooth, [](vec2 d) { return vec2(-d.y, d.x); });
  if (line.size() < 2) return m;
  float h = length / 2;
  for (auto& lp : line) {
    vec3 n(lp.n.x, lp.n.y, 0);
    // Two vertices per line point, one at each end of z, so point j owns indices 2j and 2j + 1. u
    // is plain length and may pass 1, which repeats the texture if its wrap mode allows.
    addVertex(*m, {lp.p.x, lp.p.y, -h}, n, {lp.s, 0});
    addVertex(*m, {lp.p.x, lp.p.y, h}, n, {lp.s, length * vScale});
  }
  for (size_t j = 0; j + 1 < line.size(); ++j) {
    if (line[j].p == line[j + 1].p) continue;
    uint32_t a = uint32_t(j) * 2, b = a + 1, c = a + 2, d = a + 3;
    orientedTriangle(*m, a, c, d);
    orientedTriangle(*m, a, d, b);
  }
  m->changed();
  return m;
}

// ---- GPU ----------------------------------------------------------------------------------------

void Mesh::bindGpu(uint32_t instances) {
  uint64_t gen = RenderService::contextGeneration();
  // With no context generation nothing is bound or uploaded, and the dirty flag stays as it was.
  if (!gen) return;
  if (_context != gen) {
    // Names from an earlier context are forgotten, not deleted: in the new context the same
    // numbers could belong to other objects.
    _vao = _vbo = _ibo = _instances = 0;
    _context = gen;
    _dirty = true;
  }
  if (!_vao) {
    GLuint v, b[2];
    glGenVertexArrays(1, &v);
    glGenBuffers(2, b);
    _vao = v, _vbo = b[0], _ibo = b[1];
    _dirty = true;
  }
  glBindVertexArray(_vao);
  // The vertex array remembers which buffer each attribute reads, so this setup is repeated just
  // when a different instance buffer is passed.
  if (_instances != instances) {
    glBindBuffer(GL_ARRAY_BUFFER, instances);
    const GLsizei stride = sizeof(InstanceData);
    // A matrix attribute takes one slot per column: the model matrix uses 3 to 6 and the normal
    // matrix 7 to 9. The divisor of 1 moves them on once per instance instead of once per vertex.
    for (int c = 0; c < 4; ++c) {
      glEnableVertexAttribArray(GLuint(3 + c));
      glVertexAttribPointer(GLuint(3 + c), 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(offsetof(InstanceData, model) + c * 4 * sizeof(float)));
      glVertexAttribDivisor(GLuint(3 + c), 1);
    }
    for (int c = 0; c < 3; ++c) {
      glEnableVertexAttribArray(GLuint(7 + c));
      glVertexAttribPointer(GLuint(7 + c), 3, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(offsetof(InstanceData, normal) + c * 3 * sizeof(float)));
      glVertexAttribDivisor(GLuint(7 + c), 1);
    }
    _instances = instances;
  }
  // Returns with the vertex array still bound, ready for the caller to draw.
  if (!_dirty) return;
  if (normals.size() != positions.size() || uvs.size() != positions.size()) changed();
  std::vector<float> data;
  data.reserve(positions.size() * 8);
  for (size_t i = 0; i < positions.size(); ++i) {
    const vec3& p = positions[i];
    const vec3& n = normals[i];
    const vec2& t = uvs[i];
    data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y});
  }
  // Indices past the vertices would make the GPU read out of bounds: drop such triangles.
  std::vector<uint32_t> idx;
  idx.reserve(indices.size());
  bool bad = false;
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    if (indices[i] >= positions.size() || indices[i + 1] >= positions.size() || indices[i + 2] >= positions.size()) {
      // A zero-area triangle takes the place of the bad one so that later indices keep their
      // positions; removing it would shift the sub-mesh ranges that follow.
      idx.insert(idx.end(), {0, 0, 0});
      bad = true;
      continue;
    }
    idx.insert(idx.end(), {indices[i], indices[i + 1], indices[i + 2]});
  }
  if (bad) logError("mesh '{}': triangles with indices past its {} vertices are not drawn", name, positions.size());
  glBindBuffer(GL_ARRAY_BUFFER, _vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
  // The index buffer binding is stored in the bound vertex array, so this must come after
  // glBindVertexArray.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
  // One vertex is 32 bytes: position at 0, normal at 12, uv at 24.
  const GLsizei stride = 8 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
  _dirty = false;
}

void Mesh::releaseGpu() {
  if (_vao && _context == RenderService::contextGeneration()) {
    // The instance buffer is left out because it belongs to whoever passed it to bindGpu().
    GLuint v = _vao, b[2] = {_vbo, _ibo};
    glDeleteVertexArrays(1, &v);
    glDeleteBuffers(2, b);
  }
  _vao = _vbo = _ibo = _instances = 0;
  // Makes the next bindGpu() create new objects and upload the arrays again.
  _dirty = true;
}

}  // namespace eng
