#pragma once
// The stage map's recycling vertical scroller. Its own rect is the content, which holds a few row
// objects; dragging, inertia and springs at both ends move it, and whenever it has moved one row
// height it jumps back by that height and renumbers every row, so a handful of rows show the whole
// ladder. Speeds are in canvas units per frame, as the map was tuned (inertia x 0.98, springs of
// 50 a frame), not per second.
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/scene/types.h"

#include <vector>

namespace bowl {

class ButtonIndexManager;

class ScrollController : public eng::Component,
                         public eng::ui::PointerDownHandler,
                         public eng::ui::PointerUpHandler,
                         public eng::ui::PointerClickHandler,
                         public eng::ui::DragHandler {
 public:
  static void reflect(eng::TypeBuilder<ScrollController>& t);

  static constexpr float kInertia = 0.98f;

  // Places the content and numbers the rows for the ladder of `maxStage` stages, `rowCount` to a
  // row, with the row of the next stage to play in view.
  void setScroll(int maxStage, int rowCount);

  void awake() override;
  void update() override;
  void onDisable() override;

  void onPointerDown(eng::ui::PointerEventData& e) override;
  void onPointerUp(eng::ui::PointerEventData& e) override;
  void onPointerClick(eng::ui::PointerEventData&) override {}
  void onDrag(eng::ui::PointerEventData& e) override;

  // ---- for tests and tools
  bool isReverse() const { return _isReverse; }
  void setReverse(bool on) { _isReverse = on; }
  bool isSpring() const { return _isSpring; }
  void setSpring(bool on) { _isSpring = on; }
  float springValue() const { return _springValue; }
  float deltaValue() const { return _deltaValue; }
  bool isDrag() const { return _isDrag; }
  float rowHeight() const { return _height; }
  int index() const { return _index; }
  int maxIndex() const { return _maxIndex; }
  bool isSpringBackZero() const { return _isSpringBackZero; }
  bool isSpringBackMax() const { return _isSpringBackMax; }
  // False when the ladder cannot be laid out (no rows, no slots, more row objects than rows):
  // the map then stays where it is.
  bool scrollable() const { return _scrollable; }
  const std::vector<eng::Ref<ButtonIndexManager>>& rows() const { return _indexManager; }
  eng::ui::RectTransform* content();
  float viewportHeight() const;
  float contentHeight();

 private:
  void applyIndex();

  bool _isReverse = false;
  bool _isSpring = true;
  float _springValue = 50;
  eng::Ref<eng::ui::RectTransform> _viewPort;
  eng::Ref<eng::ui::RectTransform> _rectTransform;
  float _deltaValue = 0;
  bool _isDrag = false;
  float _height = 0;
  int _index = 0;
  int _applyIndex = 0;
  int _maxIndex = 0;
  int _maxStage = 0;
  bool _isSpringBackZero = false;
  bool _isSpringBackMax = false;
  std::vector<eng::Ref<ButtonIndexManager>> _indexManager;
  bool _scrollable = false;
};

}  // namespace bowl
