/*
 * Reads camera settings from files, finds and orders cameras, and converts points between world,
 * viewport and screen. The conversions rest on the view and projection matrices, either of which
 * gives way to a custom one when set; the screen versions add pixelRect() on top of the viewport
 * ones. No matrix is stored after being computed, so a change to the transform, the fields or the
 * target size shows in the next call.
 */
#include "engine/render/camera.h"

#include "engine/render/render_service.h"
#include "engine/scene/engine.h"
#include "engine/scene/layers.h"
#include "engine/scene/loader.h"
#include "engine/base/log.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace eng {

ENG_ENUM(CameraClearFlags, {{"Skybox", CameraClearFlags::Skybox},
                            {"SolidColor", CameraClearFlags::SolidColor},
                            {"Color", CameraClearFlags::SolidColor},
                            {"Depth", CameraClearFlags::Depth},
                            {"Nothing", CameraClearFlags::Nothing}});

bool FieldCodec<CullingMask>::read(CullingMask& o, const Json& j, LoadContext& ctx, std::string& e) {
  if (j.is_number_integer()) {
    // Only the low 32 bits are kept, so -1 selects every layer.
    o.bits = uint32_t(j.get<int64_t>());
    return true;
  }
  if (j.is_string()) {
    if (j == "Everything") return o.bits = 0xFFFFFFFFu, true;
    if (j == "Nothing") return o.bits = 0, true;
    return e = "expected a layer mask: an integer, \"Everything\", \"Nothing\" or an array of layer names", false;
  }
  if (!j.is_array()) return e = "expected a layer mask: an integer or an array of layer names", false;
  // Built aside, starting from no layers, so an unknown name leaves o untouched. Layers 3 and 5
  // give bits 8 + 32 = 40.
  CullingMask m{0};
  for (auto& n : j) {
    int layer = n.is_string() ? ctx.engine().layers().nameToLayer(n.get<std::string>()) : -1;
    if (layer < 0) return e = "unknown layer " + n.dump(), false;
    m.set(layer, true);
  }
  o = m;
  return true;
}

void Camera::reflect(TypeBuilder<Camera>& t) {
  t.field("fieldOfView", &Camera::fieldOfView)
      .field("nearClipPlane", &Camera::nearClipPlane)
      .field("farClipPlane", &Camera::farClipPlane)
      .field("orthographic", &Camera::orthographic)
      .field("orthographicSize", &Camera::orthographicSize)
      .field("clearFlags", &Camera::clearFlags)
      .field("backgroundColor", &Camera::backgroundColor)
      .field("cullingMask", &Camera::cullingMask)
      .field("depth", &Camera::depth)
      .field("rect", &Camera::rect);
}
ENG_REGISTER(Camera);

void Skybox::reflect(TypeBuilder<Skybox>& t) { t.field("material", &Skybox::material); }
ENG_REGISTER(Skybox);

Camera* Camera::main() {
  Engine* e = Engine::current();
  if (!e) return nullptr;
  for (Camera* c : e->componentIndex().all<Camera>())
    if (c->gameObject().compareTag("MainCamera")) return c;
  return nullptr;
}

std::vector<Camera*> Camera::allCameras(Engine& engine) {
  std::vector<Camera*> out = engine.componentIndex().all<Camera>();
  // The sort must be stable for cameras of equal depth to keep the order of the index.
  std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  return out;
}

void Camera::render() {
  auto* r = engine().findService<RenderService>();
  if (r) r->renderCamera(*this);
}

glm::ivec2 Camera::targetSize() const {
  if (targetTexture) return {targetTexture->width(), targetTexture->height()};
  if (auto* r = gameObject().engine().findService<RenderService>()) return r->screenSize();
  return {720, 1280};  // headless: the game's reference portrait screen
}

Rect Camera::pixelRect() const {
  glm::ivec2 s = targetSize();
  // Cut to the target before scaling: x 0.5 with width 1 on a target 720 pixels wide gives x 360,
  // width 360.
  Rect r = rect.intersect(Rect::unit());
  return {r.x * s.x, r.y * s.y, r.width * s.x, r.height * s.y};
}

float Camera::aspect() const {
  if (_aspect) return *_aspect;
  Rect p = pixelRect();
  return p.height > 0 ? p.width / p.height : 1.0f;
}

mat4 Camera::worldToCameraMatrix() const {
  if (_customView) return *_customView;
  // The pose takes position and rotation only, so scale on the object does not stretch the view.
  const Transform& t = transform();
  // The left-handed world's forward (+z) becomes OpenGL's -z: flip z after the inverse pose.
  mat4 pose = glm::translate(mat4(1), t.position()) * glm::mat4_cast(t.rotation());
  return glm::scale(mat4(1), vec3(1, 1, -1)) * glm::inverse(pose);
}

