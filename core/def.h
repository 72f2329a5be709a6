#pragma once
// The game's constants: every name by which one part of the game reaches another (scenes,
// screens, popups, save files), the fixed numbers of play, player numbers and outcomes, and the
// kinds of items, payments, rewards, ball results and host messages. Scene files, screen
// templates and save files carry the same texts and numbers, so none of these may change.
#include <cstdint>
#include <string_view>

namespace bowl {

struct Def {
  Def() = delete;

  // ---- save files (relative to the app's private data folder; each begins with a slash)
  static constexpr std::string_view SAVE_DATA = "/player.dat";
  static constexpr std::string_view TEMP_DATA_STAGE = "/temp_stage.dat";
  static constexpr std::string_view TEMP_DATA_OFFLINE = "/temp_offline.dat";

  // ---- scenes
  static constexpr std::string_view SCENE_MAIN = "MainScene";
  static constexpr std::string_view SCENE_STAGE = "StageScene";
  static constexpr std::string_view SCENE_GAME = "GameScene";
  static constexpr std::string_view SCENE_BONUS = "BonusScene";
  static constexpr std::string_view SCENE_MORE = "MoreScene";
  static constexpr std::string_view SCENE_AGREE = "AgreeScene";  // no code loads it by this name
  static constexpr std::string_view SCENE_GDPR = "GdprScene";

  // ---- full screens
  static constexpr std::string_view UI_MAINMENU = "MainMenuUI";
  static constexpr std::string_view UI_PROFILE = "ProfileUI";
  static constexpr std::string_view UI_PROFILE_TIZEN = "Profile_Tizen_UI";  // unused
  static constexpr std::string_view UI_STAGESELECT = "StageSelectUI";
  static constexpr std::string_view UI_INGAME = "IngameUI";
  static constexpr std::string_view UI_MOREGAMES = "MoreSceneUI";  // unused

  // ---- popups
  static constexpr std::string_view POPUP_GAMEOVER = "GameOverPopup";
  static constexpr std::string_view POPUP_PAUSE = "PausePopup";
  static constexpr std::string_view POPUP_SHOP = "ShopPopup";
  static constexpr std::string_view POPUP_SHOP_DIAMOND = "DiamondPopup";
  static constexpr std::string_view POPUP_SHOP_GOLD = "GoldPopup";
  static constexpr std::string_view POPUP_SHOP_BALL = "BallPopup";
  static constexpr std::string_view POPUP_QUIT = "QuitPopup";
  static constexpr std::string_view POPUP_SETTING = "SettingPopup";
  static constexpr std::string_view POPUP_SETTING_TIZEN = "SettingPopup_Tizen";  // unused
  static constexpr std::string_view POPUP_BETTING = "BettingPopup";
  static constexpr std::string_view POPUP_MULTI_START = "MultiStartPopup";
  // Spelled MULTO: callers use this name. Chosen only in the Korean edition, which never runs.
  static constexpr std::string_view POPUP_MULTO_START_KOR = "KorMultiStartPopup";
  static constexpr std::string_view POPUP_CONTINUE = "ContinuePopup";
  static constexpr std::string_view POPUP_ALERT = "AlertPopup";
  static constexpr std::string_view POPUP_CHOICE = "ChoicePopup";
  static constexpr std::string_view POPUP_SLIDE = "SlidePopup";
  static constexpr std::string_view POPUP_CROSS = "CrossPopup";
  static constexpr std::string_view POPUP_SPECIAL = "SpecialPopup";  // unused
  static constexpr std::string_view POPUP_ATTENDANCE = "AttendancePopup";
  static constexpr std::string_view POPUP_GDPR = "GdprPopup";

  // ---- screen views (unused)
  static constexpr std::string_view SCREEN_CI = "INTRO";
  static constexpr std::string_view SCREEN_MAIN = "MAIN";
  static constexpr std::string_view SCREEN_STAGE = "STAGE";
  static constexpr std::string_view SCREEN_MULTI = "MULTI";
  static constexpr std::string_view SCREEN_OFFLINE = "OFFLINE";
  static constexpr std::string_view SCREEN_100PIN = "100PIN";

