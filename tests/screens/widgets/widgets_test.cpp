/*
 * Builds small interface trees from inline JSON, runs them in a test harness frame by frame and
 * checks three widgets: a text list that reuses three labels, a fit of the canvas to the screen,
 * and a sprite sequence. The helpers turn anchors and children into nodes, then load and activate
 * them as scene objects, so the widgets get their references by path as they would from a scene.
 * The list tests place the content at a height, run one frame and read where it ended. The fit
 * keeps values shared between canvases, so the screen size and scale must be set before the first
 * canvas is built. The last test reads the shipped scenes as plain JSON and builds nothing.
 */
#include "screens/widgets/image_animation.h"
#include "screens/widgets/sb_text_align.h"
#include "screens/widgets/ui_safearea.h"

#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/scene/loader.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using bowl::SBTextAlign;
using bowl::UISafearea;
using eng::Json;
using eng::vec2;

namespace {

// With equal anchors on an axis sizeDelta is the size itself; with stretched anchors it is added
// to the parent's size, so {0, 0} fills the parent.
Json rect(vec2 anchorMin, vec2 anchorMax, vec2 pivot, vec2 sizeDelta) {
  return {{"type", "RectTransform"}, {"anchorMin", {anchorMin.x, anchorMin.y}}, {"anchorMax", {anchorMax.x, anchorMax.y}},
          {"pivot", {pivot.x, pivot.y}}, {"sizeDelta", {sizeDelta.x, sizeDelta.y}}};
}

// A screen canvas with a 720 x 1280 scaler and the given children.
Json canvas(const char* name, Json children, Json extra = Json::array()) {
  Json comps = {rect({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}), {{"type", "Canvas"}},
                {{"type", "CanvasScaler"}, {"referenceResolution", {720, 1280}}, {"matchWidthOrHeight", 0.5}}};
  // Components given by a test, such as the safe-area fit, go after the canvas and its scaler.
  for (auto& c : extra) comps.push_back(c);
  return {{"name", name}, {"components", comps}, {"children", children}};
}

// All roots are built before the first is activated. Returns the first root, or null when the
// loader refuses the node, which the tests check before going on.
eng::GameObject* build(test::Harness& h, Json node) {
  auto roots = eng::buildObjects(h.engine(), Json::array({node}), nullptr, "inline/widgets");
  if (!roots) return nullptr;
  for (auto* r : *roots) h.engine().activateTree(*r);
  return roots->front();
}

// "Canvas/View" is a 400 x 60 window; "Canvas/View/List" the text list, its labels L0 to L2.
struct TextList {
  // The harness owns the engine and its objects, so the two pointers below are good only as long
  // as it lives.
  test::Harness h;
  SBTextAlign* list = nullptr;
  eng::ui::RectTransform* content = nullptr;
  // Three label objects are made whatever `labels` says; it sets how many of the list's slots
  // point at one, and the rest are null. If the tree can't be built the constructor leaves `list`
  // null, so a test must check it before calling the other helpers.
  explicit TextList(std::vector<std::string> texts, bool spring = true, int labels = 3) {
    Json labelNodes = Json::array(), slots = Json::array();
    for (int i = 0; i < 3; ++i) {
      std::string n = "L" + std::to_string(i);
      labelNodes.push_back({{"name", n},
                            {"components", {rect({0, 1}, {1, 1}, {0.5f, 1}, {0, 10}), {{"type", "Text"}, {"fontSize", 24}}}}});
      slots.push_back(i < labels ? Json("Canvas/View/List/" + n) : Json(nullptr));
    }
    Json listNode = {{"name", "List"},
                     {"components",
                      {rect({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}),
                       {{"type", "SBTextAlign"}, {"_viewPort", "Canvas/View"}, {"_txtLabels", slots}, {"_texts", texts},
                        {"_isSpring", spring}}}},
                     {"children", labelNodes}};
    Json view = {{"name", "View"}, {"components", {rect({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 60})}},
                 {"children", {listNode}}};
    eng::GameObject* root = build(h, canvas("Canvas", {view}));
    eng::GameObject* go = root ? h.engine().find("Canvas/View/List") : nullptr;
    if (!go) return;
    list = go->getComponent<SBTextAlign>();
    content = eng::ui::rectOf(*go);
    h.stepSeconds(0.2);  // the list lays itself out after 0.1 s
  }
  float p() const { return content->anchoredPosition().y; }
  // Puts the list at `y` and runs one frame.
  float frameFrom(float y) {
    // Overwrites the position outright, so the result shows what a single frame of the list does
    // from there, whatever came before.
    content->setAnchoredPosition({0, y});
    h.step();
    return p();
  }
  // The labels are anchored to the top edge alone, so the vertical sizeDelta is the height the
  // list gave them, in place of the 10 they are built with.
  float label(int i) { return eng::ui::rectOf(*h.engine().find("Canvas/View/List/L" + std::to_string(i)))->sizeDelta().y; }
  std::string text(int i) {
    return h.engine().find("Canvas/View/List/L" + std::to_string(i))->getComponent<eng::ui::Text>()->text();
  }
  float contentHeight() const { return content->size().y; }
};

// The word on n lines, with no line break at the end, which makes labels of different heights. For
// n below 1 it is still one line.
std::string lines(int n, const std::string& word) {
  std::string s = word;
  for (int i = 1; i < n; ++i) s += "\n" + word;
  return s;
}

}  // namespace

