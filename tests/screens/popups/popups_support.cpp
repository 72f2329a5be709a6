#include "tests/screens/popups/popups_support.h"

#include "core/player_info.h"
#include "engine/platform/files.h"
#include "engine/platform/json_read.h"
#include "engine/scene/game_object.h"
#include "engine/ui/ui_system.h"

#include <gtest/gtest.h>

ENG_REGISTER_AS(test::PopupReferee, "PopupReferee");

namespace test {

PopupWorld::PopupWorld(std::string fixtures) : h(HarnessOptions{.fixtures = std::move(fixtures)}) {
  e.service<eng::ui::UiSystem>().setScreenSize({720, 1280});
  eng::GameObject* go = e.createObject("PalvuSdk");
  e.dontDestroyOnLoad(go);
  ads = go->addComponent<FakeAds>();
}

void PopupWorld::startMatch(bowl::GameModeType mode, bool bonusStage) {
  bowl::GameManager& run = bowl::GameManager::Instance();
  run.setGameMode(mode);
  run.setIsBonusStage(bonusStage);
  // The 100-pin mode plays in the bonus scene even when bonusStage is false.
  const bool bonusLane = mode == bowl::GameModeType::PIN_100 || bonusStage;
  ASSERT_TRUE(e.loadSceneNow(std::string(bonusLane ? bowl::Def::SCENE_BONUS : bowl::Def::SCENE_GAME)));
  e.createObject("FirstScene");
  h.step();
}

bool PopupWorld::inFirstScene() const { return e.find("FirstScene") != nullptr; }

void PopupWorld::writeFile(std::string_view path, const std::vector<uint8_t>& bytes) {
  ASSERT_TRUE(e.service<eng::Files>().write(path, bytes));
}

bool PopupWorld::fileExists(std::string_view path) { return e.service<eng::Files>().exists(path); }

eng::Json PopupWorld::saved(std::string_view key) {
  auto bytes = e.service<eng::Files>().read(bowl::Def::SAVE_DATA);
  // Only the bytes between the first 4 and the last 8 are parsed as JSON. With fewer than 12 bytes
  // the two ends would cross, so such a file gives null, as a missing key does.
  if (!bytes || bytes->size() < 12) return nullptr;
  auto doc = eng::parseJson(std::string(bytes->begin() + 4, bytes->end() - 8));
  if (!doc || !doc->is_object() || !doc->contains(key)) return nullptr;
  return (*doc)[std::string(key)];
}

int PopupWorld::buttonSounds() {
  int n = 0;
  for (auto& v : e.service<eng::Audio>().voices()) n += v.clip == "sounds/button" && v.gain > 0;
  return n;
}

}  // namespace test
