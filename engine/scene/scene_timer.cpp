/*
 * Starts one coroutine per component.
 */
#include "engine/scene/scene_timer.h"

#include "engine/scene/engine.h"

namespace eng {

void SceneTimer::reflect(TypeBuilder<SceneTimer>& t) { t.field("delay", &SceneTimer::delay).field("scene", &SceneTimer::scene); }
ENG_REGISTER(SceneTimer);

void SceneTimer::start() { startRoutine(run()); }

Routine SceneTimer::run() {
  // Even a delay of 0 suspends here, so the load comes in a later frame.
  co_await WaitSeconds{delay};
  engine().loadScene(scene);
}

}  // namespace eng