// The texts have different line counts on purpose: with equal heights, a shift by the wrong text's
// height would pass unnoticed.
TEST(SBTextAlign, SixTextsReFillByTheShiftOfTheTextThatLeftOrEnteredTheFirstLabel) {
  TextList t({lines(2, "a"), lines(3, "b"), lines(4, "c"), lines(5, "d"), lines(2, "e"), lines(3, "f")});
  ASSERT_NE(t.list, nullptr);
  EXPECT_EQ(t.text(0), lines(2, "a"));
  const float h0 = t.label(0), h1 = t.label(1);
  ASSERT_GT(h1, h0) << "texts of more lines are taller";
  EXPECT_FLOAT_EQ(t.contentHeight(), h0 + h1 + t.label(2));

  // Not yet past the bottom mark: nothing moves.
  const float bottom = h0 + h1 + SBTextAlign::SCROLL_SHIFT_OFFSET;
  // One unit short of the mark, the position must come back exactly as it was set.
  EXPECT_FLOAT_EQ(t.frameFrom(bottom - 1), bottom - 1);
  EXPECT_EQ(t.list->realIndex(), 0);

  // One step forward: the labels show texts 1 to 3 and P drops by the first text's height less 50.
  EXPECT_FLOAT_EQ(t.frameFrom(bottom + 1), bottom + 1 - (h0 - SBTextAlign::SCROLL_SHIFT_OFFSET));
  EXPECT_EQ(t.list->realIndex(), 1);
  EXPECT_EQ(t.text(0), lines(3, "b"));
  EXPECT_EQ(t.text(2), lines(5, "d"));
  // The first label now holds the three-line text, so it must have taken that text's height too.
  EXPECT_FLOAT_EQ(t.label(0), h1);

  // One step back from above the top mark: P rises by the entering text's height less 50.
  const float top = t.label(0) - SBTextAlign::SCROLL_SHIFT_OFFSET;
  // The mirror of the forward step: the two-line text enters the first label again, so its height
  // h0 counts and not that of the text shown there now.
  EXPECT_FLOAT_EQ(t.frameFrom(top - 1), top - 1 + (h0 - SBTextAlign::SCROLL_SHIFT_OFFSET));
  EXPECT_EQ(t.list->realIndex(), 0);
  EXPECT_EQ(t.text(0), lines(2, "a"));

  // Far down the list the index stops at the last three texts.
  for (int i = 0; i < 10; ++i) t.frameFrom(t.label(0) + t.label(1) + 60);
  // Six texts on three labels leave 3 as the last index. The ten pushes before this would run past
  // it without a stop.
  EXPECT_EQ(t.list->realIndex(), 3);
  EXPECT_EQ(t.text(2), lines(3, "f"));
}

