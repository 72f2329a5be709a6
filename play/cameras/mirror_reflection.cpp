/*
 * Draws the scene mirrored in this object's plane each time a camera is about to draw the object.
 * onWillRenderObject runs the whole pass: it fetches or makes the texture and the hidden camera
 * paired with the viewer, copies the viewer's settings, mirrors and clips the view, renders, then
 * hands the texture to the materials. All viewers share one texture, so it holds the picture for
 * the viewer drawn last. The static s_InsideRendering is set for the whole pass and stops mirrors
 * from nesting. Disabling or destroying the component frees the texture and the cameras, and the
 * next draw makes them again.
 */
#include "play/cameras/mirror_reflection.h"

#include "engine/base/log.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_service.h"
#include "engine/scene/engine.h"

#include <algorithm>
#include <string>

namespace bowl {

void MirrorReflection::reflect(eng::TypeBuilder<MirrorReflection>& t) {
  t.field("m_DisablePixelLights", &MirrorReflection::m_DisablePixelLights)
      .field("m_TextureSize", &MirrorReflection::m_TextureSize)
      .field("m_ClipPlaneOffset", &MirrorReflection::m_ClipPlaneOffset)
      .field("m_ReflectLayers", &MirrorReflection::m_ReflectLayers);
}
ENG_REGISTER(MirrorReflection);

eng::mat4 MirrorReflection::CalculateReflectionMatrix(const eng::vec4& p) {
  // Columns of the matrix whose rows are the mirror of each axis and the shift of the plane.
  eng::mat4 m(1);
  // The first index is the column, so m[3] holds the shift. The normal must have length 1. For the
  // plane y = 1, given as (0, 1, 0, -1), m[1][1] is -1 and m[3][1] is 2, so a point at y 3 lands
  // at 2 - 3 = -1.
  m[0][0] = 1 - 2 * p.x * p.x, m[1][0] = -2 * p.x * p.y, m[2][0] = -2 * p.x * p.z, m[3][0] = -2 * p.w * p.x;
  m[0][1] = -2 * p.y * p.x, m[1][1] = 1 - 2 * p.y * p.y, m[2][1] = -2 * p.y * p.z, m[3][1] = -2 * p.w * p.y;
  m[0][2] = -2 * p.z * p.x, m[1][2] = -2 * p.z * p.y, m[2][2] = 1 - 2 * p.z * p.z, m[3][2] = -2 * p.w * p.z;
  return m;
}

eng::vec4 MirrorReflection::CameraSpacePlane(const eng::Camera& cam, const eng::vec3& pos, const eng::vec3& normal,
                                             float sideSign) const {
  const eng::vec3 offsetPos = pos + normal * m_ClipPlaneOffset;
  const eng::mat4 m = cam.worldToCameraMatrix();
  const eng::vec3 cpos = eng::vec3(m * eng::vec4(offsetPos, 1));
  // The w of 0 keeps the camera's position out of the normal; only its rotation counts.
  const eng::vec3 cnormal = glm::normalize(eng::vec3(m * eng::vec4(normal, 0))) * sideSign;
  return {cnormal, -glm::dot(cpos, cnormal)};
}

eng::Camera* MirrorReflection::reflectionCameraFor(const eng::Camera& camera) const {
  for (const CameraPair& e : m_ReflectionCameras)
    if (e.camera.get() == &camera) return e.reflection.get();
  return nullptr;
}

void MirrorReflection::onWillRenderObject(eng::Camera& cam) {
  // The flag is shared by all mirrors, so a second mirror seen in this one is drawn without a new
  // pass too. Every return stands before the flag is set, so it cannot stay on by an early exit.
  if (!isActiveAndEnabled() || s_InsideRendering) return;
  auto* rend = getComponent<eng::MeshRenderer>();
  if (!rend || !rend->sharedMaterial() || !rend->isActiveAndEnabled()) return;
  eng::RenderService* service = engine().findService<eng::RenderService>();
  s_InsideRendering = true;

  eng::Camera* reflectionCamera = nullptr;
  CreateMirrorObjects(cam, reflectionCamera);

  const eng::vec3 pos = transform().position();
  const eng::vec3 normal = transform().up();
  const bool oldPixelLights = service ? service->settings().pixelLights : true;
  // The setting belongs to the render service and so touches everything drawn; the old value is
  // put back after the pass.
  if (service && m_DisablePixelLights) service->settings().pixelLights = false;

  if (reflectionCamera) {
    UpdateCameraModes(cam, *reflectionCamera);
    // The plane is raised by the clip offset along the normal. With the surface at y 0 facing up
    // and an offset of 0.07, d is -0.07 and a viewer at y 2 is mirrored to 0.14 - 2 = -1.86.
    const float d = -glm::dot(normal, pos) - m_ClipPlaneOffset;
    const eng::mat4 reflection = CalculateReflectionMatrix({normal, d});
    const eng::vec3 oldPos = cam.transform().position();
    const eng::vec3 newPos = eng::vec3(reflection * eng::vec4(oldPos, 1));
    // Points are mirrored in the world first and then seen by the viewer's own view. This must
    // come before CameraSpacePlane, which reads the matrix back from the reflection camera.
    reflectionCamera->setWorldToCameraMatrix(cam.worldToCameraMatrix() * reflection);
    const eng::vec4 clipPlane = CameraSpacePlane(*reflectionCamera, pos, normal, 1);
    // The near plane is tilted onto the mirror's plane, so that what lies behind the surface does
    // not show in the reflection.
    reflectionCamera->setProjectionMatrix(eng::Camera::obliqueProjection(cam.projectionMatrix(), clipPlane));

    eng::CullingMask mask = m_ReflectLayers;
    mask.set(LEFT_OUT_LAYER, false);
    reflectionCamera->cullingMask = mask;
    reflectionCamera->targetTexture = m_ReflectionTexture;
    // Mirroring reverses the winding of every triangle, so without this the back faces would be
    // drawn in place of the front ones. It is switched off again straight after the render, before
    // the viewer's own drawing goes on.
    if (service) service->invertCulling = true;
    eng::Transform& rt = reflectionCamera->transform();
    rt.setPosition(newPos);
    const eng::vec3 euler = cam.transform().eulerAngles();
    rt.setEulerAngles({0, euler.y, euler.z});
    reflectionCamera->render();
    rt.setPosition(oldPos);
    if (service) service->invertCulling = false;
  }

  for (const auto& mat : rend->sharedMaterials())
    if (mat && mat->hasProperty(REFLECTION_TEX)) mat->setTexture(REFLECTION_TEX, m_ReflectionTexture);

  if (service && m_DisablePixelLights) service->settings().pixelLights = oldPixelLights;
  s_InsideRendering = false;
}

void MirrorReflection::CreateMirrorObjects(eng::Camera& camera, eng::Camera*& reflectionCamera) {
  if (!m_ReflectionTexture || m_OldReflectionTextureSize != m_TextureSize) {
    releaseTexture();
    const int size = std::clamp(m_TextureSize, 1, 4096);
    if (size != m_TextureSize)
      eng::logWarning("mirror: texture size {} is out of 1 to 4096; {} is used", m_TextureSize, size);
    m_ReflectionTexture = std::make_shared<eng::RenderTexture>(size, size, 16);
    m_ReflectionTexture->name = "__MirrorReflection" + std::to_string(instanceId());
    // Keeps the size asked for, not the clamped one. With 5000 the texture is 4096 wide, and the
    // next call compares 5000 with 5000; storing 4096 would rebuild the texture and log the
    // warning at every draw.
    m_OldReflectionTextureSize = m_TextureSize;
  }

  dropLostCameras();
  reflectionCamera = reflectionCameraFor(camera);
  if (reflectionCamera) return;
  eng::GameObject* go = engine().createObject("Mirror Refl Camera id" + std::to_string(instanceId()) + " for " +
                                              std::to_string(camera.instanceId()));
  reflectionCamera = go->addComponent<eng::Camera>();
  go->addComponent<eng::Skybox>();
  reflectionCamera->setEnabled(false);  // drawn only when asked
  go->transform().setPositionAndRotation(transform().position(), transform().rotation());
  m_ReflectionCameras.push_back({eng::Ref<eng::Camera>(&camera), eng::Ref<eng::Camera>(reflectionCamera)});
}

// Runs at every pass, so changes to the viewer's lens or background reach the reflection at the
// next draw. The sky is touched only when the viewer clears to a skybox, and is switched off when
// the viewer has no sky material of its own.
void MirrorReflection::UpdateCameraModes(const eng::Camera& src, eng::Camera& dest) {
  dest.clearFlags = src.clearFlags;
  dest.backgroundColor = src.backgroundColor;
  if (src.clearFlags == eng::CameraClearFlags::Skybox) {
    const auto* sky = src.getComponent<eng::Skybox>();
    if (auto* mysky = dest.getComponent<eng::Skybox>()) {
      if (sky && sky->material) {
        mysky->setEnabled(true);
        mysky->material = sky->material;
      } else {
        mysky->setEnabled(false);
      }
    }
  }
  dest.farClipPlane = src.farClipPlane;
  dest.nearClipPlane = src.nearClipPlane;
  dest.orthographic = src.orthographic;
  dest.fieldOfView = src.fieldOfView;
  dest.setAspect(src.aspect());
  dest.orthographicSize = src.orthographicSize;
}

void MirrorReflection::releaseTexture() {
  if (!m_ReflectionTexture) return;
  // The texture is taken off its users before its GPU memory goes. Comparing first leaves alone a
  // material that has been given another texture since.
  if (auto* rend = getComponent<eng::MeshRenderer>())
    for (const auto& mat : rend->sharedMaterials())
      if (mat && mat->getTexture(REFLECTION_TEX) == m_ReflectionTexture) mat->clearProperty(REFLECTION_TEX);
  for (const CameraPair& e : m_ReflectionCameras)
    if (e.reflection && e.reflection->targetTexture == m_ReflectionTexture) e.reflection->targetTexture.reset();
  m_ReflectionTexture->releaseGpu();
  m_ReflectionTexture.reset();
  m_OldReflectionTextureSize = 0;
}

void MirrorReflection::dropLostCameras() {
  // The predicate also destroys the hidden camera's object, since once the entry is erased nothing
  // here could find it.
  std::erase_if(m_ReflectionCameras, [&](const CameraPair& e) {
    if (e.camera) return false;
    if (e.reflection) engine().destroy(&e.reflection->gameObject());
    return true;
  });
}

void MirrorReflection::releaseAll() {
  // Must come before the list is cleared, as releaseTexture walks the pairs to detach the texture
  // from their cameras.
  releaseTexture();
  for (const CameraPair& e : m_ReflectionCameras)
    if (e.reflection) engine().destroy(&e.reflection->gameObject());
  m_ReflectionCameras.clear();
}

// Both events may reach the same object; the second finds no texture and no pairs and does
// nothing.
void MirrorReflection::onDisable() { releaseAll(); }
void MirrorReflection::onDestroy() { releaseAll(); }

}  // namespace bowl
