/*
 * onEnable() starts refreshScroll(), a routine that each frame reads the content's position, adds
 * inertia, moves the window of texts, applies the springs and writes the position back. onDrag()
 * moves the content directly and leaves its last step in _deltaValue, which becomes the speed
 * after release. _realIndex is the first text wanted and _applyIndex the one last laid out; a
 * difference between them triggers a new layout.
 */
#include "screens/widgets/sb_text_align.h"

#include "engine/input/input.h"
#include "engine/ui/text.h"
#include "engine/scene/game_object.h"
#include "engine/scene/types.h"
#include "engine/base/log.h"

namespace bowl {

using eng::ui::RectTransform;
using eng::ui::Text;

void SBTextAlign::reflect(eng::TypeBuilder<SBTextAlign>& t) {
  t.field("_isSpring", &SBTextAlign::_isSpring)
      .field("_springValue", &SBTextAlign::_springValue)
      .field("_viewPort", &SBTextAlign::_viewPort)
      .field("_txtLabels", &SBTextAlign::_txtLabels)
      .field("_texts", &SBTextAlign::_texts);
}

RectTransform* SBTextAlign::rectTransform() {
  if (!_rectTransform) _rectTransform = eng::ui::rectOf(gameObject());
  return _rectTransform.get();
}

// The list sizes are checked before the loop indexes the slots, and the first reason found is the
// one logged. The log comes once per component, but the labels are blanked on each failing call.
bool SBTextAlign::usable() {
  std::string why;
  if (_texts.size() < size_t(kLabels)) why = "fewer than 3 texts";
  else if (!_viewPort) why = "no viewport";
  else if (_txtLabels.size() < size_t(kLabels)) why = "fewer than 3 label slots";
  for (int i = 0; why.empty() && i < kLabels; ++i)
    if (!_txtLabels[i] || !_txtLabels[i]->gameObject().getComponent<Text>()) why = "an empty label slot";
  if (why.empty()) return true;
  if (!_toldUnusable) eng::logWarning("SBTextAlign on '{}': {}; the list shows nothing", gameObject().name(), why);
  _toldUnusable = true;
  for (auto& label : _txtLabels)
    if (label)
      if (auto* text = label->gameObject().getComponent<Text>()) text->setText("");
  return false;
}

float SBTextAlign::labelHeight(int i) { return _txtLabels[i]->sizeDelta().y; }

void SBTextAlign::onEnable() {
  _content = rectTransform();
  _maxIndex = int(_texts.size()) - kLabels;
  if (!usable()) return;
  startRoutine(refreshScroll());
}

void SBTextAlign::onPointerDown(eng::ui::PointerEventData&) {
  _isDrag = true;
  _deltaValue = 0;
}

void SBTextAlign::onPointerUp(eng::ui::PointerEventData&) { _isDrag = false; }

void SBTextAlign::onDrag(eng::ui::PointerEventData& e) {
  if (!_content) return;
  _content->setAnchoredPosition(_content->anchoredPosition() + eng::vec2(0, e.delta.y));
  _deltaValue = e.delta.y;
}

// Needs onEnable() to have set _content. With _realIndex at most _maxIndex, the text count less 3,
// the last index read stays inside _texts. Heights of 100, 80 and 60 put the labels at 0, -100 and
// -180 and make the content 240 high.
void SBTextAlign::resetTextBox() {
  if (!usable()) return;
  float y = 0;
  for (int i = 0; i < kLabels; ++i) {
    RectTransform& label = *_txtLabels[i];
    label.setAnchoredPosition({0, y});
    Text& text = *label.gameObject().getComponent<Text>();
    text.setText(_texts[size_t(_realIndex + i)]);
    // Asked after setText(), since the height depends on the new text.
    float h = text.preferredHeight();
    label.setSizeDelta({0, h});
    y -= h;
  }
  _content->setSizeDelta({0, -y});
}

eng::Routine SBTextAlign::refreshScroll() {
  co_await eng::WaitSeconds{0.1f};
  resetTextBox();
  co_await eng::NextFrame;
  auto& input = engine().service<eng::Input>();
  for (;;) {
    // Ends the routine for good; the next enable starts another.
    if (!_content || !_viewPort || !usable()) co_return;
    RectTransform& content = *_content;
    float p = content.anchoredPosition().y;
    const float viewHeight = _viewPort->size().y;

    if (input.primaryDown()) {
      _isDrag = true;
      _deltaValue = 0;
    } else if (input.primaryUp()) {
      _isDrag = false;
    }
    if (!_isDrag) {
      // The step shrinks by 2% per frame, whatever the frame's length: a last drag of 10 units
      // glides on for at most 10 / 0.02 = 500.
      p += _deltaValue;
      _deltaValue *= 0.98f;
    }
    const float contentHeight = content.size().y;
    if (_isSpringBackZero && p >= 0) {
      _isSpringBackZero = false;
      _deltaValue = 0;
      p = 0;
    }
    if (_isSpringBackMax && p <= contentHeight - viewHeight) {
      _isSpringBackMax = false;
      _deltaValue = 0;
      p = contentHeight - viewHeight;
    }

    const float h0 = labelHeight(0), h1 = labelHeight(1);
    // With the first two labels 400 and 300 high, the window moves on above 750 and back below
    // 350. The wide gap keeps it from flipping between two positions.
    const float top = h0 - SCROLL_SHIFT_OFFSET;
    const float bottom = h0 + h1 + SCROLL_SHIFT_OFFSET;
    if (_realIndex < _maxIndex && p > bottom) {
      _realIndex += 1;
      p -= h1;
    } else if (_realIndex > 0 && p < top) {
      _realIndex -= 1;
      p += h1;
    }
    if (_realIndex < 0) _realIndex = 0;
    else if (_realIndex > _maxIndex) _realIndex = _maxIndex;

    if (_realIndex != _applyIndex) {
      // top and bottom hold the heights of the old labels, labelHeight() after resetTextBox()
      // those of the new ones, so the addition has to come after that call.
      const bool back = _realIndex < _applyIndex;
      p -= back ? bottom : top;
      resetTextBox();
      p += back ? labelHeight(0) + labelHeight(1) : labelHeight(0);
      _applyIndex = _realIndex;
      co_await eng::WaitEndOfFrame{};
    }

    // Read again because a new layout may have changed the content's height since contentHeight
    // was taken.
    const float maxP = content.size().y - viewHeight;
    if (p < 0) {
      // With a spring of 50, a released list at -120 moves to -70, then -20, then 30, where the
      // flag makes the check further up snap it to 0 and stop it.
      if (_isSpring) {
        _isSpringBackZero = true;
        _deltaValue = _springValue;
      } else {
        p = 0;
      }
    }
    if (viewHeight < content.size().y) {
      if (p > maxP) {
        if (_isSpring) {
          _isSpringBackMax = true;
          _deltaValue = -_springValue;
        } else {
          p = maxP;
        }
      }
    } else if (p > 0) {
      p = 0;
    }
    content.setAnchoredPosition({0, p});
    co_await eng::NextFrame;
  }
}

ENG_REGISTER(SBTextAlign);

}  // namespace bowl