  // ---- play (lengths in scene units, times in seconds)
  static constexpr float EXPLOSIVE_FORCE_REPLAY = 1000.0f;
  static constexpr float PIN_CLEAR_ROTATE = 45.0f;    // degrees of tilt past which a pin is down
  static constexpr float PIN_CLEAR_DISTANCE = 0.2f;   // distance from its spot past which a pin is down
  static constexpr int32_t BALL_PRODUCT_COUNT = 10;   // ball models
  static constexpr int32_t MULTI_UNLOCK_STAGE = 1;    // cleared stages before the online mode opens
  static constexpr float BALL_SIZE_DEFAULT = 1.0f;
  static constexpr float BALL_SIZE_BIG = 1.5f;
  static constexpr float BALL_X_LIMIT = 3.5f;
  static constexpr float BACKSWING_TIME = 0.5f;
  static constexpr float BALL_THROW_TIME_LIMIT = 20.0f;
  static constexpr float BALL_THROW_ALERT_TIME = 5.0f;
  static constexpr float PIN_SIZE_DEFAULT = 1.0f;
  static constexpr float PIN_SIZE_BIG = 1.5f;
  static constexpr int32_t NORMAL_ROUND = 2;          // balls in a frame other than the last
  static constexpr float LANE_X_MIN = -2.0f;
  static constexpr float LANE_X_MAX = 2.0f;
  static constexpr int32_t MAX_STAGE = 1000;
  static constexpr float INTERSTIAL_DELAY = 0.4f;

  // ---- players and outcomes
  static constexpr int32_t PLAYER_1 = 1;      // the local player
  static constexpr int32_t PLAYER_2 = 2;      // the second local player
  static constexpr int32_t PLAYER_MULTI = 4;  // the online or computer opponent
  static constexpr int32_t WIN = 1;
  static constexpr int32_t DRAW = 0;          // an outcome nobody set reads as a draw
  static constexpr int32_t LOSE = -1;

  // Items; a ball's item bit set uses the same order (bit 0 to bit 4).
  enum class ITEM_TYPE : int32_t { SIZE_UP = 0, NO_GUTTER = 1, BONUS_PIN = 2, TWIN_BALL = 3, GHOST_BALL = 4 };

  enum class PAY_TYPE : int32_t { DIAMOND = 0, GOLD = 1, INAPP = 2 };

  enum class RewardType : int32_t {
    ITEM_SIZE_UP = 0,
    ITEM_NO_GUTTER = 1,
    ITEM_BONUS_PIN = 2,
    ITEM_TWIN_BALL = 3,
    ITEM_GHOST_BALL = 4,
    RES_DIAMOND = 5,
    VIP_SALE = 6,
    VIP_BONUS = 7,
  };

  // ---- real-money packs (index of the price table, of the grants and of the cool-downs)
  static constexpr int32_t INAPP_DIA_3000 = 0;
  static constexpr int32_t INAPP_DIA_5000 = 1;
  static constexpr int32_t INAPP_DIA_10000 = 2;
  static constexpr int32_t INAPP_DIA_30000 = 3;
  static constexpr int32_t INAPP_DIA_50000 = 4;
  static constexpr int32_t INAPP_DIA_100000 = 5;
  static constexpr int32_t INAPP_PACK_10000 = 6;
  static constexpr int32_t INAPP_PACK_30000 = 7;
  static constexpr int32_t INAPP_PACK_50000 = 8;

  // ---- other texts
  static constexpr std::string_view PACKAGE_NAME = "com.zantiro.bowling";  // unused
  static constexpr std::string_view INAPP_PRICE = "BUY";  // price text while the store gave none