TEST(SBTextAlign, ThreeTextsNeverReFillAndBothEndsSpringAtFiftyAFrame) {
  for (bool spring : {true, false}) {
    SCOPED_TRACE(spring ? "springs" : "stops");
    TextList t({lines(2, "a"), lines(2, "b"), lines(2, "c")}, spring);
    ASSERT_NE(t.list, nullptr);
    // The lowest resting place: the content's height less the 60 of the window, where the last
    // line meets the window's bottom edge.
    const float maxP = t.contentHeight() - 60;
    ASSERT_GT(maxP, 0);

    // The first reading comes after one full frame and is still -200, so the spring begins in the
    // frame after the list is found out of range.
    std::vector<float> pulled{t.frameFrom(-200)};
    for (int i = 0; i < 5; ++i) t.h.step(), pulled.push_back(t.p());
    if (spring) EXPECT_EQ(pulled, (std::vector<float>{-200, -150, -100, -50, 0, 0}));
    else EXPECT_EQ(pulled, (std::vector<float>(6, 0.0f)));

    std::vector<float> pushed{t.frameFrom(maxP + 120)};
    for (int i = 0; i < 4; ++i) t.h.step(), pushed.push_back(t.p());
    // The last step is cut short: from 20 past the end the list moves 20 and not 50, so it never
    // swings over to the other side.
    if (spring) EXPECT_EQ(pushed, (std::vector<float>{maxP + 120, maxP + 70, maxP + 20, maxP, maxP}));
    else EXPECT_EQ(pushed, (std::vector<float>(5, maxP)));
    EXPECT_EQ(t.list->realIndex(), 0);
    EXPECT_EQ(t.text(0), lines(2, "a"));
  }
}

TEST(SBTextAlign, APressAnywhereGrabsTheListAndHoldsItsSpring) {
  TextList t({"a", "b", "c"});
  ASSERT_NE(t.list, nullptr);
  t.frameFrom(-200);
  t.h.step();
  // The first frame only notices the overshoot and the second moves 50, so the press comes while
  // the list is on its way back.
  ASSERT_FLOAT_EQ(t.p(), -150);
  auto& input = t.h.engine().service<eng::Input>();
  input.injectMouseMove({5, 5});  // far from the list
  input.injectMouseButton(0, true);
  // Three frames of 50 would have brought the list from -150 to 0, so a press that did not hold it
  // would show.
  t.h.step(3);
  EXPECT_TRUE(t.list->isDrag());
  EXPECT_FLOAT_EQ(t.p(), -150) << "held where it was";
  input.injectMouseButton(0, false);
  // Three frames cover the 150 back to the top, and the fourth leaves room for the release to be
  // noticed.
  t.h.step(4);
  EXPECT_FALSE(t.list->isDrag());
  EXPECT_FLOAT_EQ(t.p(), 0);
}

TEST(SBTextAlign, AShortListOrAnEmptySlotShowsNothingAndNeverAdvances) {
  struct Row {
    const char* name;
    std::vector<std::string> texts;
    int labels;
  };
  // The last row has texts enough but one null slot. A single gap stops the whole list, so even
  // the labels that are present stay empty.
  const Row rows[] = {{"two texts", {"a", "b"}, 3}, {"no texts", {}, 3}, {"an empty label slot", {"a", "b", "c", "d", "e"}, 2}};
  for (auto& r : rows) {
    SCOPED_TRACE(r.name);
    TextList t(r.texts, true, r.labels);
    ASSERT_NE(t.list, nullptr);
    // Far enough down to call for a step forward if the list were running. Over several frames the
    // message must still be logged once.
    for (int i = 0; i < 3; ++i) t.frameFrom(500);
    EXPECT_EQ(t.list->realIndex(), 0);
    EXPECT_EQ(t.text(0), "");
    EXPECT_EQ(t.h.log().count("the list shows nothing"), 1);
  }
}

