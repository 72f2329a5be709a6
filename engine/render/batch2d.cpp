/*
 * Every quad becomes four vertices and six indices and goes through drawTriangles, which appends
 * to the shared arrays and grows the command covering them. The top of the clip stack and the
 * texture decide, at the time of the draw, which command that is. Commands refer to positions in
 * the index array, so clear() empties the arrays, commands and clips together.
 */
#include "engine/render/batch2d.h"

#include <algorithm>

namespace eng {

// Each entry is already cut by those below it, so the top alone is the full clip.
void Batch2D::pushClip(const Rect& r) { _clips.push_back(_clips.empty() ? r : _clips.back().intersect(r)); }

void Batch2D::popClip() {
  if (!_clips.empty()) _clips.pop_back();
}

Batch2D::Command& Batch2D::commandFor(const std::shared_ptr<Texture>& texture) {
  auto clip = currentClip();
  if (!_commands.empty()) {
    Command& last = _commands.back();
    // Only the last command may grow: textures A, B, A give three commands, which keeps the
    // painting order.
    if (last.texture == texture && last.clip == clip) return last;
  }
  Command c;
  c.texture = texture;
  c.clip = clip;
  c.firstIndex = uint32_t(_indices.size());
  _commands.push_back(std::move(c));
  return _commands.back();
}

void Batch2D::drawQuad(const std::shared_ptr<Texture>& texture, const Rect& r, const Rect& uv, Color color) {
  const vec2 corners[4] = {{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}};
  const vec2 uvs[4] = {{uv.x, uv.y}, {uv.xMax(), uv.y}, {uv.xMax(), uv.yMax()}, {uv.x, uv.yMax()}};
  drawQuad(texture, corners, uvs, color);
}

void Batch2D::drawQuad(const std::shared_ptr<Texture>& texture, const vec2 corners[4], const vec2 uvs[4], Color color) {
  Vertex2D v[4];
  for (int i = 0; i < 4; ++i) v[i] = {corners[i], uvs[i], color};
  static const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
  drawTriangles(texture, v, idx);
}

void Batch2D::drawTriangles(const std::shared_ptr<Texture>& texture, std::span<const Vertex2D> vertices,
                            std::span<const uint32_t> indices) {
  if (vertices.empty() || indices.size() < 3) return;
  if (auto clip = currentClip(); clip && (clip->width <= 0 || clip->height <= 0)) return;  // clipped away
  // Fetched before any index is appended, because a new command takes its firstIndex from the
  // current size of _indices.
  Command& c = commandFor(texture);
  uint32_t base = uint32_t(_vertices.size());
  _vertices.insert(_vertices.end(), vertices.begin(), vertices.end());
  // A trailing partial triangle is dropped: 8 indices give 6.
  size_t n = indices.size() - indices.size() % 3;
  for (size_t i = 0; i < n; ++i) {
    uint32_t k = indices[i];
    // An index past the vertices would read someone else's; draw the first vertex instead.
    _indices.push_back(base + (k < vertices.size() ? k : 0));
  }
  c.indexCount += uint32_t(n);
}

void Batch2D::clear() {
  _clips.clear();
  _vertices.clear();
  _indices.clear();
  _commands.clear();
}

}  // namespace eng
