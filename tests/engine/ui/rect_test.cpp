#include "ui_fixture.h"

namespace uitest {
namespace {

struct RectCase {
  const char* what;
  vec2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
  vec2 min, max;  // expected corners relative to the panel's lower-left corner, canvas units
};

// A 400 x 300 panel in the middle of the canvas holds each child.
const RectCase kCases[] = {
    {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {150, 125}, {250, 175}},
    {"lower left", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20}, {110, 70}},
    {"upper right", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {290, 230}, {390, 280}},
    {"pivot off the anchor", {0, 1}, {0, 1}, {1, 0}, {0, 0}, {100, 50}, {-100, 300}, {0, 350}},
    {"stretched inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {10, 20}, {390, 280}},
    {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 60}, {0, 230}, {400, 290}},
    {"part width", {0.25f, 0.5f}, {0.75f, 0.5f}, {0, 0.5f}, {5, 0}, {0, 40}, {105, 130}, {305, 170}},
};

struct Screen {
  vec2 pixels;
  float scale;    // screen pixels per canvas unit
  vec2 canvas;    // canvas size in units
};
const Screen kScreens[] = {{{720, 1280}, 1, {720, 1280}}, {{1080, 2160}, 1.5f, {720, 1440}}};

TEST(RectTransform, CornersFollowAnchorsAndPivotsOnTwoScreens) {
  for (const Screen& scr : kScreens) {
    UiFixture f(scr.pixels, 0);
    EXPECT_NEAR(f.canvas->getComponent<Canvas>()->scaleFactor(), scr.scale, 1e-4);
    GameObject* panel = f.rect("Panel", {400, 300});
    vec2 panelMin = scr.canvas * 0.5f - vec2(200, 150);
    for (const RectCase& c : kCases) {
      SCOPED_TRACE(std::string(c.what) + " on " + std::to_string(int(scr.pixels.x)));
      GameObject* go = f.h.engine().createObject(c.what, panel);
      auto& rt = ensureRect(*go);
      rt.setAnchors(c.anchorMin, c.anchorMax);
      rt.setPivot(c.pivot);
      rt.setSizeDelta(c.sizeDelta);
      rt.setAnchoredPosition(c.anchored);
      // Read straight after creation: no frame has run.
      Rect w = rt.worldRect();
      expectNear(w.min(), (panelMin + c.min) * scr.scale);
      expectNear(w.max(), (panelMin + c.max) * scr.scale);
      expectNear(rt.anchoredPosition(), c.anchored);
      expectNear(rt.rect().size(), c.max - c.min);
    }
  }
}

TEST(RectTransform, TemplateValuesArePlacedBeforeAnyFrame) {
  UiFixture f;
  GameObject* go = f.h.engine().instantiate("ui/rect_cases", f.canvas);
  ASSERT_NE(go, nullptr) << (f.h.log().lines().empty() ? "" : f.h.log().lines().back().text);
  auto* bar = go->find("TopBar")->getComponent<RectTransform>();
  // The top bar stretches across a 600-wide panel, 80 high, hanging 10 below its top.
  expectNear(bar->rect().size(), {600, 80});
  expectNear(bar->anchoredPosition(), {0, -10});
  Rect w = bar->worldRect();
  expectNear(w.min(), {60, 640 + 200 - 90});
  expectNear(w.max(), {660, 640 + 200 - 10});
}

TEST(RectTransform, ParentResizeKeepsAnchoredPositionsAndStretchesChildren) {
  UiFixture f;
  GameObject* panel = f.rect("Panel", {400, 300});
  auto* corner = f.rect("Corner", {50, 50}, {0, 0}, panel)->getComponent<RectTransform>();
  corner->setAnchors({1, 1}, {1, 1});
  corner->setPivot({1, 1});
  corner->setAnchoredPosition({-5, -5});
  auto* fill = f.rect("Fill", {0, 0}, {0, 0}, panel)->getComponent<RectTransform>();
  fill->stretch();
  auto* inner = f.rect("Inner", {20, 20}, {0, 0}, &fill->gameObject())->getComponent<RectTransform>();
  inner->setAnchors({0, 0}, {0, 0});
  inner->setPivot({0, 0});
  inner->setAnchoredPosition({3, 4});

  panel->getComponent<RectTransform>()->setSizeDelta({600, 500});
  expectNear(corner->anchoredPosition(), {-5, -5});
  expectNear(corner->worldRect().max(), vec2(360 + 300 - 5, 640 + 250 - 5));
  expectNear(fill->rect().size(), {600, 500});
  expectNear(inner->worldRect().min(), vec2(360 - 300 + 3, 640 - 250 + 4));

  // A new screen size moves everything anchored to the canvas with it.
  f.ui.setScreenSize({1440, 2560});
  expectNear(corner->worldRect().max(), vec2(660 - 5, 890 - 5) * 2.0f);
}

TEST(RectTransform, OffsetsStretchAndScreenMapping) {
  UiFixture f;
  auto* rt = f.rect("R", {100, 100})->getComponent<RectTransform>();
  rt->setAnchors({0, 0}, {1, 1});
  rt->setOffsetMin({10, 20});
  rt->setOffsetMax({-30, -40});
  expectNear(rt->worldRect().min(), {10, 20});
  expectNear(rt->worldRect().max(), {690, 1240});
  expectNear(rt->offsetMin(), {10, 20});
  expectNear(rt->offsetMax(), {-30, -40});
  rt->stretch();
  expectNear(rt->worldRect().max(), {720, 1280});

  // Scale and rotation come from the object's transform.
  auto* box = f.rect("Box", {100, 50}, {0, 0})->getComponent<RectTransform>();
  box->transform().setLocalScale({2, 2, 1});
  expectNear(box->worldRect().size(), {200, 100});
  box->transform().setLocalEulerAngles({0, 0, 90});
  Rect w = box->worldRect();
  expectNear(w.size(), {100, 200}, 0.05f);
  EXPECT_TRUE(box->containsScreenPoint({360, 640 + 90}));
  EXPECT_FALSE(box->containsScreenPoint({360 + 90, 640}));
  vec2 local;
  ASSERT_TRUE(box->screenToLocal({360, 640 + 50}, local));
  expectNear(local, {25, 0}, 0.05f);
  expectNear(box->localToScreen(local), {360, 690}, 0.05f);
}

TEST(RectTransform, OverlapOfRects) {
  UiFixture f;
  auto* a = f.rect("A", {100, 100}, {0, 0})->getComponent<RectTransform>();
  auto* b = f.rect("B", {100, 100}, {90, 0})->getComponent<RectTransform>();
  auto* c = f.rect("C", {100, 100}, {100, 0})->getComponent<RectTransform>();
  EXPECT_TRUE(a->overlaps(*b));
  EXPECT_FALSE(a->overlaps(*c)) << "touching edges do not overlap";
  b->transform().setLocalScale({0.1f, 0.1f, 1});
  EXPECT_FALSE(a->overlaps(*b));
  // A pointer on the seam of A and C hits C only (A is centred on the screen, 100 wide).
  vec2 seam{360 + 50, 640};
  EXPECT_FALSE(a->containsScreenPoint(seam));
  EXPECT_TRUE(c->containsScreenPoint(seam));
}

// One rectangle type for pixels, canvas units and fractions: its lower and left edges are in it,
// its upper and right edges belong to the next one.
TEST(Rect, HoldsItsLowerLeftEdgesButNotItsUpperRightOnes) {
  const Rect r{10, 20, 30, 40};  // x 10..40, y 20..60
  struct Case {
    vec2 p;
    bool inside;
  };
  const Case cases[] = {
      {{10, 20}, true},   {{25, 40}, true},  {{39.99f, 59.99f}, true}, {{40, 40}, false}, {{25, 60}, false},
      {{40, 60}, false},  {{9.99f, 40}, false}, {{25, 19.99f}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(r.contains(c.p), c.inside) << c.p.x << ", " << c.p.y;
  EXPECT_FALSE(Rect(0, 0, 0, 0).contains({0, 0})) << "an empty rect holds nothing";

  EXPECT_FALSE(r.overlaps({40, 20, 10, 10})) << "touching on the right";
  EXPECT_FALSE(r.overlaps({10, 60, 10, 10})) << "touching on top";
  EXPECT_TRUE(r.overlaps({39, 59, 10, 10}));
  EXPECT_EQ(r.intersect({30, 50, 100, 100}), Rect(30, 50, 10, 10));
  Rect apart = r.intersect({100, 100, 5, 5});
  EXPECT_TRUE(apart.empty());
  EXPECT_EQ(apart.size(), vec2(0, 0));
}

}  // namespace
}  // namespace uitest