TEST(UISafearea, TheReferenceResolutionFollowsTheScreenOncePerRun) {
  struct Row {
    vec2 screen, scaled;
  };
  // The side that is short keeps its reference length and the other grows: 1080 x 2160 gives 720
  // wide and 720 x 2160 / 1080 = 1440 high, and 1440 x 1080 gives 1280 high and 1440 x 1280 / 1080
  // = 1706.667 wide.
  const Row rows[] = {
      {{1080, 2160}, {720, 1440}}, {{1440, 1080}, {1706.667f, 1280}}, {{720, 1280}, {720, 1280}}};
  for (auto& r : rows) {
    SCOPED_TRACE(r.screen.x);
    // The shared values start afresh with a new harness; otherwise the second row would still see
    // the first row's resolution.
    test::Harness h;
    h.engine().service<eng::ui::UiSystem>().setScreenSize(r.screen);
    Json safe = Json::array({{{"type", "UISafearea"}, {"_canvasScaler", "First"}}});
    ASSERT_NE(build(h, canvas("First", Json::array(), safe)), nullptr);
    auto* scaler = h.engine().find("First")->getComponent<eng::ui::CanvasScaler>();
    EXPECT_NEAR(scaler->referenceResolution().x, r.scaled.x, 0.01);
    EXPECT_NEAR(scaler->referenceResolution().y, r.scaled.y, 0.01);
    EXPECT_EQ(UISafearea::shiftValue(), vec2(0, 0));
    EXPECT_EQ(UISafearea::screenScale(), vec2(1, 1));
    EXPECT_EQ(UISafearea::defaultReferenceResolution(), vec2(720, 1280));

    // Worked out once: a later canvas on another screen size takes the same values.
    h.engine().service<eng::ui::UiSystem>().setScreenSize({500, 500});
    // The same component description now points at the second canvas, so the scaler checked below
    // is its own and not the first one's.
    safe[0]["_canvasScaler"] = "Second";
    ASSERT_NE(build(h, canvas("Second", Json::array(), safe)), nullptr);
    EXPECT_EQ(h.engine().find("Second")->getComponent<eng::ui::CanvasScaler>()->referenceResolution(),
              scaler->referenceResolution());
  }
}

TEST(UISafearea, AScaleBelowOneInsetsThePanelAndOutsetsTheBackgrounds) {
  test::Harness h;
  h.engine().service<eng::ui::UiSystem>().setScreenSize({720, 1280});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Zero, negative, not-a-number and infinite scales are each refused as a whole, even where the
  // other axis is good, with one log line apiece.
  for (vec2 bad : {vec2(0, 1), vec2(1, -2), vec2(nan, 1), vec2(1, INFINITY)}) UISafearea::setScreenScale(bad);
  EXPECT_EQ(h.log().count("screen scale"), 4);
  EXPECT_EQ(UISafearea::screenScale(), vec2(1, 1)) << "the fixed text's scale stands";
  // Set before the canvas is built, because the fit is worked out then and kept.
  UISafearea::setScreenScale({0.9f, 0.8f});

  auto stretched = [](const char* name) { return Json{{"name", name}, {"components", {rect({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0})}}}; };
  // The null between the two backgrounds must be passed over: the one after it is checked as well.
  Json safe = Json::array({{{"type", "UISafearea"},
                            {"_panel", "Canvas/Panel"},
                            {"_bg", {"Canvas/Back", nullptr, "Canvas/Front"}}}});  // the scaler: the scene's first
  ASSERT_NE(build(h, canvas("Canvas", {stretched("Panel"), stretched("Back"), stretched("Front")}, safe)), nullptr);
  // s = 1 / 0.8 widens the reference to 900 x 1280; the shift is 10 % of 900 and 20 % of 1280, halved.
  EXPECT_NEAR(UISafearea::scaledResolution().x, 900, 0.01);
  // Across: 900 x (1 - 0.9) = 90, half of it on either side. Down: 1280 x (1 - 0.8) = 256, so 128.
  EXPECT_NEAR(UISafearea::shiftValue().x, 45, 0.01);
  EXPECT_NEAR(UISafearea::shiftValue().y, 128, 0.01);
  auto* panel = eng::ui::rectOf(*h.engine().find("Canvas/Panel"));
  // A positive lower offset and a negative upper one both move an edge inwards, away from the
  // screen's border.
  EXPECT_NEAR(panel->offsetMin().x, 45, 0.01);
  EXPECT_NEAR(panel->offsetMax().y, -128, 0.01);
  for (const char* bg : {"Canvas/Back", "Canvas/Front"}) {
    auto* r = eng::ui::rectOf(*h.engine().find(bg));
    // The signs are turned round, so the backgrounds reach past their parent and cover the strip
    // that the panel gives up.
    EXPECT_NEAR(r->offsetMin().y, -128, 0.01) << bg;
    EXPECT_NEAR(r->offsetMax().x, 45, 0.01) << bg;
  }
}

