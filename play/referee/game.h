#pragma once
// The referee of one match. It sets the match up when its scene starts, readies every ball,
// hears when a ball has ended, judges the pins once they have settled, decides whether the same
// player throws again, the turn passes or the frame advances, saves a match left unfinished at
// the end of each turn, adds a frame for each paid continue and ends the match with the continue
// offer or the game-over popup. One lives in each game scene and ends with it.
//
// The HUD's notices pace a match: the turn notice closes into setFrameNotice, the frame notice
// into setPlayableBall, the result notice into setNextRound.
#include "core/def.h"
#include "core/game_types.h"
#include "core/score.h"
#include "engine/audio/audio_clip.h"
#include "engine/base/event.h"
#include "engine/input/input.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/types.h"
#include "play/ingame_hud.h"
#include "play/referee/match_links.h"
#include "play/referee/match_record.h"
#include "play/referee/referee.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace bowl {

class Game : public eng::Component, public Referee {
 public:
  using SPLIT_TYPE = Def::SPLIT_TYPE;
  static constexpr int32_t FULL_RACK = 1023;

  static void reflect(eng::TypeBuilder<Game>& t);

  // The referee of the loaded scenes, or null.
  static Game* Instance();

  // ---- state other pieces read (the stage layout also writes the frame counts, the HUD clears
  // isTutorial; the unfinished-match file restores the rest)
  int32_t currentPlayer() const override { return _currentPlayer; }
  int32_t currentFrame() const override { return _currentFrame; }
  int32_t defaultMaxFrame() const override { return _defaultMaxFrame; }
  void setDefaultMaxFrame(int32_t v) { _defaultMaxFrame = v; }
  int32_t currentMaxFrame() const override { return _currentMaxFrame; }
  void setCurrentMaxFrame(int32_t v) { _currentMaxFrame = v; }
  int32_t currentRound() const { return _currentRound; }
  int32_t currentTurn() const { return _currentTurn; }
  int32_t myBonusScore() const override { return _myBonusScore; }
  int32_t enemyBonusScore() const override { return _enemyBonusScore; }
  int32_t pinBitmask() const { return _pinBitmask; }
  int32_t bonusPinBitmask() const { return _bonusPinBitmask; }
  bool isTutorial() const { return _isTutorial; }
  void setIsTutorial(bool v) override { _isTutorial = v; }
  SPLIT_TYPE lastSplitState() const { return _lastSplitState; }
  const std::vector<Score>& myScore() const { return _myScore; }
  const std::vector<Score>& enemyScore() const { return _enemyScore; }
  bool isOrganizing() const { return _isOrganizing; }

  // The whole state of a match, for the unfinished-match file to write and restore.
  struct Counters {
    int32_t currentPlayer, currentFrame, defaultMaxFrame, currentMaxFrame, currentRound, currentTurn;
    int32_t myBonusScore, enemyBonusScore;
    int32_t mySpareChains, myStrikeChains, myStrikeCount;
    int32_t enemySpareChains, enemyStrikeChains, enemyStrikeCount;
  };
  Counters counters() const;
  void restore(const Counters& c, std::vector<Score> myScore, std::vector<Score> enemyScore);

  // ---- the match
  void setPlayableBall() override;
  // The ball calls this at the moment it is thrown by the player, beside hideItemBox,
  // stopAlertTimer and setLookSubcam(true); the computer's route, startBall and replay call it
  // themselves. Only a thrown ball's end is taken (onFinishLine), and only once: skipRound closes
  // it again, so a late trigger exit or watchdog report after the turn moved on judges nothing.
  void ballThrown();
  bool isEndReportOpen() const { return _endReportOpen; }
  void onFinishLine();
  void skipRound();
  void setNextRound() override;
  void continueGame() override;
  void startCamMove();
  void skipCamMove() override;
  void setFrameNotice() override;
  void showTutorial() override;
  void showTiltTutorial();
  void hideItemBox();
  void stopAlertTimer();
  void setLookSubcam(bool isLook);
  void startBall();
  // Throws the ball standing ready along a route of the computer opponent's: the opponent's
  // balls against the computer, and every ball of the developer's autoplay.
  void startComputerBall();
  // Rolls the ball along the run state's received route again.
  void replay();

  // ---- the online opponent
  // Packs player 1's ball just evaluated, from the live state, and sends it (only in MULTI).
  void sendMultiData();
  // Replays the opponent's ball from its message as received (no kind byte). A message that
  // fails its checks is dropped with one log line and the ball counts as skipped: 0 pins.
  void startReplay(std::span<const uint8_t> data);
  // The item box's use of an item, told to the opponent in MULTI.
  void sendUseItem(Def::ITEM_TYPE type) override;
  void saveTemp();
  bool loadTemp(std::string_view path);
  // The match as the unfinished-match file keeps it, and a checked record applied in the file's
  // order (the lane rebuilt, the frame counts overriding the stage layout's, the opponent's ball
  // announced, a bonus stage's fallen pins hidden again).
  MatchRecord tempRecord() const;
  void applyTempRecord(const MatchRecord& record);

