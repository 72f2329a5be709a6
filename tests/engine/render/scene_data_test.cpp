// The game's render data: every texture, material and mesh file loads; the demo scene loads on a
// headless engine with no renderer at all, its lane authored to play's lane numbers, and drawn,
// shows the lane where its camera puts it.
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_resources.h"
#include "play/lane/lane.h"
#include "tests/engine/render/render_fixture.h"

using namespace eng;
namespace lane = bowl::lane;
using test::fraction;
using test::pixel;

TEST(RenderData, EveryTextureMaterialAndMeshFileLoads) {
  test::Harness h;
  auto& res = h.engine().resources();
  registerRenderLoaders(res);
  int n = 0;
  for (auto& p : res.list("textures", ".json")) {
    EXPECT_TRUE(res.load<Texture>(p)) << p;
    ++n;
  }
  for (auto& p : res.list("materials", ".json")) {
    EXPECT_TRUE(res.load<Material>(p)) << p;
    ++n;
  }
  for (auto& p : res.list("meshes", ".json")) {
    auto m = res.load<Mesh>(p);
    ASSERT_TRUE(m) << p;
    EXPECT_TRUE(m->valid()) << p;
    ++n;
  }
  EXPECT_GT(n, 30);
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(res.exists("textures/balls/ball_" + std::to_string(i), {".json"}));
}

TEST(RenderData, TheDemoSceneLoadsHeadlessWithoutARenderer) {
  test::Harness h;
  ASSERT_TRUE(h.engine().loadSceneNow("LaneDemo"));
  h.step(3);
  EXPECT_EQ(h.engine().findService<RenderService>(), nullptr);
  Camera* cam = Camera::main();
  ASSERT_TRUE(cam);
  // The lane templates stand where play's lane has its numbers.
  auto pins = h.engine().find("Rack");
  ASSERT_TRUE(pins);
  ASSERT_EQ(pins->childCount(), 10u);
  for (int i = 0; i < 10; ++i) {
    auto* pin = pins->child(i);
    auto* r = pin->getComponent<MeshRenderer>();
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->sharedMaterial());
    EXPECT_NEAR(pin->transform().position().x, lane::kPinSpots[i].x, 1e-3f) << pin->name();
    EXPECT_NEAR(pin->transform().position().z, lane::kPinSpots[i].z, 1e-3f) << pin->name();
  }
  auto size = [](MeshRenderer* r) { return r->bounds().max - r->bounds().min; };
  vec3 pin = size(pins->child(0)->getComponent<MeshRenderer>());
  EXPECT_NEAR(pin.y, lane::kPinHeight, 0.01f);
  EXPECT_NEAR(pin.x, lane::kPinBellyDiameter, 0.01f);
  auto* ball = h.engine().find("Ball/Ball");
  EXPECT_NEAR(size(ball->getComponent<MeshRenderer>()).y, lane::kBallDiameter, 0.01f);
  EXPECT_NEAR(ball->transform().position().y, lane::kBallRadius, 1e-4f);
  EXPECT_NEAR(ball->transform().position().z, 0, 1e-4f);
  auto* surface = h.engine().find("Lane/Surface")->getComponent<MeshRenderer>();
  EXPECT_NEAR(size(surface).x, lane::kLaneWidth, 0.01f);
  EXPECT_NEAR(surface->bounds().max.z, lane::kPitZ, 0.01f);
  auto* gutter = h.engine().find("Lane/GutterRight")->getComponent<MeshRenderer>();
  EXPECT_NEAR(gutter->bounds().min.x, lane::kLaneWidth / 2, 0.01f);
  EXPECT_NEAR(size(gutter).x, lane::kGutterWidth, 0.01f);
  for (auto& l : h.log().lines()) EXPECT_LT(int(l.level), int(LogLevel::Warning)) << l.text;
}

class RenderDemo : public test::RenderFixture {};

TEST_F(RenderDemo, TheLaneIsWhereTheCameraPutsIt) {
  ASSERT_TRUE(engine().loadSceneNow("LaneDemo"));
  Image img = frame();
  Camera* cam = Camera::main();
  ASSERT_TRUE(cam);
  auto at = [&](vec3 world) {
    vec3 s = cam->worldToScreenPoint(world);
    return pixel(img, std::clamp(int(s.x), 0, kW - 1), std::clamp(kH - 1 - int(s.y), 0, kH - 1));
  };
  auto wood = [](Color c) { return c.r > 0.45f && c.r > c.g && c.g > c.b && c.b < 0.75f * c.r; };
  EXPECT_TRUE(wood(at({-0.85f, 0, 17})));
  EXPECT_TRUE(wood(at({1.27f, 0, 42})));
  Color gutter = at({-(lane::kLaneWidth + lane::kGutterWidth) / 2, -0.2f, 11});
  EXPECT_LT(std::fabs(gutter.r - gutter.b), 0.12f);  // grey metal, not wood
  Color headPin = at({0, 0.4f * lane::kPinHeight, lane::kHeadPinZ});
  EXPECT_GT(headPin.r + headPin.g + headPin.b, 1.6f);  // a white pin
  // The lower part of the screen is lane and approach, the top is the dim hall.
  EXPECT_GT(fraction(img, 0, kH * 3 / 4, kW, kH, wood), 0.5f);
  EXPECT_EQ(fraction(img, 0, 0, kW, kH / 8, wood), 0.0f);
  // Fifty pins, five lanes of parts, the lamps: objects sharing mesh and material go in one call.
  EXPECT_GT(render().stats().instances, 150);
  EXPECT_LT(render().stats().drawCalls, render().stats().instances / 4);
}
