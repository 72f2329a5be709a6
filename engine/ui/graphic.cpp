/*
 * Packs colours, builds triangles and keeps the state that UI graphics share. Setters mark a
 * graphic dirty, and mesh() rebuilds through the subclass's populateMesh() when next asked. The
 * tint is kept apart: it is worked out from the clock and does not mark the mesh dirty, so a fade
 * causes no rebuild.
 */
#include "engine/ui/graphic.h"

#include "engine/scene/engine.h"

#include <algorithm>

namespace eng::ui {

// Rounds to the nearest step: (1, 0.5, 0, 1) becomes 255, 128, 0, 255, packed as 0xFF0080FF.
uint32_t packColor(const Color& c) {
  auto b = [](float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}
Color unpackColor(uint32_t v) {
  return {float(v & 255) / 255.0f, float((v >> 8) & 255) / 255.0f, float((v >> 16) & 255) / 255.0f,
          float((v >> 24) & 255) / 255.0f};
}

uint32_t MeshBuilder::addVertex(vec2 pos, vec2 uv, const Color& c) {
  vertices.push_back({pos, uv, packColor(c)});
  return uint32_t(vertices.size() - 1);
}

void MeshBuilder::addQuad(const vec2 p[4], const vec2 uv[4], const Color& c) {
  uint32_t b = uint32_t(vertices.size());
  uint32_t col = packColor(c);
  for (int i = 0; i < 4; ++i) vertices.push_back({p[i], uv[i], col});
  indices.insert(indices.end(), {b, b + 1, b + 2, b + 2, b + 3, b});
}

void MeshBuilder::addRect(const Rect& r, vec2 a, vec2 b, const Color& c) {
  // Empty or inverted rects add nothing, which lets nine-slicing pass cells that have shrunk away.
  if (r.width <= 0 || r.height <= 0) return;
  vec2 p[4] = {r.min(), {r.x, r.yMax()}, r.max(), {r.xMax(), r.y}};
  vec2 uv[4] = {a, {a.x, b.y}, b, {b.x, a.y}};
  addQuad(p, uv, c);
}

void Graphic::reflect(TypeBuilder<Graphic>& t) {
  t.field("color", &Graphic::_color).field("raycastTarget", &Graphic::_raycastTarget);
}
ENG_REGISTER(Graphic);

void Graphic::awake() { ensureRect(gameObject()); }

void Graphic::setColor(const Color& c) {
  if (c == _color) return;
  _color = c;
  _dirty = true;
}
void Graphic::setAlpha(float a) {
  Color c = _color;
  c.a = a;
  setColor(c);
}

void Graphic::crossFadeTint(const Color& to, float duration) {
  // Starting from the tint of this moment keeps a fade that is interrupted halfway from jumping.
  Color now = currentTint();
  if (now == to && _tintTo == to) return;
  _tintFrom = now;
  _tintTo = to;
  _tintStart = engine().time().unscaledTime;
  _tintDuration = std::max(duration, 0.0f);
}

Color Graphic::currentTint() const {
  // Also keeps a zero duration out of the division below.
  if (_tintDuration <= 0) return _tintTo;
  float t = float((engine().time().unscaledTime - _tintStart) / _tintDuration);
  if (t >= 1) return _tintTo;
  return lerp(_tintFrom, _tintTo, std::max(t, 0.0f));
}

bool Graphic::hitTest(vec2 screen) const { return rectTransform().containsScreenPoint(screen); }

const MeshBuilder& Graphic::mesh() {
  Rect r = rectTransform().rect();
  if (_dirty || !(r == _meshRect) || meshStale()) {
    _mesh.clear();
    // clear() leaves the texture as it was, so it is reset separately.
    _mesh.texture = nullptr;
    _meshRect = r;
    populateMesh(_mesh);
    _dirty = false;
  }
  return _mesh;
}

}  // namespace eng::ui
