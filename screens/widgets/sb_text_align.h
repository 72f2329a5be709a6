#pragma once
// A vertically scrolling list of texts that shows three consecutive texts of a longer list in
// three labels sized to their text, and re-fills the labels as the player scrolls, with per-frame
// inertia and springs at both ends. A press anywhere on the screen grabs the list. The content
// is this object's own rect (top-anchored, pivot at its top), the labels are its children.
//
// A template must give at least 3 texts, the 3 labels (each with a Text) and a viewport; without
// them the labels show nothing, the list never advances, and one log line says why.
#include "engine/scene/component.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

#include <string>
#include <vector>

namespace bowl {

class SBTextAlign : public eng::Component,
                    public eng::ui::PointerDownHandler,
                    public eng::ui::PointerUpHandler,
                    public eng::ui::DragHandler {
 public:
  static void reflect(eng::TypeBuilder<SBTextAlign>& t);
  static constexpr float SCROLL_SHIFT_OFFSET = 50.0f;
  static constexpr int kLabels = 3;

  void onEnable() override;
  void onPointerDown(eng::ui::PointerEventData& e) override;
  void onPointerUp(eng::ui::PointerEventData& e) override;
  void onDrag(eng::ui::PointerEventData& e) override;

  // Lays the labels out from `_realIndex` on and sizes the content to them.
  void resetTextBox();

  int realIndex() const { return _realIndex; }
  float deltaValue() const { return _deltaValue; }
  bool isDrag() const { return _isDrag; }

 private:
  eng::Routine refreshScroll();
  eng::ui::RectTransform* rectTransform();
  bool usable();
  float labelHeight(int i);

  bool _isSpring = true;
  float _springValue = 50;
  bool _isSpringBackZero = false, _isSpringBackMax = false;
  eng::Ref<eng::ui::RectTransform> _content;
  eng::Ref<eng::ui::RectTransform> _viewPort;
  std::vector<eng::Ref<eng::ui::RectTransform>> _txtLabels = std::vector<eng::Ref<eng::ui::RectTransform>>(kLabels);
  eng::Ref<eng::ui::RectTransform> _rectTransform;
  std::vector<std::string> _texts;
  bool _isDrag = false;
  int _applyIndex = 0;
  int _realIndex = 0;
  int _maxIndex = 0;
  float _deltaValue = 0;
  bool _toldUnusable = false;
};

}  // namespace bowl
