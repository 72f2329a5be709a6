/*
 * Aims the camera at a point on the centre line level with the target, and narrows its view as the
 * target moves down the lane. The angles and field of view stored by awake are what reset returns
 * to.
 */
#include "play/cameras/sub_camera_controller.h"

#include "core/utils_bowl.h"

#include <algorithm>

namespace bowl {

void SubCameraController::reflect(eng::TypeBuilder<SubCameraController>& t) {
  t.base("SideCamera").field("_target", &SubCameraController::_target).field("_camera", &SubCameraController::_camera);
}
ENG_REGISTER(SubCameraController);

void SubCameraController::awake() {
  if (!_camera) _camera = getComponent<eng::Camera>();
  _originRotate = transform().localEulerAngles();
  if (_camera) _originFov = _camera->fieldOfView;
}

void SubCameraController::reset() {
  _lookAt = false;
  transform().setLocalEulerAngles(_originRotate);
  if (_camera) _camera->fieldOfView = _originFov;
}

void SubCameraController::setCameraEnabled(bool enabled) {
  if (_camera) _camera->setEnabled(enabled);
}

void SubCameraController::update() {
  if (!_lookAt || !_target) return;
  const float z = _target->transform().position().z;
  const float p = z / LOOK_END_Z;
  // With the target at z 30, p is 0.5 and the camera looks at height 2.25; past z 60 the height
  // stays at 4.
  const float h = LOOK_START_HEIGHT + (LOOK_END_HEIGHT - LOOK_START_HEIGHT) * std::clamp(p, 0.0f, 1.0f);
  transform().lookAt({0, h, z});
  if (_camera) _camera->fieldOfView = _originFov + (END_FOV - _originFov) * UtilsBowl::EaseOut(p);
}

}  // namespace bowl
