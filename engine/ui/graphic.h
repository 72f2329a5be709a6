#pragma once
// Everything the UI draws is a Graphic: a component that fills a mesh in its rect's local space.
// The UI system gathers the meshes of the active canvases in draw order (sibling order, depth
// first) into one draw list of screen-space vertices, batched by texture and clip rect.
#include "engine/scene/component.h"
#include "engine/scene/types.h"
#include "engine/base/rect.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"

#include <cstdint>
#include <vector>

namespace eng::ui {

struct UiVertex {
  vec2 pos;      // local space while building a graphic's mesh, screen pixels in the draw list
  vec2 uv;
  uint32_t rgba; // packed 8-bit colour, red in the low byte
};

uint32_t packColor(const Color& c);
Color unpackColor(uint32_t rgba);

// Triangles of one graphic, in its local space, with one texture (null: plain colour).
class MeshBuilder {
 public:
  void clear() { vertices.clear(), indices.clear(); }
  bool empty() const { return indices.empty(); }
  uint32_t addVertex(vec2 pos, vec2 uv, const Color& c);
  // Corners lower left, upper left, upper right, lower right.
  void addQuad(const vec2 p[4], const vec2 uv[4], const Color& c);
  void addRect(const Rect& r, vec2 uvMin, vec2 uvMax, const Color& c);
  void addTriangle(uint32_t a, uint32_t b, uint32_t c) { indices.insert(indices.end(), {a, b, c}); }

  std::vector<UiVertex> vertices;
  std::vector<uint32_t> indices;
  UiTexture* texture = nullptr;
};

struct DrawBatch {
  UiTexture* texture = nullptr;  // null: the renderer's white texture
  bool clipped = false;
  Rect clip;                     // screen pixels, when clipped
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
  uint32_t firstVertex = 0;  // the batch's vertices are contiguous
  uint32_t vertexCount = 0;
  int canvasSortOrder = 0;
};

// What one frame of UI draws: indexed triangles in screen pixels (origin lower left, y up),
// drawn in order with alpha blending.
struct DrawList {
  std::vector<UiVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<DrawBatch> batches;
  int graphicsDrawn = 0;
  int graphicsCulled = 0;
  void clear() { vertices.clear(), indices.clear(), batches.clear(), graphicsDrawn = graphicsCulled = 0; }
};

class Graphic : public Component {
 public:
  static void reflect(TypeBuilder<Graphic>& t);

  const Color& color() const { return _color; }
  void setColor(const Color& c);
  float alpha() const { return _color.a; }
  void setAlpha(float a);
  bool raycastTarget() const { return _raycastTarget; }
  void setRaycastTarget(bool on) { _raycastTarget = on; }

  // A multiplier over the colour that buttons fade between their states; changes over
  // `duration` seconds of real time.
  void crossFadeTint(const Color& to, float duration);
  Color currentTint() const;

  RectTransform& rectTransform() const { return ensureRect(gameObject()); }

  // Whether a screen point hits this graphic (its rect by default).
  virtual bool hitTest(vec2 screen) const;
  // The mesh in local space, rebuilt when marked dirty or when the rect changed.
  const MeshBuilder& mesh();
  void setDirty() { _dirty = true; }

  // Preferred size for layout groups and size fitters (-1: none).
  virtual float preferredWidth() { return -1; }
  virtual float preferredHeight() { return -1; }

  void awake() override;

 protected:
  virtual void populateMesh(MeshBuilder& mb) = 0;
  // True when something outside the graphic (a font atlas) invalidated the mesh.
  virtual bool meshStale() const { return false; }

 private:
  Color _color;
  bool _raycastTarget = true;
  bool _dirty = true;
  Rect _meshRect;
  MeshBuilder _mesh;
  Color _tintFrom, _tintTo;
  double _tintStart = 0;
  float _tintDuration = 0;
};

}  // namespace eng::ui
