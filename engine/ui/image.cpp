/*
 * Builds the meshes of sprite images, raw textures and modal blockers. Image setters compare
 * before they mark the graphic dirty, so unchanged values cost no rebuild; populateMesh() then
 * picks plain, nine-sliced or filled geometry. Straight fills are a cropped rect, while radial
 * fills become a triangle fan around a centre, with rayExit() finding where the sector's edges
 * meet the rect. A blocker accepts every point and takes its size from the canvas.
 */
#include "engine/ui/image.h"

#include "engine/scene/engine.h"
#include "engine/ui/canvas.h"

#include <cmath>

namespace eng::ui {

ENG_ENUM(ImageType, {{"Simple", ImageType::Simple}, {"Sliced", ImageType::Sliced}, {"Filled", ImageType::Filled}});
ENG_ENUM(FillMethod, {{"Horizontal", FillMethod::Horizontal},
                      {"Vertical", FillMethod::Vertical},
                      {"Radial90", FillMethod::Radial90},
                      {"Radial180", FillMethod::Radial180},
                      {"Radial360", FillMethod::Radial360}});

void Image::reflect(TypeBuilder<Image>& t) {
  t.base("Graphic")
      .field("sprite", &Image::_sprite)
      .field("imageType", &Image::_type)
      .field("fillMethod", &Image::_fillMethod)
      .field("fillOrigin", &Image::_fillOrigin)
      .field("fillAmount", &Image::_fillAmount)
      .field("fillClockwise", &Image::_fillClockwise)
      .field("preserveAspect", &Image::_preserveAspect)
      .field("fillCenter", &Image::_fillCenter);
}
ENG_REGISTER(Image);

void Image::setSprite(std::shared_ptr<Sprite> s) {
  if (s == _sprite) return;
  _sprite = std::move(s);
  setDirty();
}
void Image::setType(ImageType t) {
  if (t != _type) _type = t, setDirty();
}
void Image::setFillMethod(FillMethod m) {
  if (m != _fillMethod) _fillMethod = m, setDirty();
}
void Image::setFillOrigin(int o) {
  if (o != _fillOrigin) _fillOrigin = o, setDirty();
}
void Image::setFillAmount(float a) {
  // Clamped before the comparison, so 1.5 on an already full image changes nothing.
  a = std::clamp(a, 0.0f, 1.0f);
  if (a != _fillAmount) _fillAmount = a, setDirty();
}
void Image::setFillClockwise(bool cw) {
  if (cw != _fillClockwise) _fillClockwise = cw, setDirty();
}
void Image::setPreserveAspect(bool on) {
  if (on != _preserveAspect) _preserveAspect = on, setDirty();
}
void Image::setFillCenter(bool on) {
  if (on != _fillCenter) _fillCenter = on, setDirty();
}

void Image::setNativeSize() {
  if (!_sprite) return;
  RectTransform& rt = rectTransform();
  // With both anchors at one point the parent's size no longer plays a part, so the size delta is
  // the size itself.
  rt.setAnchorMax(rt.anchorMin());
  rt.setSizeDelta(_sprite->nativeSize());
}

Rect Image::drawRect() const {
  Rect r = rectTransform().rect();
  if (!_preserveAspect || !_sprite || _sprite->rect.height <= 0 || r.height <= 0) return r;
  // Fit the sprite's aspect inside the rect, around the rect's pivot.
  float spriteAspect = _sprite->rect.width / _sprite->rect.height, rectAspect = r.width / r.height;
  vec2 pivot = rectTransform().pivot();
  if (spriteAspect > rectAspect) {
    // A 200x100 sprite in a 100x100 rect has aspect 2 against 1, so h is 50; a pivot of 0.5 leaves
    // 25 free below and above.
    float h = r.width / spriteAspect;
    return {r.x, r.y + (r.height - h) * pivot.y, r.width, h};
  }
  float w = r.height * spriteAspect;
  return {r.x + (r.width - w) * pivot.x, r.y, w, r.height};
}

void Image::populateMesh(MeshBuilder& mb) {
  mb.texture = _sprite ? _sprite->texture.get() : nullptr;
  switch (_type) {
    case ImageType::Sliced:
      // Slices use the whole rect, so preserveAspect has no effect here; a sprite without borders
      // is drawn plain.
      if (_sprite && _sprite->hasBorder()) return sliced(mb, rectTransform().rect());
      return simple(mb, rectTransform().rect());
    case ImageType::Filled:
      return filled(mb, drawRect());
    case ImageType::Simple:
      return simple(mb, drawRect());
  }
}

void Image::simple(MeshBuilder& mb, const Rect& r) {
  vec2 a = _sprite ? _sprite->uvMin() : vec2(0), b = _sprite ? _sprite->uvMax() : vec2(1);
  mb.addRect(r, a, b, color());
}

void Image::sliced(MeshBuilder& mb, const Rect& r) {
  const Sprite& s = *_sprite;
  // Border in canvas units, shrunk evenly when the rect is smaller than both borders together.
  vec4 bd = s.border / s.pixelsPerUnit;
  vec2 sum(bd.x + bd.z, bd.y + bd.w);
  // Borders of 30 and 30 in a width of 40 give k = 40 / 60, so each shrinks to 20 and the middle
  // column has no width left.
  vec2 k(sum.x > r.width && sum.x > 0 ? r.width / sum.x : 1, sum.y > r.height && sum.y > 0 ? r.height / sum.y : 1);
  float xs[4] = {r.x, r.x + bd.x * k.x, r.xMax() - bd.z * k.x, r.xMax()};
  float ys[4] = {r.y, r.y + bd.y * k.y, r.yMax() - bd.w * k.y, r.yMax()};
  vec2 tex(float(s.texture ? s.texture->width() : 1), float(s.texture ? s.texture->height() : 1));
  // Texture edges use the unscaled border in pixels, so a shrunk corner still shows its full
  // artwork.
  float us[4] = {s.rect.x, s.rect.x + s.border.x, s.rect.xMax() - s.border.z, s.rect.xMax()};
  float vs[4] = {s.rect.y, s.rect.y + s.border.y, s.rect.yMax() - s.border.w, s.rect.yMax()};
  for (int yi = 0; yi < 3; ++yi)
    for (int xi = 0; xi < 3; ++xi) {
      if (xi == 1 && yi == 1 && !_fillCenter) continue;
      Rect q = Rect::fromMinMax({xs[xi], ys[yi]}, {xs[xi + 1], ys[yi + 1]});
      mb.addRect(q, vec2(us[xi], vs[yi]) / tex, vec2(us[xi + 1], vs[yi + 1]) / tex, color());
    }
}

namespace {
// Where a ray from `c` (inside or on the rect) along `d` leaves the rect.
vec2 rayExit(const Rect& r, vec2 c, vec2 d) {
  // Finds the nearest side the ray heads for; a component near zero is skipped, as it would divide
  // by almost nothing. From the centre of a 100x100 rect, (1, 0) gives t = 50 and (0.707, 0.707)
  // about 70.7, the corner.
  float t = 1e30f;
  if (d.x > 1e-6f) t = std::min(t, (r.xMax() - c.x) / d.x);
  if (d.x < -1e-6f) t = std::min(t, (r.x - c.x) / d.x);
  if (d.y > 1e-6f) t = std::min(t, (r.yMax() - c.y) / d.y);
  if (d.y < -1e-6f) t = std::min(t, (r.y - c.y) / d.y);
  return c + d * std::max(t, 0.0f);
}
}  // namespace

void Image::filled(MeshBuilder& mb, const Rect& r) {
  if (_fillAmount <= 0) return;
  vec2 a = _sprite ? _sprite->uvMin() : vec2(0), b = _sprite ? _sprite->uvMax() : vec2(1);
  auto uvAt = [&](vec2 p) {
    vec2 n((p.x - r.x) / std::max(r.width, 1e-6f), (p.y - r.y) / std::max(r.height, 1e-6f));
    return a + (b - a) * n;
  };
  float f = _fillAmount;
  if (_fillMethod == FillMethod::Horizontal || _fillMethod == FillMethod::Vertical) {
    Rect q = r;
    if (_fillMethod == FillMethod::Horizontal) {
      // The fill crops rather than squeezes, because uvAt follows position: 0.25 from the left
      // shows the left quarter of the sprite at its usual scale.
      q.width = r.width * f;
      if (_fillOrigin == 1) q.x = r.xMax() - q.width;
    } else {
      q.height = r.height * f;
      if (_fillOrigin == 1) q.y = r.yMax() - q.height;
    }
    mb.addRect(q, uvAt(q.min()), uvAt(q.max()), color());
    return;
  }
  // Radial fills: the rect cut by a sector around a centre; the sector sweeps from a start angle
  // (degrees, counter-clockwise from +x), clockwise unless told otherwise.
  int o = ((_fillOrigin % 4) + 4) % 4;
  vec2 centre;
  float total, start;
  switch (_fillMethod) {
    case FillMethod::Radial90: {
      vec2 corners[4] = {r.min(), {r.x, r.yMax()}, r.max(), {r.xMax(), r.y}};
      centre = corners[o];
      // Start is where a clockwise sweep begins. Origin 0 covers 90 down to 0 degrees from the
      // lower left corner, origin 1 covers 0 down to -90 from the upper left.
      total = 90, start = 90.0f - 90.0f * float(o);
      break;
    }
    case FillMethod::Radial180: {
      vec2 mids[4] = {{r.center().x, r.y}, {r.x, r.center().y}, {r.center().x, r.yMax()}, {r.xMax(), r.center().y}};
      centre = mids[o];
      total = 180, start = 180.0f - 90.0f * float(o);
      break;
    }
    default:
      centre = r.center();
      total = 360, start = -90.0f + 90.0f * float(o);
      break;
  }
  // As an increasing angle range [lo, hi].
  float lo, hi;
  // Clockwise fills reach down from start; the others grow up from the opposite edge, so both
  // cover the same sector when full. Radial90 at origin 0, half filled, gives 45..90 clockwise and
  // 0..45 otherwise.
  if (_fillClockwise) {
    hi = start, lo = start - f * total;
  } else if (total < 360) {
    lo = start - total, hi = lo + f * total;
  } else {
    lo = start, hi = start + f * total;
  }
  auto dir = [](float deg) {
    float rad = glm::radians(deg);
    return vec2(std::cos(rad), std::sin(rad));
  };
  std::vector<std::pair<float, vec2>> pts;
  pts.push_back({lo, rayExit(r, centre, dir(lo))});
  vec2 corners[4] = {r.min(), {r.x, r.yMax()}, r.max(), {r.xMax(), r.y}};
  for (vec2 c : corners) {
    vec2 d = c - centre;
    // For Radial90 the centre is itself a corner and has no direction.
    if (glm::length(d) < 1e-4f) continue;
    float ang = glm::degrees(std::atan2(d.y, d.x));
    while (ang <= lo) ang += 360;
    while (ang > lo + 360) ang -= 360;
    // The angle now lies in (lo, lo + 360], so a corner exactly on the lo edge is not added twice.
    // With a range of -180..-90, a square's lower left corner at -135 is kept and its upper right
    // at 45 is not.
    if (ang < hi) pts.push_back({ang, c});
  }
  pts.push_back({hi, rayExit(r, centre, dir(hi))});
  // The edge points stay first and last; the corners between them were gathered in a fixed order,
  // not by angle.
  std::sort(pts.begin() + 1, pts.end() - 1, [](auto& x, auto& y) { return x.first < y.first; });
  uint32_t ci = mb.addVertex(centre, uvAt(centre), color());
  uint32_t prev = mb.addVertex(pts[0].second, uvAt(pts[0].second), color());
  for (size_t i = 1; i < pts.size(); ++i) {
    uint32_t v = mb.addVertex(pts[i].second, uvAt(pts[i].second), color());
    // The fan turns counter-clockwise while addQuad turns clockwise, so face culling would lose
    // one of them.
    mb.addTriangle(ci, prev, v);
    prev = v;
  }
}

void RawImage::reflect(TypeBuilder<RawImage>& t) { t.base("Graphic").field("texture", &RawImage::_texture); }
ENG_REGISTER(RawImage);

void RawImage::setTexture(std::shared_ptr<UiTexture> t) {
  if (t == _texture) return;
  _texture = std::move(t);
  setDirty();
}
void RawImage::setUvRect(const Rect& r) {
  if (r == _uvRect) return;
  _uvRect = r;
  setDirty();
}
void RawImage::setNativeSize() {
  if (!_texture) return;
  RectTransform& rt = rectTransform();
  rt.setAnchorMax(rt.anchorMin());
  // Scaled by the part shown: half the width of a 256x128 texture gives 128x128.
  rt.setSizeDelta({float(_texture->width()) * _uvRect.width, float(_texture->height()) * _uvRect.height});
}
void RawImage::populateMesh(MeshBuilder& mb) {
  mb.texture = _texture.get();
  mb.addRect(rectTransform().rect(), _uvRect.min(), _uvRect.max(), color());
}

void ModalBlocker::reflect(TypeBuilder<ModalBlocker>& t) { t.base("Graphic"); }
ENG_REGISTER(ModalBlocker);

bool ModalBlocker::hitTest(vec2) const { return true; }

void ModalBlocker::populateMesh(MeshBuilder& mb) {
  Canvas* c = rectTransform().canvas();
  // Without a canvas to cover, it falls back to its own rect.
  if (!c) return mb.addRect(rectTransform().rect(), vec2(0), vec2(1), color());
  // The canvas rect seen from this object's space (a little beyond, against rounding).
  Rect cr = c->getComponent<RectTransform>()->worldRect();
  vec2 l0, l1;
  rectTransform().screenToLocal(cr.min() - vec2(2), l0);
  rectTransform().screenToLocal(cr.max() + vec2(2), l1);
  // Ordering the corners again keeps the size positive when the transform mirrors an axis; addRect
  // would drop the rect otherwise.
  mb.addRect(Rect::fromMinMax(glm::min(l0, l1), glm::max(l0, l1)), vec2(0), vec2(1), color());
}

ModalBlocker& addModalBlocker(GameObject& popup, const Color& dim) {
  // An existing blocker keeps its colour; dim applies to a newly made one.
  for (auto& ch : popup.children())
    if (auto* b = ch->getComponent<ModalBlocker>()) return *b;
  GameObject* go = popup.engine().createObject("ModalBlocker", &popup);
  ensureRect(*go).stretch();
  auto* b = go->addComponent<ModalBlocker>();
  b->setColor(dim);
  go->setAsFirstSibling();
  return *b;
}

}  // namespace eng::ui
