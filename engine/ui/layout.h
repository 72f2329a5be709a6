#pragma once
// Canvas groups, rect masks, layout groups and size fitters.
//
// Layout runs once before input and once before drawing (UiSystem::updateLayout), and on demand
// with layoutNow(): widths first (sizes bottom-up, then placement top-down), then heights, so a
// wrapped text's preferred height sees the width it was given. A child's size along an axis comes
// from its LayoutElement, else its own layout group, else its graphic's preferred size.
#include "engine/scene/component.h"
#include "engine/scene/types.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace eng::ui {

// Fades and switches off input for a whole branch.
class CanvasGroup : public Component {
 public:
  static void reflect(TypeBuilder<CanvasGroup>& t);
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;
};

// Clips this object's branch (drawing and hit testing) to its rect.
class RectMask : public Component {
 public:
  static void reflect(TypeBuilder<RectMask>& t);
};

class LayoutElement : public Component {
 public:
  static void reflect(TypeBuilder<LayoutElement>& t);
  bool ignoreLayout = false;
  float minWidth = -1, minHeight = -1;
  float preferredWidth = -1, preferredHeight = -1;
  float flexibleWidth = -1, flexibleHeight = -1;
};

struct LayoutSize {
  float min = 0, preferred = 0, flexible = 0;
};

// A component that sizes or places rects; runs in depth order.
class LayoutController : public Component {
 public:
  void onEnable() override;
  void onDisable() override;
  virtual void calculate(int /*axis*/) {}
  virtual void apply(int axis) = 0;
  // At one depth, lower phases apply first: a fitter sizes its rect before a group fills it.
  virtual int phase() const { return 1; }
  // What this controller asks for its own object (groups only).
  virtual bool providesSize() const { return false; }
  virtual LayoutSize size(int /*axis*/) const { return {}; }
};

// Min, preferred and flexible size of an object along an axis (0 width, 1 height); false when the
// object is left out of layouts.
bool layoutSizeOf(GameObject& go, int axis, LayoutSize& out);

struct Padding {
  float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutGroup : public LayoutController {
 public:
  static void reflect(TypeBuilder<LayoutGroup>& t);
  Padding padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  bool providesSize() const override { return true; }
  LayoutSize size(int axis) const override { return _total[axis]; }

 protected:
  std::vector<GameObject*> layoutChildren() const;
  // Places a child along an axis from the parent's upper-left corner.
  static void setChild(RectTransform& child, int axis, float pos, float size);
  static void setChildPos(RectTransform& child, int axis, float pos);
  LayoutSize _total[2];
};

// Horizontal or vertical row of children.
class LinearLayoutGroup : public LayoutGroup {
 public:
  static void reflect(TypeBuilder<LinearLayoutGroup>& t);
  float spacing = 0;
  bool childControlWidth = true, childControlHeight = true;
  bool childForceExpandWidth = true, childForceExpandHeight = true;
  void calculate(int axis) override;
  void apply(int axis) override;

 protected:
  explicit LinearLayoutGroup(bool vertical) : _vertical(vertical) {}
  bool _vertical;
};

class HorizontalLayoutGroup : public LinearLayoutGroup {
 public:
  static void reflect(TypeBuilder<HorizontalLayoutGroup>& t);
  HorizontalLayoutGroup() : LinearLayoutGroup(false) {}
};
class VerticalLayoutGroup : public LinearLayoutGroup {
 public:
  static void reflect(TypeBuilder<VerticalLayoutGroup>& t);
  VerticalLayoutGroup() : LinearLayoutGroup(true) {}
};

enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };
enum class GridCorner { UpperLeft, UpperRight, LowerLeft, LowerRight };

class GridLayoutGroup : public LayoutGroup {
 public:
  static void reflect(TypeBuilder<GridLayoutGroup>& t);
  vec2 cellSize{100};
  vec2 spacing{0};
  GridCorner startCorner = GridCorner::UpperLeft;
  Axis startAxis = Axis::Horizontal;
  GridConstraint constraint = GridConstraint::Flexible;
  int constraintCount = 2;
  void calculate(int axis) override;
  void apply(int axis) override;

 private:
  void cellCounts(int n, int& cols, int& rows) const;
};

enum class FitMode { Unconstrained, MinSize, PreferredSize };

// Sizes its own rect to what its content asks.
class ContentSizeFitter : public LayoutController {
 public:
  static void reflect(TypeBuilder<ContentSizeFitter>& t);
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;
  void apply(int axis) override;
  int phase() const override { return 0; }
};

// Runs every layout controller of this object's branch now.
void layoutNow(GameObject& root);

}  // namespace eng::ui

namespace eng {
// Padding as [left, right, top, bottom].
template <> struct FieldCodec<ui::Padding> {
  static bool read(ui::Padding& o, const Json& j, LoadContext&, std::string& e) {
    float v[4];
    if (!readFloats<4>(v, j, e)) return false;
    o = {v[0], v[1], v[2], v[3]};
    return true;
  }
};
}  // namespace eng
