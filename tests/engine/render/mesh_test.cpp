// Procedural meshes: valid buffers, faces wound the way their normals point, normals pointing
// out of the solid, sensible bounds.
#include "engine/render/mesh.h"
#include "engine/render/render_resources.h"
#include "engine/base/log.h"

#include <gtest/gtest.h>

#include <functional>

using namespace eng;

namespace {

struct Shape {
  const char* name;
  std::function<std::shared_ptr<Mesh>()> make;
  vec3 inside;       // a point inside the solid: normals point away from it (ignored for open shapes)
  bool solid;
  Bounds expected;
};

// Every triangle's winding agrees with its vertices' normals, and (for solids) the face points
// away from the inside.
void checkFaces(const Mesh& m, const Shape& s) {
  int bad = 0, outward = 0, faces = 0;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
    vec3 cr = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    vec3 n = m.normals[a] + m.normals[b] + m.normals[c];
    if (glm::dot(cr, n) <= 0) ++bad;
    vec3 centre = (m.positions[a] + m.positions[b] + m.positions[c]) / 3.0f;
    if (glm::dot(cr, centre - s.inside) > 0) ++outward;
    ++faces;
  }
  EXPECT_GT(faces, 0) << s.name;
  EXPECT_EQ(bad, 0) << s.name << ": triangles wound against their normals";
  if (s.solid) {
    EXPECT_EQ(outward, faces) << s.name << ": faces pointing into the solid";
  }
}

}  // namespace

TEST(Mesh, BuildersMakeClosedOutwardFacingShapes) {
  std::vector<vec2> pinProfile = {{0, 0}, {0.08f, 0}, {0.2f, 0.37f}, {0.075f, 0.83f}, {0.106f, 1.12f}, {0, 1.25f}};
  const Shape shapes[] = {
      {"box", [] { return Mesh::box({2, 1, 3}); }, {0, 0, 0}, true, {{-1, -0.5f, -1.5f}, {1, 0.5f, 1.5f}}},
      {"sphere", [] { return Mesh::uvSphere(0.5f, 24, 12); }, {0, 0, 0}, true, {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}}},
      {"cylinder", [] { return Mesh::cylinder(0.5f, 2, 16); }, {0, 0, 0}, true, {{-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}}},
      {"capsule", [] { return Mesh::capsule(0.5f, 3, 16, 6); }, {0, 0, 0}, true, {{-0.5f, -1.5f, -0.5f}, {0.5f, 1.5f, 0.5f}}},
      {"lathe", [&] { return Mesh::lathe(pinProfile, 20); }, {0, 0.4f, 0}, true, {{-0.2f, 0, -0.2f}, {0.2f, 1.25f, 0.2f}}},
      {"plane", [] { return Mesh::plane({4, 2}, 3, 2); }, {0, -1, 0}, true, {{-2, 0, -1}, {2, 0, 1}}},
  };
  for (auto& s : shapes) {
    auto m = s.make();
    std::string why;
    EXPECT_TRUE(m->valid(&why)) << s.name << ": " << why;
    checkFaces(*m, s);
    for (auto& n : m->normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-3f) << s.name;
    const Bounds& b = m->bounds();
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(b.min[k], s.expected.min[k], 0.02f) << s.name << " axis " << k;
      EXPECT_NEAR(b.max[k], s.expected.max[k], 0.02f) << s.name << " axis " << k;
    }
  }
}

