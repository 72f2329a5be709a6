#pragma once
// The progress store: everything the player keeps between runs (currencies, items, balls,
// cleared stages with grades and best scores, counters, flags, cool-downs), plus the stage being
// played in this run. Every change goes through a setter here, and every setter saves the whole
// store at once (a JSON document in the checksummed container): the document is made on the
// calling thread and handed to the data folder's background writer, which writes the newest one.
//
// Callers pass new totals, never differences: the raise-only values ignore anything that is not
// above what is stored.
#include "core/def.h"
#include "engine/platform/local_clock.h"
#include "engine/scene/component.h"
#include "engine/base/event.h"
#include "engine/base/json.h"
#include "engine/base/object.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bowl {

// What the player file keeps, with the defaults of a fresh install. Loading validates a document
// into a scratch copy of this and applies it whole, or not at all.
struct PlayerProgress {
  static constexpr int kBallCount = Def::BALL_PRODUCT_COUNT;
  static constexpr int kStageCount = Def::MAX_STAGE;
  static constexpr int kCooldownCount = 6;  // the diamond packs INAPP_DIA_3000 .. INAPP_DIA_100000

  int32_t _saveVersion = 0;  // raised by one before every write
  bool _isAgreeInfo = false;
  int32_t _diamond = 0;
  int64_t _gold = 5000;
  int32_t _equipBall = 0;
  std::array<bool, kBallCount> _ownedBall{};  // ball 0 counts as owned whatever its flag says
  std::string _uuid;
  int32_t _item_sizeUp = 2;
  int32_t _item_noGutter = 2;
  int32_t _item_bonusPin = 2;
  int32_t _item_twinBall = 2;
  int32_t _item_ghostBall = 2;
  bool _isSound = true;
  int32_t _clearBonusLevel = 0;
  int32_t _bonusRewardLevel = 0;  // highest stage whose one-time bonus reward was paid
  int32_t _clearLevel = 0;
  std::array<int32_t, kStageCount> _clearGrade{};  // stage n at n-1: 0..3 stars, 4 = perfect
  std::array<int32_t, kStageCount> _bestScore{};
  int32_t _winCount = 0;
  int32_t _drawCount = 0;
  int32_t _loseCount = 0;
  int32_t _multiTotalScore = 0;
  int32_t _multiBestScore = 0;
  int32_t _multiStrikeCount = 0;
  int32_t _multiSpareCount = 0;
  int32_t _multiPerfectCount = 0;
  int32_t _stageStrikeCount = 0;
  int32_t _stageSpareCount = 0;
  int32_t _stagePerfectCount = 0;
  bool _achi_star_600 = false;
  bool _achi_star_900 = false;
  bool _achi_star_1200 = false;
  bool _achi_chip_100m = false;
  bool _achi_chip_5b = false;
  bool _achi_win_500 = false;
  bool _achi_lose_100 = false;
  bool _achi_strike_1000 = false;
  bool _achi_spare_1000 = false;
  bool _achi_perfect_1000 = false;
  bool _isFirstIngame = true;
  bool _isFirstTime = true;
  int32_t _reviewGamePlayCount = 0;
  int32_t _reviewVisibleCount = 2;
  int32_t _attendanceDay = 0;
  std::array<eng::DateTime, kCooldownCount> _inappCooldown{};  // the minimum date until set

  bool operator==(const PlayerProgress&) const = default;
};