  // ---- analytics (unused: nothing sends them)
  static constexpr std::string_view CATEGORY_MORE = "MOREGAME";
  static constexpr std::string_view CATEGORY_MAIN = "MAINMENU";
  static constexpr std::string_view CATEGORY_SIDE = "SIDEBAR";
  static constexpr std::string_view CATEGORY_DEVPAGE = "VEDEDEVOROZA";
  static constexpr std::string_view CATEGORY_CROSS_PUSH = "PUSH_CROSS";
  static constexpr std::string_view CATEGORY_CROSS_NOTI = "NOTI_CROSS";
  static constexpr std::string_view ACTION_SELECT = "SELECT";
  static constexpr std::string_view ACTION_SHOW = "SHOW";
  static constexpr std::string_view ACTION_VIEW = "VIEW";
  static constexpr std::string_view ACTION_CLICK = "CLICK";
  static constexpr std::string_view LABEL_CROSS = "REVIEW";
  static constexpr std::string_view LABEL_MORE_MOREGAME = "MORE_MOREGAME";
  static constexpr std::string_view LABEL_MAIN_MULTIPLAY = "MAIN_MULTIPLAY";
  static constexpr std::string_view LABEL_MAIN_ACHIEVEMENT = "MAIN_ACHIEVEMENTS";
  static constexpr std::string_view LABEL_MAIN_LEADERBOARD = "MAIN_LEADERBOARDS";
  static constexpr std::string_view LABEL_MAIN_CROSSBANNER = "CROSSBANNER";
  static constexpr std::string_view LABEL_MAIN_CALLHOME = "CALLHOME";
  static constexpr std::string_view LABEL_MAIN_MOREGAME = "CALLHOME";
  static constexpr std::string_view LABEL_MAIN_SHARE = "SHARED";
  static constexpr std::string_view LABEL_MAIN_FACEBOOK = "FACEBOOK";
  static constexpr std::string_view LABEL_MAIN_YOUTUBE = "YOUTUBE";
  static constexpr std::string_view LABEL_MAIN_REVIEW = "REVIEW";
  static constexpr std::string_view LABEL_MAIN_GOOGLEGAME = "GOOGLEGAME";
  static constexpr std::string_view LABEL_MAIN_END_MOREGAME = "CALLHOME";
  static constexpr std::string_view LABEL_SIDE_MULTIPLAY = "SIDE_MULTIPLAY";
  static constexpr std::string_view LABEL_SIDE_ACHIEVEMENT = "SIDE_ACHIEVEMENTS";
  static constexpr std::string_view LABEL_SIDE_LEADERBOARDS = "SIDE_LEADERBOARDS";
  static constexpr std::string_view LABEL_SIDE_INVITE = "INVITEFRIEND";
  static constexpr std::string_view LABEL_SIDE_INVITE_ACCEPT = "INVITATION";

  // ---- game-service ids (unused: no game-services account is connected; ours, not an account's)
  static constexpr std::string_view ACHI_STAR_600 = "bowling.achievement.star_600";
  static constexpr std::string_view ACHI_STAR_900 = "bowling.achievement.star_900";
  static constexpr std::string_view ACHI_STAR_1200 = "bowling.achievement.star_1200";
  static constexpr std::string_view ACHI_CHIP_100M = "bowling.achievement.chip_100m";
  static constexpr std::string_view ACHI_CHIP_5B = "bowling.achievement.chip_5b";
  static constexpr std::string_view ACHI_WIN_500 = "bowling.achievement.win_500";
  static constexpr std::string_view ACHI_LOSE_100 = "bowling.achievement.lose_100";
  static constexpr std::string_view ACHI_STRIKE_1000 = "bowling.achievement.strike_1000";
  static constexpr std::string_view ACHI_SPARE_1000 = "bowling.achievement.spare_1000";
  static constexpr std::string_view ACHI_PERFECT_1000 = "bowling.achievement.perfect_1000";
  static constexpr std::string_view LEADER_STAGE = "bowling.leaderboard.stage";
  static constexpr std::string_view LEADER_MULTI = "bowling.leaderboard.multi";
  static constexpr std::string_view LEADER_STRIKE = "bowling.leaderboard.strike";
  static constexpr std::string_view LEADER_SPARE = "bowling.leaderboard.spare";

