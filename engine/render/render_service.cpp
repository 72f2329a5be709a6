/*
 * Draws a frame with OpenGL: cameras that render into textures first, then the screen cameras,
 * then the 2D overlays on top. For one camera, a CameraPass carries the matrices, visible
 * renderers, draw lists and currently bound state from step to step. Visibility and component
 * callbacks must come before the target is bound, because a callback may render another camera and
 * change the GL state. Draw items are sorted, grouped into runs and sent as instanced calls.
 * GpuState holds the GL objects that passes share, and the context generation tells other code
 * which context GL names belong to.
 */
#include "engine/render/render_service.h"

#include "engine/render/camera.h"
#include "engine/render/gl.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_resources.h"
#include "engine/render/shaders.h"
#include "engine/base/log.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

namespace eng {

namespace {
uint64_t g_liveContext = 0;  // generation of the context the live service draws with; 0: none
// Kept apart from g_liveContext so that a number is not reused: a first service gets 1, its
// destruction sets the live value to 0, and the next service gets 2.
uint64_t g_contextCounter = 0;
constexpr size_t kMaxInstances = 1024;  // objects per instanced draw

struct Plane {
  vec3 n;
  float d;
};
using Frustum = std::array<Plane, 6>;

// A point is inside the clip volume when -w <= x <= w, and likewise for y and z, so r3 + r0 >= 0
// is the left limit and r3 - r0 >= 0 the right. Normals therefore point inwards.
Frustum frustumOf(const mat4& vp) {
  // Gribb-Hartmann: the planes are sums and differences of the clip matrix's rows.
  auto row = [&](int i) { return vec4(vp[0][i], vp[1][i], vp[2][i], vp[3][i]); };
  vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  vec4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  Frustum f;
  for (int i = 0; i < 6; ++i) {
    float l = glm::length(vec3(p[i]));
    // Dividing by the normal's length makes d a distance in world units. A degenerate matrix can
    // give a zero normal, which is left undivided.
    f[i] = {vec3(p[i]) / (l > 0 ? l : 1), p[i].w / (l > 0 ? l : 1)};
  }
  return f;
}

// For each plane, tests only the box corner farthest along the inward normal; if that one is
// behind, the whole box is. With n = (1,0,0), d = 5 and a box from x = -8 to -6, the corner gives
// -6 + 5 = -1, so the box is outside. A box near a frustum corner may pass although it is not
// visible, which costs a draw but loses nothing.
bool intersects(const Frustum& f, const Bounds& b) {
  for (auto& p : f) {
    vec3 far(p.n.x >= 0 ? b.max.x : b.min.x, p.n.y >= 0 ? b.max.y : b.min.y, p.n.z >= 0 ? b.max.z : b.min.z);
    if (glm::dot(p.n, far) + p.d < 0) return false;
  }
  return true;
}

}  // namespace

// Shared GL objects of the service: the 2D batch buffers, the sky triangle, the shadow quad.
struct GpuState {
  std::shared_ptr<Shader> batch, blob, skyDefault;
  std::shared_ptr<Material> defaultMaterial, defaultSky;
  std::shared_ptr<Texture> white;
  GLuint batchVao = 0, batchVbo = 0, batchIbo = 0;
  GLuint triVao = 0, triVbo = 0;
  GLuint quadVao = 0, quadVbo = 0, discVbo = 0;
  GLuint instanceVbo = 0;                  // per-instance matrices of the current draw
  // Kept between draws so that its capacity is reused; drawRun overwrites the contents for each
  // run.
  std::vector<InstanceData> instanceScratch;
  // Raised once per renderCamera call, nested ones included, so two passes never share a number.
  uint64_t pass = 0;  // numbers camera passes, to set per-camera uniforms once per program
};

uint64_t RenderService::contextGeneration() { return g_liveContext; }

RenderService::RenderService(Engine& engine, int w, int h) : Service(engine), _screen(w, h), _batch(vec2(w, h)) {
  // Set before any GPU object is made, so that whatever is created below sees the new generation.
  g_liveContext = ++g_contextCounter;
  registerRenderLoaders(engine.resources());
  _gpu = std::make_unique<GpuState>();
  auto& g = *_gpu;
  g.batch = std::make_shared<Shader>("internal/2d", shaders::k2DVertex, shaders::k2DFragment,
                                     std::vector<Shader::Property>{});
  g.blob = std::make_shared<Shader>("internal/blob", shaders::kBlobVertex, shaders::kBlobFragment,
                                    std::vector<Shader::Property>{});
  g.defaultMaterial = std::make_shared<Material>();
  g.defaultMaterial->name = "default";
  g.defaultMaterial->setColor(Color(0.8f, 0.8f, 0.8f, 1));
  g.defaultSky = std::make_shared<Material>(Shader::find("Skybox/Gradient"));
  g.white = Texture::solid(Color::white());

  GLuint b[2];
  glGenVertexArrays(1, &g.batchVao);
  glGenBuffers(2, b);
  g.batchVbo = b[0], g.batchIbo = b[1];
  glBindVertexArray(g.batchVao);
  glBindBuffer(GL_ARRAY_BUFFER, g.batchVbo);
  // The element buffer binding is stored in the vertex array, so this must happen while batchVao
  // is bound. drawOverlays relies on it and binds only the vertex array before uploading indices.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.batchIbo);
  const GLsizei stride = sizeof(Vertex2D);
  // Two floats of position, two of uv and four of colour: padding or a new field would break the
  // attribute layout, so it stops the build.
  static_assert(sizeof(Vertex2D) == 8 * sizeof(float));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, color)));

  // One oversized triangle covers the whole clip square: its long edge runs from (3,-1) to (-1,3)
  // and passes exactly through the corner (1,1).
  const float tri[6] = {-1, -1, 3, -1, -1, 3};
  glGenVertexArrays(1, &g.triVao);
  glGenBuffers(1, &g.triVbo);
  glBindVertexArray(g.triVao);
  glBindBuffer(GL_ARRAY_BUFFER, g.triVbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof tri, tri, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);

  const float quad[12] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
  glGenVertexArrays(1, &g.quadVao);
  glGenBuffers(1, &g.quadVbo);
  glGenBuffers(1, &g.discVbo);
  glBindVertexArray(g.quadVao);
  glBindBuffer(GL_ARRAY_BUFFER, g.quadVbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  // Attributes 1 and 2 read from the disc buffer, five floats per shadow: centre and radius in the
  // first four, strength at byte 16. The divisor of 1 advances them once per instance instead of
  // once per vertex.
  glBindBuffer(GL_ARRAY_BUFFER, g.discVbo);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
  glVertexAttribDivisor(1, 1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, 5 * sizeof(float), reinterpret_cast<void*>(4 * sizeof(float)));
  glVertexAttribDivisor(2, 1);
  // Unbound so that later buffer and attribute calls cannot alter the quad's vertex array.
  glBindVertexArray(0);
  glGenBuffers(1, &g.instanceVbo);

  logInfo("render: {} / {} ({}), screen {} x {}", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
          reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
          reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION)), w, h);
  gl::checkErrors("render service set-up");
}

