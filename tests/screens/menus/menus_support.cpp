/*
 * Runs the menus in a world whose date is fixed: building it swaps the engine's local clock for a
 * fake one, and the rest loads scenes, finds objects and handles data files in that world. Opening
 * the menu stores the fake date as the attendance day, then loads the scene and taps the splash,
 * so that order matters. Scene loads are followed by one frame before the caller looks at
 * anything.
 */
#include "tests/screens/menus/menus_support.h"

#include "core/player_info.h"
#include "core/ui/ui_manager.h"
#include "engine/platform/files.h"
#include "engine/scene/game_object.h"
#include "play/referee/match_record.h"
#include "screens/menus/ui_main.h"

#include <gtest/gtest.h>

namespace test {

HarnessOptions menus() {
  HarnessOptions o;
  o.fixtures = "menus";
  return o;
}

MenuWorld::MenuWorld(eng::DateTime today) {
  clock = &static_cast<eng::FakeLocalClock&>(
      e.setServiceAs<eng::LocalClock>(std::make_unique<eng::FakeLocalClock>(e, today)));
}

void MenuWorld::attendToday() {
  eng::DateTime now = clock->now();
  bowl::PlayerInfo::Instance().setAttendanceDay(bowl::UIMain::dayKey(now.year(), now.dayOfYear()));
}

void MenuWorld::openMenu() {
  attendToday();
  ASSERT_TRUE(load("MainScene"));
  ASSERT_TRUE(ui.tap("UIScreen/MainMenuUI/Splash/Start"));
}

bool MenuWorld::load(const std::string& scene) {
  bool ok = e.loadSceneNow(scene);
  // The frame runs after a failed load too; the result is the load's own.
  h.step();
  return ok;
}

ScreenProbe* MenuWorld::probe(const std::string& name) const {
  return dynamic_cast<ScreenProbe*>(bowl::UIManager::Instance().find(name));
}

eng::GameObject* MenuWorld::object(const std::string& path) const {
  size_t slash = path.find('/');
  eng::GameObject* root = e.find(path.substr(0, slash));
  // A path without a slash names the root itself. A missing root gives null quietly, while a
  // missing child also fails the test.
  if (!root || slash == std::string::npos) return root;
  eng::GameObject* go = root->find(path.substr(slash + 1));
  EXPECT_NE(go, nullptr) << "no object " << path;
  return go;
}

void MenuWorld::writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  ASSERT_TRUE(e.service<eng::Files>().write(path, bytes));
}

bool MenuWorld::fileExists(const std::string& path) { return e.service<eng::Files>().exists(path); }

std::vector<uint8_t> stageMatchFile(int32_t level, bool bonus) {
  bowl::MatchRecord r;
  r.level = level;
  r.isBonusStage = bonus;
  return bowl::match_record::encodeFile(r);
}

}  // namespace test
