#pragma once
// A match in the real game scene with the real in-game screen, the local ball waiting for its
// throw, for the item box's tests and screenshots: the texts as the boot scene reads them, the
// online seam counting item messages, the diamond choice popup a probe (fixture "item_box").
#include "core/game_manager.h"
#include "core/player_info.h"
#include "core/ui/ui_manager.h"
#include "engine/platform/files.h"
#include "engine/scene/engine.h"
#include "engine/scene/loader.h"
#include "play/ball/move_ball.h"
#include "play/lane/map_tools.h"
#include "play/referee/game.h"
#include "play/referee/match_services.h"
#include "screens/hud/item_box.h"
#include "tests/core/ui/screen_probe.h"
#include "tests/support/harness.h"
#include "tests/support/ui_driver.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace itembox {

using bowl::Def;
using bowl::GameModeType;
using bowl::ItemBox;
using bowl::PlayerInfo;
using ITEM = Def::ITEM_TYPE;

inline const std::string kHud = "UIScreen/IngameUI";
inline const std::string kPanel = kHud + "/ItemBox";
inline const char* const kBoxNames[] = {"SizeUp", "NoGutter", "BonusPin", "TwinBall", "GhostBall"};
inline const char* const kArt[] = {"item_size_up", "item_no_gutter", "item_bonus_pin", "item_twin_ball",
                                   "item_ghost_ball"};

inline std::string box(ITEM t) { return kPanel + "/Boxes/" + kBoxNames[int(t)]; }
inline std::string sprite(const std::string& name) { return "sprites/ui/" + name; }

// The item-use messages the referee hands to the online seam.
struct CountingMessage : bowl::OnlineMessage {
  explicit CountingMessage(eng::Engine& e) : OnlineMessage(e) {}
  std::vector<int> usedItems;
  void send(std::span<const uint8_t> m) override {
    if (m.size() == 2 && m[0] == uint8_t(Def::MESSAGE::USE_ITEM)) usedItems.push_back(m[1]);
  }
};

inline void setStock(ITEM t, int32_t v) { bowl::setOwnedItems(t, v); }

// A match in the game scene, the local ball waiting for its throw.
struct ItemScene {
  test::Harness h;
  eng::Engine& e = h.engine();
  test::UiDriver ui{h};
  CountingMessage* online = nullptr;
  bowl::Game* game = nullptr;
  bowl::MoveBall* ball = nullptr;

  // `fixtures`: "item_box" makes the diamond choice popup a probe; the shots take the real one.
  explicit ItemScene(GameModeType mode, const std::function<void()>& setUp = {}, std::string fixtures = "item_box")
      : h(test::HarnessOptions{.fixtures = std::move(fixtures)}) {
    auto m = std::make_unique<CountingMessage>(e);
    online = m.get();
    e.setServiceAs<bowl::OnlineMessage>(std::move(m));
    bowl::GameManager& gm = bowl::GameManager::Instance();
    gm.setGameMode(mode);
    gm.setStageScore1(0);
    if (mode == GameModeType::MULTI) {
      gm.setStartPlayer(Def::PLAYER_1);
      gm.setMultiBGInfo(0);
      gm.setIsReadyForStart(true);
    }
    PlayerInfo& p = PlayerInfo::Instance();
    p.setLevel(10);
    p.isFirstIngame();  // the first match's tutorial is not for these tests
    if (setUp) setUp();
    // The texts as the boot scene reads them; the object outlives the scene load.
    eng::Json texts = {{"name", "Localization"},
                       {"components", {{{"type", "XmlLocalization"}, {"m_TextAsset", "tables/localization"}}}}};
    EXPECT_TRUE(eng::buildObjects(e, eng::Json::array({texts}), nullptr, "inline/texts"));
    EXPECT_TRUE(e.loadSceneNow("GameScene"));
    h.step();
    game = bowl::Game::Instance();
    ball = bowl::MoveBall::Instance();
    if (bowl::MapTools* tools = bowl::MapTools::Instance()) tools->clearAllObstacles();
    if (mode == GameModeType::MULTI && game) game->startCamMove();  // both sides ready
    EXPECT_TRUE(waitForBall());
  }
  bool waitForBall() {
    return h.stepUntil([&] { return game && game->isItemUseable() && ui.visible(kHud + "/BaseRow/ItemBoxButton"); },
                       30);
  }
  void open() {
    ASSERT_TRUE(ui.tap(kHud + "/BaseRow/ItemBoxButton"));
    ASSERT_TRUE(ui.visible(kPanel));
  }
  ItemBox* boxOf(ITEM t) { return e.find(box(t))->getComponent<ItemBox>(); }
  bool purchaseShown() { return ui.visible(kPanel + "/Purchase"); }
  bool itemOn(ITEM t) { return (game->itemBits() >> int(t) & 1) != 0; }
  test::ScreenProbe* choice() {
    return dynamic_cast<test::ScreenProbe*>(bowl::UIManager::Instance().find("ChoicePopup"));
  }
  std::vector<int> choiceExtras() {
    std::vector<int> out;
    if (test::ScreenProbe* p = choice())
      for (auto& x : p->extras) out.push_back(x.value);
    return out;
  }
  // The stock and balance as the saved player file has them.
  bowl::PlayerProgress saved() {
    auto bytes = e.service<eng::Files>().read(std::string(Def::SAVE_DATA).substr(1));
    bowl::PlayerProgress out;
    std::vector<std::string> notes;
    std::string error;
    EXPECT_TRUE(bytes && PlayerInfo::readPlayerFile(*bytes, bowl::PlayerProgress{}, out, notes, error)) << error;
    return out;
  }
};

}  // namespace itembox
