/*
 * Checks the easing curves on their own, then runs tweens on widgets in a headless engine. Tweens
 * advance as the harness steps frames of a sixtieth of a second, so step counts stand for
 * durations: 15 steps are 0.25 s. The tests cover progress, completion callbacks, scaled against
 * real time, and the ways a tween ends early.
 */
#include "ui_fixture.h"

#include "engine/ui/tween.h"

namespace uitest {
namespace {

// In is p squared, so 0.5 gives 0.25, and holds at 0 and 1 outside the range. InOut is expected to
// turn back past 1: 1 - 2 * (1 - 1.5)^2 = 0.5.
TEST(Ease, CurvesOfTheGame) {
  struct C {
    Ease e;
    float p, want;
  };
  const C cases[] = {{Ease::In, 1.2f, 1},    {Ease::In, 0.5f, 0.25f},   {Ease::In, -1, 0},
                     {Ease::Out, 0.5f, 0.75f}, {Ease::Out, 2, 1},        {Ease::InOut, 0.5f, 0.5f},
                     {Ease::InOut, 1.5f, 0.5f}, {Ease::InOut, 0.25f, 0.125f}, {Ease::Linear, 0.3f, 0.3f}};
  for (auto& c : cases) EXPECT_NEAR(ease(c.e, c.p), c.want, 1e-6) << int(c.e) << " at " << c.p;
}

TEST(Tween, MovesScalesAndFadesOverScaledOrRealTime) {
  UiFixture f;
  auto& tw = f.h.engine().service<Tweens>();
  Image* icon = f.image("Icon", {50, 50});
  GameObject* target = f.rect("Target", {10, 10}, {200, 400});
  int done = 0;
  // The target sits 200 right of and 400 above the centre (360, 640), so the move ends at (560,
  // 1040).
  tw.moveTo(icon->gameObject(), target->transform().position(), 0.5f, {.ease = Ease::In, .onComplete = [&] { ++done; }});
  tw.scaleTo(icon->gameObject(), vec3(0), 0.5f);
  tw.alphaTo(icon->gameObject(), 0, 0.5f);
  f.h.step(15);  // a quarter second: eased position a quarter of the way, linear ones half
  vec3 p = icon->transform().position();
  EXPECT_NEAR(p.x, 360 + 200 * 0.25f, 1.5f);
  EXPECT_NEAR(icon->transform().localScale().x, 0.5f, 0.02f);
  EXPECT_NEAR(icon->alpha(), 0.5f, 0.02f);
  // 31 frames in all, one more than the 30 that fill 0.5 s.
  f.h.step(16);
  EXPECT_EQ(done, 1);
  expectNear(vec2(icon->transform().position()), {560, 1040}, 0.01f);
  EXPECT_EQ(icon->alpha(), 0);
  EXPECT_EQ(tw.count(), 0u);

  // Paused game: scaled tweens wait, real-time ones run.
  f.h.engine().time().timeScale = 0;
  TweenId scaled = tw.moveAnchoredTo(icon->gameObject(), {0, 0}, 0.2f);
  tw.colorTo(icon->gameObject(), Color(1, 0, 0, 1), 0.2f, {.realTime = true});
  // 20 frames are about 0.33 s, enough for a 0.2 s tween if its clock runs.
  f.h.step(20);
  EXPECT_TRUE(tw.running(scaled));
  EXPECT_EQ(icon->color(), Color(1, 0, 0, 1));
  f.h.engine().time().timeScale = 1;
  f.h.step(20);
  EXPECT_FALSE(tw.running(scaled));
  expectNear(icon->rectTransform().anchoredPosition(), {0, 0});
}

TEST(Tween, StopsWithItsObjectAndOnRequest) {
  UiFixture f;
  auto& tw = f.h.engine().service<Tweens>();
  Image* a = f.image("A", {50, 50});
  Image* b = f.image("B", {50, 50});
  bool called = false;
  tw.rotateTo(a->gameObject(), {0, 0, 90}, 1, {.onComplete = [&] { called = true; }});
  TweenId keep = tw.rotateTo(b->gameObject(), {0, 0, 90}, 1, {.delay = 0.5f});
  f.h.step(10);
  EXPECT_NEAR(b->transform().localEulerAngles().z, 0, 1e-3) << "still waiting out its delay";
  f.h.engine().destroy(&a->gameObject());
  // 110 frames are about 1.83 s, past the 0.5 s delay plus 1 s of turning. The destroyed object's
  // tween must not report completion.
  f.h.step(100);
  EXPECT_FALSE(called);
  EXPECT_NEAR(b->transform().localEulerAngles().z, 90, 1e-3);
  EXPECT_FALSE(tw.running(keep));

  TweenId t = tw.moveLocalTo(b->gameObject(), {0, 0, 0}, 1);
  b->gameObject().setActive(false);
  // An inactive object's tween is checked after a frame, while stop() below must work without one.
  f.h.step();
  EXPECT_FALSE(tw.running(t));
  b->gameObject().setActive(true);
  TweenId u = tw.custom(b->gameObject(), 1, [](float) {});
  tw.stop(u);
  EXPECT_FALSE(tw.running(u));
}

}  // namespace
}  // namespace uitest
