// The scoring side of the referee: the rules are play/scoring's; the referee hands them the
// current side's balls and counters and passes player 1's strikes and spares on to the lasting
// statistics of the progress store.
#include "play/referee/game.h"

#include "core/game_manager.h"
#include "core/player_info.h"
#include "play/scoring/scoring.h"

namespace bowl {

// `pinsDown`: pins down since the last re-rack, earlier balls' included.
int32_t Game::ballPinCount(int32_t pinsDown) const {
  const std::vector<Score>& list = _currentPlayer == Def::PLAYER_1 ? _myScore : _enemyScore;
  return scoring::ballPinCount(list, _currentRound, pinsDown);
}

void Game::checkPinState() {
  GameManager& gm = GameManager::Instance();
  const GameModeType m = gm.gameMode();
  if (m == GameModeType::STAGE && gm.isBonusStage()) return;

  const bool mine = _currentPlayer == Def::PLAYER_1;
  scoring::SideTally tally = mine ? scoring::SideTally{_myStrikeChains, _myStrikeCount, _mySpareChains}
                                  : scoring::SideTally{_enemyStrikeChains, _enemyStrikeCount, _enemySpareChains};
  const scoring::BallFacts facts{_pinBitmask, _ball && _ball->isGutter(), _lastSplitState, _defaultMaxFrame,
                                 _currentMaxFrame};
  const scoring::BallResult result = scoring::classifyBall(currentList(), facts, tally);
  (mine ? _myStrikeChains : _enemyStrikeChains) = tally.strikeChains;
  (mine ? _myStrikeCount : _enemyStrikeCount) = tally.strikeCount;
  (mine ? _mySpareChains : _enemySpareChains) = tally.spareChains;
  _lastSplitState = result.name;

  // The store takes new totals; each setter saves at once.
  if (!mine) return;
  PlayerInfo& player = PlayerInfo::Instance();
  if (m == GameModeType::STAGE) {
    if (result.strike) player.setStageStrikeCount(player.stageStrikeCount() + 1);
    if (result.spare) player.setStageSpareCount(player.stageSpareCount() + 1);
  } else if (m == GameModeType::MULTI) {
    if (result.strike) player.setMultiStrikeCount(player.multiStrikeCount() + 1);
    if (result.spare) player.setMultiSpareCount(player.multiSpareCount() + 1);
  }
}

int32_t Game::getTotalScore(int32_t player) const {
  return player == Def::PLAYER_1 ? scoring::totalScore(_myScore, _myBonusScore)
                                 : scoring::totalScore(_enemyScore, _enemyBonusScore);
}

int32_t Game::getStrikeCount(int32_t player) const {
  return player == Def::PLAYER_1 ? _myStrikeCount : _enemyStrikeCount;
}

bool Game::isPerfectGame(int32_t player) const {
  return (player == Def::PLAYER_1 ? _myStrikeChains : _enemyStrikeChains) ==
         scoring::perfectGameLength(_defaultMaxFrame, _currentMaxFrame);
}

int32_t Game::getBonusTotalPin() const { return scoring::bonusTotalPin(_myScore); }

}  // namespace bowl
