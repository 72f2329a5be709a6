#pragma once
// Cameras. A Camera is a component: its object's transform places it (it looks along +z with +y
// up, like every object of the left-handed world). Everything except actually drawing works with
// no GL context: matrices, screen and viewport conversions, fields set by game code.
//
// Matrices follow OpenGL: worldToCameraMatrix maps the world into a right-handed eye space that
// looks down -z (the z flip of the left-handed world happens here), projectionMatrix is an OpenGL
// clip matrix (depth -1..1). Both can be replaced by custom ones (planar reflections do).
#include "engine/render/batch2d.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/scene/component.h"
#include "engine/scene/types.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace eng {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

// A set of layers (bit i = layer i). In files: an integer, or an array of layer names.
struct CullingMask {
  uint32_t bits = 0xFFFFFFFFu;
  bool has(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
  void set(int layer, bool on) {
    if (layer < 0 || layer >= 32) return;
    bits = on ? bits | (1u << layer) : bits & ~(1u << layer);
  }
  bool operator==(const CullingMask&) const = default;
};
template <> struct FieldCodec<CullingMask> {
  static bool read(CullingMask& o, const Json& j, LoadContext& ctx, std::string& e);
};

struct Ray {
  vec3 origin{0};
  vec3 direction{0, 0, 1};
  vec3 at(float t) const { return origin + direction * t; }
};

class Camera : public Component {
 public:
  static void reflect(TypeBuilder<Camera>& t);

  // The first enabled camera tagged "MainCamera" (in the order they were enabled), or null.
  static Camera* main();
  // Enabled cameras in drawing order (ascending depth; the order they were enabled in a tie).
  static std::vector<Camera*> allCameras(Engine& engine);

  // ---- projection
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  bool orthographic = false;
  float orthographicSize = 5;  // half the view's height in world units
  // Width over height; follows the viewport unless set.
  float aspect() const;
  void setAspect(float a) { _aspect = a; }
  void resetAspect() { _aspect.reset(); }

  // ---- what and where it draws
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor = Color(0.19f, 0.30f, 0.47f, 1);
  CullingMask cullingMask;
  float depth = 0;                   // cameras draw in ascending depth
  Rect rect = Rect::unit();          // viewport, as fractions of the target
  std::shared_ptr<RenderTexture> targetTexture;  // null: the screen

  // Draws now, into the target texture or the screen (through the render service; without one,
  // nothing happens). A disabled camera can still be rendered this way.
  void render();

  // ---- matrices
  mat4 worldToCameraMatrix() const;
  void setWorldToCameraMatrix(const mat4& m) { _customView = m; }
  void resetWorldToCameraMatrix() { _customView.reset(); }
  bool hasCustomWorldToCamera() const { return _customView.has_value(); }
  mat4 projectionMatrix() const;
  void setProjectionMatrix(const mat4& m) { _customProjection = m; }
  void resetProjectionMatrix() { _customProjection.reset(); }
  bool hasCustomProjection() const { return _customProjection.has_value(); }
  // The projection with its near plane replaced by `clipPlane` (a plane in eye space, as
  // (normal, distance)), so nothing on the wrong side of it is drawn. Depth precision is kept.
  mat4 calculateObliqueMatrix(const vec4& clipPlane) const;
  static mat4 obliqueProjection(const mat4& projection, const vec4& clipPlane);

  // ---- conversions. Screen points are pixels from the target's bottom-left corner with z the
  // distance in world units in front of the camera; viewport points the same in 0..1.
  glm::ivec2 targetSize() const;  // pixels of the target texture or the screen
  Rect pixelRect() const;
  int pixelWidth() const { return int(pixelRect().width); }
  int pixelHeight() const { return int(pixelRect().height); }
  vec3 worldToViewportPoint(const vec3& world) const;
  vec3 viewportToWorldPoint(const vec3& viewport) const;
  vec3 worldToScreenPoint(const vec3& world) const;
  vec3 screenToWorldPoint(const vec3& screen) const;
  Ray viewportPointToRay(const vec2& viewport) const;
  Ray screenPointToRay(const vec2& screen) const;

 private:
  std::optional<float> _aspect;
  std::optional<mat4> _customView;
  std::optional<mat4> _customProjection;
};

// A component on a camera's object: the background drawn when the camera clears to a skybox.
// Shader "Skybox/Gradient" (properties _TopColor, _HorizonColor, _BottomColor, _Exponent) paints
// a vertical gradient by view direction.
class Skybox : public Component {
 public:
  static void reflect(TypeBuilder<Skybox>& t);
  std::shared_ptr<Material> material;
};

// Implemented by components that want to know, for every camera, that their object's renderer
// is about to be drawn by it (called after culling, before that camera draws anything). A planar
// reflection renders its mirror camera from here.
class WillRenderObject {
 public:
  virtual ~WillRenderObject() = default;
  virtual void onWillRenderObject(Camera& camera) = 0;
};

}  // namespace eng
