/*
 * Once a frame begins, canvases are sized, layout runs and input is fed; before drawing, size and
 * layout are brought up to date again and the draw list is built. Drawing walks each canvas
 * through visitCanvas, which uses childState to carry alpha, interactability and clip down the
 * tree. Canvases and layout controllers are held as Refs that can go empty, so the lists are
 * filtered before use.
 */
#include "engine/ui/ui_system.h"

#include "engine/base/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"

#include <algorithm>

namespace eng::ui {

void runLayout(std::vector<LayoutController*> cs);  // layout.cpp

UiSystem::UiSystem(Engine& engine) : Service(engine), _fonts(std::make_unique<FontLibrary>()), _events(*this) {
  registerUiLoaders(engine.resources());
}

UiSystem::~UiSystem() { *_alive = false; }

void UiSystem::setScreenSize(vec2 size) {
  // Written as negated tests so that NaN is rejected along with zero and negative sizes; the last
  // good size then stays.
  if (!(size.x > 0) || !(size.y > 0)) return;
  if (size == _screen) return;
  _screen = size;
  for (Canvas* c : canvases()) c->refresh();
}

// Adding a canvas twice keeps its first place, which decides ties in sort order.
void UiSystem::addCanvas(Canvas* c) {
  for (auto& r : _canvases)
    if (r.get() == c) return;
  _canvases.emplace_back(c);
}

void UiSystem::removeCanvas(Canvas* c) {
  // Also drops entries whose canvas has been destroyed.
  std::erase_if(_canvases, [c](const Ref<Canvas>& r) { return !r || r.get() == c; });
}

std::vector<Canvas*> UiSystem::canvases() const {
  std::vector<Canvas*> out;
  for (auto& r : _canvases)
    if (Canvas* c = r.get(); c && c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
  // The sort must be stable, or canvases of equal order could swap places.
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortOrder() < b->sortOrder(); });
  return out;
}

// visitObject applies this before visiting the object, so a group or mask also affects graphics on
// its own object. Disabled components have no effect.
UiSystem::VisitState childState(GameObject& go, UiSystem::VisitState st) {
  for (auto& c : go.components()) {
    if (!c->enabled()) continue;
    if (auto* g = dynamic_cast<CanvasGroup*>(c.get())) {
      // Replaces what the parents passed down instead of combining with it; otherwise alphas
      // multiply, so 0.5 inside 0.5 gives 0.25. The clip is inherited either way.
      if (g->ignoreParentGroups) {
        st.alpha = g->alpha;
        st.interactable = g->interactable;
        st.blocksRaycasts = g->blocksRaycasts;
      } else {
        st.alpha *= g->alpha;
        st.interactable = st.interactable && g->interactable;
        st.blocksRaycasts = st.blocksRaycasts && g->blocksRaycasts;
      }
    } else if (dynamic_cast<RectMask*>(c.get())) {
      if (auto* rt = go.getComponent<RectTransform>()) {
        Rect r = rt->worldRect();
        // Nested masks can only shrink the clip; the first one sets it.
        st.clip = st.clipped ? st.clip.intersect(r) : r;
        st.clipped = true;
      }
    }
  }
  return st;
}

void UiSystem::updateLayout() {
  // Canvases come first, because the layout below works within the rects they are given.
  for (Canvas* c : canvases()) c->refresh();
  std::vector<LayoutController*> cs;
  std::erase_if(_layoutControllers, [](const Ref<Component>& r) { return !r; });
  for (auto& r : _layoutControllers)
    if (auto* lc = dynamic_cast<LayoutController*>(r.get()); lc && lc->isActiveAndEnabled()) cs.push_back(lc);
  if (!cs.empty()) runLayout(std::move(cs));
}

