/*
 * Keeps values in memory between scenes: one scene sets a field and a later one reads it, through
 * the single instance that survives the load. Nothing is cleared between matches, so a value stays
 * until someone overwrites it, and the code that starts a run has to set whatever that run reads.
 * Plain setters only store, while those defined in the source file also notify, filter or parse.
 * The match buffers are public and are filled and emptied directly by their users.
 */
#pragma once
// The run store: what one scene hands to the next during a run of the app (mode, stage targets
// and rewards, stake, opponent, continue count, online-match buffers). Never saved.
#include "core/def.h"
#include "core/game_types.h"
#include "engine/base/event.h"
#include "engine/base/math.h"
#include "engine/scene/types.h"

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace bowl {

// Reach it through Instance() and do not add another by hand, since awake() destroys a copy whose
// claim is refused.
class GameManager : public eng::Component {
 public:
  using RewardType = Def::RewardType;
  // One more than the highest pack index, Def::INAPP_PACK_50000 (8). A new pack needs this count,
  // its Def index and a case in rewardInappPurchase changed together, and the price text must then
  // carry one more part.
  static constexpr int kPackCount = 9;

  // The run store of the current engine, made on first use on an object "GameManager" that
  // survives scene loads.
  static GameManager& Instance();

  // enemyBallEquip(index): raised on every set of enemyBallType, changed or not.
  eng::Event<int> enemyBallChange;

  // The accessors from here to the reward-ad flag do no range checks and raise no event, so a
  // screen that shows such a value has to read it again after a change.
  GameModeType gameMode() const { return _gameMode; }
  void setGameMode(GameModeType v) { _gameMode = v; }
  int32_t stageScore1() const { return _stageScore1; }
  void setStageScore1(int32_t v) { _stageScore1 = v; }
  int32_t stageScore2() const { return _stageScore2; }
  void setStageScore2(int32_t v) { _stageScore2 = v; }
  int32_t stageScore3() const { return _stageScore3; }
  void setStageScore3(int32_t v) { _stageScore3 = v; }
  int32_t stageScorePerfect() const { return _stageScorePerfect; }
  void setStageScorePerfect(int32_t v) { _stageScorePerfect = v; }
  int32_t stageReward1() const { return _stageReward1; }
  void setStageReward1(int32_t v) { _stageReward1 = v; }
  int32_t stageReward2() const { return _stageReward2; }
  void setStageReward2(int32_t v) { _stageReward2 = v; }
  int32_t stageReward3() const { return _stageReward3; }
  void setStageReward3(int32_t v) { _stageReward3 = v; }
  int32_t stageRewardPerfect() const { return _stageRewardPerfect; }
  void setStageRewardPerfect(int32_t v) { _stageRewardPerfect = v; }
  int32_t bonusRewardChip() const { return _bonusRewardChip; }
  void setBonusRewardChip(int32_t v) { _bonusRewardChip = v; }
  RewardType bonusRewardType1() const { return _bonusRewardType1; }
  void setBonusRewardType1(RewardType v) { _bonusRewardType1 = v; }
  RewardType bonusRewardType2() const { return _bonusRewardType2; }
  void setBonusRewardType2(RewardType v) { _bonusRewardType2 = v; }
  RewardType bonusRewardType3() const { return _bonusRewardType3; }
  void setBonusRewardType3(RewardType v) { _bonusRewardType3 = v; }
  RewardType bonusRewardTypePerfect() const { return _bonusRewardTypePerfect; }
  void setBonusRewardTypePerfect(RewardType v) { _bonusRewardTypePerfect = v; }
  bool isBonusStage() const { return _isBonusStage; }
  void setIsBonusStage(bool v) { _isBonusStage = v; }
  int32_t continueCount() const { return _continueCount; }
  void setContinueCount(int32_t v) { _continueCount = v; }
  // Stakes are 64-bit, like the gold amounts; keep the wide type when calculating with them.
  int64_t bettingPrice() const { return _bettingPrice; }
  void setBettingPrice(int64_t v) { _bettingPrice = v; }
  // An outcome number and not a yes or no: Def::WIN is 1, DRAW 0 and LOSE -1. Used as a condition
  // it would be true for a loss as well, so compare it with the constants.
  int32_t isWin() const { return _isWin; }
  void setIsWin(int32_t v) { _isWin = v; }
  bool isComputer() const { return _isComputer; }
  void setIsComputer(bool v) { _isComputer = v; }
  int32_t startPlayer() const { return _startPlayer; }
  void setStartPlayer(int32_t v) { _startPlayer = v; }
  int32_t multiBGInfo() const { return _multiBGInfo; }
  void setMultiBGInfo(int32_t v) { _multiBGInfo = v; }
  bool isSkipRound() const { return _isSkipRound; }
  void setIsSkipRound(bool v) { _isSkipRound = v; }
  bool isReadyForStart() const { return _isReadyForStart; }
  void setIsReadyForStart(bool v) { _isReadyForStart = v; }
  int32_t enemyWin() const { return _enemyWin; }
  void setEnemyWin(int32_t v) { _enemyWin = v; }
  int32_t enemyTotalPlay() const { return _enemyTotalPlay; }
  void setEnemyTotalPlay(int32_t v) { _enemyTotalPlay = v; }
  bool isCheckSpecialPackage() const { return _isCheckSpecialPackage; }
  void setIsCheckSpecialPackage(bool v) { _isCheckSpecialPackage = v; }
  int32_t pingDelayTime() const { return _pingDelayTime; }
  void setPingDelayTime(int32_t v) { _pingDelayTime = v; }
  bool isYoutubeButton() const { return _isYoutubeButton; }
  void setIsYoutubeButton(bool v) { _isYoutubeButton = v; }
  bool isCloudSaveAble() const { return _isCloudSaveAble; }
  void setIsCloudSaveAble(bool v) { _isCloudSaveAble = v; }
  bool isNeedTouchRestore() const { return _isNeedTouchRestore; }
  void setIsNeedTouchRestore(bool v) { _isNeedTouchRestore = v; }
  bool isRewardAdReady() const { return _isRewardAdReady; }
  void setIsRewardAdReady(bool v) { _isRewardAdReady = v; }
  bool isSignin() const { return _isSignin; }
  // Passing true also checks achievements and submits leaderboards through PlayerInfo; passing
  // false only clears the flag.
  void setIsSignin(bool v);
  int32_t enemyBallType() const { return _enemyBallType; }
  void setEnemyBallType(int32_t v);

  // Online-match buffers.
  std::deque<std::vector<uint8_t>> multiData;
  // These two grow and shrink with their content, so check the size before indexing. Nothing in
  // this class clears them between balls or matches.
  std::vector<eng::vec3> _sendVector;
  std::vector<eng::vec3> _receiveVector;
  // Fixed at ten entries, value-initialized at the start. The size says nothing about how many
  // entries were filled.
  std::array<PIN_INFO, 10> _sendPinInfo{};
  std::array<PIN_INFO, 10> _receivePinInfo{};
  std::deque<int32_t> _multiMessage;

  // Language and nation as the game fixes them: reading them fixes "en" and "none".
  std::string myLanguage();
  // An empty name counts as "en". The choice also goes to the localization table if that exists;
  // otherwise only the text is kept here.
  void setMyLanguage(const std::string& v);
  std::string myNational();
  // The value lasts until myNational() is next called, which puts "none" back.
  void setMyNational(const std::string& v) { _myNational = v; }
  // This and the next method are not const because they write _myLanguage as they answer.
  bool isKorVer();
  bool isRealKorVer();
  const std::string& versionName() const { return _versionName; }
  const std::string& enemyNational() const { return _enemyNational; }
  void setEnemyNational(const std::string& v) { _enemyNational = v; }
  // Refers to the stored string, so a later setMyName shows through it; copy the name if the old
  // text must be kept.
  const std::string& myName() const { return _myName; }
  // An empty name is ignored, so the previous name, or "ME" at the start, remains. setEnemyName
  // does the same with "Player".
  void setMyName(const std::string& v);
  const std::string& enemyName() const { return _enemyName; }
  void setEnemyName(const std::string& v);

  // The local player's 12-byte profile for the opponent.
  std::array<uint8_t, 12> myMultiInfo();

  // The nine pack prices joined by '|'; any other count makes every price "BUY".
  void setInappPrice(const std::string& price);
  // Any index is accepted: one outside the table gives "BUY", as does a pack without a price.
  std::string getInappPrice(int index) const;
  // Grants real-money pack `index` through the progress store; outside 0..8 nothing.
  void rewardInappPurchase(int index);

  void awake() override;

 private:

  // A fresh store describes a stage game, because these initial values apply until a scene sets
  // its own.
  GameModeType _gameMode = GameModeType::STAGE;
  int32_t _stageScore1 = 0, _stageScore2 = 0, _stageScore3 = 0, _stageScorePerfect = 0;
  int32_t _stageReward1 = 0, _stageReward2 = 0, _stageReward3 = 0, _stageRewardPerfect = 0;
  int32_t _bonusRewardChip = 0;
  // RewardType has no empty value, so an unset bonus reward reads as a size-up item and cannot be
  // told from a chosen one.
  RewardType _bonusRewardType1 = RewardType::ITEM_SIZE_UP, _bonusRewardType2 = RewardType::ITEM_SIZE_UP,
             _bonusRewardType3 = RewardType::ITEM_SIZE_UP, _bonusRewardTypePerfect = RewardType::ITEM_SIZE_UP;
  bool _isBonusStage = false;
  int32_t _continueCount = 0;
  int64_t _bettingPrice = 0;
  // Starts equal to Def::DRAW.
  int32_t _isWin = 0;
  bool _isComputer = false;
  // Zero is none of the player numbers (1, 2 and 4), so it can be told from a chosen starter.
  int32_t _startPlayer = 0;
  int32_t _multiBGInfo = 0;
  bool _isSkipRound = false, _isReadyForStart = false;
  int32_t _enemyWin = 0, _enemyTotalPlay = 0;
  bool _isCheckSpecialPackage = false;
  int32_t _pingDelayTime = 0;
  bool _isYoutubeButton = false, _isCloudSaveAble = false, _isNeedTouchRestore = false, _isRewardAdReady = false;
  bool _isSignin = false;
  // This initial ball is not announced; enemyBallChange is first raised by the first set.
  int32_t _enemyBallType = 0;
  std::string _versionName;
  std::string _myNational;
  std::string _myLanguage;
  // The same "none" that myNational() gives for an unknown nation.
  std::string _enemyNational = "none";
  std::string _myName = "ME";
  std::string _enemyName = "Player";
  // Empty strings until setInappPrice runs; getInappPrice turns them into "BUY", so read prices
  // through it.
  std::array<std::string, kPackCount> _price{};
};

}  // namespace bowl
