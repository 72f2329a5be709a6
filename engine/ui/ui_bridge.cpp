// Where the UI meets the other engine services: the render service draws the draw list as its
// 2D overlay, the input service's touches and mouse become pointer events.
#include "engine/input/input.h"
#include "engine/render/render_service.h"
#include "engine/ui/ui_system.h"

namespace eng::ui {

namespace {

// The render texture standing for a UI texture, refreshed when the pixels changed.
std::shared_ptr<Texture> gpuTexture(UiTexture& t) {
  // The UI texture owns its render texture through gpu, so the upload is made once and reused
  // across batches and frames.
  auto tex = std::static_pointer_cast<Texture>(t.gpu);
  if (!tex) {
    TextureOptions o;
    o.filter = t.linearFilter ? TextureFilter::Bilinear : TextureFilter::Nearest;
    tex = Texture::fromPixels(t.width(), t.height(), t.pixels().data(), o);
    tex->name = t.name();
    t.gpu = tex;
    t.gpuVersion = t.version();
  } else if (t.gpuVersion != t.version()) {
    // The size goes along with the pixels, so a texture that changed its dimensions is refreshed
    // too.
    tex->setPixels(t.width(), t.height(), t.pixels().data());
    t.gpuVersion = t.version();
  }
  return tex;
}

// Draws the batches in list order, since later ones cover earlier ones. The two buffers are reused
// between batches to save allocations.
void submit(const DrawList& list, Batch2D& batch) {
  std::vector<Vertex2D> verts;
  std::vector<uint32_t> idx;
  for (const DrawBatch& b : list.batches) {
    if (!b.indexCount || !b.texture) continue;
    verts.resize(b.vertexCount);
    for (uint32_t i = 0; i < b.vertexCount; ++i) {
      const UiVertex& v = list.vertices[b.firstVertex + i];
      verts[i] = {v.pos, v.uv, unpackColor(v.rgba)};
    }
    idx.resize(b.indexCount);
    // List indices count from the start of the whole vertex array, but verts holds just this
    // batch: with firstVertex 100, index 102 becomes 2.
    for (uint32_t i = 0; i < b.indexCount; ++i) idx[i] = list.indices[b.firstIndex + i] - b.firstVertex;
    if (b.clipped) batch.pushClip({b.clip.x, b.clip.y, b.clip.width, b.clip.height});
    batch.drawTriangles(gpuTexture(*b.texture), verts, idx);
    if (b.clipped) batch.popClip();
  }
}

}  // namespace

// Runs at the start of a frame and again before drawing. The size is read each time, unless
// screenSizeSource supplies it, but the overlay is added once, or the list would be drawn
// repeatedly.
void UiSystem::hookServices() {
  auto* rs = engine().findService<RenderService>();
  if (!rs) return;
  glm::ivec2 s = rs->screenSize();
  if (!screenSizeSource) setScreenSize(vec2(s));
  if (_overlayHooked) return;
  _overlayHooked = true;
  // The render service keeps the closure and may outlive this system, so the flag is checked
  // before this is touched.
  std::weak_ptr<bool> alive = _alive;
  rs->addOverlay(0, [this, alive](Batch2D& b) {
    auto a = alive.lock();
    if (a && *a) submit(_drawList, b);
  });
}

void UiSystem::feedInput() {
  auto* in = engine().findService<Input>();
  if (!in) return;
  for (const Touch& t : in->touches()) {
    switch (t.phase) {
      case TouchPhase::Began: _events.pointerDown(t.fingerId, t.position); break;
      case TouchPhase::Moved: _events.pointerMove(t.fingerId, t.position); break;
      case TouchPhase::Ended: _events.pointerUp(t.fingerId, t.position); break;
      case TouchPhase::Cancelled: _events.pointerCancel(t.fingerId); break;
      case TouchPhase::Stationary: break;
    }
  }
  // Any touch, or a missing mouse, keeps the mouse from feeding pointers this frame.
  if (!in->touches().empty() || !in->mousePresent()) return;
  vec2 pos = in->mousePosition();
  for (int b = 0; b < Input::kMouseButtons; ++b) {
    // Each button is a pointer of its own: button 0 has id -1, button 1 has id -2.
    int id = -1 - b;
    const PointerEventData* p = _events.pointer(id);
    if (in->mouseButtonDown(b)) {
      // A known pointer is moved first, so the press happens with the pointer already at the new
      // position.
      if (p && p->position != pos) _events.pointerMove(id, pos);
      _events.pointerDown(id, pos, b);
    } else if (in->mouseButtonUp(b)) {
      _events.pointerUp(id, pos);
    } else if ((b == 0 || (p && p->pressed)) && (!p || p->position != pos)) {
      _events.pointerMove(id, pos);  // the left button's pointer also hovers
    }
  }
}

}  // namespace eng::ui
