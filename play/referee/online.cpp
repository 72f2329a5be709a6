// The referee's side of a match against the online opponent: the message of each of player 1's
// balls, and the replay of each of the opponent's from the message it sent.
#include "core/game_manager.h"
#include "engine/base/log.h"
#include "engine/time/routine.h"
#include "play/referee/game.h"
#include "play/referee/match_message.h"
#include "play/referee/match_services.h"

namespace bowl {

void Game::sendMultiData() {
  GameManager& gm = GameManager::Instance();
  // The player test keeps the opponent's balls from being sent back.
  if (gm.gameMode() != GameModeType::MULTI || _currentPlayer != Def::PLAYER_1) return;
  BallMessage m;
  m.items = itemBits();
  m.isSkipRound = gm.isSkipRound();
  m.pins = gm._sendPinInfo;
  m.route.reserve(gm._sendVector.size());
  // The height is left out; startReplay rebuilds it from the ball's size.
  for (const eng::vec3& p : gm._sendVector) m.route.push_back({p.x, p.z});
  OnlineMessage::Instance().send(match_message::encode(m));
}

void Game::sendUseItem(Def::ITEM_TYPE type) {
  if (GameManager::Instance().gameMode() == GameModeType::MULTI)
    OnlineMessage::Instance().send(match_message::useItem(int32_t(type)));
}

void Game::startMultiPlayer() {
  GameManager& gm = GameManager::Instance();
  if (gm.gameMode() == GameModeType::MULTI && !gm.isComputer()) startRoutine(checkMultiData());
}

// Polls once a frame until the end report opens, the ball no longer waits, a message is queued or
// the computer plays the opponent. The queue is looked at before isComputer, so a ball that has
// already arrived is still replayed.
eng::Routine Game::checkMultiData() {
  for (;;) {
    if (_endReportOpen || (_ball && _ball->ballStatus() != BallStatus::STAND_BY)) co_return;
    GameManager& gm = GameManager::Instance();
    if (!gm.multiData.empty()) {
      // Moved out before the pop, since startReplay works on a span and needs the bytes to stay
      // alive.
      const std::vector<uint8_t> data = std::move(gm.multiData.front());
      gm.multiData.pop_front();
      startReplay(data);
      co_return;
    }
    if (gm.isComputer()) {
      AIStart();
      co_return;
    }
    co_await eng::NextFrame;
  }
}

void Game::startReplay(std::span<const uint8_t> data) {
  GameManager& gm = GameManager::Instance();
  std::string note;
  const std::optional<BallMessage> m = match_message::decode(data, note);
  if (!m) {
    eng::logWarning("online message: the opponent's ball of {} bytes is dropped: {}; it counts as a skipped ball",
                    data.size(), note);
    skipOpponentBall();
    return;
  }
  if (!note.empty()) eng::logWarning("online message: the opponent's ball is taken with changes: {}", note);
  // Comes before the skip test, so the items of a skipped ball are applied as well.
  applyItems(m->items);
  gm._receivePinInfo = m->pins;
  if (m->isSkipRound) {
    skipOpponentBall();
    return;
  }
  if (m->route.empty()) {
    // Nothing to roll: the ball ends where it stands and its pins fall as the records say.
    eng::logInfo("online message: the opponent's ball has no route; it ends at once");
    ballThrown();
    skipRound();
    return;
  }
  // The route's points carry x and z only, with z in the vec2's y, so each gets half the ball's
  // size as its height.
  const float height = _ball ? _ball->size() / 2 : 0.5f;
  gm._receiveVector.clear();
  for (const eng::vec2& p : m->route) gm._receiveVector.push_back({p.x, height, p.y});
  replay();
}

void Game::skipOpponentBall() {
  GameManager& gm = GameManager::Instance();
  // Bit i stands for pin i + 1: a mask of 0x201 records pins 1 and 10 as standing and the rest as
  // down, with no delays. This replaces any pin records the message brought, so a skipped ball
  // leaves the pins as the mask has them.
  for (size_t i = 0; i < gm._receivePinInfo.size(); ++i)
    gm._receivePinInfo[i] = PIN_INFO(0, (_pinBitmask >> i & 1) != 0);
  ballThrown();
  skipRound();
}

void Game::replay() {
  if (!_ball) return;
  ballThrown();
  _ball->replay(GameManager::Instance()._receiveVector);
}

}  // namespace bowl
