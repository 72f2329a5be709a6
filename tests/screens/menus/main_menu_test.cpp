// The main menu and the side menu as a player meets them in "MainScene": what each showing does
// (attendance, cross-promotion, title and buttons), the splash, every mode button, the locked
// online button, the side menu's slides and the sound button.
#include "core/def.h"
#include "core/game_manager.h"
#include "core/player_info.h"
#include "core/ui/ui_manager.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "screens/menus/music_button_event.h"
#include "screens/menus/slide_popup.h"
#include "screens/menus/ui_main.h"
#include "screens/popups/choice_popup.h"
#include "tests/screens/menus/menus_support.h"

#include <gtest/gtest.h>

using bowl::Def;
using bowl::GameManager;
using bowl::GameModeType;
using bowl::PlayerInfo;
using bowl::UIMain;
using bowl::UIManager;
using eng::DateTime;

namespace {

const std::string kMenu = "UIScreen/MainMenuUI";
const std::string kMain = kMenu + "/MainMenu";

struct MainMenu : ::testing::Test {
  test::MenuWorld w;
  UIMain* menu() { return dynamic_cast<UIMain*>(UIManager::Instance().find("MainMenuUI")); }
  // Hides the menu behind a full screen and brings it back, as the profile's return does.
  void showAgain() {
    // Needs the menu to be on screen already. Closing the full screen on top makes the menu run
    // its showing code again without a scene load.
    UIManager::Instance().showScreen("ProfileUI");
    w.probe("ProfileUI")->close();
    w.h.step();
  }
};

// ---- each showing ----------------------------------------------------------------------------

struct AttendanceCase {
  const char* what;
  DateTime attended;  // the day last attended (the minimum: never)
  DateTime today;
  bool asks;
};

TEST(MainMenuAttendance, AsksOnceADayByTheStoredDayKey) {
  // The key decides, not the hours passed: ten minutes across midnight ask again, while nearly 24
  // hours within one day do not. The two January cases differ only in the length of the year
  // before, 366 days against 365.
  const AttendanceCase cases[] = {
      {"first day of play", DateTime::min(), *DateTime::make(2024, 5, 6, 10), true},
      {"later the same day", *DateTime::make(2024, 5, 6, 0, 5), *DateTime::make(2024, 5, 6, 23, 55), false},
      {"the next day", *DateTime::make(2024, 5, 6, 23, 55), *DateTime::make(2024, 5, 7, 0, 5), true},
      {"1 January after a leap year's 31 December (same key)", *DateTime::make(2024, 12, 31, 20),
       *DateTime::make(2025, 1, 1, 9), false},
      {"1 January after an ordinary 31 December", *DateTime::make(2023, 12, 31, 20), *DateTime::make(2024, 1, 1, 9),
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::MenuWorld w(c.today);
    // Stored before the scene loads, because the menu decides during its first showing. For the
    // minimum date nothing is stored, which leaves the player as one who never attended.
    if (c.attended != DateTime::min())
      PlayerInfo::Instance().setAttendanceDay(UIMain::dayKey(c.attended.year(), c.attended.dayOfYear()));
    ASSERT_TRUE(w.load("MainScene"));
    // Null if the popup was never opened in this world, which is how the cases that do not ask are
    // recognised.
    test::ScreenProbe* attendance = w.probe("AttendancePopup");
    EXPECT_EQ(attendance != nullptr, c.asks);
    if (attendance) {
      EXPECT_EQ(attendance->extras.front().value, 0);
      EXPECT_EQ(attendance->gameObject().parent(), w.e.find("UIPopup")) << "on the popup canvas, shown";
    }
  }
  EXPECT_EQ(UIMain::dayKey(2024, 366), UIMain::dayKey(2025, 1)) << "the kept collision";
}

TEST_F(MainMenu, SameDayTwiceAsksOnceAndTheNextDayAgain) {
  ASSERT_TRUE(w.load("MainScene"));
  ASSERT_NE(w.probe("AttendancePopup"), nullptr);
  // The attendance popup (built later) records the day; here the store is told directly.
  w.attendToday();
  // A closed popup can still be found by name, so from here on the test looks at whether its
  // object is active, not at null.
  w.probe("AttendancePopup")->close();
  showAgain();
  EXPECT_FALSE(w.probe("AttendancePopup")->gameObject().activeSelf()) << "not asked again today";
  // Advances the clock by 86400 seconds, exactly one day, so the day key changes while the time of
  // day stays.
  w.clock->advance(24 * 3600);
  showAgain();
  EXPECT_TRUE(w.probe("AttendancePopup")->gameObject().activeSelf());
}

TEST_F(MainMenu, TheFirstShowingOffersNoCrossPromotionAndSwitchesItsDownloadOff) {
  // Added before the load, so that the very first showing already finds it.
  auto* cross = w.add<test::FakeCross>("Cross");
  // Keeps the attendance popup out of this test.
  w.attendToday();
  ASSERT_TRUE(PlayerInfo::Instance().isFirstTime());
  ASSERT_TRUE(w.load("MainScene"));
  EXPECT_EQ(w.probe("CrossPopup"), nullptr) << "whatever getCrossOn says";
  EXPECT_EQ(cross->cdnEnable, std::vector<bool>{false});
  // The showing itself clears the flag, and that is what lets the next one offer the
  // cross-promotion.
  EXPECT_FALSE(PlayerInfo::Instance().isFirstTime());

  // From the next showing on it opens when cross-promotion is on...
  showAgain();
  ASSERT_NE(w.probe("CrossPopup"), nullptr);
  EXPECT_TRUE(w.probe("CrossPopup")->gameObject().activeSelf());
  // Still the single entry from the first showing: opening the popup does not touch the download
  // switch.
  EXPECT_EQ(cross->cdnEnable.size(), 1u);
  // ...and only switches the download off again when it is not.
  w.probe("CrossPopup")->close();
  cross->crossOn = false;
  showAgain();
  EXPECT_FALSE(w.probe("CrossPopup")->gameObject().activeSelf());
  EXPECT_EQ(cross->cdnEnable, (std::vector<bool>{false, false}));
}

TEST_F(MainMenu, TheCrossPromotionHidesTheAttendanceUntilItCloses) {
  w.add<test::FakeCross>("Cross");
  // With the first showing counted as done and today not attended, both popups are due in the same
  // showing. The attendance popup is created but stays hidden until the other one closes.
  PlayerInfo::Instance().setIsFirstTime(false);
  ASSERT_TRUE(w.load("MainScene"));
  test::ScreenProbe* attendance = w.probe("AttendancePopup");
  ASSERT_NE(attendance, nullptr);
  EXPECT_FALSE(attendance->gameObject().activeSelf());
  w.probe("CrossPopup")->close();
  EXPECT_TRUE(attendance->gameObject().activeSelf());
}

TEST_F(MainMenu, EachShowingSetsTheTitleTheSocialButtonAndTheOnlineLook) {
  w.openMenu();
  // Looks at the object's own flag, so a hidden parent does not matter.
  auto active = [&](const char* path) { return w.object(kMain + path)->activeSelf(); };
  EXPECT_TRUE(active("/Social/Facebook"));
  EXPECT_FALSE(active("/Social/Youtube"));
  EXPECT_FALSE(active("/Social/Review"));
  EXPECT_TRUE(w.ui.visible(kMain));
  EXPECT_FALSE(w.object(kMenu + "/MainMenuTizen")->activeSelf());
  EXPECT_EQ(w.object(kMain + "/Social/Share")->getComponent<eng::ui::RectTransform>()->anchoredPosition(),
            eng::vec2(-100, 60));
  EXPECT_EQ(w.ui.sprite(kMain + "/Title"), "sprites/ui/title");
  EXPECT_EQ(w.ui.sprite(kMain + "/Multi"), "sprites/ui/button_online_locked") << "locked before the first cleared stage";
  EXPECT_TRUE(GameManager::Instance().isCheckSpecialPackage());

  // Clearing a level changes the online button at the next showing, together with the social
  // button's turn.
  PlayerInfo::Instance().setClearLevel(1);
  showAgain();
  EXPECT_FALSE(active("/Social/Facebook")) << "Facebook and YouTube take turns";
  EXPECT_TRUE(active("/Social/Youtube"));
  EXPECT_EQ(w.ui.sprite(kMain + "/Multi"), "sprites/ui/button_online");
  showAgain();
  EXPECT_TRUE(active("/Social/Facebook"));
}

TEST_F(MainMenu, TheSplashCoversTheMenuUntilTappedOnceInARun) {
  w.attendToday();
  ASSERT_TRUE(w.load("MainScene"));
  EXPECT_TRUE(w.ui.reachable(kMenu + "/Splash/Start"));
  EXPECT_FALSE(w.ui.reachable(kMain + "/Stage")) << "covered";
  ASSERT_TRUE(w.ui.tap(kMenu + "/Splash/Start"));
  EXPECT_FALSE(w.object(kMenu + "/Splash")->activeSelf());
  // This flag belongs to the class and not to the menu object, so it outlives the scene load that
  // follows.
  EXPECT_TRUE(UIMain::isClickNext());
  // Back in the main scene later in the same run, the splash goes at once.
  ASSERT_TRUE(w.load("MainScene"));
  EXPECT_FALSE(w.object(kMenu + "/Splash")->activeSelf());
  EXPECT_TRUE(w.ui.reachable(kMain + "/Stage"));
  // A new run shows it again.
  test::MenuWorld next;
  // The new world starts with the splash flag cleared, which is why it stands for a new run.
  next.attendToday();
  ASSERT_TRUE(next.load("MainScene"));
  EXPECT_TRUE(next.object(kMenu + "/Splash")->activeSelf());
}

// ---- mode buttons ----------------------------------------------------------------------------

struct ModeCase {
  const char* button;
  const char* file;  // an unfinished match on disk, or null
  GameModeType mode;
  const char* scene;  // the scene loaded, or null when the resume question opens instead
  int question;
};

TEST_F(MainMenu, ModeButtonsSetTheModeAndLoadItsSceneOrAskToResume) {
  // Only the mode's own file brings up the question. A two-player file does not stop Stage, and a
  // stage file does not stop Pin100.
  const ModeCase cases[] = {
      {"Stage", nullptr, GameModeType::STAGE, "StageScene", 0},
      {"Stage", "/temp_stage.dat", GameModeType::STAGE, nullptr, 6},
      {"Stage", "/temp_offline.dat", GameModeType::STAGE, "StageScene", 0},
      {"Offline", nullptr, GameModeType::OFFLINE, "GameScene", 0},
      {"Offline", "/temp_offline.dat", GameModeType::OFFLINE, nullptr, 7},
      {"Pin100", "/temp_stage.dat", GameModeType::PIN_100, "BonusScene", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.button) + (c.file ? std::string(" with ") + c.file : ""));
    test::MenuWorld world;
    world.attendToday();
    if (c.file) world.writeFile(c.file, test::stageMatchFile(3, false));
    // Ball 4 and the bonus flag are set beforehand so that the tap's work shows: a two-player game
    // copies the ball to the enemy, and the modes other than STAGE clear the flag.
    PlayerInfo::Instance().setEquipBall(4);
    GameManager::Instance().setIsBonusStage(true);
    ASSERT_TRUE(world.load("MainScene"));
    ASSERT_TRUE(world.ui.tap(kMenu + "/Splash/Start"));
    ASSERT_TRUE(world.ui.tap(kMain + "/" + c.button));
    EXPECT_EQ(GameManager::Instance().gameMode(), c.mode);
    if (c.mode != GameModeType::STAGE) {
      EXPECT_FALSE(GameManager::Instance().isBonusStage());
    }
    if (c.mode == GameModeType::OFFLINE) {
      EXPECT_EQ(GameManager::Instance().enemyBallType(), 4);
    }
    if (c.scene) {
      EXPECT_EQ(world.scene(), c.scene);
      continue;
    }
    EXPECT_EQ(world.scene(), "MainScene") << "no scene load";
    // The question must be the top popup. Its type is compared as a number, 6 for the stage and 7
    // for the two-player match.
    auto* choice = dynamic_cast<bowl::ChoicePopup*>(UIManager::Instance().topPopup());
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(int(choice->popupType()), c.question);
    // menu() asks the UIManager singleton and not the fixture's own world, so it finds the menu of
    // this case.
    EXPECT_EQ(UIManager::Instance().topScreen(), menu()) << "the menu stays beneath";
  }
}

TEST_F(MainMenu, ALockedOnlineButtonBlinksItsLabelThreeTimesAndASecondTapRestartsIt) {
  w.openMenu();
  const std::string label = kMain + "/MultiLockLabel";
  // The label's look, sampled every frame for `seconds`.
  auto watch = [&](double seconds) {
    std::string seen;
    // One sample is taken before each frame, so the string holds one character per frame, 1 for
    // lit and 0 for dark.
    for (double t = 0; t < seconds; t += test::Harness::kFrame) {
      seen += w.object(label)->activeSelf() ? '1' : '0';
      w.h.step();
    }
    return seen;
  };
  auto blinks = [](const std::string& s) {
    int n = 0;
    // Counts the starts of lit stretches: "0110100" gives 2. A sample that begins lit counts as a
    // start too, so a blink already running at the first frame is not lost.
    for (size_t i = 0; i < s.size(); ++i) n += s[i] == '1' && (i == 0 || s[i - 1] == '0');
    return n;
  };
  ASSERT_TRUE(w.ui.tap(kMain + "/Multi"));
  EXPECT_EQ(GameManager::Instance().gameMode(), GameModeType::MULTI) << "set while locked";
  std::string first = watch(0.5);
  ASSERT_TRUE(w.ui.tap(kMain + "/Multi"));  // during the second blink
  // Two seconds leave room for the whole sequence. Had the second tap been ignored, only the rest
  // of the second blink and the third would be seen, 2 instead of 3.
  std::string second = watch(2.0);
  EXPECT_EQ(blinks(first), 2);
  EXPECT_EQ(blinks(second), 3) << "restarted from the first blink: " << second;
  // The label must end hidden, however the taps fell.
  EXPECT_EQ(second.back(), '0');
  EXPECT_EQ(UIManager::Instance().popupDepth(), 0u);

  // No new showing is needed here: the tap reads the progress itself and opens the stake popup,
  // although the button's picture is only renewed when the menu is shown.
  PlayerInfo::Instance().setClearLevel(1);
  ASSERT_TRUE(w.ui.tap(kMain + "/Multi"));
  ASSERT_NE(w.probe("BettingPopup"), nullptr);
  EXPECT_EQ(w.probe("BettingPopup")->extras.front().value, 0);
  EXPECT_FALSE(w.object(label)->activeSelf());
}

struct OpenCase {
  const char* button;
  const char* opens;
  int extra;
};

TEST_F(MainMenu, ButtonsOpenTheirPopupsAndScreens) {
  const OpenCase cases[] = {{"BottomBar/Shop", "ShopPopup", 2},
                            {"TopBar/Settings", "SettingPopup", 0},
                            {"BottomBar/Profile", "ProfileUI", 0}};
  w.openMenu();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    ASSERT_TRUE(w.ui.tap(kMain + "/" + c.button));
    test::ScreenProbe* p = w.probe(c.opens);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->gameObject().activeSelf());
    // The last entry belongs to the latest opening; the shop is opened with 2, the others with 0.
    EXPECT_EQ(p->extras.back().value, c.extra);
    // Closed again so that the next button is not covered by it.
    p->close();
  }
  // The back key, when no popup takes it, asks to quit.
  UIManager::Instance().OnBackKey();
  ASSERT_NE(w.probe("QuitPopup"), nullptr);
  EXPECT_EQ(UIManager::Instance().topPopup(), w.probe("QuitPopup"));
  w.probe("QuitPopup")->close();
  // More games only when the page may be shown: the stand-in says no.
  ASSERT_TRUE(w.ui.tap(kMain + "/BottomBar/More"));
  EXPECT_EQ(w.scene(), "MainScene");
}

