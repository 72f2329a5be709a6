// The stage result on the game-over popup drawn by the real renderer into an offscreen framebuffer
// (EGL, no window), saved into BOWL_SHOTS=<folder> for a person to look at: a two-star clear,
// a failure, a perfect game with its mark, and stage 5's bonus half-way through its count. Each
// prints the gold before and after.
#include "stage_end.h"

#include "engine/render/headless_context.h"
#include "engine/render/render_service.h"
#include "engine/render/texture.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "tests/support/shots.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace resulttest {
namespace {

eng::HeadlessContext& context() {
  static eng::HeadlessContext ctx(720, 1280);
  return ctx;
}

struct Shot : StageEnd {
  eng::RenderService* rs = nullptr;
  int64_t goldBefore = 0;
  Shot() {
    context().makeCurrent();
    rs = &w.e.setService(std::make_unique<eng::RenderService>(w.e, 720, 1280));
    rs->setScreenFramebuffer(context().framebuffer());
  }
  void endWith(int32_t level, int32_t total, bool perfect, const Stored& s) {
    goldBefore = player().Gold();
    end(level, total, perfect, s);
    // The lane would be behind the popup; the game's own sky stands in for it.
    eng::GameObject* back = w.e.createObject("Backdrop", w.e.find("UIScreen"));
    eng::ui::ensureRect(*back).stretch();
    back->addComponent<eng::ui::Image>()->setSprite(w.e.resources().load<eng::ui::Sprite>("sprites/ui/background"));
  }
  eng::Image save(const char* name) {
    w.h.step(2);
    eng::Image shot = rs->readScreen();
    std::printf("%s: gold %lld before, %lld after\n", name, static_cast<long long>(goldBefore),
                static_cast<long long>(player().Gold()));
    test::keepShot(name, shot);
    return shot;
  }
  eng::Color at(const eng::Image& shot, const std::string& path) { return test::widgetPixel(shot, w.object(path)); }
};

bool golden(eng::Color c) { return c.r > 0.85f && c.g > 0.5f && c.b < 0.4f; }

TEST(StageResultShot, ATwoStarClear) {
  if (!context().ok()) GTEST_SKIP() << "no GL context here: " << context().error();
  Shot s;
  s.endWith(3, 172, false, {2});
  s.w.h.stepSeconds(2.5);
  eng::Image shot = s.save("stage_result_two_stars.png");
  EXPECT_TRUE(golden(s.at(shot, kPanel + "/Star1"))) << "a lit star";
  EXPECT_TRUE(golden(s.at(shot, kPanel + "/Star2")));
  EXPECT_FALSE(golden(s.at(shot, kPanel + "/Star3"))) << "an empty slot";
}

TEST(StageResultShot, AFailure) {
  if (!context().ok()) GTEST_SKIP() << "no GL context here: " << context().error();
  Shot s;
  s.endWith(3, 84, false, {2});
  s.w.h.stepSeconds(2.5);
  eng::Image shot = s.save("stage_result_failure.png");
  EXPECT_FALSE(golden(s.at(shot, kPanel + "/Star1")));
}

TEST(StageResultShot, APerfectGame) {
  if (!context().ok()) GTEST_SKIP() << "no GL context here: " << context().error();
  Shot s;
  s.endWith(3, 300, true, {2});
  s.w.h.stepSeconds(3.0);
  s.save("stage_result_perfect.png");
}

TEST(StageResultShot, StageFivesBonusHalfWayThroughItsCount) {
  if (!context().ok()) GTEST_SKIP() << "no GL context here: " << context().error();
  Shot s;
  s.endWith(5, 130, false, {4});
  s.w.h.stepSeconds(1.3);
  s.save("stage_result_bonus.png");
  const std::string count = s.label(kStage + "/BonusPanel/RewardBox/BonusReward");
  EXPECT_NE(count, "+ 0");
  EXPECT_NE(count, "+ 10000");
}

}  // namespace
}  // namespace resulttest
