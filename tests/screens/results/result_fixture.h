#pragma once
// The stage result on a screen canvas: the run state and the store preset for one stage, a
// referee stand-in with the match's total, and a look at what the panel shows.
#include "core/game_manager.h"
#include "core/player_info.h"
#include "engine/scene/transform.h"
#include "tests/screens/hud/hud_fixture.h"

#include <array>
#include <string>

namespace resulttest {

struct Stage {
  int32_t level = 3;
  std::array<int32_t, 3> targets{100, 150, 200};
  std::array<int32_t, 4> rewards{500, 1500, 3000, 999999};
};

struct ResultFixture : hudtest::HudFixture {
  using hudtest::HudFixture::HudFixture;

  bowl::PlayerInfo& player() { return bowl::PlayerInfo::Instance(); }
  // The run state and store as the referee leaves them for stage `s`, with a total of `total`.
  void preset(const Stage& s, int32_t total, bool perfect = false) {
    bowl::GameManager& gm = run();
    gm.setGameMode(bowl::GameModeType::STAGE);
    gm.setIsBonusStage(false);
    gm.setStageScore1(s.targets[0]);
    gm.setStageScore2(s.targets[1]);
    gm.setStageScore3(s.targets[2]);
    gm.setStageReward1(s.rewards[0]);
    gm.setStageReward2(s.rewards[1]);
    gm.setStageReward3(s.rewards[2]);
    gm.setStageRewardPerfect(s.rewards[3]);
    player().setLevel(s.level);
    referee->total1 = total;
    referee->perfect = perfect;
  }
  // Any object of the canvas, shown or not ("Canvas/StagePanel/Stage").
  eng::GameObject* at(const std::string& path) {
    const std::string prefix = "Canvas/";
    eng::GameObject* go = path.rfind(prefix, 0) == 0 ? canvas->find(path.substr(prefix.size())) : nullptr;
    EXPECT_NE(go, nullptr) << path;
    return go;
  }
  float scale(const std::string& path) {
    eng::GameObject* go = at(path);
    return go ? go->transform().localScale().x : -1;
  }
};

// The panel on a small template of its own (tests/data/results), hidden until `show`.
struct SmallPanel : ResultFixture {
  static inline const std::string kRoot = "Canvas/StagePanel";
  static inline const std::string kStage = kRoot + "/Stage";

  explicit SmallPanel(const std::string& fixture = "templates/results/stage_panel", test::HarnessOptions o = {})
      : ResultFixture(withFixtures(std::move(o))) {
    panel(fixture);
  }
  // Shows the panel, as the game-over popup does; its time starts now.
  void show() { at(kStage)->setActive(true); }
  bool shows(const std::string& p) { return ui.visible(p); }

 private:
  static test::HarnessOptions withFixtures(test::HarnessOptions o) {
    o.fixtures = "results";
    return o;
  }
};

}  // namespace resulttest