mat4 Camera::projectionMatrix() const {
  if (_customProjection) return *_customProjection;
  float a = aspect();
  // Keeps the planes apart and in order, as the matrices divide by their distance: near 0.3 with
  // far 0.1 gives a far plane of 0.301.
  float n = std::max(nearClipPlane, 1e-4f), f = std::max(farClipPlane, n + 1e-3f);
  if (orthographic) return glm::ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize, orthographicSize, n, f);
  return glm::perspective(glm::radians(std::clamp(fieldOfView, 0.01f, 179.0f)), a, n, f);
}

mat4 Camera::obliqueProjection(const mat4& projection, const vec4& plane) {
  // Lengyel's oblique near plane: replace the third row so the near plane becomes `plane`.
  mat4 p = projection;
  auto sgn = [](float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); };
  // The corner of the view volume on the plane's positive side, taken back to eye space.
  vec4 q = glm::inverse(p) * vec4(sgn(plane.x), sgn(plane.y), 1.0f, 1.0f);
  float d = glm::dot(plane, q);
  if (std::fabs(d) < 1e-12f) return projection;
  // The factor puts the new far plane through q: there the third row yields 2 - 1 = 1, equal to w.
  vec4 c = plane * (2.0f / d);
  // glm indexes the column first, so [i][2] walks the third row. Rows three and four now add up to
  // c, which turns OpenGL's near test, z + w >= 0, into the test against the plane.
  p[0][2] = c.x - p[0][3];
  p[1][2] = c.y - p[1][3];
  p[2][2] = c.z - p[2][3];
  p[3][2] = c.w - p[3][3];
  return p;
}

mat4 Camera::calculateObliqueMatrix(const vec4& clipPlane) const { return obliqueProjection(projectionMatrix(), clipPlane); }

vec3 Camera::worldToViewportPoint(const vec3& world) const {
  vec4 eye = worldToCameraMatrix() * vec4(world, 1);
  vec4 clip = projectionMatrix() * eye;
  float w = std::fabs(clip.w) < 1e-12f ? 1e-12f : clip.w;
  // z is the distance in eye space rather than clip depth, which is what viewportToWorldPoint
  // expects back. It is negative behind the camera.
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -eye.z};
}

vec3 Camera::viewportToWorldPoint(const vec3& v) const {
  mat4 invP = glm::inverse(projectionMatrix());
  vec2 ndc(v.x * 2 - 1, v.y * 2 - 1);
  vec4 nearEye = invP * vec4(ndc, -1, 1);
  nearEye /= nearEye.w;
  vec3 eye;
  // Parallel rays keep x and y at every depth. With a custom projection the ray branch is taken
  // whatever the orthographic flag says.
  if (orthographic && !_customProjection) {
    eye = vec3(nearEye.x, nearEye.y, -v.z);
  } else {
    // Along the ray through the near-plane point, at eye depth v.z.
    float k = std::fabs(nearEye.z) < 1e-12f ? 0 : v.z / -nearEye.z;
    // With the near plane at 0.3 and v.z = 3, k is 10 and the near-plane point is pushed out ten
    // times.
    eye = vec3(nearEye) * k;
  }
  return vec3(glm::inverse(worldToCameraMatrix()) * vec4(eye, 1));
}

vec3 Camera::worldToScreenPoint(const vec3& world) const {
  vec3 v = worldToViewportPoint(world);
  Rect p = pixelRect();
  return {p.x + v.x * p.width, p.y + v.y * p.height, v.z};
}

vec3 Camera::screenToWorldPoint(const vec3& s) const {
  Rect p = pixelRect();
  // The lower bound on the size avoids a division by zero when the viewport is empty.
  vec3 v((s.x - p.x) / std::max(p.width, 1e-6f), (s.y - p.y) / std::max(p.height, 1e-6f), s.z);
  return viewportToWorldPoint(v);
}

Ray Camera::viewportPointToRay(const vec2& v) const {
  float n = std::max(nearClipPlane, 1e-4f);
  // Two points one unit of depth apart give the direction for perspective and orthographic views
  // alike; the ray starts at near-plane depth, not at the camera.
  vec3 a = viewportToWorldPoint({v, n});
  vec3 b = viewportToWorldPoint({v, n + 1});
  vec3 d = b - a;
  float l = glm::length(d);
  return {a, l > 1e-12f ? d / l : transform().forward()};
}

Ray Camera::screenPointToRay(const vec2& s) const {
  Rect p = pixelRect();
  return viewportPointToRay({(s.x - p.x) / std::max(p.width, 1e-6f), (s.y - p.y) / std::max(p.height, 1e-6f)});
}

}  // namespace eng