// The GL delete calls need the service's context to be still current. The generation is cleared
// last, so objects that die with _gpu still see it as live.
RenderService::~RenderService() {
  auto& g = *_gpu;
  GLuint bufs[6] = {g.batchVbo, g.batchIbo, g.triVbo, g.quadVbo, g.discVbo, g.instanceVbo};
  glDeleteBuffers(6, bufs);
  GLuint vaos[3] = {g.batchVao, g.triVao, g.quadVao};
  glDeleteVertexArrays(3, vaos);
  g.batch->releaseGpu();
  g.blob->releaseGpu();
  _gpu.reset();
  // Whatever still holds GL names from this context forgets them instead of deleting them later.
  g_liveContext = 0;
}

void RenderService::setScreenSize(int width, int height) {
  // A minimised window can report 0 x 0. At least one pixel keeps the 2D vertex shader, which
  // divides by the screen size, from dividing by zero.
  _screen = {std::max(1, width), std::max(1, height)};
  _batch.setScreenSize(vec2(_screen));
}

RenderService::OverlayId RenderService::addOverlay(int order, std::function<void(Batch2D&)> draw) {
  Overlay o{++_nextOverlay, order, std::move(draw)};
  // upper_bound puts a new overlay after those of equal order, so ties draw in the order they were
  // added: 10 added to 0, 10, 20 lands between 10 and 20. Ids start at 1, so 0 is never handed
  // out.
  auto it = std::upper_bound(_overlays.begin(), _overlays.end(), order,
                             [](int ord, const Overlay& x) { return ord < x.order; });
  _overlays.insert(it, std::move(o));
  return _nextOverlay;
}

