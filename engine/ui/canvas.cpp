/*
 * Fits root canvases to the screen and works out their scale. Canvas::refresh takes a factor from
 * the scaler on the same object, sizes the rect in canvas units, then places and scales the
 * transform to cover the screen in pixels. The scaler's setters call refresh at once, while a
 * nested canvas leaves it without doing anything.
 */
#include "engine/ui/canvas.h"

#include "engine/scene/engine.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

#include <cmath>

namespace eng::ui {

void Canvas::reflect(TypeBuilder<Canvas>& t) { t.field("sortOrder", &Canvas::_sortOrder); }
ENG_REGISTER(Canvas);

ENG_ENUM(ScaleMode, {{"ConstantPixelSize", ScaleMode::ConstantPixelSize},
                     {"ScaleWithScreenSize", ScaleMode::ScaleWithScreenSize}});

void CanvasScaler::reflect(TypeBuilder<CanvasScaler>& t) {
  t.field("scaleMode", &CanvasScaler::_mode)
      .field("referenceResolution", &CanvasScaler::_reference)
      .field("matchWidthOrHeight", &CanvasScaler::_match)
      .field("scaleFactor", &CanvasScaler::_constantScale);
}
ENG_REGISTER(CanvasScaler);

bool Canvas::isRootCanvas() const {
  // The search starts at the parent, since from this object it would find the canvas itself.
  GameObject* p = gameObject().parent();
  return !p || !p->getComponentInParent<Canvas>();
}

void Canvas::awake() {
  ensureRect(gameObject());
  refresh();
}

void Canvas::onEnable() {
  engine().service<UiSystem>().addCanvas(this);
  refresh();
}
void Canvas::onDisable() {
  if (auto* ui = engine().findService<UiSystem>()) ui->removeCanvas(this);
}

void Canvas::refresh() {
  if (!isRootCanvas()) return;
  RectTransform& rt = ensureRect(gameObject());
  vec2 screen = engine().service<UiSystem>().screenSize();
  auto* scaler = getComponent<CanvasScaler>();
  float f = scaler ? scaler->scaleFor(screen) : 1.0f;
  // Written as a negation to catch NaN too; the division below needs a positive, finite factor.
  if (!(f > 0) || !std::isfinite(f)) f = 1;
  vec2 size = screen / f;
  bool sizeChanged = size != _size || !rt._canvasRect;
  _scaleFactor = f;
  _screen = screen;
  // The rect is centred on the pivot: a 1440x2560 screen with f = 2 gives a size of 720x1280 and a
  // lower left corner at (-360, -640).
  Rect r{-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
  if (sizeChanged) {
    // On the first fit there is no earlier rect, so both are equal and the children are not told
    // of a change.
    Rect before = rt._canvasRect ? *rt._canvasRect : r;
    _size = size;
    rt._anchorMin = rt._anchorMax = rt._pivot = vec2(0.5f);
    rt._sizeDelta = size;
    rt._canvasRect = r;
    RectTransform::bumpGeneration();
    if (!(before == r)) rt.childrenRectChanged(before, r);
  }
  // The canvas sits on the screen: its centre at the screen centre, one unit f pixels.
  Transform& t = transform();
  vec3 want(screen * 0.5f, 0);
  if (t.position() != want) t.setPosition(want);
  vec3 parentScale = t.parent() ? t.parent()->lossyScale() : vec3(1);
  // Divides out the parent's scale so that one unit still covers f pixels: f = 2 under a parent
  // scaled by 4 gives a local scale of 0.5.
  vec3 ls(f / parentScale.x, f / parentScale.y, 1 / parentScale.z);
  if (t.localScale() != ls) t.setLocalScale(ls);
  if (t.rotation() != quat(1, 0, 0, 0)) t.setRotation(quat(1, 0, 0, 0));
}

float CanvasScaler::scaleFor(vec2 screen) const {
  if (_mode == ScaleMode::ConstantPixelSize) return _constantScale > 0 ? _constantScale : 1;
  // The logarithms below need positive ratios.
  if (_reference.x <= 0 || _reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
  float m = std::clamp(_match, 0.0f, 1.0f);
  float lw = std::log2(screen.x / _reference.x), lh = std::log2(screen.y / _reference.y);
  // Blending logarithms lets opposite ratios cancel: a width ratio of 2 and a height ratio of 0.5
  // with a match of 0.5 give 2^0 = 1.
  return std::exp2(lw + (lh - lw) * m);
}

void CanvasScaler::changed() {
  if (auto* c = getComponent<Canvas>()) c->refresh();
}
void CanvasScaler::setScaleMode(ScaleMode m) {
  _mode = m;
  changed();
}
void CanvasScaler::setReferenceResolution(vec2 r) {
  _reference = r;
  changed();
}
void CanvasScaler::setMatchWidthOrHeight(float m) {
  _match = m;
  changed();
}

}  // namespace eng::ui
