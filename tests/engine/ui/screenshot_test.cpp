// The sample screen drawn by the real renderer into an offscreen framebuffer (EGL, no window),
// saved as ui_sample_screen.png in the test's working folder for a person to look at.
#include "ui_fixture.h"

#include "engine/render/headless_context.h"
#include "engine/render/render_service.h"
#include "engine/render/texture.h"

#include <filesystem>

namespace uitest {
namespace {

TEST(SampleScreenShot, DrawsThroughTheRenderer) {
  HeadlessContext ctx(720, 1280);
  if (!ctx.ok()) GTEST_SKIP() << "no GL context here: " << ctx.error();
  UiFixture f;
  auto& rs = f.h.engine().setService(std::make_unique<RenderService>(f.h.engine(), 720, 1280));
  rs.setScreenFramebuffer(ctx.framebuffer());
  GameObject* screen = f.h.engine().instantiate("templates/samples/sample_screen", f.canvas);
  ASSERT_NE(screen, nullptr);
  screen->getComponent<RectTransform>()->stretch();
  f.h.step(3);
  EXPECT_TRUE(f.ui.drawing());
  EXPECT_GT(rs.stats().overlayCommands, 0);
  eng::Image shot = rs.readScreen();
  ASSERT_EQ(shot.width, 720);
  ASSERT_EQ(shot.height, 1280);
  auto path = std::filesystem::current_path() / "ui_sample_screen.png";
  EXPECT_TRUE(writePng(path, shot));
  std::printf("screenshot: %s\n", path.string().c_str());

  // Rows of the image run top to bottom; UI coordinates bottom to top.
  auto at = [&](vec2 ui) { return imagePixel(shot, int(ui.x), 1279 - int(ui.y)); };
  auto centre = [&](const char* p) { return f.h.engine().find(p)->getComponent<RectTransform>()->worldRect().center(); };
  Color sky = at({360, 1270});
  EXPECT_GT(sky.b, 0.6f) << "the background's blue top";
  Color play = at(centre("Canvas/SampleScreen/Panel/Play") + vec2(-100, -20));
  EXPECT_GT(play.g, 0.5f);
  EXPECT_LT(play.r, 0.6f);
  EXPECT_LT(play.b, 0.5f);
  Color coin = at(centre("Canvas/SampleScreen/Gold/Icon"));
  EXPECT_GT(coin.r, 0.8f);
  EXPECT_GT(coin.g, 0.5f);
  // The title's white letters sit on the purple header.
  int white = 0;
  Rect title = f.h.engine().find("Canvas/SampleScreen/Panel/Header/Title")->getComponent<RectTransform>()->worldRect();
  for (int y = int(title.y); y < int(title.yMax()); ++y)
    for (int x = int(title.x); x < int(title.xMax()); ++x) {
      Color c = at({float(x), float(y)});
      white += c.r > 0.95f && c.g > 0.95f && c.b > 0.95f;
    }
  EXPECT_GT(white, 300);
}

}  // namespace
}  // namespace uitest
