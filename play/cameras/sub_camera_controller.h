#pragma once
// The side camera of a match against the opponent: while the opponent's ball rolls it turns to
// follow it down the lane and narrows its view to 7 degrees by z 60. The referee switches between
// it and the main camera.
#include "engine/render/camera.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/types.h"
#include "play/referee/match_links.h"

namespace bowl {

class SubCameraController : public SideCamera {
 public:
  static void reflect(eng::TypeBuilder<SubCameraController>& t);

  // Where the view stops narrowing and rising, and how narrow and high it gets.
  static constexpr float LOOK_END_Z = 60;
  static constexpr float LOOK_START_HEIGHT = 0.5f;
  static constexpr float LOOK_END_HEIGHT = 4;
  static constexpr float END_FOV = 7;

  // Following is one switch for every side camera.
  static inline bool _lookAt = false;

  void reset() override;
  void setLookAt(bool isLookAt) override { _lookAt = isLookAt; }
  void setCameraEnabled(bool enabled) override;

  void awake() override;
  void update() override;

  eng::Ref<eng::GameObject> _target;
  eng::vec3 _originRotate{0};
  float _originFov = 60;
  eng::Ref<eng::Camera> _camera;
};

}  // namespace bowl
