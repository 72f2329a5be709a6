/*
 * A sequence either starts at once in startAction() or waits in _kept until onEnable() starts it;
 * finishAction() drops both and sets the end state directly. _routine is the id of the running
 * sequence, 0 for none, and the old one is stopped before a new one starts, as both would drive
 * the same scale and _time.
 */
#include "screens/results/result_star_controller.h"

#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

#include <algorithm>

namespace bowl {

void ResultStarController::reflect(eng::TypeBuilder<ResultStarController>& t) {
  // The cast picks the one-argument overload of setAction.
  t.field("_image", &ResultStarController::_image)
      .field("_bg", &ResultStarController::_bg)
      .handler("setAction", static_cast<void (ResultStarController::*)(int)>(&ResultStarController::setAction));
}
ENG_REGISTER(ResultStarController);

void ResultStarController::show(eng::ui::Image* image, bool on) {
  if (image) image->gameObject().setActive(on);
}

void ResultStarController::startAction(int32_t index, bool isHide) {
  if (_routine) stopRoutine(_routine);
  _routine = 0;
  if (!gameObject().activeInHierarchy()) {
    _kept = Action{index, isHide};
    return;
  }
  _kept.reset();
  _routine = startRoutine(action({index, isHide}));
}

void ResultStarController::finishAction(bool isHide) {
  if (_routine) stopRoutine(_routine);
  _routine = 0;
  _kept.reset();
  show(_bg.get(), false);
  if (eng::ui::Image* image = _image.get()) {
    image->gameObject().transform().setLocalScale(eng::vec3(1));
    show(image, !isHide);
  }
}

void ResultStarController::onEnable() {
  if (!_kept) return;
  const Action a = *_kept;
  _kept.reset();
  _routine = startRoutine(action(a));
}

eng::Routine ResultStarController::action(Action a) {
  show(_bg.get(), true);
  co_await eng::WaitSeconds{INTERVAL_START + float(a.index) * (ACTION_TIME + INTERVAL_TIME)};
  eng::ui::Image* image = _image.get();
  if (image) {
    // Scaled before it is shown, so it never appears at normal size first.
    image->gameObject().transform().setLocalScale(BIG);
    show(image, true);
  }
  show(_bg.get(), false);
  _time = 0;
  // The shrink counts the frame the star appears in, so it settles ACTION_TIME after it.
  for (;;) {
    _time += engine().time().deltaTime;
    const float p = std::min(_time / ACTION_TIME, 1.0f);
    // The image is fetched again each frame, as it may have gone during a wait.
    if ((image = _image.get())) image->gameObject().transform().setLocalScale(BIG + (eng::vec3(1) - BIG) * p);
    if (_time >= ACTION_TIME) break;
    co_await eng::NextFrame;
  }
  // Star 0 settles at 1.2 s and waits 1.5 s, star 2 settles at 2.2 s and waits 0.5 s: both end at
  // 2.7 s, when the perfect mark settles.
  co_await eng::WaitSeconds{float(3 - a.index) * 0.5f};
  if (a.isHide) show(_image.get(), false);
  _routine = 0;
}

}  // namespace bowl