  // The named result of a ball, chosen by the referee's scoring and shown by the HUD.
  enum class SPLIT_TYPE : int32_t {
    NONE = 0,
    GUTTER = 1,
    MISS = 2,
    BABY_SPLIT = 3,
    BEAD_POST = 4,
    BIG_FOUR = 5,
    LILY = 6,
    CHARLTY = 7,
    CINNCINNATI = 8,
    CLOTHES_LINE = 9,
    DIME_STORE = 10,
    GREEK_CHURCH = 11,
    HEAVY_SPLIT = 12,
    POISON_IVY = 13,
    TOAD_EYE = 14,
    DOUBLE_WOOD = 15,
    BIG_FIVE = 16,
    CHRISTMAS_TREE = 17,
    SPLIT_MADE = 18,
    SPARE = 19,
    ALL_SPARE = 20,
    ERROR = 21,
    STRIKE = 22,
    DOUBLE = 23,
    TURKEY = 24,
    FOUR_BAGGER = 25,
    FIVE_BAGGER = 26,
    SIX_BAGGER = 27,
    SEVEN_IN_A_ROW = 28,
    EIGHT_CONSECUTIVE_STRIKE = 29,
    NINE_CONSECUTIVE_STRIKE = 30,
    TEN_CONSECUTIVE_STRIKE = 31,
    ELEVEN_CONSECUTIVE_STRIKE = 32,
    PERFECT_GAME = 33,
    OTHER_STRIKE = 34,
  };

  // Kinds of the host bridge's and the online match's messages. NONE is 28, not 0;
  // END_OF_ENUM counts the kinds and is sent by nobody.
  enum class MESSAGE : int32_t {
    SYNCHRO = 0,
    PING = 1,
    READY_FOR_START = 2,
    DATA = 3,
    GIVEUP = 4,
    REMATCH = 5,
    GAMECLEAR = 6,
    GAMEOVER = 7,
    ENEMY_NATIONAL = 8,
    ENEMY_WINCOUNT = 9,
    ENEMY_LOSECOUNT = 10,
    SOCIAL_MESSAGE = 11,
    USE_ITEM = 12,
    BALL_CHANGED = 13,
    MULTIPLAY = 14,
    TOUCH_RESTORE = 15,
    REQUEST_MATCHINFO = 16,
    ENEMY_LEFT = 17,
    RECEIVED_INVITE = 18,
    SIGNIN = 19,
    SIGNIN_ACHI = 20,
    SIGNIN_LEADER = 21,
    SIGNIN_MULTI = 22,
    SIGNIN_INVITE = 23,
    SIGNIN_INVITATION = 24,
    SIGNOUT = 25,
    SAVE_SAVEDGAME = 26,
    LOAD_SAVEDGAME = 27,
    NONE = 28,
    SHOW_ACHIEVEMENTS = 29,
    SHOW_LEADERBOARDS = 30,
    SHOW_INVITE = 31,
    SHOW_INVITATION = 32,
    MOREGAMES_DEV = 33,
    MOREGAMES_MORE = 34,
    MOREGAMES_GAME = 35,
    SHOW_FACEBOOK = 36,
    REWARD = 37,
    SHARE = 38,
    SHOW_YOUTUBE = 39,
    ENEMY_MISSING = 40,
    SEND_MYINFO = 41,
    ACHI_UNLOCK = 42,
    ACHI_STEP = 43,
    LEADER_UPLOAD = 44,
    INAPP_INIT = 45,
    INAPP_PURCHASE = 46,
    LEFT_ROOM = 47,
    ANALYTICS_SCREEN = 48,
    ANALYTICS_BTN_EVENT = 49,
    ENEMY_NAME = 50,
    MY_NAME = 51,
    SHOW_ADMOB_BANNER = 52,
    HIDE_ADMOB_BANNER = 53,
    SHOW_ADMOB_MIDDLE = 54,
    HIDE_ADMOB_MIDDLE = 55,
    SHOW_ADMOB_INTER = 56,
    SHOW_ADMOB_REWARD = 57,
    ADMOB_REWARD_RECEIVE = 58,
    ADMOB_REWARD_READY = 59,
    TOAST = 60,
    END_OF_ENUM = 61,
  };
};

// Localization text ids of the item descriptions.
struct String {
  String() = delete;
  static constexpr int32_t ITEM_DESC_BALLSIZE = 1001;
  static constexpr int32_t ITEM_DESC_GUTTER = 1002;
  static constexpr int32_t ITEM_DESC_BONUSPIN = 1003;
  static constexpr int32_t ITEM_DESC_TWIN_BALL = 1004;
  static constexpr int32_t ITEM_DESC_GHOST_BALL = 1005;
};

}  // namespace bowl
