// The scoring side of the referee: how many pins a ball counts and the match totals. For now a
// total is the pins counted plus the bonus-pin points, and a ball gets no name; strike and spare
// bonuses and the names of results come with the scoring rules.
#include "play/referee/game.h"

#include "core/game_manager.h"

namespace bowl {

// `pinsDown`: pins down since the last re-rack, earlier balls' included. What an earlier ball of
// the same rack took is not this ball's; after a strike or a spare the rack was new.
int32_t Game::ballPinCount(int32_t pinsDown) const {
  const std::vector<Score>& list = _currentPlayer == Def::PLAYER_1 ? _myScore : _enemyScore;
  const size_t n = list.size();
  if (_currentRound == 0 || n == 0) return pinsDown;
  const int32_t previous = list[n - 1].pinCount();
  if (previous == 10) return pinsDown;
  if (_currentRound == 2 && n >= 2 && list[n - 2].pinCount() + previous == 10) return pinsDown;
  return pinsDown - previous;
}

void Game::checkPinState() {
  GameManager& gm = GameManager::Instance();
  if (gm.gameMode() == GameModeType::STAGE && gm.isBonusStage()) return;
}

int32_t Game::getTotalScore(int32_t player) const {
  const bool mine = player == Def::PLAYER_1;
  int32_t total = mine ? _myBonusScore : _enemyBonusScore;
  for (const Score& s : mine ? _myScore : _enemyScore) total += s.pinCount();
  return total;
}

int32_t Game::getStrikeCount(int32_t player) const {
  return player == Def::PLAYER_1 ? _myStrikeCount : _enemyStrikeCount;
}

bool Game::isPerfectGame(int32_t player) const {
  const int32_t length = _defaultMaxFrame + 2 + 3 * (_currentMaxFrame - _defaultMaxFrame);
  return (player == Def::PLAYER_1 ? _myStrikeChains : _enemyStrikeChains) == length;
}

// A ball of a bonus lane counts every pin down since the field was last re-racked, so only the
// last ball counts, plus a hundred for every field cleared before it.
int32_t Game::getBonusTotalPin() const {
  if (_myScore.empty()) return 0;
  int32_t total = _myScore.back().pinCount();
  for (size_t i = 0; i + 1 < _myScore.size(); ++i)
    if (_myScore[i].pinCount() >= 100) total += 100;
  return total;
}

}  // namespace bowl
