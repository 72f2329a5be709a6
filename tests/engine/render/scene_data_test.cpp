// The game's render data: every texture, material and mesh file loads; the demo scene loads on a
// headless engine with no renderer at all, and drawn, shows the lane where its camera puts it.
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_resources.h"
#include "tests/engine/render/render_fixture.h"

using namespace eng;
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
  auto pins = h.engine().find("Rack");
  ASSERT_TRUE(pins);
  EXPECT_EQ(pins->childCount(), 10u);
  for (auto& pin : pins->children()) {
    auto* r = pin->getComponent<MeshRenderer>();
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->sharedMaterial());
    EXPECT_GT(pin->transform().position().z, 60);  // the rack stands beyond z = 60
    EXPECT_LT(std::fabs(pin->transform().position().x), 1.6f);
  }
  // USBC proportions at one unit a foot: a 15 in pin, a 8.5 in ball, a 41.5 in lane.
  auto* pin = pins->child(0)->getComponent<MeshRenderer>();
  EXPECT_NEAR(pin->bounds().max.y - pin->bounds().min.y, 1.25f, 0.01f);
  EXPECT_NEAR(pin->bounds().max.x - pin->bounds().min.x, 4.766f / 12, 0.01f);
  auto* ball = h.engine().find("Ball")->getComponent<MeshRenderer>();
  EXPECT_NEAR(ball->bounds().max.y - ball->bounds().min.y, 8.5f / 12, 0.01f);
  auto* lane = h.engine().find("Lane/Surface")->getComponent<MeshRenderer>();
  EXPECT_NEAR(lane->bounds().max.x - lane->bounds().min.x, 41.5f / 12, 0.01f);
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
  EXPECT_TRUE(wood(at({-0.6f, 0, 12})));
  EXPECT_TRUE(wood(at({0.9f, 0, 30})));
  Color gutter = at({-2.11f, -0.15f, 8});
  EXPECT_LT(std::fabs(gutter.r - gutter.b), 0.12f);  // grey metal, not wood
  Color headPin = at({0, 0.4f, 61.5f});
  EXPECT_GT(headPin.r + headPin.g + headPin.b, 1.6f);  // a white pin
  // The lower part of the screen is lane and approach, the top is the dim hall.
  EXPECT_GT(fraction(img, 0, kH * 3 / 4, kW, kH, wood), 0.5f);
  EXPECT_EQ(fraction(img, 0, 0, kW, kH / 8, wood), 0.0f);
  // Fifty pins, five lanes of parts, the lamps: objects sharing mesh and material go in one call.
  EXPECT_GT(render().stats().instances, 150);
  EXPECT_LT(render().stats().drawCalls, render().stats().instances / 4);
}
