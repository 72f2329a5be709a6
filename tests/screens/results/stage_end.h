#pragma once
// The end of a stage match on the real game-over popup: an empty game scene (the menus' stand-in),
// a referee that answers the total a test sets, the run state and store preset, and the popup
// shown as the referee shows it.
#include "core/def.h"
#include "core/game_manager.h"
#include "core/player_info.h"
#include "core/ui/ui_manager.h"
#include "engine/audio/audio.h"
#include "engine/ui/text.h"
#include "tests/screens/hud/hud_fixture.h"
#include "tests/screens/menus/menus_support.h"

#include <array>
#include <string>

namespace resulttest {

inline const std::string kPopup = "UIPopup/GameOverPopup";
inline const std::string kStage = kPopup + "/Stage";
inline const std::string kPanel = kStage + "/Panel";
inline const std::string kStageFile(bowl::Def::TEMP_DATA_STAGE);

// The defaults, but for the failure red: the template lightens it to read on its purple plate.
inline const eng::Color kClear{1, 0.7843f, 0.2705f, 1}, kFail = *eng::Color::fromJson("#FF7A84");
inline const eng::Color kClearTotal{1, 0.396f, 0.345f, 1}, kFailTotal{0.3686f, 0.3686f, 0.3686f, 1};
inline const char* const kSounds[] = {"sounds/stage_clear", "sounds/stage_fail", "sounds/stage_perfect"};

// What the store holds before the match.
struct Stored {
  int32_t clearLevel = 0, grade = 0, best = 0, bonusMark = 0;
};

struct StageEnd {
  test::MenuWorld w;
  hudtest::FakeReferee* referee = nullptr;
  bowl::PlayerInfo& player() { return bowl::PlayerInfo::Instance(); }

  // Stage `level` ends with `total` (targets 100, 150, 200; rewards 500, 1,500, 3,000, 999,999
  // unless given), the popup shown as the referee shows it.
  void end(int32_t level, int32_t total, bool perfect, const Stored& s,
           std::array<int32_t, 3> targets = {100, 150, 200}) {
    bowl::UIManager::Instance().changeScene(std::string(bowl::Def::SCENE_GAME));
    w.h.step();
    referee = w.e.createObject("Game")->addComponent<hudtest::FakeReferee>();
    referee->total1 = total;
    referee->perfect = perfect;
    bowl::GameManager& gm = bowl::GameManager::Instance();
    gm.setGameMode(bowl::GameModeType::STAGE);
    gm.setIsBonusStage(false);
    gm.setStageScore1(targets[0]), gm.setStageScore2(targets[1]), gm.setStageScore3(targets[2]);
    gm.setStageReward1(500), gm.setStageReward2(1500), gm.setStageReward3(3000), gm.setStageRewardPerfect(999999);
    bowl::PlayerInfo& p = player();
    p.setLevel(level);
    p.setClearLevel(s.clearLevel);
    p.setClearGrade(level, s.grade);
    p.setBestScore(level, s.best);
    p.setBonusRewardLevel(s.bonusMark);
    w.writeFile(kStageFile, test::stageMatchFile(level, false));
    bowl::UIManager::Instance().showPopup(std::string(bowl::Def::POPUP_GAMEOVER), 0, true);
    w.h.step();
  }
  bool shows(const std::string& path) { return w.ui.visible(path); }
  // What a label holds, shown or not (the driver reads shown ones).
  std::string label(const std::string& path) { return w.object(path)->getComponent<eng::ui::Text>()->text(); }
  eng::Color colour(const std::string& path) { return w.object(path)->getComponent<eng::ui::Text>()->color(); }
  int playing(const std::string& clip) {
    int n = 0;
    for (auto& v : w.e.service<eng::Audio>().voices()) n += v.clip == clip;
    return n;
  }
};

}  // namespace resulttest
