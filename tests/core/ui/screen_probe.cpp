/*
 * Enters the probe in the engine's type registry, adds it to the UI manager on awake if it has a
 * name, and counts a back key before declining it or passing it to the base screen.
 */
#include "tests/core/ui/screen_probe.h"

#include "core/ui/ui_manager.h"

namespace test {

void ScreenProbe::reflect(eng::TypeBuilder<ScreenProbe>& t) {
  t.base("UIScreen").field("registerAs", &ScreenProbe::registerAs).field("takeBack", &ScreenProbe::takeBack);
}
ENG_REGISTER(ScreenProbe);

void ScreenProbe::awake() {
  if (!registerAs.empty()) bowl::UIManager::Instance().registScreen(registerAs, this);
}

bool ScreenProbe::backkey() {
  ++backs;
  if (!takeBack) return false;
  return UIScreen::backkey();
}

}  // namespace test
