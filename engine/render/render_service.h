#pragma once
// The renderer: a Service that draws every enabled camera in depth order in Service::render(),
// then the 2D overlays (the UI) over the screen. Made by the backend once a GL context is
// current; a headless engine has none, and nothing else needs it: cameras, renderers, materials
// and textures are plain components and data that work without it.
//
// Coordinates: the world is left-handed (y up, x right, z forward); only this module converts to
// OpenGL's right-handed eye space (see Camera::worldToCameraMatrix).
#include "engine/render/batch2d.h"
#include "engine/render/texture.h"
#include "engine/scene/engine.h"

#include <functional>
#include <memory>
#include <vector>

namespace eng {

class Camera;
class MeshRenderer;
class Material;
class Mesh;
struct GpuState;
struct CameraPass;
struct DrawItem;

struct RenderSettings {
  // Skip renderers whose bounds lie outside a camera's view.
  bool frustumCulling = true;
  // Sort opaque draws by shader, material and mesh, skip repeated state changes, and draw
  // objects sharing mesh and material in one instanced call.
  bool batching = true;
  // Per-pixel lighting (a reflection may switch it off for its extra pass).
  bool pixelLights = true;
};

struct RenderStats {
  int cameras = 0;
  int drawCalls = 0;       // GL draw calls
  int instances = 0;       // objects those calls drew (several per call when batched)
  int culled = 0;          // renderers skipped by frustum culling
  int stateChanges = 0;    // program, material or mesh binds
  int overlayCommands = 0;
};

class RenderService : public Service {
 public:
  using OverlayId = uint64_t;

  // Needs a current GL 3.3 core (or GLES 3.0) context; `screenWidth` x `screenHeight` is the
  // drawable size in pixels.
  RenderService(Engine& engine, int screenWidth, int screenHeight);
  ~RenderService() override;

  int order() const override { return 1000; }
  void render() override;

  // ---- the screen: framebuffer 0 unless a test or tool draws into its own (an FBO name).
  glm::ivec2 screenSize() const { return _screen; }
  void setScreenSize(int width, int height);
  void setScreenFramebuffer(uint32_t fbo) { _screenFbo = fbo; }
  uint32_t screenFramebuffer() const { return _screenFbo; }
  // The pixels of the screen as drawn so far this frame, rows top to bottom. Call before the
  // window's buffer swap: after it the back buffer is undefined.
  Image readScreen();

  // ---- 2D overlays: called in ascending order after the cameras, each frame.
  OverlayId addOverlay(int order, std::function<void(Batch2D&)> draw);
  void removeOverlay(OverlayId id);

  // ---- cameras
  // Draws one camera now (Camera::render() comes here); nested calls are allowed (a reflection
  // rendered while the camera that sees the mirror is drawing).
  void renderCamera(Camera& camera);
  // The camera being drawn, or null.
  Camera* currentCamera() const { return _current; }
  // Mirrors which faces count as front (planar reflections draw with it on).
  bool invertCulling = false;

  RenderSettings& settings() { return _settings; }
  const RenderStats& stats() const { return _stats; }      // of the last render()
  void resetStats() { _stats = {}; }

  // The GL context generation; textures and meshes made under another one re-upload.
  static uint64_t contextGeneration();

 private:
  // One camera: what it sees (and their callbacks), its target, the draw list, then opaque
  // things, the sky, contact shadows and transparent things.
  void collectVisible(CameraPass& p);
  void bindTarget(CameraPass& p);
  void collectDrawItems(CameraPass& p);
  void sortDrawItems(CameraPass& p);
  void drawItems(CameraPass& p, const std::vector<DrawItem>& items);
  void drawRun(CameraPass& p, const DrawItem* items, size_t n);
  void drawSky(CameraPass& p);
  void drawShadows(CameraPass& p);
  void drawOverlays();
  glm::ivec2 _screen;
  uint32_t _screenFbo = 0;
  RenderSettings _settings;
  RenderStats _stats;
  Camera* _current = nullptr;
  struct Overlay {
    OverlayId id;
    int order;
    std::function<void(Batch2D&)> draw;
  };
  std::vector<Overlay> _overlays;
  OverlayId _nextOverlay = 0;
  Batch2D _batch;
  std::unique_ptr<GpuState> _gpu;
};

}  // namespace eng