TEST_F(MainMenu, DiamondsComeOnlyFromACompletedVideo) {
  w.openMenu();
  const int before = PlayerInfo::Instance().Diamond();
  bowl::setStandInVideo(bowl::PalvuSdk::VideoResult::NOT_READY);
  ASSERT_TRUE(w.ui.tap(kMain + "/BottomBar/Video"));
  // Gives a reward that arrives late the time to show up before the balance is compared.
  w.h.stepSeconds(1);
  EXPECT_EQ(PlayerInfo::Instance().Diamond(), before) << "no video was ready";
  auto* ads = w.add<test::FakeAds>("Ads");
  ASSERT_TRUE(w.ui.tap(kMain + "/BottomBar/Video"));
  ASSERT_EQ(ads->videos.size(), 1u);
  EXPECT_EQ(PlayerInfo::Instance().Diamond(), before) << "not before the video ends";
  // The fake keeps the callback it was handed, and running it plays the part of the video ending.
  // The diamonds must come from this call and not from the tap.
  ads->videos[0]();
  EXPECT_EQ(PlayerInfo::Instance().Diamond(), before + UIMain::kVideoDiamonds);
  EXPECT_EQ(UIMain::getNumberWithComma(1234567), "1,234,567");
}

TEST_F(MainMenu, TheSoundButtonSwitchesSoundAsksForAnInterstitialAndShowsTheSetting) {
  w.openMenu();
  const std::string sound = kMain + "/BottomBar/Sound";
  ASSERT_TRUE(PlayerInfo::Instance().IsSound());
  ASSERT_TRUE(w.ui.tap(sound)) << "works without a publisher";
  EXPECT_FALSE(PlayerInfo::Instance().IsSound());
  EXPECT_EQ(w.ui.sprite(sound), "sprites/ui/icon_sound_off");
  // Added between the two taps, so the first shows that the switch works alone, and the count of 1
  // below belongs to the second.
  auto* ads = w.add<test::FakeAds>("Ads");
  ASSERT_TRUE(w.ui.tap(sound));
  EXPECT_TRUE(PlayerInfo::Instance().IsSound());
  EXPECT_EQ(w.ui.sprite(sound), "sprites/ui/icon_sound_on");
  EXPECT_EQ(ads->interstitials, 1);
}

