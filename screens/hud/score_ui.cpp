/*
 * Spreads each match event over the widgets the panel has, testing every reference before use.
 * Balls go to the board of the player they belong to, and the total that the local board returns
 * feeds the star gauge, so the gauge does no counting of its own. reset() comes before the first
 * setScore(), since it empties the boards and sets the gauge's targets.
 */
#include "screens/hud/score_ui.h"

#include "core/def.h"
#include "core/game_manager.h"
#include "engine/base/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "play/referee/referee.h"

#include <algorithm>
#include <cctype>

namespace bowl {

void ScoreUI::reflect(eng::TypeBuilder<ScoreUI>& t) {
  t.field("_myScoreManager", &ScoreUI::_myScoreManager)
      .field("_enemyScoreManager", &ScoreUI::_enemyScoreManager)
      .field("_scoreGage", &ScoreUI::_scoreGage)
      .field("_perfectGage", &ScoreUI::_perfectGage)
      .field("_pinvisualizer", &ScoreUI::_pinvisualizer)
      .field("_myFlag", &ScoreUI::_myFlag)
      .field("_enemyFlag", &ScoreUI::_enemyFlag);
}
ENG_REGISTER(ScoreUI);

namespace {
constexpr std::string_view kFlagPrefix = "sprites/ui/flag_";
}

// "KR" gives "sprites/ui/flag_kr"; "none" gives "sprites/ui/flag_none" silently, while "K1" or an
// empty code gives that same plain flag with a warning.
std::string ScoreUI::flagSprite(std::string_view nation) {
  const bool letters = (nation.size() == 2 || nation.size() == 3) &&
                       std::all_of(nation.begin(), nation.end(), [](char c) {
                         // Plain ranges do not depend on the locale as isalpha() does, and they
                         // keep negative char values away from tolower() below, where they would
                         // be undefined.
                         return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
                       });
  std::string code = "none";
  if (letters) {
    code.assign(nation);
    std::transform(code.begin(), code.end(), code.begin(), [](char c) { return char(std::tolower(c)); });
  } else if (nation != "none") {
    eng::logWarning("score panel: nation '{}' is no country code; the plain flag is shown", nation);
  }
  return std::string(kFlagPrefix) + code;
}

void ScoreUI::setFlag(eng::Ref<eng::ui::Image>& flag, std::string_view nation) {
  if (!flag) return;
  eng::Resources& res = engine().resources();
  const std::string path = flagSprite(nation);
  auto sprite = res.load<eng::ui::Sprite>(path);
  // A well-formed code can still have no sprite, so this is a second fallback after the one in
  // flagSprite().
  if (!sprite) {
    eng::logInfo("score panel: no flag '{}'; the plain flag is shown", path);
    sprite = res.load<eng::ui::Sprite>(std::string(kFlagPrefix) + "none");
  }
  flag->setSprite(sprite);
}

void ScoreUI::reset() {
  GameManager& gm = GameManager::Instance();
  const std::string mine = gm.myNational();
  setFlag(_myFlag, mine);
  // An offline match has no peer to send a nation, so the other side shows the local player's
  // flag.
  setFlag(_enemyFlag, gm.gameMode() == GameModeType::OFFLINE ? mine : gm.enemyNational());
  if (_myScoreManager) _myScoreManager->reset();
  if (_enemyScoreManager) _enemyScoreManager->reset();
  if (_scoreGage) _scoreGage->init();
  if (_perfectGage) _perfectGage->init();
}

// Any player value but PLAYER_1 means the other board. Without a referee the bonus is 0; without a
// local board there is no total, so the gauge stays as it was.
void ScoreUI::setScore(int32_t player, const std::vector<Score>& score) {
  const Referee* referee = Referee::Instance();
  if (player == Def::PLAYER_1) {
    if (!_myScoreManager) return;
    const int32_t total = _myScoreManager->setScore(score, referee ? referee->myBonusScore() : 0);
    if (_scoreGage) _scoreGage->setCurrentScore(total);
  } else if (_enemyScoreManager) {
    _enemyScoreManager->setScore(score, referee ? referee->enemyBonusScore() : 0);
  }
}

void ScoreUI::addFrameBox() {
  if (_myScoreManager) _myScoreManager->addFrameBox();
  if (_enemyScoreManager) _enemyScoreManager->addFrameBox();
}

void ScoreUI::setVisibleFrame(int32_t frame) {
  if (_myScoreManager) _myScoreManager->setVisibleFrame(frame);
  if (_enemyScoreManager) _enemyScoreManager->setVisibleFrame(frame);
}

void ScoreUI::resetPinVisualizer() {
  if (_pinvisualizer) _pinvisualizer->reset();
}
void ScoreUI::setPinvisualizer(int32_t pinBitmask) {
  if (_pinvisualizer) _pinvisualizer->setPins(pinBitmask);
}
void ScoreUI::setPinVisualizerBonusPin(int32_t pinBitmask) {
  if (_pinvisualizer) _pinvisualizer->setBonusPins(pinBitmask);
}

}  // namespace bowl
