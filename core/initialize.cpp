#include "core/initialize.h"

#include "core/app_start.h"
#include "core/def.h"
#include "core/game_manager.h"
#include "core/player_info.h"
#include "core/ui/ui_manager.h"
#include "engine/platform/app_services.h"

namespace bowl {

ENG_REGISTER(Initialize);

void Initialize::start() {
  AppStart::run();
  engine().service<eng::AppServices>().setSleepTimeout(eng::AppServices::kNeverSleep);
  // Loading applies the stored sound setting, which makes the sound player too.
  PlayerInfo::Instance().load();
  GameManager::Instance().myLanguage();
  startRoutine(changeScene());
}

eng::Routine Initialize::changeScene() {
  co_await eng::WaitSeconds{kSplashSeconds};
  UIManager::Instance().changeScene(std::string(Def::SCENE_MAIN));
}

}  // namespace bowl