// An id that is unknown or already removed changes nothing.
void RenderService::removeOverlay(OverlayId id) {
  std::erase_if(_overlays, [id](const Overlay& o) { return o.id == id; });
}

void RenderService::render() {
  _stats = {};
  auto cams = Camera::allCameras(engine());
  // Cameras drawing into textures first, so screen cameras can show what they drew.
  std::stable_partition(cams.begin(), cams.end(), [](Camera* c) { return c->targetTexture != nullptr; });
  bool screenCleared = false;
  for (Camera* c : cams) {
    if (!c->targetTexture) screenCleared = true;
    renderCamera(*c);
  }
  // With no screen camera nothing has cleared the screen, and the overlays would be drawn over old
  // contents. The scissor test and depth mask are set first because both limit what glClear
  // touches.
  if (!screenCleared) {
    glBindFramebuffer(GL_FRAMEBUFFER, _screenFbo);
    glViewport(0, 0, _screen.x, _screen.y);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  drawOverlays();
  gl::checkErrors("frame");
}

// ---- one camera ----------------------------------------------------------------------------------

struct DrawItem {
  MeshRenderer* renderer;
  Mesh* mesh;
  // The range of the mesh's index buffer that this item draws.
  SubMesh sub;
  Material* material;
  Shader* shader;
  mat4 model;
  // True when the model matrix flips handedness, which reverses the triangles' winding on screen.
  bool mirrored;
  float distance;  // squared, from the camera
};

namespace {
// The defaults apply when the scene has no light or no environment: a zero colour removes direct
// light, while the two ambient colours keep objects visible.
struct FrameLight {
  vec3 toLight{0, 1, 0};
  vec3 color{0};
  vec3 ambientSky{0.35f, 0.37f, 0.42f};
  vec3 ambientGround{0.15f, 0.14f, 0.13f};
  std::shared_ptr<Material> skybox;
};

FrameLight findLighting(Engine& e) {
  FrameLight L;
  if (Light* l = e.componentIndex().first<Light>()) {
    // Negated because the shaders take the dot product of the normal with the direction towards
    // the light, not the direction the light travels.
    L.toLight = -l->direction();
    L.color = vec3(l->color.r, l->color.g, l->color.b) * l->intensity;
  }
  if (RenderEnvironment* env = e.componentIndex().first<RenderEnvironment>()) {
    L.ambientSky = vec3(env->ambientSky.r, env->ambientSky.g, env->ambientSky.b) * env->ambientIntensity;
    L.ambientGround = vec3(env->ambientGround.r, env->ambientGround.g, env->ambientGround.b) * env->ambientIntensity;
    L.skybox = env->skybox;
  }
  return L;
}

// Sends one value by the type it holds. `unit` is the next free texture unit and moves on only
// when a texture is bound, so two textures in one material get units 0 and 1.
void setUniformValue(Shader& s, const std::string& name, const MaterialValue& v, int& unit,
                     const std::shared_ptr<Texture>& white) {
  int loc = s.uniform(name);
  // A negative location means the linked program has no active uniform of that name; returning
  // here also leaves the texture unit free.
  if (loc < 0) return;
  if (auto* f = std::get_if<float>(&v)) {
    glUniform1f(loc, *f);
  } else if (auto* c = std::get_if<vec4>(&v)) {
    glUniform4fv(loc, 1, &c->x);
  } else if (auto* t = std::get_if<std::shared_ptr<Texture>>(&v)) {
    Texture* tex = *t ? t->get() : white.get();
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    GLuint name = tex->glTexture();
    // A texture without a GL name is replaced by white, which leaves the colour it is multiplied
    // with unchanged.
    if (!name) name = white->glTexture();
    glBindTexture(GL_TEXTURE_2D, name);
    glUniform1i(loc, unit);
    ++unit;
  }
}

// Sets every property the shader declares from the material (or the shader's fallback).
void applyMaterial(Shader& s, const Material& m, const std::shared_ptr<Texture>& white) {
  int unit = 0;
  for (auto& p : s.properties()) {
    // Tiling and offset are fields of the material rather than entries in its values, so they are
    // packed here as scale in xy and offset in zw.
    if (p.name == "_MainTex_ST") {
      vec4 st(m.mainTextureScale, m.mainTextureOffset);
      int loc = s.uniform(p.name);
      if (loc >= 0) glUniform4fv(loc, 1, &st.x);
      continue;
    }
    auto it = m.values().find(p.name);
    // The stored value is used only if it has the same variant type as the shader's fallback. A
    // float stored under a name the shader declares as a vec4 is ignored and the fallback is sent,
    // as for a missing value.
    if (it != m.values().end() && it->second.index() == p.fallback.index()) setUniformValue(s, p.name, it->second, unit, white);
    else setUniformValue(s, p.name, p.fallback, unit, white);
  }
  // Back to unit 0, so that a later glBindTexture does not replace a texture on the last unit
  // used.
  glActiveTexture(GL_TEXTURE0);
}

// Sets the blend function and the depth mask together, so a change of material leaves neither over
// from the previous one.
void applyBlend(const Material& m) {
  switch (m.blend) {
    case BlendMode::Opaque: glDisable(GL_BLEND); break;
    case BlendMode::Alpha:
      glEnable(GL_BLEND);
      // Alpha has its own factors so that the target gathers coverage: a source alpha of 0.5 over
      // 1 stays 1, whereas GL_SRC_ALPHA for both would give 0.25 + 0.5 = 0.75.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case BlendMode::Additive:
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      break;
  }
  glDepthMask(m.depthWrite ? GL_TRUE : GL_FALSE);
}
}  // namespace

// What one camera's pass works from and what it has bound so far.
struct CameraPass {
  explicit CameraPass(Camera& c) : cam(c) {}
  Camera& cam;
  mat4 view{1}, proj{1}, vp{1};
  Frustum frustum{};
  vec3 camPos{0};
  FrameLight light;
  // Held as Ref because callbacks may destroy renderers after they are listed; each use checks for
  // an empty one first.
  std::vector<Ref<MeshRenderer>> visible;
  std::vector<DrawItem> opaque, transparent;
  uint64_t pass = 0;
  Shader* boundShader = nullptr;
  uint64_t boundShaderPass = 0;
  const Material* boundMaterial = nullptr;
  Mesh* boundMesh = nullptr;
  // Uniform values stay with their program, so switching back to one within the pass needs no new
  // camera uniforms. Another camera overwrites them, which is why each pass starts with an empty
  // list.
  std::vector<std::pair<Shader*, uint64_t>> cameraSet;  // programs whose camera uniforms this pass set
  // After drawing with a program of its own: the next draw binds everything again.
  void forgetBindings() { boundShader = nullptr, boundMaterial = nullptr, boundMesh = nullptr; }
};

void RenderService::renderCamera(Camera& cam) {
  // Saved and restored so that nested renders unwind properly and currentCamera() names the outer
  // camera again afterwards.
  Camera* outer = _current;
  _current = &cam;
  ++_stats.cameras;
  CameraPass p(cam);
  // Must come before bindTarget: callbacks in here may render other cameras, which bind their own
  // framebuffer and viewport.
  collectVisible(p);
  bindTarget(p);
  collectDrawItems(p);
  sortDrawItems(p);

  p.pass = ++_gpu->pass;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  drawItems(p, p.opaque);
  drawSky(p);
  // Contact shadows lie on the floor: after opaque geometry, before anything transparent.
  drawShadows(p);
  drawItems(p, p.transparent);

  // Leaves depth writes on, blending off and the default winding, whatever the last material had
  // set.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glFrontFace(GL_CCW);
  glBindVertexArray(0);
  // Back inside an outer camera's callbacks: it re-binds its own target when it draws.
  _current = outer;
}

void RenderService::collectVisible(CameraPass& p) {
  // Who is visible, and let their components react before anything is drawn (a mirror renders
  // its reflection camera from there, which re-enters renderCamera).
  Camera& cam = p.cam;
  p.view = cam.worldToCameraMatrix();
  p.proj = cam.projectionMatrix();
  p.vp = p.proj * p.view;
  p.frustum = frustumOf(p.vp);
  // The inverse view matrix maps eye space to the world, so its translation column is the camera's
  // position.
  p.camPos = vec3(glm::inverse(p.view)[3]);

  // Listing is finished before the callbacks run in a second loop, so they do not run while this
  // component list is being walked.
  for (MeshRenderer* r : engine().componentIndex().all<MeshRenderer>()) {
    if (!r->mesh || !cam.cullingMask.has(r->gameObject().layer())) continue;
    if (_settings.frustumCulling && !intersects(p.frustum, r->bounds())) {
      ++_stats.culled;
      continue;
    }
    p.visible.emplace_back(r);
  }
  for (auto& ref : p.visible) {
    if (!ref) continue;
    for (auto& c : ref->gameObject().components()) {
      auto* cb = dynamic_cast<WillRenderObject*>(c.get());
      if (cb && c->isActiveAndEnabled()) cb->onWillRenderObject(cam);
      if (!ref) break;  // the callback destroyed the renderer
    }
  }
  // Looked up after the callbacks, so changes they make to lights or the environment count for
  // this pass.
  p.light = findLighting(engine());
}

void RenderService::bindTarget(CameraPass& p) {
  // Set after the callbacks: nested renders change them.
  Camera& cam = p.cam;
  GLuint fbo = cam.targetTexture ? cam.targetTexture->glFramebuffer() : _screenFbo;
  Rect pr = cam.pixelRect();
  // Sizes are rounded to the nearest pixel and kept at 1 or more: 639.6 becomes 640 and 0.2
  // becomes 1. The origin is truncated.
  int vx = int(pr.x), vy = int(pr.y), vw = std::max(1, int(pr.width + 0.5f)), vh = std::max(1, int(pr.height + 0.5f));
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(vx, vy, vw, vh);
  // glClear ignores the viewport but obeys the scissor box. Without it, a camera covering half the
  // screen would wipe the other half too.
  glEnable(GL_SCISSOR_TEST);
  glScissor(vx, vy, vw, vh);
  // glClear also obeys the write masks, so a mask left off by an earlier draw would keep old depth
  // or colour.
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  switch (cam.clearFlags) {
    case CameraClearFlags::Skybox:
    case CameraClearFlags::SolidColor:
      // Skybox cameras clear the colour as well, so the background colour shows if no sky program
      // is available.
      glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, cam.backgroundColor.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
    case CameraClearFlags::Nothing: break;
  }
  glDisable(GL_SCISSOR_TEST);
}

void RenderService::collectDrawItems(CameraPass& p) {
  // One item per sub-mesh.
  Material* fallback = _gpu->defaultMaterial.get();
  for (auto& ref : p.visible) {
    MeshRenderer* r = ref.get();
    // Checked again because a callback may have destroyed or disabled the renderer or taken its
    // mesh away since it was listed.
    if (!r || !r->isActiveAndEnabled() || !r->mesh) continue;
    mat4 model = r->transform().localToWorld();
    // A scale of (-1,1,1) gives a negative determinant and counts as mirrored; (-1,-1,1) is a mere
    // rotation and does not.
    bool mirrored = glm::determinant(glm::mat3(model)) < 0;
    vec3 d = vec3(model[3]) - p.camPos;
    const auto& mats = r->sharedMaterials();
    for (size_t i = 0; i < r->mesh->subMeshCount(); ++i) {
      SubMesh sm = r->mesh->subMesh(i);
      if (!sm.indexCount) continue;
      // With fewer materials than sub-meshes the last one repeats: two materials on three
      // sub-meshes are used as 0, 1, 1. An empty list or a null entry takes the default material.
      Material* m = mats.empty() ? fallback : mats[std::min(i, mats.size() - 1)].get();
      if (!m) m = fallback;
      DrawItem it{r, r->mesh.get(), sm, m, m->shader().get(), model, mirrored, glm::dot(d, d)};
      (m->transparent() ? p.transparent : p.opaque).push_back(it);
    }
  }
}

void RenderService::sortDrawItems(CameraPass& p) {
  if (_settings.batching) {
    // The render queue comes first because it decides what is drawn before what. The pointer
    // comparisons only bring equal shaders, materials and meshes together; their order has no
    // meaning of its own.
    std::stable_sort(p.opaque.begin(), p.opaque.end(), [](const DrawItem& a, const DrawItem& b) {
      if (a.material->renderQueue != b.material->renderQueue) return a.material->renderQueue < b.material->renderQueue;
      if (a.shader != b.shader) return a.shader < b.shader;
      if (a.material != b.material) return a.material < b.material;
      return a.mesh < b.mesh;
    });
  } else {
    std::stable_sort(p.opaque.begin(), p.opaque.end(), [](const DrawItem& a, const DrawItem& b) {
      return a.material->renderQueue < b.material->renderQueue;
    });
  }
  // Blending needs the farthest first: squared distances 4, 25, 9 are drawn as 25, 9, 4. Distance
  // is taken from the object's origin, and equal materials are not grouped, so runs form only
  // among neighbours.
  std::stable_sort(p.transparent.begin(), p.transparent.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.material->renderQueue != b.material->renderQueue) return a.material->renderQueue < b.material->renderQueue;
    return a.distance > b.distance;
  });
}

