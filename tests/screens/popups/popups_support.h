#pragma once
// The match popups over stand-ins: the game scenes and menus as empty scenes with the two canvases
// and a referee that counts what the popups ask, the shops as probes, the real game-over popup,
// and ads that count interstitials.
#include "core/def.h"
#include "core/game_manager.h"
#include "core/ui/ui_manager.h"
#include "engine/audio/audio.h"
#include "engine/base/json.h"
#include "engine/scene/component.h"
#include "engine/scene/engine.h"
#include "play/referee/referee.h"
#include "tests/core/ui/screen_probe.h"
#include "tests/screens/menus/menus_support.h"
#include "tests/support/harness.h"
#include "tests/support/ui_driver.h"

#include <cstdint>
#include <string>
#include <vector>

namespace test {

struct PopupReferee : eng::Component, bowl::Referee {
  static void reflect(eng::TypeBuilder<PopupReferee>&) {}
  int continues = 0, tutorials = 0;
  int32_t currentPlayer() const override { return 1; }
  int32_t currentFrame() const override { return 4; }
  int32_t defaultMaxFrame() const override { return 5; }
  int32_t currentMaxFrame() const override { return 5 + continues; }
  int32_t myBonusScore() const override { return 0; }
  int32_t enemyBonusScore() const override { return 0; }
  int32_t getTotalScore(int32_t) const override { return 0; }
  int32_t getStrikeCount(int32_t) const override { return 0; }
  bool isPerfectGame(int32_t) const override { return false; }
  int32_t getBonusTotalPin() const override { return 0; }
  bool isItemUseable() const override { return false; }
  void skipCamMove() override {}
  void setIsTutorial(bool) override {}
  void setNextRound() override {}
  void setFrameNotice() override {}
  void setPlayableBall() override {}
  void continueGame() override { ++continues; }
  void showTutorial() override { ++tutorials; }
};

struct PopupWorld {
  Harness h;
  eng::Engine& e = h.engine();
  UiDriver ui{h};
  FakeAds* ads = nullptr;

  explicit PopupWorld(std::string fixtures = "popups");
  // Sets the mode and loads its match scene (the stand-in's, a marker object in it).
  void startMatch(bowl::GameModeType mode, bool bonusStage = false);
  // The match scene loaded by startMatch is still the active one.
  bool inFirstScene() const;
  std::string scene() const { return e.activeScene().name(); }

  bowl::UIManager& manager() { return bowl::UIManager::Instance(); }
  bowl::UIScreen* top() { return manager().topPopup(); }
  std::string topName() {
    bowl::UIScreen* t = top();
    return t ? t->gameObject().name() : "";
  }
  ScreenProbe* probe(const std::string& name) { return dynamic_cast<ScreenProbe*>(manager().find(name)); }
  PopupReferee* referee() { return e.componentIndex().first<PopupReferee>(); }
  void show(std::string_view popup, int extra = 0, bool swap = false) {
    manager().showPopup(std::string(popup), extra, swap);
    h.step();
  }
  float timeScale() { return e.time().timeScale; }

  void writeFile(std::string_view path, const std::vector<uint8_t>& bytes);
  bool fileExists(std::string_view path);
  // A value of the player file as the store last wrote it (null without a file).
  eng::Json saved(std::string_view key);
  // Voices of the button sound now heard (a muted one is not).
  int buttonSounds();
};

}  // namespace test
