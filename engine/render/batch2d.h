#pragma once
// Screen-space 2D drawing for the UI and overlays, drawn after every 3D camera. A Batch2D only
// records: triangles, textures, colours and clip rectangles go into a command list that the render
// service submits to GL in one go. It needs no GL context, so UI code can be tested by reading back
// what it recorded.
//
// Coordinates are pixels of the screen (the window's drawable), origin at the bottom-left corner,
// y up. Texture coordinates have v = 0 at the bottom of the image. Colours multiply the texture;
// blending is ordinary alpha blending (not premultiplied). A null texture draws plain colour.
//
//   render.addOverlay(100, [this](eng::Batch2D& b) {
//     b.pushClip({10, 10, 200, 100});
//     b.drawQuad(icon, {20, 20, 64, 64}, eng::Rect::unit(), eng::Color::white());
//     b.popClip();
//   });
#include "engine/render/texture.h"
#include "engine/base/math.h"
#include "engine/base/rect.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace eng {

struct Vertex2D {
  vec2 position;  // pixels
  vec2 uv;
  Color color = Color::white();
};

class Batch2D {
 public:
  // One draw: a run of indices sharing a texture and a clip rectangle.
  struct Command {
    std::shared_ptr<Texture> texture;  // null: white
    std::optional<Rect> clip;         // pixels; none: the whole screen
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
  };

  explicit Batch2D(vec2 screenSize = {720, 1280}) : _screen(screenSize) {}

  vec2 screenSize() const { return _screen; }
  void setScreenSize(vec2 s) { _screen = s; }

  // Clipping: pushClip intersects with the current clip; popClip restores the previous one.
  void pushClip(const Rect& r);
  void popClip();
  std::optional<Rect> currentClip() const { return _clips.empty() ? std::nullopt : std::optional(_clips.back()); }

  // Axis-aligned quad; `uv` is the texture rectangle (unit() for the whole texture).
  void drawQuad(const std::shared_ptr<Texture>& texture, const Rect& rect, const Rect& uv = Rect::unit(),
                Color color = Color::white());
  // Any quad, corners in order bottom-left, bottom-right, top-right, top-left (rotated widgets).
  void drawQuad(const std::shared_ptr<Texture>& texture, const vec2 corners[4], const vec2 uvs[4], Color color);
  // Indexed triangles (three indices each, into `vertices`): nine-slice sprites, filled shapes, text.
  void drawTriangles(const std::shared_ptr<Texture>& texture, std::span<const Vertex2D> vertices,
                     std::span<const uint32_t> indices);

  // What was recorded, in draw order; consecutive draws with the same texture and clip share one
  // command.
  const std::vector<Vertex2D>& vertices() const { return _vertices; }
  const std::vector<uint32_t>& indices() const { return _indices; }
  const std::vector<Command>& commands() const { return _commands; }
  bool empty() const { return _commands.empty(); }
  // Forgets every recorded draw and clip (the render service does this each frame).
  void clear();

 private:
  Command& commandFor(const std::shared_ptr<Texture>& texture);
  vec2 _screen;
  std::vector<Rect> _clips;
  std::vector<Vertex2D> _vertices;
  std::vector<uint32_t> _indices;
  std::vector<Command> _commands;
};

}  // namespace eng