void RenderService::drawItems(CameraPass& p, const std::vector<DrawItem>& items) {
  // Everything that one instanced call cannot vary must match: program, material, mesh, index
  // range and, because glFrontFace holds for the whole call, the mirroring.
  auto sameRun = [](const DrawItem& a, const DrawItem& b) {
    return a.shader == b.shader && a.material == b.material && a.mesh == b.mesh && a.mirrored == b.mirrored &&
           a.sub.firstIndex == b.sub.firstIndex && a.sub.indexCount == b.sub.indexCount;
  };
  // Cuts the list into runs of neighbours without changing its order. 2500 equal items become
  // draws of 1024, 1024 and 452; with batching off each run is one item.
  for (size_t i = 0; i < items.size();) {
    size_t j = i + 1;
    if (_settings.batching)
      while (j < items.size() && j - i < kMaxInstances && sameRun(items[i], items[j])) ++j;
    drawRun(p, &items[i], j - i);
    i = j;
  }
}

void RenderService::drawRun(CameraPass& p, const DrawItem* items, size_t n) {
  // Draws items[0..n) that share shader, material, mesh and facing in one instanced call.
  auto& g = *_gpu;
  const DrawItem& it = items[0];
  Shader* sh = it.shader;
  GLuint prog = sh ? sh->program() : 0;
  // Items without a shader or a usable program are skipped before any state or counter changes.
  if (!prog) return;
  bool rebindAll = !_settings.batching;
  if (rebindAll || sh != p.boundShader || p.boundShaderPass != p.pass) {
    glUseProgram(prog);
    ++_stats.stateChanges;
    bool set = false;
    for (auto& [s, ps] : p.cameraSet) set |= (s == sh && ps == p.pass);
    if (!set || rebindAll) {
      const FrameLight& L = p.light;
      // Programs that lack some of these uniforms need no check, since GL ignores a write to
      // location -1.
      glUniformMatrix4fv(sh->uniform("u_viewProj"), 1, GL_FALSE, &p.vp[0][0]);
      glUniform3fv(sh->uniform("u_cameraPos"), 1, &p.camPos.x);
      glUniform3fv(sh->uniform("u_lightDir"), 1, &L.toLight.x);
      glUniform3fv(sh->uniform("u_lightColor"), 1, &L.color.x);
      glUniform3fv(sh->uniform("u_ambientSky"), 1, &L.ambientSky.x);
      glUniform3fv(sh->uniform("u_ambientGround"), 1, &L.ambientGround.x);
      glUniform1f(sh->uniform("u_pixelLights"), _settings.pixelLights ? 1.0f : 0.0f);
      if (!set) p.cameraSet.emplace_back(sh, p.pass);
    }
    p.boundShader = sh;
    p.boundShaderPass = p.pass;
    // Material uniforms belong to the program, so after a switch even the same material must be
    // applied again.
    p.boundMaterial = nullptr;
  }
  if (rebindAll || it.material != p.boundMaterial) {
    applyMaterial(*sh, *it.material, g.white);
    applyBlend(*it.material);
    ++_stats.stateChanges;
    p.boundMaterial = it.material;
  }
  if (rebindAll || it.mesh != p.boundMesh) {
    it.mesh->bindGpu(g.instanceVbo);
    ++_stats.stateChanges;
    p.boundMesh = it.mesh;
  }
  // Faces: our meshes wind counter-clockwise in the right-handed sense, which the z flip into
  // eye space turns clockwise; mirrors (and a mirrored object) turn it back.
  bool ccw = invertCulling != it.mirrored;
  // A plain object is drawn with clockwise front faces, a mirrored one or a reflection with
  // counter-clockwise. A mirrored object inside a reflection flips twice and is clockwise again.
  glFrontFace(ccw ? GL_CCW : GL_CW);
  switch (it.material->cull) {
    case CullMode::Off: glDisable(GL_CULL_FACE); break;
    case CullMode::Back: glEnable(GL_CULL_FACE), glCullFace(GL_BACK); break;
    case CullMode::Front: glEnable(GL_CULL_FACE), glCullFace(GL_FRONT); break;
  }
  std::vector<InstanceData>& inst = g.instanceScratch;
  inst.resize(n);
  for (size_t k = 0; k < n; ++k) {
    const mat4& m = items[k].model;
    std::memcpy(inst[k].model, &m[0][0], sizeof inst[k].model);
    // The inverse transpose keeps normals perpendicular under uneven scale: a scale of (2,1,1)
    // multiplies the normal by (0.5,1,1). The lit fragment shader normalises the result.
    glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
    std::memcpy(inst[k].normal, &nm[0][0], sizeof inst[k].normal);
  }
  glBindBuffer(GL_ARRAY_BUFFER, g.instanceVbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(n * sizeof(InstanceData)), inst.data(), GL_STREAM_DRAW);
  // The offset is in bytes although firstIndex counts indices: index 36 becomes byte 144.
  glDrawElementsInstanced(GL_TRIANGLES, GLsizei(it.sub.indexCount), GL_UNSIGNED_INT,
                          reinterpret_cast<void*>(uintptr_t(it.sub.firstIndex) * sizeof(uint32_t)), GLsizei(n));
  ++_stats.drawCalls;
  _stats.instances += int(n);
}

