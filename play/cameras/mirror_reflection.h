#pragma once
// The lane's mirror: whenever a camera is about to draw the reflective surface, the scene is drawn
// once more from a camera mirrored in the surface's plane into a small square texture, which the
// surface's materials blend in as "_ReflectionTex". The texture and one hidden camera per viewing
// camera are made once and kept until the size changes or the mirror is switched off.
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/types.h"

#include <memory>
#include <vector>

namespace bowl {

class MirrorReflection : public eng::Component, public eng::WillRenderObject {
 public:
  static void reflect(eng::TypeBuilder<MirrorReflection>& t);

  // The layer never drawn into the reflection (water, in the engine's table).
  static constexpr int LEFT_OUT_LAYER = 4;
  static constexpr const char* REFLECTION_TEX = "_ReflectionTex";

  bool m_DisablePixelLights = true;
  int m_TextureSize = 256;
  float m_ClipPlaneOffset = 0.07f;
  eng::CullingMask m_ReflectLayers;

  // A reflection is being drawn: the surface seen inside it draws no reflection of its own.
  static inline bool s_InsideRendering = false;

  void onWillRenderObject(eng::Camera& camera) override;
  void onDisable() override;
  void onDestroy() override;

  // The matrix that mirrors points in the plane (a, b, c, d): ax + by + cz + d = 0.
  static eng::mat4 CalculateReflectionMatrix(const eng::vec4& plane);
  // The plane through `pos` (moved m_ClipPlaneOffset along `normal`) in `cam`'s eye space, its
  // normal times `sideSign`.
  eng::vec4 CameraSpacePlane(const eng::Camera& cam, const eng::vec3& pos, const eng::vec3& normal, float sideSign) const;

  const std::shared_ptr<eng::RenderTexture>& reflectionTexture() const { return m_ReflectionTexture; }
  // The reflection camera drawing for `camera`, or null.
  eng::Camera* reflectionCameraFor(const eng::Camera& camera) const;
  size_t reflectionCameraCount() const { return m_ReflectionCameras.size(); }

 private:
  struct CameraPair {
    eng::Ref<eng::Camera> camera;
    eng::Ref<eng::Camera> reflection;
  };
  void CreateMirrorObjects(eng::Camera& camera, eng::Camera*& reflectionCamera);
  void UpdateCameraModes(const eng::Camera& src, eng::Camera& dest);
  // Takes the texture off the materials that hold it and frees it.
  void releaseTexture();
  // Entries whose camera is gone go, with their reflection camera's object.
  void dropLostCameras();
  void releaseAll();

  std::vector<CameraPair> m_ReflectionCameras;
  std::shared_ptr<eng::RenderTexture> m_ReflectionTexture;
  int m_OldReflectionTextureSize = 0;
};

}  // namespace bowl
