#include "ui_fixture.h"

#include <cmath>

namespace uitest {
namespace {

struct ScrollFixture : UiFixture {
  ScrollRect* scroll;
  RectTransform* content;
  ScrollFixture(MovementType type) {
    GameObject* view = rect("View", {400, 400});
    view->addComponent<Image>();
    view->addComponent<RectMask>();
    scroll = view->addComponent<ScrollRect>();
    GameObject* c = rect("Content", {0, 2000}, {0, 0}, view);
    content = c->getComponent<RectTransform>();
    content->setAnchors({0, 1}, {1, 1});
    content->setPivot({0.5f, 1});
    content->setAnchoredPosition({0, 0});
    scroll->content = content;
    scroll->movementType = type;
    h.step();
  }
  float y() const { return content->anchoredPosition().y; }
  // Drags by `dy` screen pixels over `frames` frames, one step per move.
  void drag(float dy, int frames, bool release = true) {
    vec2 p{360, 640};
    events().pointerDown(0, p);
    h.step();
    for (int i = 0; i < frames; ++i) {
      p.y += dy / float(frames);
      events().pointerMove(0, p);
      h.step();
    }
    if (release) events().pointerUp(0, p);
  }
};

TEST(ScrollRect, InertiaDecaysFrameByFrameAndStops) {
  ScrollFixture f(MovementType::Clamped);
  f.drag(300, 10);
  EXPECT_NEAR(f.y(), 300 - 30, 0.01) << "the move that passes the drag threshold only starts the drag";
  float v = f.scroll->velocity().y;
  ASSERT_GT(v, 1000);  // 30 px a frame at 60 frames a second
  const float dt = float(test::Harness::kFrame);
  const float keep = std::pow(0.135f, dt);
  for (int i = 0; i < 30; ++i) {
    float before = f.y();
    f.h.step();
    v *= keep;
    EXPECT_NEAR(f.scroll->velocity().y, v, std::abs(v) * 1e-3f) << "frame " << i;
    EXPECT_NEAR(f.y() - before, v * dt, 0.05f) << "frame " << i;
  }
  f.h.stepSeconds(10);
  EXPECT_EQ(f.scroll->velocity().y, 0);
  float rest = f.y();
  f.h.step(5);
  EXPECT_EQ(f.y(), rest);
  // A new press stops the content at once.
  f.drag(400, 4);
  f.h.step(3);
  f.events().pointerDown(0, {360, 640});
  f.h.step();
  EXPECT_EQ(f.scroll->velocity().y, 0);
  float held = f.y();
  f.h.step(5);
  EXPECT_EQ(f.y(), held);
  f.events().pointerUp(0, {360, 640});
}

TEST(ScrollRect, ClampedEndsHoldEveryFrame) {
  ScrollFixture f(MovementType::Clamped);
  // Fling hard past the far end: 1600 units of content are hidden.
  f.drag(1500, 5);
  for (int i = 0; i < 120; ++i) {
    f.h.step();
    ASSERT_LE(f.y(), 1600.001f) << "frame " << i;
    ASSERT_GE(f.y(), 0);
  }
  EXPECT_NEAR(f.y(), 1600, 0.01f);
  EXPECT_EQ(f.scroll->velocity().y, 0);
  EXPECT_NEAR(f.scroll->verticalNormalizedPosition(), 0, 1e-4);
  // And past the start while dragging.
  f.drag(-3000, 10, false);
  EXPECT_NEAR(f.y(), 0, 0.01f);
  f.events().pointerUp(0, {360, 640 - 3000});
  EXPECT_NEAR(f.scroll->verticalNormalizedPosition(), 1, 1e-4);
}

TEST(ScrollRect, ElasticEndStretchesThenSpringsBack) {
  ScrollFixture f(MovementType::Elastic);
  f.drag(-210, 10, false);
  // 200 units past the start, the rubber band gives less than that.
  EXPECT_LT(f.y(), -20);
  EXPECT_GT(f.y(), -200);
  f.events().pointerUp(0, {360, 640 - 210});
  float stretched = f.y();
  for (int i = 0; i < 60; ++i) {
    f.h.step();
    // The content may run on a little with the finger's speed, then the spring takes it home,
    // never past the end.
    ASSERT_GE(f.y(), stretched - 10) << "frame " << i;
    ASSERT_LE(f.y(), 0.001f) << "frame " << i;
  }
  EXPECT_NEAR(f.y(), 0, 0.5f);
  EXPECT_EQ(f.scroll->velocity().y, 0);
}

TEST(ScrollRect, NormalisedPositionAndValueChanged) {
  ScrollFixture f(MovementType::Elastic);
  std::vector<vec2> seen;
  f.scroll->valueChanged.subscribe([&](vec2 n) { seen.push_back(n); });
  EXPECT_NEAR(f.scroll->verticalNormalizedPosition(), 1, 1e-4);
  f.scroll->setVerticalNormalizedPosition(0);
  EXPECT_NEAR(f.y(), 1600, 0.01f);
  f.scroll->setVerticalNormalizedPosition(0.25f);
  EXPECT_NEAR(f.y(), 1200, 0.01f);
  f.h.step();
  ASSERT_FALSE(seen.empty());
  EXPECT_NEAR(seen.back().y, 0.25f, 1e-4);
  Rect cb = f.scroll->contentBounds();
  EXPECT_NEAR(cb.height, 2000, 0.01f);
  // Content shorter than the view stays at the start.
  f.content->setSizeDelta({0, 100});
  f.h.step(90);
  EXPECT_NEAR(f.y(), 0, 0.5f);
}

}  // namespace
}  // namespace uitest
