/*
 * Sizes and places UI objects in two rounds, widths first and then heights. In each round
 * calculate() runs from the deepest object up and leaves a group's request in _total, where
 * layoutSizeOf() picks it up for the parent's group. Then apply() runs from the top down, so a
 * group divides a rect that its own parent has already settled. The apply() of an axis relies on
 * the calculate() of that same axis, and the height round may read final widths. Controllers list
 * themselves in UiSystem while enabled, and the reflect functions expose fields by name.
 */
#include "engine/ui/layout.h"

#include "engine/scene/engine.h"
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>

namespace eng::ui {

ENG_ENUM(GridConstraint, {{"Flexible", GridConstraint::Flexible},
                          {"FixedColumnCount", GridConstraint::FixedColumnCount},
                          {"FixedRowCount", GridConstraint::FixedRowCount}});
ENG_ENUM(GridCorner, {{"UpperLeft", GridCorner::UpperLeft},
                      {"UpperRight", GridCorner::UpperRight},
                      {"LowerLeft", GridCorner::LowerLeft},
                      {"LowerRight", GridCorner::LowerRight}});
ENG_ENUM(Axis, {{"Horizontal", Axis::Horizontal}, {"Vertical", Axis::Vertical}});
ENG_ENUM(FitMode, {{"Unconstrained", FitMode::Unconstrained},
                   {"MinSize", FitMode::MinSize},
                   {"PreferredSize", FitMode::PreferredSize}});

void CanvasGroup::reflect(TypeBuilder<CanvasGroup>& t) {
  t.field("alpha", &CanvasGroup::alpha)
      .field("interactable", &CanvasGroup::interactable)
      .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}
ENG_REGISTER(CanvasGroup);

void RectMask::reflect(TypeBuilder<RectMask>&) {}
ENG_REGISTER(RectMask);

void LayoutElement::reflect(TypeBuilder<LayoutElement>& t) {
  t.field("ignoreLayout", &LayoutElement::ignoreLayout)
      .field("minWidth", &LayoutElement::minWidth)
      .field("minHeight", &LayoutElement::minHeight)
      .field("preferredWidth", &LayoutElement::preferredWidth)
      .field("preferredHeight", &LayoutElement::preferredHeight)
      .field("flexibleWidth", &LayoutElement::flexibleWidth)
      .field("flexibleHeight", &LayoutElement::flexibleHeight);
}
ENG_REGISTER(LayoutElement);

void LayoutGroup::reflect(TypeBuilder<LayoutGroup>& t) {
  t.field("padding", &LayoutGroup::padding).field("childAlignment", &LayoutGroup::childAlignment);
}
ENG_REGISTER(LayoutGroup);

void LinearLayoutGroup::reflect(TypeBuilder<LinearLayoutGroup>& t) {
  // The base is named by a string, so the compiler does not notice when a renamed class leaves it
  // behind.
  t.base("LayoutGroup")
      .field("spacing", &LinearLayoutGroup::spacing)
      .field("childControlWidth", &LinearLayoutGroup::childControlWidth)
      .field("childControlHeight", &LinearLayoutGroup::childControlHeight)
      .field("childForceExpandWidth", &LinearLayoutGroup::childForceExpandWidth)
      .field("childForceExpandHeight", &LinearLayoutGroup::childForceExpandHeight);
}
ENG_REGISTER(LinearLayoutGroup);
void HorizontalLayoutGroup::reflect(TypeBuilder<HorizontalLayoutGroup>& t) { t.base("LinearLayoutGroup"); }
ENG_REGISTER(HorizontalLayoutGroup);
void VerticalLayoutGroup::reflect(TypeBuilder<VerticalLayoutGroup>& t) { t.base("LinearLayoutGroup"); }
ENG_REGISTER(VerticalLayoutGroup);

void GridLayoutGroup::reflect(TypeBuilder<GridLayoutGroup>& t) {
  t.base("LayoutGroup")
      .field("cellSize", &GridLayoutGroup::cellSize)
      .field("spacing", &GridLayoutGroup::spacing)
      .field("startCorner", &GridLayoutGroup::startCorner)
      .field("startAxis", &GridLayoutGroup::startAxis)
      .field("constraint", &GridLayoutGroup::constraint)
      .field("constraintCount", &GridLayoutGroup::constraintCount);
}
ENG_REGISTER(GridLayoutGroup);

void ContentSizeFitter::reflect(TypeBuilder<ContentSizeFitter>& t) {
  t.field("horizontalFit", &ContentSizeFitter::horizontalFit).field("verticalFit", &ContentSizeFitter::verticalFit);
}
ENG_REGISTER(ContentSizeFitter);

// A subclass that overrides onEnable or onDisable has to call these as well, or it is missing from
// the list or stays in it.
void LayoutController::onEnable() { engine().service<UiSystem>()._layoutControllers.emplace_back(this); }
void LayoutController::onDisable() {
  // With no UiSystem to be found there is no list to leave. The same sweep also drops entries
  // whose Ref has become null.
  if (auto* ui = engine().findService<UiSystem>())
    std::erase_if(ui->_layoutControllers, [this](const Ref<Component>& r) { return !r || r.get() == this; });
}

// Takes the maximum per field over the enabled components, so a text that prefers 120 beside a
// group that prefers 90 gives 120. The LayoutElement comes last and replaces values instead of
// competing. When the result is false, out is all zero.
bool layoutSizeOf(GameObject& go, int axis, LayoutSize& out) {
  out = {};
  auto* le = go.getComponent<LayoutElement>();
  if (le && le->isActiveAndEnabled() && le->ignoreLayout) return false;
  for (auto& c : go.components()) {
    if (!c->enabled()) continue;
    // A ContentSizeFitter provides no size, so it does not feed its own result back into the
    // request it reads.
    if (auto* lc = dynamic_cast<LayoutController*>(c.get()); lc && lc->providesSize()) {
      LayoutSize s = lc->size(axis);
      out.min = std::max(out.min, s.min);
      out.preferred = std::max(out.preferred, s.preferred);
      out.flexible = std::max(out.flexible, s.flexible);
    } else if (auto* g = dynamic_cast<Graphic*>(c.get())) {
      float p = axis == 0 ? g->preferredWidth() : g->preferredHeight();
      out.preferred = std::max(out.preferred, p);
    }
  }
  // A negative field means unset, while zero is a real value. An element can also lower a request:
  // a group minimum of 80 with minWidth 50 ends as 50.
  if (le && le->isActiveAndEnabled()) {
    float mn = axis == 0 ? le->minWidth : le->minHeight;
    float pr = axis == 0 ? le->preferredWidth : le->preferredHeight;
    float fl = axis == 0 ? le->flexibleWidth : le->flexibleHeight;
    if (mn >= 0) out.min = mn;
    if (pr >= 0) out.preferred = pr;
    if (fl >= 0) out.flexible = fl;
  }
  // LinearLayoutGroup::apply() clamps between min and preferred, and std::clamp needs its bounds
  // in order.
  out.preferred = std::max(out.preferred, out.min);
  return true;
}

// Keeps the order of children(), which decides the order along a row and the cell index in a grid.
// The pointers are borrowed, not owned.
std::vector<GameObject*> LayoutGroup::layoutChildren() const {
  std::vector<GameObject*> out;
  for (auto& c : gameObject().children()) {
    // Children without a RectTransform are dropped here, which lets the groups dereference that
    // component without a check.
    if (!c->activeSelf() || !c->getComponent<RectTransform>()) continue;
    auto* le = c->getComponent<LayoutElement>();
    if (le && le->enabled() && le->ignoreLayout) continue;
    out.push_back(c.get());
  }
  return out;
}

// With both anchors on one point the parent adds nothing to the size, so sizeDelta is the size
// itself. The size goes in before the position because setChildPos() reads it back through rect().
// The sizeDelta of the other axis is kept.
void LayoutGroup::setChild(RectTransform& rt, int axis, float pos, float size) {
  rt.setAnchors({0, 1}, {0, 1});
  vec2 sd = rt.sizeDelta();
  sd[axis] = size;
  rt.setSizeDelta(sd);
  setChildPos(rt, axis, pos);
}

// Here pos is the distance of the child's near edge, rightwards or downwards, while an anchored
// position refers to the pivot with y up. With pos 10, size 40 and pivot 0.5, x becomes 30 and y
// becomes -30.
void LayoutGroup::setChildPos(RectTransform& rt, int axis, float pos) {
  rt.setAnchors({0, 1}, {0, 1});
  vec2 ap = rt.anchoredPosition();
  float size = rt.rect().size()[axis];
  ap[axis] = axis == 0 ? pos + size * rt.pivot().x : -pos - size * (1 - rt.pivot().y);
  rt.setAnchoredPosition(ap);
}

namespace {
float paddingStart(const Padding& p, int axis) { return axis == 0 ? p.left : p.top; }
float paddingTotal(const Padding& p, int axis) { return axis == 0 ? p.left + p.right : p.top + p.bottom; }
// Gives the share of spare room that goes before the content: 0, 0.5 or 1. This relies on
// TextAnchor being numbered row by row in threes, so value 5 gives 1 across and 0.5 down.
float alignmentOn(TextAnchor a, int axis) {
  int i = int(a);
  return axis == 0 ? float(i % 3) * 0.5f : float(i / 3) * 0.5f;
}
}  // namespace

void LinearLayoutGroup::calculate(int axis) {
  // True when this axis runs along the row: axis 0 for a horizontal group, axis 1 for a vertical
  // one. Sizes add up along the row; across it the largest child decides.
  bool main = (axis == 1) == _vertical;
  bool control = axis == 0 ? childControlWidth : childControlHeight;
  bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  float pad = paddingTotal(padding, axis);
  // Starting from the padding makes an empty group ask for exactly its padding.
  LayoutSize t{pad, pad, 0};
  int n = 0;
  for (GameObject* c : layoutChildren()) {
    LayoutSize s;
    if (!layoutSizeOf(*c, axis, s)) continue;
    // The group will not resize this child, so its present size counts as both min and preferred,
    // and its own requests are ignored.
    if (!control) {
      float cur = c->getComponent<RectTransform>()->rect().size()[axis];
      s = {cur, cur, 0};
    }
    if (expand) s.flexible = std::max(s.flexible, 1.0f);
    if (main) {
      // Spacing goes before each child but the first. Padding of 20 in total, spacing 5 and
      // minimums of 30 and 40 give 20 + 30 + 5 + 40 = 95.
      t.min += s.min + (n ? spacing : 0);
      t.preferred += s.preferred + (n ? spacing : 0);
      t.flexible += s.flexible;
    } else {
      t.min = std::max(t.min, s.min + pad);
      t.preferred = std::max(t.preferred, s.preferred + pad);
      t.flexible = std::max(t.flexible, s.flexible);
    }
    ++n;
  }
  t.preferred = std::max(t.preferred, t.min);
  _total[axis] = t;
}

// Needs _total from calculate() on the same axis, and an own rect that is already final on it.
void LinearLayoutGroup::apply(int axis) {
  RectTransform& rt = ensureRect(gameObject());
  bool main = (axis == 1) == _vertical;
  bool control = axis == 0 ? childControlWidth : childControlHeight;
  bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  float size = rt.rect().size()[axis];
  float inner = size - paddingTotal(padding, axis);
  float align = alignmentOn(childAlignment, axis);
  auto children = layoutChildren();
  if (!main) {
    for (GameObject* c : children) {
      auto& crt = *c->getComponent<RectTransform>();
      LayoutSize s;
      layoutSizeOf(*c, axis, s);
      if (control) {
        // The child fills the inner size if it may stretch, else it stops at preferred. With min
        // 20 and preferred 60, an inner size of 100 gives 100 or 60, and an inner size of 10 gives
        // 20 in both cases, so the child then overhangs.
        float want = std::clamp(inner, s.min, (expand || s.flexible > 0) ? std::max(inner, s.min) : s.preferred);
        setChild(crt, axis, paddingStart(padding, axis) + (inner - want) * align, want);
      } else {
        float cur = crt.rect().size()[axis];
        setChildPos(crt, axis, paddingStart(padding, axis) + (inner - cur) * align);
      }
    }
    return;
  }
  // Along the row: between min and preferred when short of room, flexible ones share the rest.
  LayoutSize t = _total[axis];
  float pad = paddingTotal(padding, axis);
  // The padding comes off to match inner. Spacing stays in both totals, so it cancels out in the
  // difference below.
  float minT = t.min - pad, prefT = t.preferred - pad;
  float lerpK = 0, extraPerFlex = 0;
  // With inner 150, minT 100 and prefT 200 the factor is 0.5, so a child with min 40 and preferred
  // 100 gets 70. Below minT it is 0: children keep their minimum and the row runs over. The prefT
  // > minT test avoids a division by zero.
  if (inner < prefT && prefT > minT) lerpK = std::clamp((inner - minT) / (prefT - minT), 0.0f, 1.0f);
  else if (inner >= prefT) lerpK = 1;
  // With inner 260, prefT 200 and a flexible sum of 3, each unit gets 20.
  if (inner > prefT && t.flexible > 0) extraPerFlex = (inner - prefT) / t.flexible;
  float pos = paddingStart(padding, axis);
  float used = prefT;
  if (t.flexible <= 0 || !control) pos += std::max(inner - used, 0.0f) * align;
  for (GameObject* c : children) {
    auto& crt = *c->getComponent<RectTransform>();
    LayoutSize s;
    if (!layoutSizeOf(*c, axis, s)) continue;
    float childSize;
    if (control) {
      // The same raise as in calculate(), so the shares of controlled children add up to
      // t.flexible and use the spare room exactly.
      if (expand) s.flexible = std::max(s.flexible, 1.0f);
      childSize = s.min + (s.preferred - s.min) * lerpK + s.flexible * extraPerFlex;
      setChild(crt, axis, pos, childSize);
    } else {
      childSize = crt.rect().size()[axis];
      float slot = childSize + (expand ? extraPerFlex : 0);
      setChildPos(crt, axis, pos + (slot - childSize) * align);
      childSize = slot;
    }
    pos += childSize + spacing;
  }
}

// For a fixed count the other number is a division rounded up: 7 children in 3 columns make 3
// rows. With no children that number is 0, while the fixed one stays at least 1.
void GridLayoutGroup::cellCounts(int n, int& cols, int& rows) const {
  float width = ensureRect(gameObject()).rect().width;
  if (constraint == GridConstraint::FixedColumnCount) {
    cols = std::max(constraintCount, 1);
    rows = (n + cols - 1) / cols;
  } else if (constraint == GridConstraint::FixedRowCount) {
    rows = std::max(constraintCount, 1);
    cols = (n + rows - 1) / rows;
  } else {
    // A row of k cells has only k - 1 gaps, so one extra spacing makes the division come out even:
    // width 320, cells of 100 and spacing 10 give 330 / 110 = 3. The 0.001 keeps float rounding
    // from losing a cell that just fits, and the lower bound on the divisor prevents division by
    // zero.
    float inner = width - padding.left - padding.right + spacing.x;
    cols = std::max(1, int(std::floor((inner + 0.001f) / std::max(cellSize.x + spacing.x, 0.001f))));
    rows = (n + cols - 1) / cols;
  }
  // Filling column by column, the height decides instead and replaces the counts above: 250 high
  // with cells of 100 and no spacing gives 2 rows, so 5 children need 3 columns.
  if (startAxis == Axis::Vertical && constraint == GridConstraint::Flexible) {
    float height = ensureRect(gameObject()).rect().height;
    float inner = height - padding.top - padding.bottom + spacing.y;
    rows = std::max(1, int(std::floor((inner + 0.001f) / std::max(cellSize.y + spacing.y, 0.001f))));
    cols = (n + rows - 1) / rows;
  }
}

void GridLayoutGroup::calculate(int axis) {
  int n = int(layoutChildren().size());
  int cols, rows;
  if (axis == 0) {
    // The final width is not known in this pass, so a flexible grid asks for a nearly square
    // shape: 10 children give 4 columns. cellCounts() later works from the real width and may
    // choose another number.
    cols = constraint == GridConstraint::FixedColumnCount ? std::max(constraintCount, 1)
           : constraint == GridConstraint::FixedRowCount  ? (n + std::max(constraintCount, 1) - 1) / std::max(constraintCount, 1)
                                                          : std::max(1, int(std::ceil(std::sqrt(float(n)))));
    float w = padding.left + padding.right + float(cols) * cellSize.x + float(std::max(cols - 1, 0)) * spacing.x;
    _total[0] = {w, w, 0};
  } else {
    // Widths have been applied by now, so the row count fits the real width.
    cellCounts(n, cols, rows);
    float h = padding.top + padding.bottom + float(rows) * cellSize.y + float(std::max(rows - 1, 0)) * spacing.y;
    _total[1] = {h, h, 0};
  }
}

void GridLayoutGroup::apply(int axis) {
  auto children = layoutChildren();
  int n = int(children.size());
  if (n == 0) return;
  int cols, rows;
  cellCounts(n, cols, rows);
  Rect r = ensureRect(gameObject()).rect();
  vec2 used(float(cols) * cellSize.x + float(std::max(cols - 1, 0)) * spacing.x,
            float(rows) * cellSize.y + float(std::max(rows - 1, 0)) * spacing.y);
  vec2 inner(r.width - padding.left - padding.right, r.height - padding.top - padding.bottom);
  // The spare room is not clamped, so an oversized grid overhangs according to its alignment:
  // inner 200 and used 260, centred, shift the start by -30.
  vec2 start(padding.left + (inner.x - used.x) * alignmentOn(childAlignment, 0),
             padding.top + (inner.y - used.y) * alignmentOn(childAlignment, 1));
  bool flipX = startCorner == GridCorner::UpperRight || startCorner == GridCorner::LowerRight;
  bool flipY = startCorner == GridCorner::LowerLeft || startCorner == GridCorner::LowerRight;
  for (int i = 0; i < n; ++i) {
    int cx, cy;
    if (startAxis == Axis::Horizontal) cx = i % cols, cy = i / cols;
    else cx = i / rows, cy = i % rows;
    // Mirrors the whole grid, not just the filled cells, so a short last row gathers at the
    // starting corner's side.
    if (flipX) cx = cols - 1 - cx;
    if (flipY) cy = rows - 1 - cy;
    auto& crt = *children[size_t(i)]->getComponent<RectTransform>();
    float pos = axis == 0 ? start.x + float(cx) * (cellSize.x + spacing.x) : start.y + float(cy) * (cellSize.y + spacing.y);
    // Cells have a fixed size; what a child asks for through layoutSizeOf() plays no part.
    setChild(crt, axis, pos, cellSize[axis]);
  }
}

// Runs after the calculate() pass, so a group on the same object already has its fresh request in
// _total.
void ContentSizeFitter::apply(int axis) {
  FitMode m = axis == 0 ? horizontalFit : verticalFit;
  if (m == FitMode::Unconstrained) return;
  LayoutSize s;
  if (!layoutSizeOf(gameObject(), axis, s)) return;
  ensureRect(gameObject()).setSizeWithCurrentAnchors(Axis(axis), m == FitMode::MinSize ? s.min : s.preferred);
}

namespace {
int depthOf(const GameObject& go) {
  int d = 0;
  for (const GameObject* p = go.parent(); p; p = p->parent()) ++d;
  return d;
}
}  // namespace

void runLayout(std::vector<LayoutController*> cs) {
  std::vector<std::pair<int, LayoutController*>> byDepth;
  // Doubling the depth leaves room for the phase, which has to stay 0 or 1. At depth 3 a fitter
  // gets 6 and a group 7, and a fitter one level down gets 8.
  for (auto* c : cs) byDepth.push_back({depthOf(c->gameObject()) * 2 + c->phase(), c});
  // Controllers with equal keys keep the order in which they were passed in.
  std::stable_sort(byDepth.begin(), byDepth.end(), [](auto& a, auto& b) { return a.first < b.first; });
  for (int axis = 0; axis < 2; ++axis) {
    // Children go first, because a group's calculate() reads the _total of groups below it.
    for (auto it = byDepth.rbegin(); it != byDepth.rend(); ++it) it->second->calculate(axis);
    for (auto& [d, c] : byDepth) c->apply(axis);
  }
}

// Controllers above root do not run, so a new size of root is not passed on to its parent's group
// here.
void layoutNow(GameObject& root) {
  std::vector<LayoutController*> cs;
  for (auto* c : root.getComponentsInChildren<LayoutController>(false))
    if (c->enabled()) cs.push_back(c);
  runLayout(std::move(cs));
}

}  // namespace eng::ui