// ---- the side menu ---------------------------------------------------------------------------

struct SideMenu : MainMenu {
  const std::string kSide = "UIPopup/SlidePopup";
  bowl::SlidePopup* side() { return dynamic_cast<bowl::SlidePopup*>(UIManager::Instance().find("SlidePopup")); }
  // 0 means the panel is fully in; larger values lie further to the right, towards the edge it
  // comes from.
  float panelX() { return w.object(kSide + "/Panel")->getComponent<eng::ui::RectTransform>()->anchoredPosition().x; }
  void openSide() {
    w.openMenu();
    // A failed ASSERT here ends only this helper, so a test calling it would still go on.
    ASSERT_TRUE(w.ui.tap(kMain + "/TopBar/Side"));
    ASSERT_NE(side(), nullptr);
  }
};

TEST_F(SideMenu, ClosingDuringTheSlideInOnlySoundsAfterwardsItSlidesOutAndPopsOnce) {
  w.openMenu();
  UIManager::Instance().showPopup("ShopPopup");  // stays beneath the side menu
  UIManager::Instance().showPopup("SlidePopup", 0, false);
  ASSERT_NE(side(), nullptr);
  const float width = w.object(kSide + "/Panel")->getComponent<eng::ui::RectTransform>()->size().x;
  EXPECT_GT(panelX(), 0.5f * width) << "starts outside the right edge";
  EXPECT_FALSE(side()->closeAble());

  // Three frames are well inside the slide, so both attempts to close, by call and by back key,
  // arrive while closeAble() is false.
  w.h.step(3);
  side()->closePopup();
  UIManager::Instance().OnBackKey();
  // Long enough for the slide-in to end. The early attempts must not be remembered, or the menu
  // would now start to close.
  w.h.stepSeconds(0.3);
  EXPECT_EQ(UIManager::Instance().topPopup(), side()) << "still open";
  EXPECT_TRUE(side()->closeAble());
  EXPECT_FLOAT_EQ(panelX(), 0);

  // Now it slides out over 0.2 s and pops once, though closed twice.
  ASSERT_TRUE(w.ui.tap(kSide + "/Panel/Close"));
  // The second request comes while the panel is already sliding out. If it started another pop,
  // the shop beneath would be closed as well.
  UIManager::Instance().OnBackKey();
  EXPECT_EQ(UIManager::Instance().topPopup(), side());
  w.h.stepSeconds(0.3);
  EXPECT_EQ(UIManager::Instance().topPopup(), w.probe("ShopPopup")) << "one pop: the shop beneath is back";
  EXPECT_FALSE(side()->gameObject().activeSelf());
  EXPECT_FALSE(side()->closeAble());
}

