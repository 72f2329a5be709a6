#pragma once
// The HUD's panels on their own: a screen canvas at the game's reference size, the real panel
// templates, and a stand-in referee that records what the notices ask of it.
#include "core/game_manager.h"
#include "engine/audio/audio.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "play/referee/referee.h"
#include "tests/support/harness.h"
#include "tests/support/ui_driver.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace hudtest {

// Counts the calls the notices make and answers with what a test set.
struct FakeReferee : eng::Component, bowl::Referee {
  int32_t player = 1, frame = 0, defaultFrames = 5, maxFrames = 5;
  int32_t myBonus = 0, enemyBonus = 0, strikes = 0, bonusPins = 0, total1 = 0, total2 = 0;
  bool itemUseable = true;
  bool perfect = false;  // player 1's match all strikes
  int nextRound = 0, frameNotice = 0, playableBall = 0, camSkips = 0, continues = 0, tutorials = 0;
  bool tutorial = false;
  // What the referee does on setNextRound (moving on to the next frame...).
  std::function<void()> onNextRound;

  int32_t currentPlayer() const override { return player; }
  int32_t currentFrame() const override { return frame; }
  int32_t defaultMaxFrame() const override { return defaultFrames; }
  int32_t currentMaxFrame() const override { return maxFrames; }
  int32_t myBonusScore() const override { return myBonus; }
  int32_t enemyBonusScore() const override { return enemyBonus; }
  int32_t getTotalScore(int32_t p) const override { return p == 1 ? total1 : total2; }
  int32_t getStrikeCount(int32_t) const override { return strikes; }
  int32_t getBonusTotalPin() const override { return bonusPins; }
  bool isPerfectGame(int32_t p) const override { return p == 1 && perfect; }
  bool isItemUseable() const override { return itemUseable; }
  // The item operations, in the order they came ("size up 1", "disable 2", "send 0").
  std::vector<std::string> items;
  bool bonusPinAble = true;
  void item_SizeUp(bool on) override { items.push_back("size up " + std::to_string(on)); }
  void item_gutterBlocker(bool on) override { items.push_back("blocker " + std::to_string(on)); }
  void item_randomBonusPin(bool on) override { items.push_back("bonus pin " + std::to_string(on)); }
  void item_twinBall(bool on) override { items.push_back("twin " + std::to_string(on)); }
  void item_ghostBall(bool on) override { items.push_back("ghost " + std::to_string(on)); }
  bool isBonusScorePinAble() const override { return bonusPinAble; }
  void disableItemButton(bowl::Def::ITEM_TYPE t) override { items.push_back("disable " + std::to_string(int(t))); }
  void sendUseItem(bowl::Def::ITEM_TYPE t) override { items.push_back("send " + std::to_string(int(t))); }
  void skipCamMove() override { ++camSkips; }
  void setIsTutorial(bool v) override { tutorial = v; }
  void continueGame() override { ++continues; }
  void showTutorial() override { ++tutorials; }
  void setNextRound() override {
    ++nextRound;
    if (onNextRound) onNextRound();
  }
  void setFrameNotice() override { ++frameNotice; }
  void setPlayableBall() override { ++playableBall; }
};

struct HudFixture {
  test::Harness h;
  eng::Engine& e = h.engine();
  test::UiDriver ui{h};
  eng::GameObject* canvas = nullptr;
  FakeReferee* referee = nullptr;

  explicit HudFixture(test::HarnessOptions options = {}) : h(std::move(options)) {
    e.service<eng::ui::UiSystem>().setScreenSize({720, 1280});
    canvas = e.createObject("Canvas");
    eng::ui::ensureRect(*canvas);
    canvas->addComponent<eng::ui::CanvasScaler>();
    canvas->addComponent<eng::ui::Canvas>();
    referee = e.createObject("Game")->addComponent<FakeReferee>();
  }
  bowl::GameManager& run() { return bowl::GameManager::Instance(); }

  // A panel template under the canvas, stretched across its top.
  eng::GameObject* panel(const std::string& path) {
    eng::GameObject* go = e.instantiate(path, canvas);
    EXPECT_NE(go, nullptr) << path;
    h.step();
    return go;
  }
  template <class T> T* component(const std::string& path) {
    eng::GameObject* go = e.find(path);
    EXPECT_NE(go, nullptr) << path;
    return go ? go->getComponent<T>() : nullptr;
  }
  // Voices of a sound now playing.
  int playing(const std::string& clip) {
    int n = 0;
    for (auto& v : e.service<eng::Audio>().voices()) n += v.clip == clip;
    return n;
  }
};

}  // namespace hudtest