class PlayerInfo : public eng::Component, private PlayerProgress {
 public:
  // ---- keys of the player file
  static constexpr std::string_view KEY_SAVE_VERSION = "save_version";
  static constexpr std::string_view KEY_USER_AGREE = "agree_info";
  static constexpr std::string_view KEY_SOUND = "sound";
  static constexpr std::string_view KEY_DIAMOND = "diamond";
  static constexpr std::string_view KEY_GOLD = "gold";
  static constexpr std::string_view KEY_EQUIP_BALL = "equip_ball";
  static constexpr std::string_view KEY_OWNED_BALL = "owned_ball";
  static constexpr std::string_view KEY_UUID = "uuid";
  static constexpr std::string_view KEY_FIRST_TIME = "first_time";
  static constexpr std::string_view KEY_REVIEW_GAME_PLAY_COUNT = "review_game_play_count";
  static constexpr std::string_view KEY_REVIEW_VISIBLE_COUNT = "review_visible_count";
  static constexpr std::string_view KEY_ATTENDANCE_DAY = "attendance_day";
  static constexpr std::string_view KEY_ITEM_SIZE_UP = "item_sizeup";
  static constexpr std::string_view KEY_ITEM_BONUS_PIN = "item_bonusPin";
  static constexpr std::string_view KEY_ITEM_NOGUTTER = "item_nogutter";
  static constexpr std::string_view KEY_ITEM_TWIN_BALL = "item_twinball";
  static constexpr std::string_view KEY_ITEM_GHOST_BALL = "item_ghostball";
  static constexpr std::string_view KEY_CLEAR_LEVEL = "clear_level";
  static constexpr std::string_view KEY_CLEAR_BONUS_LEVEL = "clear_bonus_level";
  static constexpr std::string_view KEY_CLEAR_GRADE = "clear_grade";
  static constexpr std::string_view KEY_BEST_SCORE = "best_score";
  static constexpr std::string_view KEY_WIN = "win";
  static constexpr std::string_view KEY_DRAW = "draw";
  static constexpr std::string_view KEY_LOSE = "lose";
  static constexpr std::string_view KEY_MULTI_TOTAL_SCORE = "multi_total_score";
  static constexpr std::string_view KEY_MULTI_BEST_SCORE = "multi_best_score";
  static constexpr std::string_view KEY_MULTI_STRIKE = "multi_strike";
  static constexpr std::string_view KEY_MULTI_SPARE = "multi_spare";
  static constexpr std::string_view KEY_MULTI_PERFECT = "multi_perfect";
  static constexpr std::string_view KEY_STAGE_STRIKE = "stage_strike";
  static constexpr std::string_view KEY_STAGE_SPARE = "stage_spare";
  static constexpr std::string_view KEY_STAGE_PERFECT = "stage_perfect";
  static constexpr std::string_view KEY_ACHI_STAR_600 = "achi_star_600";
  static constexpr std::string_view KEY_ACHI_STAR_900 = "achi_star_900";
  static constexpr std::string_view KEY_ACHI_STAR_1200 = "achi_star_1200";
  static constexpr std::string_view KEY_ACHI_CHIP_100M = "achi_chip_100m";
  static constexpr std::string_view KEY_ACHI_CHIP_5B = "achi_chip_5b";
  static constexpr std::string_view KEY_ACHI_WIN_500 = "achi_win_500";
  static constexpr std::string_view KEY_ACHI_LOSE_100 = "achi_lose_100";
  static constexpr std::string_view KEY_ACHI_STRIKE_1000 = "achi_strike_1000";
  static constexpr std::string_view KEY_ACHI_SPARE_1000 = "achi_spare_1000";
  static constexpr std::string_view KEY_ACHI_PERFECT_1000 = "achi_perfect_1000";
  static constexpr std::string_view KEY_FIRST_INGAME = "first_ingame";
  static constexpr std::string_view KEY_INAPP_COOLDOWN_3000 = "inapp_cooldown_3000";
  static constexpr std::string_view KEY_INAPP_COOLDOWN_5000 = "inapp_cooldown_5000";
  static constexpr std::string_view KEY_INAPP_COOLDOWN_10000 = "inapp_cooldown_10000";
  static constexpr std::string_view KEY_INAPP_COOLDOWN_30000 = "inapp_cooldown_30000";
  static constexpr std::string_view KEY_INAPP_COOLDOWN_50000 = "inapp_cooldown_50000";
  static constexpr std::string_view KEY_INAPP_COOLDOWN_100000 = "inapp_cooldown_100000";
  // Written after the 49 keys above and read as 0 when absent (older files), so the one-time
  // bonus rewards stay one-time across runs. The name's spelling is the one callers use.
  static constexpr std::string_view KEY_BONUS_REAWRD_LEVEL = "bonus_reward_level";

  // The store of the current engine, made on first use on an object "PlayerInfo" that survives
  // scene loads.
  static PlayerInfo& Instance();

  // ---- events: raised after the new value is stored, before the save
  eng::Event<int32_t> diamondDelegate;  // refreshDiamond(diamond)
  eng::Event<int64_t> goldDelegate;     // refreshChip(chip)
  eng::Event<int32_t> ballDelegate;     // changeBallEquip(ballIndex)
  // The sound setting changed (IsSound set); a loaded match referee listens (changedSound).
  eng::Event<bool> soundDelegate;

