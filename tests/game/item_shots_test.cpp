// The items' looks as the renderer draws the game scene (EGL, no window): the big ball, the twin,
// the see-through ghost, the gutter blockers and the bonus pins, each against the plain view.
// BOWL_SHOTS=<folder> also saves each view there as a PNG for a person to look at.
#include "engine/render/camera.h"
#include "engine/render/headless_context.h"
#include "engine/render/render_service.h"
#include "engine/render/texture.h"
#include "play/lane/lane.h"
#include "tests/game/scene_rig.h"
#include "tests/support/shots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

using bowl::Game;
using eng::vec3;
namespace lane = bowl::lane;

ENG_REGISTER(test::SceneHud);

namespace {

constexpr int kW = 360, kH = 640;

eng::HeadlessContext& context() {
  static eng::HeadlessContext ctx(kW, kH);
  return ctx;
}

struct Shots : test::SceneRig {
  eng::RenderService* rs = nullptr;
  Shots() : SceneRig(bowl::GameModeType::OFFLINE) {
    context().makeCurrent();
    rs = &h.engine().setService(std::make_unique<eng::RenderService>(h.engine(), kW, kH));
    rs->setScreenFramebuffer(context().framebuffer());
  }
  eng::Image shot(const char* name) {
    h.step(2, kStep);
    eng::Image img = rs->readScreen();
    test::keepShot(name, img);
    return img;
  }
  // The mean colour over a square of pixels around where the main camera sees `p`.
  static eng::Color around(const eng::Image& img, vec3 p, int r = 3) {
    const vec3 s = eng::Camera::main()->worldToScreenPoint(p);
    eng::Color sum(0, 0, 0, 0);
    const float n = float((2 * r + 1) * (2 * r + 1));
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx) {
        const eng::Color c = eng::imagePixel(img, int(s.x) + dx, kH - 1 - int(s.y) + dy);
        sum.r += c.r / n, sum.g += c.g / n, sum.b += c.b / n;
      }
    return sum;
  }
  static float distance(eng::Color a, eng::Color b) {
    return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
  }
};

TEST(ItemShots, EachItemShowsWhereItActs) {
  if (!context().ok()) GTEST_SKIP() << "no GL context here: " << context().error();
  Shots s;
  ASSERT_TRUE(s.ready());
  const vec3 start = s.ball->transform().position();
  s.ball->transform().setPosition({0.9f, start.y, start.z});  // so the twin shows beside it
  const vec3 ball = s.ball->transform().position();
  const eng::Image plain = s.shot("items_plain.png");

  s.game->item_twinBall(true);
  const eng::Image twin = s.shot("items_twin.png");
  const vec3 mirror(-ball.x, ball.y, ball.z);
  EXPECT_GT(Shots::distance(Shots::around(twin, mirror), Shots::around(plain, mirror)), 0.1f) << "twin at -x";
  s.game->item_twinBall(false);

  s.game->item_ghostBall(true);
  const eng::Image ghost = s.shot("items_ghost.png");
  // Through the ghost the lane shows: its middle lies between the plain ball and the lane beside it.
  const eng::Color solid = Shots::around(plain, ball), seen = Shots::around(ghost, ball);
  EXPECT_GT(Shots::distance(seen, solid), 0.1f) << "see-through";
  s.game->item_ghostBall(false);

  // Last of the ball's looks: a grown ball stays lifted until the next ball.
  s.game->item_SizeUp(true);
  const eng::Image big = s.shot("items_size_up.png");
  // Just beside the ball's plain outline the big ball now covers the lane.
  const vec3 rim = ball + vec3(0.6f, 0, 0);
  EXPECT_GT(Shots::distance(Shots::around(big, rim), Shots::around(plain, rim)), 0.1f) << "size up";

  s.game->item_gutterBlocker(true);
  const eng::Image blocked = s.shot("items_blockers.png");
  for (float side : {-1.0f, 1.0f}) {
    const vec3 cover(side * (lane::kLaneWidth + lane::kGutterWidth) / 2, 0, 12);
    const eng::Color c = Shots::around(blocked, cover);
    EXPECT_GT(c.r, c.b + 0.2f) << "the orange cover over the gutter, side " << side;
    EXPECT_GT(Shots::distance(c, Shots::around(plain, cover)), 0.1f) << side;
  }
  s.game->item_gutterBlocker(false);

  // The pins from close by, then marked.
  eng::Camera::main()->transform().setPosition({0, 2.5f, lane::kHeadPinZ - 9});
  const eng::Image pinsPlain = s.shot("items_pins_plain.png");
  s.game->item_randomBonusPin(true);
  const eng::Image bonus = s.shot("items_bonus_pins.png");
  const vec3 headPin(0, lane::kPinHeight * 0.6f, lane::kHeadPinZ);
  EXPECT_GT(Shots::distance(Shots::around(bonus, headPin), Shots::around(pinsPlain, headPin)), 0.1f) << "bonus look";
}

}  // namespace