TEST(Mesh, LatheTexturesRunOnceAroundAndAlongTheProfile) {
  auto m = Mesh::lathe({{0, 0}, {1, 0}, {1, 2}, {0, 2}}, 8);
  float vmin = 1, vmax = 0, umin = 1, umax = 0;
  for (auto& uv : m->uvs) vmin = std::min(vmin, uv.y), vmax = std::max(vmax, uv.y), umin = std::min(umin, uv.x),
                          umax = std::max(umax, uv.x);
  EXPECT_FLOAT_EQ(vmin, 0);
  EXPECT_FLOAT_EQ(vmax, 1);
  EXPECT_FLOAT_EQ(umin, 0);
  EXPECT_FLOAT_EQ(umax, 1);
  // The sharp rims keep flat caps: a cap vertex's normal is straight down or up.
  int capNormals = 0;
  for (size_t i = 0; i < m->positions.size(); ++i)
    if (std::fabs(m->normals[i].y) > 0.999f) ++capNormals;
  EXPECT_GE(capNormals, 4 * 9);
  // Angle 0 faces the camera behind the object (-z); u grows towards +x from there.
  EXPECT_NEAR(m->positions[9 * 1 + 0].z, -1, 1e-5f);
  EXPECT_GT(m->positions[9 * 1 + 1].x, 0);
}

TEST(Mesh, ExtrudedChannelFacesUpAndMirrorsCleanly) {
  // A gutter drawn left to right: its normals face up, into the channel.
  std::vector<vec2> channel = {{0, 0}, {0.25f, -0.12f}, {0.5f, -0.16f}, {0.75f, -0.12f}, {1, 0}};
  auto m = Mesh::extrude(channel, 10);
  ASSERT_TRUE(m->valid());
  for (auto& n : m->normals) EXPECT_GT(n.y, 0.3f);
  Shape open{"channel", nullptr, {0.5f, -1, 0}, true, {}};
  checkFaces(*m, open);

  // Appending it through a mirroring transform keeps faces wound with their normals.
  Mesh both;
  both.append(*m);
  both.append(*m, glm::scale(mat4(1), vec3(-1, 1, 1)), true);
  EXPECT_EQ(both.subMeshCount(), 2u);
  Shape mirrored{"mirrored", nullptr, {0, -1, 0}, false, {}};
  checkFaces(both, mirrored);
  EXPECT_NEAR(both.bounds().min.x, -1, 1e-5f);
}

TEST(Mesh, RecipesBuildEveryShapeAndRejectBadOnes) {
  LogCapture log;
  const char* good[] = {
      R"({"shape": "box", "size": [1, 2, 3]})",
      R"({"shape": "plane", "size": [2, 2], "subdivisions": [4, 4]})",
      R"({"shape": "sphere", "radius": 0.35, "segments": 12, "rings": 8})",
      R"({"shape": "cylinder", "radius": 0.2, "height": 1, "caps": false})",
      R"({"shape": "capsule", "radius": 0.2, "height": 1})",
      R"({"shape": "lathe", "profile": [[0, 0], [0.2, 0.5], [0, 1]], "scale": 2})",
      R"({"shape": "extrude", "outline": [[0, 0], [1, -0.2], [2, 0]], "length": 5, "offset": [1, 0, 0]})",
  };
  for (auto* g : good) {
    auto m = meshFromJson(Json::parse(g), "test");
    ASSERT_TRUE(m) << g;
    EXPECT_TRUE(m->valid()) << g;
    EXPECT_FALSE(m->indices.empty()) << g;
  }
  auto lathe = meshFromJson(Json::parse(good[5]), "t");
  EXPECT_NEAR(lathe->bounds().max.y, 2, 1e-5f);
  auto moved = meshFromJson(Json::parse(good[6]), "t");
  EXPECT_NEAR(moved->bounds().min.x, 1, 1e-5f);

  const char* bad[] = {
      R"([1, 2])",
      R"({"shape": "teapot"})",
      R"({"shape": "box", "size": [1, 2]})",
      R"({"shape": "lathe", "profile": [[0, 0]]})",
      R"({"shape": "lathe", "profile": [[0, "a"], [1, 1]]})",
      R"({"shape": "extrude"})",
      R"({"shape": "sphere", "radius": "big"})",
  };
  for (auto* b : bad) {
    log.clear();
    EXPECT_FALSE(meshFromJson(Json::parse(b), "bad")) << b;
    EXPECT_TRUE(log.contains("mesh 'bad'")) << b;
  }
}