void RenderService::drawSky(CameraPass& p) {
  if (p.cam.clearFlags != CameraClearFlags::Skybox) return;
  auto& g = *_gpu;
  std::shared_ptr<Material> sky;
  // An enabled Skybox component on the camera decides alone: if its material is null the default
  // sky is used, not the environment's. The environment's sky serves cameras without such a
  // component.
  if (auto* s = p.cam.getComponent<Skybox>(); s && s->enabled()) sky = s->material;
  else sky = p.light.skybox;
  if (!sky) sky = g.defaultSky;
  Shader* sh = sky->shader().get();
  if (!sh || !sh->program()) return;
  glUseProgram(sh->program());
  mat4 inv = glm::inverse(p.vp);
  glUniformMatrix4fv(sh->uniform("u_invViewProj"), 1, GL_FALSE, &inv[0][0]);
  glUniform3fv(sh->uniform("u_cameraPos"), 1, &p.camPos.x);
  applyMaterial(*sh, *sky, g.white);
  // At the far plane with the depth test on: only where no opaque object was drawn.
  glEnable(GL_DEPTH_TEST);
  // The sky lies at depth 1, the same value as the cleared buffer, so the comparison has to accept
  // equality or no sky would appear.
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glBindVertexArray(g.triVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
  // The sky changed the program, vertex array, blending and culling, so what the pass remembers as
  // bound is no longer true.
  p.forgetBindings();
}

void RenderService::drawShadows(CameraPass& p) {
  auto& g = *_gpu;
  if (!g.blob->program()) return;
  struct Disc {
    vec4 disc;
    float strength;
  };
  std::vector<Disc> discs;
  for (BlobShadow* b : engine().componentIndex().all<BlobShadow>()) {
    if (!p.cam.cullingMask.has(b->gameObject().layer())) continue;
    vec3 pos = b->transform().position();
    float height = pos.y - b->floorHeight;
    // The shadow fades in a straight line with height: at height 1 with fadeHeight 4 the fade is
    // 0.75, and a strength of 0.5 becomes 0.375. At or below the floor it is full; a fadeHeight of
    // 0 or less turns fading off.
    float fade = b->fadeHeight > 0 ? std::clamp(1.0f - height / b->fadeHeight, 0.0f, 1.0f) : 1.0f;
    if (fade <= 0 || b->strength <= 0) continue;
    float radius = b->radius * std::fabs(b->transform().lossyScale().x);
    // The quad is raised slightly above the floor and, with the polygon offset below, pulled
    // towards the camera, so that it does not flicker against the floor surface. The 2D offset's y
    // moves the shadow along world z.
    discs.push_back({vec4(pos.x + b->offset.x, b->floorHeight + 0.002f, pos.z + b->offset.y, radius),
                     std::clamp(b->strength, 0.0f, 1.0f) * fade});
  }
  // Returns before any GL state is touched, so the pass's remembered bindings remain valid.
  if (discs.empty()) return;
  Shader& sh = *g.blob;
  glUseProgram(sh.program());
  p.forgetBindings();
  glUniformMatrix4fv(sh.uniform("u_viewProj"), 1, GL_FALSE, &p.vp[0][0]);
  glEnable(GL_BLEND);
  // The colour darkens by the shadow's alpha, while the factors GL_ZERO and GL_ONE leave the
  // target's own alpha as it was.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1, -4);
  glBindVertexArray(g.quadVao);
  glBindBuffer(GL_ARRAY_BUFFER, g.discVbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(discs.size() * sizeof(Disc)), discs.data(), GL_STREAM_DRAW);
  // The pointers are set again from the struct's real size and offsets, so the layout follows Disc
  // rather than the five floats assumed at set-up.
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Disc), reinterpret_cast<void*>(offsetof(Disc, disc)));
  glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(Disc), reinterpret_cast<void*>(offsetof(Disc, strength)));
  glDrawArraysInstanced(GL_TRIANGLES, 0, 6, GLsizei(discs.size()));
  ++_stats.drawCalls;
  _stats.instances += int(discs.size());
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthMask(GL_TRUE);
}