  // ---- persistence
  // Reads the player file (boot only). A missing file keeps the defaults. A file that fails any
  // check (also one over kMaxFileBytes, refused before it is read) changes nothing, is logged
  // and is moved aside ("/player.dat.bad", then ".bad.1".. for later ones, see
  // ChecksumContainer::keepAside), so the next save cannot destroy it. A file that cannot be
  // read at all (a folder in its place, no permission, an I/O error) is not damage: it stays
  // where it is, an error is logged, and this run saves nothing over it; the same when a damaged
  // file cannot be moved aside.
  void load();
  static constexpr size_t kMaxFileBytes = 1 << 20;
  // Hands the whole store to the background writer once anything changed in this run (see
  // setters); the save counter is raised here, on the calling thread. A failed write is logged;
  // the progress stays in memory and the next save tries again.
  void save();
  // True when this run writes no player file (see load); the data folder's lock is the Files
  // service's to tell (Files::readOnly).
  bool savesBlocked() const { return _savesBlocked; }
  // The JSON text of the file; raises the save counter by one first.
  std::string getJsonSaveData();
  // Applies a document as a whole: true when it was taken. An empty text, a document that fails
  // a check, or one whose "save_version" is below the store's changes nothing.
  bool jsonParse(std::string_view json);

  std::string getOwnedBallSaveData() const;   // "1|0|0|..." ball 0 first
  std::string getClearGradeSaveData() const;  // 1000 grades, stage 1 first
  std::string getBestScoreSaveData() const;   // 1000 best scores, stage 1 first
  // The joined texts read back; false with `error` set when an entry that is read is not an
  // integer. An empty text is all zero (not owned).
  static bool parseOwnedBallSaveData(std::string_view text, std::array<bool, kBallCount>& out, std::string& error);
  static bool parseClearGradeSaveData(std::string_view text, std::array<int32_t, kStageCount>& out, std::string& error);
  static bool parseBestScoreSaveData(std::string_view text, std::array<int32_t, kStageCount>& out, std::string& error);

  // Validates the bytes of a player file into `out` (starting from the defaults; `current` gives
  // the save counter a document must not be below and the id that files do not carry). Notes
  // are the values that were out of range or unreadable and fell back, for the log. No side
  // effects: the fuzz target and load() share it.
  static bool readPlayerFile(std::span<const uint8_t> bytes, const PlayerProgress& current, PlayerProgress& out,
                             std::vector<std::string>& notes, std::string& error);
  static bool parseDocument(std::string_view json, const PlayerProgress& current, PlayerProgress& out,
                            std::vector<std::string>& notes, std::string& error);

  // Cloud copy and game-service hooks: no cloud or game service is connected, so they do nothing.
  void saveCloud(const std::string& jsonData);
  void saveCloudForce();
  void checkAchievements();
  void submitAllLeaderboards();

  // ---- values (every setter saves, also when it changed nothing, unless it says otherwise)
  int32_t level() const { return _level; }
  void setLevel(int32_t v) { _level = v; }  // run only, no save
  int32_t saveVersion() const { return _saveVersion; }

  bool isAgreeInfo() const { return _isAgreeInfo; }
  void setIsAgreeInfo(bool v);  // one-way: false to true

  int32_t Diamond() const { return _diamond; }
  void setDiamond(int32_t v);  // any value; raises diamondDelegate on every call
  int64_t Gold() const { return _gold; }
  void setGold(int64_t v);  // any value; raises goldDelegate on every call

  int32_t equipBall() const { return _equipBall; }
  void setEquipBall(int32_t v);  // raises ballDelegate only when it changes
  bool isOwnedBall(int32_t index) const;  // ball 0 always; false outside 0..9
  void setOwnedBall(int32_t index);       // never cleared; outside 0..9 nothing, no save

  std::string UUID() const;  // the last 12 characters of a longer id
  void setUUID(const std::string& v);

  int32_t Item_SizeUp() const { return _item_sizeUp; }
  void setItem_SizeUp(int32_t v);
  int32_t Item_NoGutter() const { return _item_noGutter; }
  void setItem_NoGutter(int32_t v);
  int32_t Item_BonusPin() const { return _item_bonusPin; }
  void setItem_BonusPin(int32_t v);
  int32_t Item_TwinBall() const { return _item_twinBall; }
  void setItem_TwinBall(int32_t v);
  int32_t Item_GhostBall() const { return _item_ghostBall; }
  void setItem_GhostBall(int32_t v);

  bool IsSound() const { return _isSound; }
  // Mutes the sound player when off, tells soundDelegate; marks the store changed on every call.
  void setIsSound(bool v);

  // Raise only.
  int32_t clearLevel() const { return _clearLevel; }
  void setClearLevel(int32_t v);
  int32_t clearBonusLevel() const { return _clearBonusLevel; }
  void setClearBonusLevel(int32_t v);
  int32_t bonusRewardLevel() const { return _bonusRewardLevel; }
  void setBonusRewardLevel(int32_t v);