  // ---- scoring
  int32_t getTotalScore(int32_t player) const override;
  int32_t getStrikeCount(int32_t player) const override;
  bool isPerfectGame(int32_t player) const override;
  int32_t getBonusTotalPin() const override;

  // ---- items of one ball
  void item_SizeUp(bool enable) override;
  void item_gutterBlocker(bool enable) override;
  void item_randomBonusPin(bool enable) override;
  void item_twinBall(bool enable) override;
  void item_ghostBall(bool enable) override;
  void item_pinSize(bool enable);
  void setRandomBonusPin();
  void resetItems();
  bool isItemUseable() const override;
  bool isBonusScorePinAble() const override;
  int32_t getBonusAblePinBitmask() const;
  void disableItemButton(Def::ITEM_TYPE type) override;
  // The items of the ball as the live state shows them (bit i for ITEM_TYPE i): a ball not of
  // size 1, the blockers shown, some bonus pin, the twin shown, the ball on the ghost layer.
  int32_t itemBits() const;
  // Each item on or off by its bit, in the order size, blockers, bonus pins, twin, ghost.
  void applyItems(int32_t bits);

  // ---- what the referee hears
  void changedSound(bool isSound);
  void changedBall(int32_t index);
  void changedEnemyBall(int32_t index);
  void onTouch(eng::TouchPhase phase, int finger, float x, float y, float dx, float dy);
  void onKey(int key);

  // A bonus stage, or the hundred-pin mode: 3 s of settling, no result notice, a frame a ball.
  bool isBonusLane() const;

  void start() override;
  void onEnable() override;
  void onDisable() override;

 private:
  std::vector<Score>& currentList() { return _currentPlayer == Def::PLAYER_1 ? _myScore : _enemyScore; }
  IngameHud* hud();
  void findMissingLinks();
  void buildLane();
  void clearMatch();
  void AIStart();
  void startMultiPlayer();
  // A step a frame while the opponent's ball is due: the oldest message is replayed, or the
  // computer takes over once isComputer is set; an empty queue waits with no limit.
  eng::Routine checkMultiData();
  // Ends the opponent's ball at once with the pins as they stand: nothing more falls.
  void skipOpponentBall();
  eng::Routine organizeRound();
  eng::Routine checkPinClear();
  void turnOver();
  void resetPins();
  void resetSubCam();
  void endMatch();
  void showTurnTimer(bool visible);
  // Scoring of the ball just judged.
  int32_t ballPinCount(int32_t pinsDown) const;
  void checkPinState();

  int32_t _currentPlayer = Def::PLAYER_1;
  int32_t _currentFrame = 0;
  int32_t _defaultMaxFrame = 5;
  int32_t _currentMaxFrame = 5;
  int32_t _currentRound = 0;
  int32_t _currentTurn = 0;
  int32_t _myBonusScore = 0, _enemyBonusScore = 0;
  int32_t _pinBitmask = FULL_RACK;
  int32_t _bonusPinBitmask = 0;
  bool _isTutorial = false;
  SPLIT_TYPE _lastSplitState = SPLIT_TYPE::ERROR;
  int32_t _mySpareChains = 0, _enemySpareChains = 0;
  int32_t _myStrikeChains = 0, _enemyStrikeChains = 0;
  int32_t _myStrikeCount = 0, _enemyStrikeCount = 0;
  std::vector<Score> _myScore, _enemyScore;
  bool _isOrganizing = false;
  // Open from a throw until the ball's end is taken: a late trigger exit or a report about a
  // ball of an earlier turn must not judge the ball now standing ready.
  bool _endReportOpen = false;

  // Links the scene sets.
  std::vector<eng::Ref<PinGroup>> _pinControls;
  eng::Ref<MatchBall> _ball;
  eng::Ref<ComputerOpponent> _computer;
  eng::Ref<LaneBuilder> _mapTools;
  eng::Ref<IngameHud> _ingameUI;
  eng::Ref<eng::GameObject> _gutterBlocker;
  eng::Ref<eng::GameObject> _ground;
  eng::Ref<IntroCamera> _camMove;
  eng::Ref<eng::GameObject> _mainCam;
  eng::Ref<SideCamera> _subCameraController;
  std::shared_ptr<eng::AudioClip> _soundContinue;
  eng::Ref<TurnTimer> _multiTimer;

  eng::SubscriptionId _ballSub = 0, _enemyBallSub = 0, _soundSub = 0;
  bool _toldNoHud = false;
};

}  // namespace bowl