TEST_F(SideMenu, EntriesFollowProgressAndSignInAndTheOnlineEntryOpensTheStake) {
  openSide();
  EXPECT_EQ(w.ui.sprite(kSide + "/Panel/Multi/Icon"), "sprites/ui/icon_online_lock");
  EXPECT_EQ(w.ui.sprite(kSide + "/Panel/SignIn/Icon"), "sprites/ui/icon_signin");
  // Changed while the side menu is open, so the icon has to follow without a new showing.
  GameManager::Instance().setIsSignin(true);
  w.h.step();
  EXPECT_EQ(w.ui.sprite(kSide + "/Panel/SignIn/Icon"), "sprites/ui/icon_signout") << "followed every frame";
  // The entries are tapped only after the slide-in has ended and the panel is at rest.
  w.h.stepSeconds(0.3);
  ASSERT_TRUE(w.ui.tap(kSide + "/Panel/Multi"));
  EXPECT_EQ(w.probe("BettingPopup"), nullptr) << "locked";

  // Any stake other than 0 would do; it makes the reset by the Invite entry visible.
  GameManager::Instance().setBettingPrice(500);
  ASSERT_TRUE(w.ui.tap(kSide + "/Panel/Invite"));
  EXPECT_EQ(GameManager::Instance().bettingPrice(), 0);

  PlayerInfo::Instance().setClearLevel(3);
  // close() is called directly instead of closePopup(), and the menu's button is tapped right
  // after it with no frames in between, so this way out does not wait for a slide.
  side()->close();
  ASSERT_TRUE(w.ui.tap(kMain + "/TopBar/Side"));
  EXPECT_EQ(w.ui.sprite(kSide + "/Panel/Multi/Icon"), "sprites/ui/icon_online");
  w.h.stepSeconds(0.3);
  // Unlike the main menu's online button, which sets MULTI even while locked, this entry must
  // leave the mode as it was.
  const GameModeType mode = GameManager::Instance().gameMode();
  ASSERT_TRUE(w.ui.tap(kSide + "/Panel/Multi"));
  ASSERT_NE(w.probe("BettingPopup"), nullptr);
  EXPECT_TRUE(side()->gameObject().activeSelf()) << "the side menu stays underneath";
  EXPECT_EQ(GameManager::Instance().gameMode(), mode);
}

}  // namespace