  int32_t getClearGrade(int32_t stage) const;       // stage 1..1000; 0 outside
  void setClearGrade(int32_t stage, int32_t grade);  // raise only; outside 1..1000 nothing, no save
  int32_t totalStar() const;                         // a perfect grade (4) counts 3
  int32_t getBestScore(int32_t stage) const;
  // Raise only; true when stored (a new record). Outside 1..1000: false, no save.
  bool setBestScore(int32_t stage, int32_t score);

  int32_t totalPlay() const { return _winCount + _loseCount + _drawCount; }
  int32_t win() const { return _winCount; }
  void setWin(int32_t v);
  int32_t draw() const { return _drawCount; }
  void setDraw(int32_t v);
  int32_t lose() const { return _loseCount; }
  void setLose(int32_t v);
  int32_t multiTotalScore() const { return _multiTotalScore; }
  void setMultiTotalScore(int32_t v);
  int32_t multiBestScore() const { return _multiBestScore; }
  void setMultiBestScore(int32_t v);
  int32_t multiStrikeCount() const { return _multiStrikeCount; }
  void setMultiStrikeCount(int32_t v);
  int32_t multiSpareCount() const { return _multiSpareCount; }
  void setMultiSpareCount(int32_t v);
  int32_t multiPerfectCount() const { return _multiPerfectCount; }
  void setMultiPerfectCount(int32_t v);
  int32_t stageStrikeCount() const { return _stageStrikeCount; }
  void setStageStrikeCount(int32_t v);
  int32_t stageSpareCount() const { return _stageSpareCount; }
  void setStageSpareCount(int32_t v);
  int32_t stagePerfectCount() const { return _stagePerfectCount; }
  void setStagePerfectCount(int32_t v);

  // One-way: false to true.
  bool achi_star_600() const { return _achi_star_600; }
  void setAchi_star_600(bool v);
  bool achi_star_900() const { return _achi_star_900; }
  void setAchi_star_900(bool v);
  bool achi_star_1200() const { return _achi_star_1200; }
  void setAchi_star_1200(bool v);
  bool achi_chip_100m() const { return _achi_chip_100m; }
  void setAchi_chip_100m(bool v);
  bool achi_chip_5b() const { return _achi_chip_5b; }
  void setAchi_chip_5b(bool v);
  bool achi_win_500() const { return _achi_win_500; }
  void setAchi_win_500(bool v);
  bool achi_lose_100() const { return _achi_lose_100; }
  void setAchi_lose_100(bool v);
  bool achi_strike_1000() const { return _achi_strike_1000; }
  void setAchi_strike_1000(bool v);
  bool achi_spare_1000() const { return _achi_spare_1000; }
  void setAchi_spare_1000(bool v);
  bool achi_perfect_1000() const { return _achi_perfect_1000; }
  void setAchi_perfect_1000(bool v);

  // True once ever: the first read clears the flag and saves; later reads are false.
  bool isFirstIngame();
  bool isFirstTime() const { return _isFirstTime; }
  void setIsFirstTime(bool v);  // one-way: true to false

  int32_t reviewGamePlayCount() const { return _reviewGamePlayCount; }
  void setReviewGamePlayCount(int32_t v);  // raise only
  int32_t reviewVisibleCount() const { return _reviewVisibleCount; }
  void setReviewVisibleCount(int32_t v);  // lower only; a negative value counts as 0
  int32_t attendanceDay() const { return _attendanceDay; }
  void setAttendanceDay(int32_t v);  // raise only

  // Pack 0..5; outside, the minimum date and nothing stored (no save).
  void setInappCooldown(int32_t index, eng::DateTime time);
  eng::DateTime getInappCooldown(int32_t index) const;

 private:

  // Stores `v` when it differs (marking the store changed); true when it did.
  template <class T> bool change(T& field, const T& v);
  void raiseOnly(int32_t& field, int32_t v);
  void oneWayOn(bool& field, bool v);
  void apply(const PlayerProgress& loaded, const std::vector<std::string>& notes);
  void keepDamagedFile(const std::string& why);

  int32_t _level = 0;
  bool _isDirty = false;  // something changed in this run; never cleared
  bool _savesBlocked = false;  // the player file found at boot must stay as it is
  [[maybe_unused]] bool _isCloud = false;
  eng::Json data = eng::Json::object();  // keys keep their first insertion order
};

}  // namespace bowl
