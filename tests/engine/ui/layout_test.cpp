/*
 * Builds small trees with vertical, horizontal and grid layout groups, runs the layout, and
 * compares the resulting rectangles with sums worked out by hand. Sizes flow up from the
 * children's preferred sizes, and positions flow back down from the parent's rect. Layout does not
 * run when a property is set: a test calls layoutNow or steps a frame before it reads a rect.
 */
#include "ui_fixture.h"

namespace uitest {
namespace {

TEST(Layout, VerticalListWithSizeFitterStacksRowsFromTheTop) {
  UiFixture f;
  GameObject* list = f.rect("List", {400, 10});
  auto& rt = *list->getComponent<RectTransform>();
  // With the pivot on the top edge, the list grows downwards when the fitter changes its height
  // from 10 to 315.
  rt.setPivot({0.5f, 1});
  auto* g = list->addComponent<VerticalLayoutGroup>();
  // The first two values are the sides, giving a row width of 400 - 20 = 380; the last two are top
  // and bottom.
  g->padding = {10, 10, 20, 20};
  g->spacing = 5;
  g->childForceExpandHeight = false;
  list->addComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
  for (int i = 0; i < 4; ++i) {
    GameObject* row = f.rect("Row", {100, 100}, {0, 0}, list);
    auto* le = row->addComponent<LayoutElement>();
    le->preferredHeight = 50 + 10 * float(i);
  }
  // Inactive children take neither height nor spacing, so this one must not change the sum below.
  GameObject* hidden = f.rect("Hidden", {100, 100}, {0, 0}, list);
  hidden->setActive(false);
  layoutNow(*list);
  // 20 + 50 + 5 + 60 + 5 + 70 + 5 + 80 + 20
  EXPECT_NEAR(rt.rect().height, 315, 0.01);
  float top = rt.worldRect().yMax();
  float y = top - 20;
  for (int i = 0; i < 4; ++i) {
    Rect r = list->child(size_t(i))->getComponent<RectTransform>()->worldRect();
    EXPECT_NEAR(r.yMax(), y, 0.01) << i;
    EXPECT_NEAR(r.height, 50 + 10 * i, 0.01) << i;
    EXPECT_NEAR(r.width, 380, 0.01) << "forced to the width inside the padding";
    // Follows the expected top edge down the list: 20 below the top for the first row, then 50 + 5
    // lower for the second, 60 + 5 for the third.
    y -= r.height + 5;
  }
}

TEST(Layout, HorizontalRowSharesAndAlignsAndTextSizesItself) {
  UiFixture f;
  GameObject* row = f.rect("Row", {600, 100});
  auto* g = row->addComponent<HorizontalLayoutGroup>();
  // The group leaves the heights alone, so the children stay 40 high and the alignment decides
  // where they sit.
  g->childControlHeight = false;
  g->childForceExpandHeight = false;
  g->childAlignment = TextAnchor::MiddleCenter;
  GameObject* a = f.rect("A", {0, 40}, {0, 0}, row);
  a->addComponent<LayoutElement>()->preferredWidth = 100;
  GameObject* b = f.rect("B", {0, 40}, {0, 0}, row);
  auto* t = b->addComponent<Text>();
  t->setFontSize(30);
  t->setText("Gold");
  f.h.step();
  // Both expand into the spare room equally, on top of their preferred widths.
  float wa = a->getComponent<RectTransform>()->rect().width, wb = b->getComponent<RectTransform>()->rect().width;
  EXPECT_NEAR(wa + wb, 600, 0.01);
  // Each gets its preferred width plus half of the same spare room, so the halves cancel and the
  // difference is that of the preferred widths.
  EXPECT_NEAR(wb - wa, t->preferredWidth() - 100, 0.5);
  EXPECT_NEAR(a->getComponent<RectTransform>()->worldRect().center().y, 640, 0.01) << "centred vertically";
}

TEST(Layout, GridFillsRowsWithFixedColumns) {
  UiFixture f;
  GameObject* grid = f.rect("Grid", {300, 300});
  auto* g = grid->addComponent<GridLayoutGroup>();
  // Three columns fit exactly: 3 x 90 + 2 x 15 = 300.
  g->cellSize = {90, 40};
  g->spacing = {15, 10};
  g->constraint = GridConstraint::FixedColumnCount;
  g->constraintCount = 3;
  g->padding = {0, 0, 0, 0};
  for (int i = 0; i < 7; ++i) f.rect("Cell", {1, 1}, {0, 0}, grid);
  layoutNow(*grid);
  Rect gr = grid->getComponent<RectTransform>()->worldRect();
  auto cell = [&](int i) { return grid->child(size_t(i))->getComponent<RectTransform>()->worldRect(); };
  expectNear(cell(0).size(), {90, 40});
  expectNear(vec2(cell(0).x, cell(0).yMax()), vec2(gr.x, gr.yMax()));
  // Column 2 starts at 2 x (90 + 15) = 210. Cell 6 is alone in the third row, 2 x (40 + 10) = 100
  // below the top.
  expectNear(vec2(cell(2).x, cell(2).yMax()), vec2(gr.x + 210, gr.yMax()));
  expectNear(vec2(cell(6).x, cell(6).yMax()), vec2(gr.x, gr.yMax() - 100));
}

}  // namespace
}  // namespace uitest
