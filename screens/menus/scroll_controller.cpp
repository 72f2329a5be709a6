/*
 * Turns drags, inertia and spring speeds into a content offset plus the index of the first row
 * shown. setScroll has to find a usable layout first; until then update and onDrag return early.
 * onDrag moves the content directly and leaves its last step in _deltaValue, which update carries
 * on after the release. update also trades whole row heights of offset for index steps and handles
 * both ends, and applyIndex hands a changed index to the row objects within the same frame.
 */
#include "screens/menus/scroll_controller.h"

#include "core/player_info.h"
#include "screens/menus/stage_button.h"
#include "engine/base/log.h"
#include "engine/input/input.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"

#include <algorithm>

namespace bowl {

void ScrollController::reflect(eng::TypeBuilder<ScrollController>& t) {
  t.field("_isReverse", &ScrollController::_isReverse)
      .field("_isSpring", &ScrollController::_isSpring)
      .field("_springValue", &ScrollController::_springValue)
      .field("_viewPort", &ScrollController::_viewPort)
      .field("_indexManager", &ScrollController::_indexManager);
}
ENG_REGISTER(ScrollController);

eng::ui::RectTransform* ScrollController::content() {
  // Looked up on first use, so setScroll can rely on it before awake has run.
  if (!_rectTransform) _rectTransform = getComponent<eng::ui::RectTransform>();
  return _rectTransform.get();
}

float ScrollController::viewportHeight() const { return _viewPort ? _viewPort->size().y : 0.0f; }

float ScrollController::contentHeight() {
  eng::ui::RectTransform* c = content();
  return c ? c->size().y : 0.0f;
}

void ScrollController::awake() {
  ButtonIndexManager* first = _indexManager.empty() ? nullptr : _indexManager.front().get();
  // One row object's height stands for all of them. Without a first row it stays 0, which
  // setScroll refuses.
  eng::ui::RectTransform* rect = first ? first->rect() : nullptr;
  _height = rect ? rect->size().y : 0.0f;
}

void ScrollController::setScroll(int maxStage, int rowCount) {
  // The screen above may set the map up before this component has woken.
  if (_height <= 0) awake();
  _maxStage = maxStage;
  _scrollable = false;
  eng::ui::RectTransform* c = content();
  ButtonIndexManager* first = _indexManager.empty() ? nullptr : _indexManager.front().get();
  int slots = first ? first->getButtonCount() : 0;
  if (!c || rowCount <= 0 || slots <= 0 || _height <= 0) {
    eng::logError("stage map: cannot lay out {} stages with {} to a row, {} slots and {} row objects of height {}",
                  maxStage, rowCount, slots, _indexManager.size(), _height);
    return;
  }
  // Rounds up to whole rows: 41 stages at 5 to a row give 8.2 + 0.999, so 9 rows, while 40 give
  // 8.999, so 8.
  int rows = int(float(maxStage) / float(rowCount) + 0.999f);
  // The highest index that still gives each row object a row: 9 rows and 6 objects give 3, and the
  // last object then shows row 8, counted from 0.
  _maxIndex = rows - int(_indexManager.size());
  if (_maxIndex < 0) {
    eng::logError("stage map: {} row objects for {} rows; the map does not scroll", _indexManager.size(), rows);
    _maxIndex = 0;
    _index = 0;
    c->setAnchoredPosition({0, 0});
    applyIndex();
    return;
  }
  _scrollable = true;

  // The row of the next stage to play is the second row shown.
  _index = std::max(0, PlayerInfo::Instance().clearLevel() / slots - 1);
  // Past the last index the remainder becomes offset. With 27 stages cleared and 5 slots the
  // wanted index is 4; if the maximum is 3 and rows are 200 high, the content moves by 200, or
  // -200 in reverse, limited by the far end.
  if (_index > _maxIndex) {
    float a = float(_index - _maxIndex) * _height;
    if (_isReverse) a = std::max(-a, viewportHeight() - contentHeight());
    else a = std::min(a, contentHeight() - viewportHeight());
    c->setAnchoredPosition({0, a});
    _index = _maxIndex;
  } else {
    c->setAnchoredPosition({0, 0});
  }
  applyIndex();
}

void ScrollController::applyIndex() {
  // An empty entry is skipped but still uses up its row, so the objects after it keep their
  // numbers.
  for (size_t j = 0; j < _indexManager.size(); ++j)
    if (ButtonIndexManager* row = _indexManager[j].get()) row->setIndex(_index + int(j), _maxStage);
  _applyIndex = _index;
}

void ScrollController::update() {
  eng::ui::RectTransform* c = content();
  if (!_scrollable || !c) return;
  const float h = _height;

  // A press anywhere stops the map; a held finger moves it by its drag alone.
  eng::Input& input = engine().service<eng::Input>();
  bool inertia = true;
  if (input.primaryDown()) {
    _isDrag = true;
    _deltaValue = 0;
    inertia = false;
  } else if (input.primaryUp()) {
    // Inertia stays on in the release frame, so the map coasts at once with the speed of the last
    // drag step.
    _isDrag = false;
  } else if (_isDrag) {
    inertia = false;
  }

  float y = c->anchoredPosition().y;
  if (inertia) {
    y += _deltaValue;
    _deltaValue *= kInertia;
  }

  // A spring has arrived when the offset reaches or crosses zero. Pinning it there and dropping
  // the speed keeps it from coasting on into the map.
  if (_isSpringBackZero && (_isReverse ? y <= 0 : y >= 0)) {
    _isSpringBackZero = false;
    _deltaValue = 0;
    y = 0;
  }
  const float vh = viewportHeight(), ch = contentHeight();
  // Content 1200 high in a viewport of 800 ends at offset 400, or at -400 in reverse.
  const float farEnd = _isReverse ? vh - ch : ch - vh;
  if (_isSpringBackMax && (_isReverse ? y >= farEnd : y <= farEnd)) {
    _isSpringBackMax = false;
    _deltaValue = 0;
    y = farEnd;
  }

  // Offset and index change together, so the picture does not jump. With rows 200 high, offset 450
  // at index 3 becomes 50 at index 5 if the ladder goes that far. Several rows can pass in one
  // frame.
  int i = _index;
  if (_isReverse) {
    while (y > 0 && i > 0) y -= h, --i;
    while (y < -h && i < _maxIndex) y += h, ++i;
  } else {
    while (y < 0 && i > 0) y += h, --i;
    while (y > h && i < _maxIndex) y -= h, ++i;
  }
  _index = std::clamp(i, 0, _maxIndex);

  // An offset still on this side after the loops means index 0 is reached. The spring speed is set
  // anew each frame, which outweighs the inertia decay, until the arrival test above ends it.
  if (_isReverse ? y > 0 : y < 0) {
    if (_isSpring) {
      _isSpringBackZero = true;
      _deltaValue = _isReverse ? -_springValue : _springValue;
    } else {
      y = 0;
    }
  }

  if (vh < ch) {
    if (_isReverse ? y < farEnd : y > farEnd) {
      if (_isSpring) {
        _isSpringBackMax = true;
        _deltaValue = _isReverse ? _springValue : -_springValue;
      } else {
        y = farEnd;
      }
    }
  } else if (_isReverse ? y < 0 : y > 0) {
    // Content no taller than the viewport has no far end to spring back from, so the offset is
    // simply dropped.
    y = 0;
  }

  c->setAnchoredPosition({0, y});
  if (_index != _applyIndex) applyIndex();
}

// Otherwise leftover speed would move the map when it is enabled again.
void ScrollController::onDisable() { _deltaValue = 0; }

void ScrollController::onPointerDown(eng::ui::PointerEventData&) {
  _isDrag = true;
  _deltaValue = 0;
}

void ScrollController::onPointerUp(eng::ui::PointerEventData&) { _isDrag = false; }

void ScrollController::onDrag(eng::ui::PointerEventData& e) {
  eng::ui::RectTransform* c = content();
  if (!_scrollable || !c) return;
  // Screen pixels to canvas units, so the map follows the finger.
  eng::ui::Canvas* canvas = c->canvas();
  // A drag of 30 pixels at scale 1.5 moves the map 20 units. The fallback to 1 avoids dividing by
  // zero.
  float scale = canvas && canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1.0f;
  float dy = e.delta.y / scale;
  eng::vec2 p = c->anchoredPosition();
  c->setAnchoredPosition({p.x, p.y + dy});
  _deltaValue = dy;
}

}  // namespace bowl
