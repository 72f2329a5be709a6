#pragma once
// The intro: before a stage frame or a match the camera flies along a curve through the control
// points the scene places (high over the pins, down the lane, to the play camera's place), then
// hands on to the frame or turn notice. The player may skip it; the opponent's ball has no
// fly-over, only a second at the first point.
#include "engine/render/camera.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/types.h"
#include "play/referee/match_links.h"

#include <vector>

namespace bowl {

class CameraMove : public IntroCamera {
 public:
  static void reflect(eng::TypeBuilder<CameraMove>& t);

  // Starts the fly-over; one already flying stops first, so one intro gives one notice.
  void camStart();
  // The next step ends the fly-over at the last point.
  void skip();

  void startCamMove() override { camStart(); }
  void skipCamMove() override { skip(); }

  float time() const { return _time; }
  bool isFlying() const { return _flying; }

  std::vector<eng::Ref<eng::GameObject>> _bezierPoint;
  float TOTAL_TIME = 3;
  eng::Ref<eng::Camera> _moveCam;

 private:
  eng::Routine cameraWork();
  // The notice that follows the intro, and the skip button hidden.
  void finish();

  float _time = 0;
  eng::RoutineId _running = 0;
  bool _flying = false;
  bool _toldFewPoints = false;
};

}  // namespace bowl
