// The phone's graphics API: the demo scene (textures, lit and unlit shaders, the sky, contact
// shadows, instanced draws) drawn on an OpenGL ES 3.0 context looks as it does on desktop GL.
// Both pictures are written beside the test for a look.
#include "engine/render/render_resources.h"
#include "tests/engine/render/render_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

using namespace eng;

namespace {

constexpr int kW = 360, kH = 640;

struct Shot {
  Image image;
  GlApi api = GlApi::Desktop;
  std::vector<std::string> problems;  // warnings and errors the frame logged
};

Shot shoot(GlApi api) {
  Shot s;
  HeadlessContext& ctx = test::sharedContext(api);
  if (!ctx.ok()) return s;
  ctx.resize(kW, kH);
  s.api = gl::currentApi();
  {
    test::Harness h;
    auto& rs = h.engine().setService(std::make_unique<RenderService>(h.engine(), kW, kH));
    rs.setScreenFramebuffer(ctx.framebuffer());
    if (h.engine().loadSceneNow("LaneDemo")) {
      h.step(2);
      s.image = rs.readScreen();
    }
    for (auto& l : h.log().lines())
      if (l.level >= LogLevel::Warning) s.problems.push_back(l.text);
  }
  ctx.resize(test::RenderFixture::kW, test::RenderFixture::kH);
  return s;
}

TEST(RenderOnEs, TheDemoSceneLooksAsItDoesOnDesktopGl) {
  Shot desktop = shoot(GlApi::Desktop);
  Shot es = shoot(GlApi::Es);
  test::sharedContext(test::fixtureApi());
  if (es.image.rgba.empty() && es.problems.empty()) GTEST_SKIP() << "no OpenGL ES context here";
  EXPECT_EQ(desktop.api, GlApi::Desktop);
  EXPECT_EQ(es.api, GlApi::Es);
  EXPECT_TRUE(desktop.problems.empty()) << desktop.problems.front();
  EXPECT_TRUE(es.problems.empty()) << es.problems.front();  // every shader compiled, no GL error
  ASSERT_EQ(desktop.image.width, kW);
  ASSERT_EQ(es.image.width, kW);
  for (auto& [shot, name] : {std::pair{&desktop, "lane_demo_gl.png"}, std::pair{&es, "lane_demo_es.png"}}) {
    auto path = std::filesystem::current_path() / name;
    EXPECT_TRUE(writePng(path, shot->image));
    std::printf("screenshot: %s\n", path.string().c_str());
  }

  // A picture, not a cleared screen: most pixels differ from the top corner's.
  Color corner = imagePixel(desktop.image, 0, 0);
  int varied = 0, off = 0;
  double total = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      Color a = imagePixel(desktop.image, x, y), b = imagePixel(es.image, x, y);
      float d = std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
      total += d;
      off += d > 0.1f ? 1 : 0;
      varied += test::near(a, corner, 0.05f) ? 0 : 1;
    }
  const double n = double(kW) * kH;
  EXPECT_GT(varied / n, 0.5);
  // The same within rounding: a few edge pixels may land differently, nothing more.
  EXPECT_LT(total / n, 0.01);
  EXPECT_LT(off / n, 0.005);
}

}  // namespace
