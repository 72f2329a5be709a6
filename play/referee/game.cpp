/*
 * Runs a match from lane set-up to the result. start resumes a saved match or builds a lane;
 * setPlayableBall then readies a ball, a throw opens the end report, and onFinishLine or skipRound
 * closes it and starts organizeRound, which judges the pins and records the score. setNextRound
 * decides whether the same player throws again, and turnOver moves on to the next player or frame
 * until endMatch. _isOrganizing stays set from judging to setNextRound, so one ball is not scored
 * twice. The pin mask, round and frame are shared by all these steps, which makes their order
 * matter.
 */
#include "play/referee/game.h"

#include "core/game_manager.h"
#include "core/player_info.h"
#include "core/publisher.h"
#include "core/singleton.h"
#include "core/sound_manager.h"
#include "core/ui/ui_manager.h"
#include "engine/base/log.h"
#include "engine/platform/random.h"
#include "engine/render/camera.h"
#include "engine/scene/engine.h"
#include "play/input_manager.h"
#include "play/referee/match_message.h"
#include "play/referee/match_services.h"

#include <algorithm>
#include <bit>
#include <string>
#include <type_traits>

namespace bowl {

// The handlers are the steps that can be called by name from outside. setNextRound is among them
// because organizeRound calls it itself only on a bonus lane; elsewhere it stops at the HUD's
// notice.
void Game::reflect(eng::TypeBuilder<Game>& t) {
  t.field("_pinControls", &Game::_pinControls)
      .field("_ball", &Game::_ball)
      .field("_computer", &Game::_computer)
      .field("_mapTools", &Game::_mapTools)
      .field("_ingameUI", &Game::_ingameUI)
      .field("_gutterBlocker", &Game::_gutterBlocker)
      .field("_ground", &Game::_ground)
      .field("_camMove", &Game::_camMove)
      .field("_mainCam", &Game::_mainCam)
      .field("_subCameraController", &Game::_subCameraController)
      .field("_soundContinue", &Game::_soundContinue)
      .field("_multiTimer", &Game::_multiTimer)
      .handler("setPlayableBall", &Game::setPlayableBall)
      .handler("skipRound", &Game::skipRound)
      .handler("setNextRound", &Game::setNextRound)
      .handler("continueGame", &Game::continueGame)
      .handler("startCamMove", &Game::startCamMove)
      .handler("skipCamMove", &Game::skipCamMove)
      .handler("setFrameNotice", &Game::setFrameNotice)
      .handler("startBall", &Game::startBall)
      .handler("replay", &Game::replay);
}
ENG_REGISTER(Game);

namespace {

GameModeType mode() { return GameManager::Instance().gameMode(); }

// The run state's opponent settings come from outside the game (matchmaking); keep them in range.
int32_t checkedStartPlayer(int32_t p) {
  if (p == Def::PLAYER_1 || p == Def::PLAYER_MULTI) return p;
  eng::logError("referee: start player {} is neither 1 nor 4; player 1 starts", p);
  return Def::PLAYER_1;
}
int32_t checkedLaneIndex(int32_t i) {
  if (i >= 0 && i <= 4) return i;
  eng::logError("referee: lane {} of the online match is not one of 0 to 4; lane 0 is used", i);
  return 0;
}

}  // namespace

Game* Game::Instance() { return SceneInstance<Game>::get(); }

// The bonus flag of the run state counts only in stage mode; PIN_100 is a bonus lane whatever the
// flag says.
bool Game::isBonusLane() const {
  GameManager& gm = GameManager::Instance();
  return (gm.gameMode() == GameModeType::STAGE && gm.isBonusStage()) || gm.gameMode() == GameModeType::PIN_100;
}

// May return null, so callers test it. The search is repeated on each call until a HUD is found,
// which lets one that appears late still be used; only the log line is limited to once.
IngameHud* Game::hud() {
  if (!_ingameUI) _ingameUI = IngameHud::Instance();
  if (!_ingameUI && !_toldNoHud) {
    _toldNoHud = true;
    eng::logInfo("referee: no in-game HUD in the scene; what it would show is skipped");
  }
  return _ingameUI.get();
}

// ---- set-up

void Game::onEnable() {
  _ballSub = PlayerInfo::Instance().ballDelegate.subscribe(*this, [this](int32_t i) { changedBall(i); });
  _soundSub = PlayerInfo::Instance().soundDelegate.subscribe(*this, [this](bool on) { changedSound(on); });
  _enemyBallSub = GameManager::Instance().enemyBallChange.subscribe(*this, [this](int i) { changedEnemyBall(i); });
}

void Game::onDisable() {
  // Either service may already be gone when the referee is disabled, so each is tested before its
  // subscriptions are dropped.
  if (PlayerInfo* p = Persistent<PlayerInfo>::get()) {
    p->ballDelegate.unsubscribe(_ballSub);
    p->soundDelegate.unsubscribe(_soundSub);
  }
  if (GameManager* gm = Persistent<GameManager>::get()) gm->enemyBallChange.unsubscribe(_enemyBallSub);
}

// A piece the scene does not link is looked for by type, as the HUD is, so a scene whose pieces
// come in later (or a test that puts its own in the named places) still plays.
void Game::findMissingLinks() {
  eng::Engine& e = engine();
  auto find = [&](auto& link, const char* what) {
    using T = std::remove_pointer_t<decltype(link.get())>;
    // A link set in the scene wins; the search only fills an empty one.
    if (link) return;
    link = e.findObjectOfType<T>(true);
    if (link) eng::logInfo("referee: {} found in the scene by type", what);
  };
  find(_ball, "ball");
  find(_computer, "computer opponent");
  find(_mapTools, "lane builder");
  find(_camMove, "intro camera");
  find(_subCameraController, "side camera");
  find(_multiTimer, "turn timer");
  // Searched only when no group is linked at all; a partly filled list is kept as it is.
  if (_pinControls.empty())
    for (PinGroup* group : e.findObjectsOfType<PinGroup>(true)) _pinControls.emplace_back(group);
}

void Game::start() {
  findMissingLinks();
  GameManager& gm = GameManager::Instance();
  PlayerInfo& player = PlayerInfo::Instance();
  const GameModeType m = gm.gameMode();
  gm.setContinueCount(0);
  InputManager& input = InputManager::Instance();
  input.touchEvent.subscribe(*this, [this](eng::TouchPhase p, int f, float x, float y, float dx, float dy) {
    onTouch(p, f, x, y, dx, dy);
  });
  input.keyEvent.subscribe(*this, [this](int k) { onKey(k); });

  // The opponent can have the first ball only in an online match; every other mode starts with
  // player 1.
  _currentPlayer = m == GameModeType::MULTI ? checkedStartPlayer(gm.startPlayer()) : Def::PLAYER_1;
  _pinBitmask = FULL_RACK;
  _currentFrame = 0;
  // Set before loading or building, because both may replace these counts: a restored match brings
  // its own, and PIN_100 plays a single frame.
  _defaultMaxFrame = _currentMaxFrame = 5;
  _currentRound = 0;

  bool resumed = false;
  UnfinishedMatchFile& file = UnfinishedMatchFile::Instance();
  if (std::string_view path = UnfinishedMatchFile::pathFor(m); !path.empty() && file.exists(path)) {
    // Kept before loadTemp runs, since it may change the level and the bonus flag even when it
    // fails.
    const int32_t level = player.level();
    const bool bonusStage = gm.isBonusStage();
    resumed = loadTemp(path);
    if (!resumed) {
      // The file service says why. A replaced service may have applied part of the file: the
      // new match is of the stage the menus chose.
      player.setLevel(level);
      gm.setIsBonusStage(bonusStage);
      clearMatch();
    }
  }
  if (resumed) {
    if (IngameHud* h = hud()) h->reset();
    resetSubCam();
    if (IngameHud* h = hud()) {
      // Frames bought with a continue need their boxes back after the HUD's reset: with 5 default
      // frames and a maximum of 7, two are added.
      for (int32_t f = _defaultMaxFrame; f < _currentMaxFrame; ++f) h->addFrameBox();
      h->setScore(Def::PLAYER_1, _myScore);
      h->setScore(2, _enemyScore);
    }
  } else {
    buildLane();
    if (IngameHud* h = hud()) h->reset();
    resetSubCam();
  }

  // An online match opens with its popup and does not start the intro camera here.
  if (m == GameModeType::MULTI) {
    UIManager::Instance().showPopup(std::string(Def::POPUP_MULTI_START), 0, true);
  } else {
    if (m == GameModeType::STAGE || m == GameModeType::PIN_100)
      if (IngameHud* h = hud()) h->setStageAlert(true);
    startCamMove();
  }
  // Only noted here; setPlayableBall shows the tutorial once a ball is ready.
  if (m == GameModeType::STAGE && player.level() == 1) _isTutorial = true;
}

void Game::buildLane() {
  GameManager& gm = GameManager::Instance();
  LaneBuilder* lane = _mapTools.get();
  if (!lane) {
    eng::logWarning("referee: the scene has no lane builder; the lane stays as it is");
    return;
  }
  switch (gm.gameMode()) {
    case GameModeType::STAGE: {
      const int32_t level = PlayerInfo::Instance().level();
      lane->loadStageData(level, gm.isBonusStage());
      // A new match starts with the obstacles of frame 0; turnOver loads those of the later
      // frames.
      lane->loadFrameData(level, 0, gm.isBonusStage());
      break;
    }
    case GameModeType::PIN_100:
      lane->removeAllBG();
      lane->createBG(BGType::BG_Bonus1);
      lane->createLane(LaneType::Lane_Bonus1);
      // With one default frame, play is in the last frame from the first ball, so setNextRound
      // never takes its ordinary-frame branch here.
      _defaultMaxFrame = _currentMaxFrame = 1;
      break;
    case GameModeType::OFFLINE: {
      // One number picks both the background and the lane, so the two match.
      const int i = engine().service<eng::Random>().range(0, 5);
      lane->createBG(BGType(i));
      lane->createLane(LaneType(i));
      break;
    }
    case GameModeType::MULTI: {
      // The index comes from the match settings instead of a local draw, and is checked before it
      // is cast to the enums.
      const int32_t i = checkedLaneIndex(gm.multiBGInfo());
      lane->createBG(BGType(i));
      lane->createLane(LaneType(i));
      break;
    }
  }
}

// What a refused file may have left half-read goes; the frame counts are set again by the lane.
void Game::clearMatch() {
  _myScore.clear();
  _enemyScore.clear();
  _myBonusScore = _enemyBonusScore = 0;
  _mySpareChains = _enemySpareChains = _myStrikeChains = _enemyStrikeChains = 0;
  _myStrikeCount = _enemyStrikeCount = 0;
  // Chosen anew, because a refused file may already have changed whose turn it is.
  _currentPlayer = mode() == GameModeType::MULTI ? checkedStartPlayer(GameManager::Instance().startPlayer())
                                                  : Def::PLAYER_1;
  _currentFrame = _currentRound = _currentTurn = 0;
  _defaultMaxFrame = _currentMaxFrame = 5;
  _pinBitmask = FULL_RACK;
  GameManager::Instance().setContinueCount(0);
}

Game::Counters Game::counters() const {
  // The values are matched by position, so this order must follow the order of the fields in
  // Counters. Two swapped counters could go unnoticed by the compiler and would come back
  // exchanged in restore.
  return {_currentPlayer,   _currentFrame,    _defaultMaxFrame, _currentMaxFrame,   _currentRound,
          _currentTurn,     _myBonusScore,    _enemyBonusScore, _mySpareChains,     _myStrikeChains,
          _myStrikeCount,   _enemySpareChains, _enemyStrikeChains, _enemyStrikeCount};
}

// Replaces the counters and both score lists, but neither the pin mask nor the HUD; start
// refreshes the HUD after a resume. The lists are taken by value and moved in.
void Game::restore(const Counters& c, std::vector<Score> myScore, std::vector<Score> enemyScore) {
  _currentPlayer = c.currentPlayer;
  _currentFrame = c.currentFrame;
  _defaultMaxFrame = c.defaultMaxFrame;
  _currentMaxFrame = c.currentMaxFrame;
  _currentRound = c.currentRound;
  _currentTurn = c.currentTurn;
  _myBonusScore = c.myBonusScore;
  _enemyBonusScore = c.enemyBonusScore;
  _mySpareChains = c.mySpareChains;
  _myStrikeChains = c.myStrikeChains;
  _myStrikeCount = c.myStrikeCount;
  _enemySpareChains = c.enemySpareChains;
  _enemyStrikeChains = c.enemyStrikeChains;
  _enemyStrikeCount = c.enemyStrikeCount;
  _myScore = std::move(myScore);
  _enemyScore = std::move(enemyScore);
}

// ---- one ball

void Game::setPlayableBall() {
  // After the last frame no ball is made ready; continueGame raises the limit and so opens this
  // again.
  if (_currentFrame >= _currentMaxFrame) return;
  if (_ball) _ball->setBallStatus(BallStatus::STAND_BY);
  // Comes after the ball is put on stand-by, because on the computer's turn this throws it at
  // once. On player 1's turn it does nothing, and the ball waits for startBall.
  AIStart();
  // The clock runs only for this player's own online turn, not while the opponent throws.
  const bool timed = mode() == GameModeType::MULTI && _currentPlayer == Def::PLAYER_1;
  showTurnTimer(timed);
  if (timed && _multiTimer) _multiTimer->startCheck();
  if (IngameHud* h = hud()) {
    h->setUIState(IngameHud::INGAME_UI_STAGE::BASE);
    h->showBoxSelect(true);
  }
  // Asked first: the store reports a first match only once, whoever's ball it is.
  if (PlayerInfo::Instance().isFirstIngame() || _isTutorial) showTutorial();
}

void Game::showTurnTimer(bool visible) {
  if (_multiTimer) _multiTimer->gameObject().setActive(visible);
}

void Game::showTutorial() {
  if (_currentPlayer == Def::PLAYER_MULTI) return;
  if (_ball && _ball->ballStatus() == BallStatus::STAND_BY) {
    if (IngameHud* h = hud()) h->showTutorial();
  } else {
    // Asked for while the ball is not ready, the tutorial is put off: the flag makes the next
    // setPlayableBall show it.
    _isTutorial = true;
  }
}

void Game::showTiltTutorial() {
  if (_currentPlayer == Def::PLAYER_MULTI) return;
  if (IngameHud* h = hud()) {
    h->showTutorial();
    h->setTutorialStep(TUTORIAL_STEP::TILT);
  }
}

void Game::AIStart() {
  if (_currentPlayer != Def::PLAYER_MULTI) return;
  if (GameManager::Instance().isComputer()) {
    startComputerBall();
  } else {
    startMultiPlayer();
  }
}

void Game::startComputerBall() {
  if (!_ball || !_computer) {
    eng::logError("referee: the computer's ball needs the ball and the computer linked");
    return;
  }
  // The computer is told whether the rack is untouched, and is given half the ball's size. The
  // mask must therefore be up to date before its turn starts.
  BallRoute route = _computer->getLine(_pinBitmask == FULL_RACK, _ball->size() / 2);
  ballThrown();
  _ball->startAi(route);
}

// Lets one end report through. A throw opens the gate and skipRound closes it, so a second report
// for the same ball is ignored.
void Game::ballThrown() { _endReportOpen = true; }

void Game::startBall() {
  if (!_ball) return;
  // Opened before the ball moves, so that no report of this throw can come too early to be heard.
  ballThrown();
  _ball->startBall();
}

void Game::onFinishLine() {
  // The side camera stops following even when the report itself is ignored below.
  setLookSubcam(false);
  if (!_endReportOpen) return;
  // A ball on stand-by has not been thrown, so a report about it ends nothing.
  if (_ball && _ball->ballStatus() != BallStatus::STAND_BY) skipRound();
}

void Game::skipRound() {
  _endReportOpen = false;
  if (_ball) _ball->stopBall();
  stopAlertTimer();
  // While the last ball is still being judged, a further call stops the ball and the timer but
  // does not score again.
  if (_isOrganizing) return;
  startRoutine(organizeRound());
  startRoutine(checkPinClear());
}

eng::Routine Game::organizeRound() {
  _isOrganizing = true;
  // The pins get 2 seconds to come to rest before they are judged, and 3 on a bonus lane; judging
  // earlier would count a pin still tipping as standing.
  co_await eng::WaitSeconds{2.0f};
  if (isBonusLane()) co_await eng::WaitSeconds{1.0f};

  _pinBitmask = 0;
  int32_t pinsDown = 0;
  for (auto& group : _pinControls) {
    if (!group) continue;
    int32_t clear = 0;
    _pinBitmask |= group->organizationPin(clear);
    // This is a running total since the last re-rack, not this ball's count: 3 down and then 5
    // more gives 8 here. ballPinCount is handed that total.
    pinsDown += clear;
  }
  // Bonus pins that are down now, limited to the rack's bits. With bonus bits 2 and 4 and only bit
  // 4 standing, bit 2 remains and the count is 1. It needs the mask gathered just above.
  const int32_t bonus = std::popcount(uint32_t(_bonusPinBitmask & ~_pinBitmask & FULL_RACK));

  Score ball;
  ball.setFrame(_currentFrame);
  ball.setRound(_currentRound);
  ball.setBonusScore(bonus);
  (_currentPlayer == Def::PLAYER_1 ? _myBonusScore : _enemyBonusScore) += bonus;
  ball.setPinCount(ballPinCount(pinsDown));
  std::vector<Score>& list = currentList();
  list.push_back(ball);
  eng::logInfo("referee: player {} frame {} ball {}: {} down, {} standing", _currentPlayer, _currentFrame,
               _currentRound, ball.pinCount(), std::popcount(uint32_t(_pinBitmask)));

  if (IngameHud* h = hud()) {
    h->setScore(_currentPlayer, list);
    h->setPinVisualizer(_pinBitmask);
  }
  checkPinState();
  // Must follow organizationPin, which hides the fallen pins, and come before a re-rack shows them
  // again; otherwise the record would have fallen pins as standing.
  if (mode() == GameModeType::MULTI && _currentPlayer == Def::PLAYER_1)
    for (auto& group : _pinControls)
      if (group) group->setPinInfo();

  // The ball before this one may belong to an earlier frame; on the player's first ball an empty
  // score stands in.
  const Score previous = list.size() >= 2 ? list[list.size() - 2] : Score{};
  if (isBonusLane()) {
    // A bonus lane goes straight to the next ball without a notice.
    setNextRound();
  } else if (IngameHud* h = hud()) {
    const int32_t chain = _currentPlayer == Def::PLAYER_1 ? _myStrikeChains : _enemyStrikeChains;
    h->setPinStateNotice(_lastSplitState, previous, ball, _pinBitmask, chain);
  }
}

// Keeps the HUD's pin picture live while the pins fall: 20 looks 0.1 s apart make 2 seconds,
// beside the wait in organizeRound. It only reads the pins; the score comes from organizeRound.
eng::Routine Game::checkPinClear() {
  for (int i = 0; i < 20; ++i) {
    co_await eng::WaitSeconds{0.1f};
    int32_t standing = 0;
    for (auto& group : _pinControls)
      if (group) standing |= group->getPinBitmask();
    if (IngameHud* h = hud()) h->setPinVisualizer(standing);
  }
}

// ---- next ball, turn or frame

void Game::setNextRound() {
  GameManager& gm = GameManager::Instance();
  const GameModeType m = gm.gameMode();
  // Opens judging again, so the next ball's skipRound can start organizeRound.
  _isOrganizing = false;
  if (IngameHud* h = hud()) h->setUIState(IngameHud::INGAME_UI_STAGE::BASE);

  const int32_t r = _currentRound;
  _currentRound = r + 1;
  bool turnIsOver = false;
  if (_currentFrame < _defaultMaxFrame - 1) {
    // In a frame before the last, clearing the rack ends the turn at once, even on the first ball.
    if (_pinBitmask == 0) {
      _currentRound = 2;
      turnIsOver = true;
    } else {
      // With pins left, the first ball (r = 0) gives 1 > 1, false, and the player throws again;
      // the second gives 2 > 1 and ends the turn.
      turnIsOver = r + 1 > 1;
    }
  } else if (r == 0) {
    // From the last default frame on, bought frames included, the first ball never ends the turn;
    // even a strike earns more balls.
    turnIsOver = false;
  } else if (r == 1) {
    const std::vector<Score>& list = currentList();
    const bool firstWasStrike = list.size() >= 2 && list[list.size() - 2].pinCount() == 10;
    // A third ball is earned by clearing the rack or by a strike on the first ball. 10 then 4 goes
    // on, 6 then 4 goes on because nothing stands, and 6 then 3 ends the turn.
    turnIsOver = _pinBitmask != 0 && !firstWasStrike;
  } else {
    turnIsOver = true;
  }

  // A cleared rack is set up again here because the same player may throw at it next, as after a
  // strike in the last frame. The hit record was copied earlier and does not change with it.
  if (_pinBitmask == 0) resetPins();
  sendMultiData();
  if (_ball) _ball->reset(true);

  // Every ball of a bonus lane is a frame of its own, and is saved as the end of a turn, so a
  // bonus stage left after any ball resumes with its fallen pins.
  bool turnChanged = turnIsOver;
  if (turnIsOver) {
    resetItems();
    gm.setIsSkipRound(false);
    turnOver();
  } else {
    setPlayableBall();
    resetItems();
    gm.setIsSkipRound(false);
    if (isBonusLane()) {
      turnOver();
      turnChanged = true;
    }
  }

  // Comes after turnOver, so the look is that of whoever throws next.
  if (_ball)
    _ball->ballChanged(_currentPlayer == Def::PLAYER_1 ? PlayerInfo::Instance().equipBall() : gm.enemyBallType());
  if (turnIsOver) showTurnTimer(m == GameModeType::MULTI && _currentPlayer == Def::PLAYER_1);
  resetSubCam();
  if (IngameHud* h = hud()) {
    h->setVisibleFrame(_currentFrame);
    h->resetForNextRound();
  }

  if (_currentFrame < _currentMaxFrame) {
    // Saved after turnOver, so the file already names the next player and frame. Nothing is saved
    // between two balls of one turn, so a match left there resumes from the start of that turn.
    if (turnChanged) saveTemp();
    return;
  }
  endMatch();
}

// _currentTurn counts the turns taken in this frame. With two players the first turn makes it 1
// and the frame stays; the second makes it 2, which resets it and moves the frame on. One-player
// modes move on after each turn.
void Game::turnOver() {
  GameManager& gm = GameManager::Instance();
  const GameModeType m = gm.gameMode();
  const bool onePlayer = m == GameModeType::STAGE || m == GameModeType::PIN_100;
  _currentRound = 0;
  _currentTurn += 1;
  if (_currentPlayer == Def::PLAYER_1)
    _currentPlayer = m == GameModeType::OFFLINE ? Def::PLAYER_2
                     : m == GameModeType::MULTI ? Def::PLAYER_MULTI
                                                : Def::PLAYER_1;
  else
    _currentPlayer = Def::PLAYER_1;
  if (_currentTurn > 1 || onePlayer) {
    _currentTurn = 0;
    _currentFrame += 1;
  }
  resetPins();
  // Frames bought with a continue play on the last frame's obstacles; a bonus stage keeps its first.
  if (m == GameModeType::STAGE && !gm.isBonusStage() && _mapTools)
    _mapTools->loadFrameData(PlayerInfo::Instance().level(), std::min(_currentFrame, _defaultMaxFrame - 1), false);
  // The ball stays stopped until setPlayableBall puts it on stand-by, so startAi and input wait
  // for the camera or the turn notice.
  if (_ball) _ball->setBallStatus(BallStatus::STOP);
  // The match is over: no camera run or turn notice, and setNextRound goes on to endMatch.
  if (_currentFrame >= _currentMaxFrame) return;
  if (m == GameModeType::STAGE) startCamMove();
  else if (IngameHud* h = hud()) h->setTurnNotice(_currentPlayer);
}

// On a bonus stage with a pin still standing this returns before anything changes, so the fallen
// pins stay hidden and the mask keeps its value. PIN_100 has no such test and is racked anew at
// each call.
void Game::resetPins() {
  GameManager& gm = GameManager::Instance();
  if (gm.gameMode() == GameModeType::STAGE && gm.isBonusStage()) {
    // A bonus field is re-racked only once every pin of it is down.
    for (auto& group : _pinControls)
      if (group && !group->isClearAllPins()) return;
  }
  for (auto& group : _pinControls)
    if (group) group->resetPin();
  if (IngameHud* h = hud()) h->resetPinVisualizer();
  // Marks the rack as untouched, which startComputerBall compares against.
  _pinBitmask = FULL_RACK;
}

void Game::continueGame() {
  if (_soundContinue) SoundManager::PlaySound(_soundContinue, 1.0f);
  if (IngameHud* h = hud()) h->addFrameBox();
  // Only the current limit grows. With 5 frames played, _currentFrame is 5 and was refused; at a
  // limit of 6 it can be played. The default count stays, so a bought frame follows the last
  // frame's rules in setNextRound.
  _currentMaxFrame += 1;
  GameManager& gm = GameManager::Instance();
  gm.setContinueCount(gm.continueCount() + 1);
  startCamMove();
}

void Game::endMatch() {
  GameManager& gm = GameManager::Instance();
  const int32_t t1 = getTotalScore(Def::PLAYER_1);
  const int32_t t2 = getTotalScore(Def::PLAYER_2);
  // Win, lose or draw goes by total score, separately from the stage's pass mark below.
  gm.setIsWin(t1 > t2 ? Def::WIN : t1 < t2 ? Def::LOSE : Def::DRAW);
  // A bonus stage is judged by its pins, as its result panel counts them.
  const int32_t judged = gm.isBonusStage() ? getBonusTotalPin() : t1;
  UIManager& ui = UIManager::Instance();
  // Only a stage can end in the continue offer. Reaching the pass mark exactly is enough: 50
  // against 50 goes to the game-over popup.
  if (gm.gameMode() == GameModeType::STAGE && judged < gm.stageScore1()) {
    ui.showPopup(std::string(Def::POPUP_CONTINUE), 0, true);
  } else {
    PalvuSdk::Instance().ShowInterstitial();
    ui.showPopup(std::string(Def::POPUP_GAMEOVER), 0, true);
  }
  stopAlertTimer();
  if (_ball) _ball->stopBall();
}

// ---- cameras, HUD, timer

void Game::startCamMove() {
  if (_camMove) _camMove->startCamMove();
}
void Game::skipCamMove() {
  if (_camMove) _camMove->skipCamMove();
}
void Game::setFrameNotice() {
  if (IngameHud* h = hud()) h->setFrameNotice(_currentFrame);
}
// On the opponent's ball the side camera shows it in place of the main camera.
void Game::resetSubCam() {
  if (!_subCameraController) return;
  const bool opponent = _currentPlayer == Def::PLAYER_MULTI;
  _subCameraController->setCameraEnabled(opponent);
  // Switched the opposite way to the side camera, so the view returns to the main one when the
  // turn comes back.
  if (eng::Camera* main = _mainCam ? _mainCam->getComponent<eng::Camera>() : nullptr) main->setEnabled(!opponent);
  if (opponent) _subCameraController->reset();
}
void Game::setLookSubcam(bool isLook) {
  if (!_subCameraController) return;
  const bool follows = mode() == GameModeType::MULTI && _currentPlayer == Def::PLAYER_MULTI;
  // Turning it off always works; turning it on takes effect only during the opponent's ball of an
  // online match.
  _subCameraController->setLookAt(isLook && follows);
}
void Game::hideItemBox() {
  if (IngameHud* h = hud()) h->showBoxSelect(false);
}
void Game::stopAlertTimer() {
  if (_multiTimer) _multiTimer->stopCheck();
}
void Game::disableItemButton(Def::ITEM_TYPE type) {
  if (IngameHud* h = hud()) h->disableItemButton(type);
}

// ---- what the referee hears

void Game::changedSound(bool isSound) {
  if (_ball) _ball->changedSound(isSound);
  // Hidden pins are told too, so they come back with the right setting.
  for (auto& group : _pinControls)
    if (group) group->changedSound(isSound);
}

void Game::changedBall(int32_t index) {
  if (_ball) _ball->ballChanged(index);
  // Online, the other side is told as well, so it can show this player's new ball.
  if (mode() == GameModeType::MULTI) OnlineMessage::Instance().send(match_message::ballChanged(index));
}

void Game::changedEnemyBall(int32_t index) {
  // Taken at once only while the opponent's ball stands ready. At other times it is not applied
  // here; setNextRound reads the current enemy ball type when the opponent's turn comes.
  if (_currentPlayer != Def::PLAYER_1 && _ball && _ball->ballStatus() == BallStatus::STAND_BY)
    _ball->ballChanged(index);
}

void Game::onTouch(eng::TouchPhase, int, float, float, float, float) {}
void Game::onKey(int) {}

}  // namespace bowl