const DrawList& UiSystem::buildDrawList() {
  _drawList.clear();
  UiTexture* atlas = &_fonts->atlas();
  vec2 white = _fonts->whiteUv();
  Rect screen(0, 0, _screen.x, _screen.y);
  std::vector<UiVertex> tmp;
  for (Canvas* c : canvases()) {
    int order = c->sortOrder();
    visitCanvas(*c, [&](GameObject& go, const UiSystem::VisitState& st) {
      // Nothing below can show through an empty clip, since masks never widen it, so the whole
      // subtree is skipped. Zero alpha does not end the walk, as a child group may ignore its
      // parents.
      if (st.clipped && st.clip.empty()) return false;
      for (auto& comp : go.components()) {
        auto* g = dynamic_cast<Graphic*>(comp.get());
        if (!g || !g->enabled()) continue;
        const MeshBuilder& m = g->mesh();
        if (m.empty()) continue;
        Color tint = g->currentTint();
        float alpha = st.alpha * tint.a;
        if (alpha <= 0) {
          ++_drawList.graphicsCulled;
          continue;
        }
        const mat4& world = go.transform().localToWorld();
        tmp.resize(m.vertices.size());
        vec2 mn(1e30f), mx(-1e30f);
        for (size_t i = 0; i < m.vertices.size(); ++i) {
          // Vertices are taken to world space here, so graphics with different transforms can
          // share a batch.
          vec2 p = vec2(world * vec4(m.vertices[i].pos, 0, 1));
          tmp[i] = m.vertices[i];
          tmp[i].pos = p;
          mn = glm::min(mn, p), mx = glm::max(mx, p);
        }
        Rect bounds = Rect::fromMinMax(mn, mx);
        Rect visible = st.clipped ? st.clip.intersect(screen) : screen;
        if (!bounds.overlaps(visible)) {
          ++_drawList.graphicsCulled;
          continue;
        }
        UiTexture* tex = m.texture ? m.texture : atlas;
        // A mesh without a texture samples the atlas's white texel, so it keeps its vertex colours
        // and can join a batch with other atlas graphics.
        bool plain = !m.texture;
        bool modulate = tint.r != 1 || tint.g != 1 || tint.b != 1 || alpha != 1;
        for (auto& v : tmp) {
          if (plain) v.uv = white;
          if (modulate) {
            Color col = unpackColor(v.rgba);
            v.rgba = packColor({col.r * tint.r, col.g * tint.g, col.b * tint.b, col.a * alpha});
          }
        }
        DrawBatch* b = _drawList.batches.empty() ? nullptr : &_drawList.batches.back();
        // Only the last batch can be extended, because joining an earlier one would change the
        // draw order: textures A, B, A make three batches.
        if (!b || b->texture != tex || b->clipped != st.clipped || (st.clipped && !(b->clip == st.clip)) ||
            b->canvasSortOrder != order) {
          _drawList.batches.push_back({tex, st.clipped, st.clip, uint32_t(_drawList.indices.size()), 0,
                                       uint32_t(_drawList.vertices.size()), 0, order});
          b = &_drawList.batches.back();
        }
        uint32_t base = uint32_t(_drawList.vertices.size());
        _drawList.vertices.insert(_drawList.vertices.end(), tmp.begin(), tmp.end());
        // Mesh indices start at 0, so they are shifted by the vertices already in the list: with 8
        // present, index 2 becomes 10.
        for (uint32_t idx : m.indices) _drawList.indices.push_back(base + idx);
        b->indexCount += uint32_t(m.indices.size());
        b->vertexCount += uint32_t(tmp.size());
        ++_drawList.graphicsDrawn;
      }
      return true;
    });
  }
  return _drawList;
}

void UiSystem::frameBegin() {
  hookServices();
  if (screenSizeSource) setScreenSize(screenSizeSource());
  updateLayout();
  // Touches released earlier are ended before new pointer events arrive.
  _events.endReleasedTouches();
  if (inputSource) inputSource(_events);
  else feedInput();
}

void UiSystem::render() {
  hookServices();
  if (screenSizeSource) setScreenSize(screenSizeSource());
  // Game code has run since frameBegin and may have moved or resized things, so layout is repeated
  // before the meshes are read.
  updateLayout();
  // Only a renderer takes the draw list; headless, whoever wants one builds it.
  if (drawing()) buildDrawList();
}

}  // namespace eng::ui