// ---- overlays ------------------------------------------------------------------------------------

void RenderService::drawOverlays() {
  _batch.clear();
  _batch.setScreenSize(vec2(_screen));
  // Because the copy is walked, an overlay removed by another one during this frame still draws
  // once more, and one added now first draws next frame.
  auto overlays = _overlays;  // an overlay may add or remove overlays while drawing
  for (auto& o : overlays)
    if (o.draw) o.draw(_batch);
  // The callbacks only fill the batch; GL is touched from here on, and not at all if nothing was
  // drawn.
  if (_batch.empty()) return;
  auto& g = *_gpu;
  Shader& sh = *g.batch;
  if (!sh.program()) return;
  glBindFramebuffer(GL_FRAMEBUFFER, _screenFbo);
  glViewport(0, 0, _screen.x, _screen.y);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(sh.program());
  vec2 scr(_screen);
  glUniform2fv(sh.uniform("u_screen"), 1, &scr.x);
  glUniform1i(sh.uniform("u_texture"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(g.batchVao);
  glBindBuffer(GL_ARRAY_BUFFER, g.batchVbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(_batch.vertices().size() * sizeof(Vertex2D)), _batch.vertices().data(),
               GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(_batch.indices().size() * sizeof(uint32_t)),
               _batch.indices().data(), GL_STREAM_DRAW);
  for (auto& c : _batch.commands()) {
    if (!c.indexCount) continue;
    if (c.clip) {
      glEnable(GL_SCISSOR_TEST);
      // Scissor coordinates are pixels of the framebuffer. The size is kept from going negative
      // because glScissor rejects negative sizes with an error.
      glScissor(int(c.clip->x), int(c.clip->y), std::max(0, int(c.clip->width + 0.5f)),
                std::max(0, int(c.clip->height + 0.5f)));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    GLuint tex = c.texture ? c.texture->glTexture() : 0;
    // Untextured commands sample white, so the one shader yields their plain vertex colour.
    if (!tex) tex = g.white->glTexture();
    glBindTexture(GL_TEXTURE_2D, tex);
    glDrawElements(GL_TRIANGLES, GLsizei(c.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(uintptr_t(c.firstIndex) * sizeof(uint32_t)));
    ++_stats.overlayCommands;
  }
  // The last command may have left its clip on, which would otherwise limit later clears and
  // draws.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

Image RenderService::readScreen() {
  Image img = makeImage(_screen.x, _screen.y);
  std::vector<uint8_t> px(img.rgba.size());
  glBindFramebuffer(GL_FRAMEBUFFER, _screenFbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, _screen.x, _screen.y, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  size_t row = size_t(_screen.x) * 4;
  // GL returns the bottom row first, while the image starts at the top, so rows are copied in
  // reverse: at height 3, image row 0 comes from read row 2.
  for (int y = 0; y < _screen.y; ++y) std::memcpy(&img.rgba[size_t(y) * row], &px[size_t(_screen.y - 1 - y) * row], row);
  // The window's alpha is meaningless to a picture of it.
  for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
  return img;
}

}  // namespace eng