// A lone node without any canvas: the component must start without failing and leave the shared
// resolution at zero, as not yet worked out.
TEST(UISafearea, WithoutACanvasScalerNothingChanges) {
  test::Harness h;
  Json node = {{"name", "Plain"}, {"components", {rect({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}), {{"type", "UISafearea"}}}}};
  ASSERT_NE(build(h, node), nullptr);
  EXPECT_EQ(UISafearea::scaledResolution(), vec2(0, 0));
}

TEST(ImageAnimation, ShowsEachSpriteOnceAndKeepsTheLast) {
  test::Harness h;
  const std::vector<std::string> sprites = {"sprites/ui/coin", "sprites/ui/diamond", "sprites/ui/check", "sprites/ui/close"};
  Json book = {{"name", "Book"},
               {"components",
                {rect({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}),
                 {{"type", "Image"}},
                 {{"type", "ImageAnimation"}, {"_targetImage", "Canvas/Book"}, {"_imageList", sprites}, {"_deltaTime", 0.5}}}}};
  ASSERT_NE(build(h, canvas("Canvas", {book})), nullptr);
  auto* image = h.engine().find("Canvas/Book")->getComponent<eng::ui::Image>();
  // An image without a sprite reads as an empty string, which is how the test sees that nothing
  // has been shown yet.
  auto shown = [&] { return image->sprite() ? image->sprite()->name : std::string(); };
  // Frames of 1/8 s (exact in binary): the picture changes at 0.5, 1.0, 1.5 and 2.0 s.
  std::vector<std::string> seen;
  // 24 frames make 3 s, two sprite times beyond the last change at 2 s, so a sequence that started
  // over would have replaced the last sprite.
  for (int frame = 1; frame <= 24; ++frame) {
    h.step(1, 0.125);
    if (frame == 3) {
      EXPECT_EQ(shown(), "") << "nothing before 0.5 s";
    }
    // Samples at frames 4, 8, 12 and 16, the ends of the four half-seconds.
    if (frame % 4 == 0 && frame <= 16) seen.push_back(shown());
  }
  ASSERT_EQ(seen.size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_NE(seen[i].find(sprites[i].substr(sprites[i].rfind('/') + 1)), std::string::npos) << seen[i];
  EXPECT_EQ(shown(), seen.back()) << "the last stays; no loop";
}

// Every canvas of the shipped scenes fits itself to the screen with its own scaler.
TEST(UISafearea, SitsOnEveryCanvasOfTheShippedScenes) {
  test::Harness h(test::HarnessOptions{.testData = false});
  auto& res = h.engine().resources();
  int canvases = 0;
  // A std::function, because the walk calls itself by name for the children, which a plain lambda
  // held in auto could not do.
  std::function<void(const Json&, const std::string&, const std::string&)> walk = [&](const Json& node, const std::string& prefix,
                                                                                      const std::string& scene) {
    const std::string path = prefix + node.value("name", "");
    bool canvas = false, safe = false;
    for (auto& c : node.value("components", Json::array())) {
      canvas |= c.value("type", "") == "Canvas";
      // The component counts only if its scaler path names this very canvas; a fit that points at
      // another canvas leaves the flag unset.
      safe |= c.value("type", "") == "UISafearea" && c.value("_canvasScaler", "") == path;
    }
    if (canvas) {
      ++canvases;
      EXPECT_TRUE(safe) << scene << ": " << path;
    }
    // The path grows by one name per level, so it matches the full paths that the scenes use for
    // references.
    for (auto& child : node.value("children", Json::array())) walk(child, path + "/", scene);
  };
  for (const std::string& scene : res.list("scenes", ".json")) {
    auto doc = res.readJson(scene);
    ASSERT_TRUE(doc) << scene;
    for (auto& root : doc->value("objects", Json::array())) walk(root, "", scene);
  }
  // A floor on the count, since with no scenes found the loop would check nothing and the test
  // would pass.
  EXPECT_GE(canvases, 9);
}
