// The in-game screen on its real template, over a stand-in referee, stand-in ads and probes for
// the popups it opens: what the pause button and the back key do in each state, which buttons the
// base row shows, the app sent away, the control-disabled blink, the panel of each mode, and a
// screen missing its parts and its popups playing on.
#include "hud_fixture.h"

#include "core/publisher.h"
#include "core/ui/ui_manager.h"
#include "engine/ui/image.h"
#include "screens/hud/ui_ingame.h"
#include "tests/core/ui/screen_probe.h"

#include <fmt/format.h>

namespace hudtest {
namespace {

using bowl::GameModeType;
using bowl::UIIngame;
using State = bowl::IngameHud::INGAME_UI_STAGE;

struct CountingAds : eng::Component, bowl::PalvuSdk {
  int interstitials = 0;
  void showVideo(std::function<void(VideoResult)>) override {}
  void ShowInterstitial() override { ++interstitials; }
  void RateApp() override {}
  void OpenMoreGame() override {}
  void OnQuitGame() override {}
  void showToast(const std::string&) override {}
};

const std::string kHud = "Canvas/IngameUI";

// Builds the in-game screen for one mode, with a popup canvas and counting ads around it. The mode
// and the bonus flag are set before the panel is created and stepped, because the choice of score
// panel depends on them; a test that wants another mode makes a new Ingame.
struct Ingame : HudFixture {
  UIIngame* hud = nullptr;
  CountingAds* ads = nullptr;

  explicit Ingame(GameModeType mode, bool bonusStage = false, bool popups = true)
      : HudFixture(test::HarnessOptions{.fixtures = popups ? "hud" : ""}) {
    run().setGameMode(mode);
    run().setIsBonusStage(bonusStage);
    eng::GameObject* popupCanvas = e.createObject("UIPopup");
    eng::ui::ensureRect(*popupCanvas).stretch();
    // The popups get a canvas of their own with sort order 10, so that they are drawn over the
    // screen and take its touches.
    popupCanvas->addComponent<eng::ui::Canvas>()->setSortOrder(10);
    ads = e.createObject("Ads")->addComponent<CountingAds>();
    panel("templates/hud/ingame");
    hud = component<UIIngame>(kHud);
  }
  bowl::UIManager& screens() { return bowl::UIManager::Instance(); }
  // Null when no screen of that name is registered, and also when the one found is not a probe, so
  // callers check it or go through extras().
  test::ScreenProbe* probe(const std::string& name) { return dynamic_cast<test::ScreenProbe*>(screens().find(name)); }
  // The values a popup was opened with, in order. A missing probe gives the same empty list as a
  // probe that recorded nothing, so comparing with {0} checks that there was exactly one opening
  // and that its value was 0.
  std::vector<int> extras(const std::string& name) {
    std::vector<int> out;
    if (test::ScreenProbe* p = probe(name))
      for (auto& x : p->extras) out.push_back(x.value);
    return out;
  }
  bool shows(const std::string& p) { return ui.visible(kHud + "/" + p); }
  // Counts the voices still playing, which can include sounds from the setup; tests compare the
  // number before and after a press.
  int buttonSounds() { return playing("sounds/button"); }
};

// The two ways in: the pause button, and the back key while no popup is open.
enum class Press { BUTTON, BACK_KEY };

void press(Ingame& g, Press how) {
  if (how == Press::BUTTON) EXPECT_TRUE(g.ui.tap(kHud + "/BtnPause"));
  else g.screens().OnBackKey();
}

// One state of the screen and what a single press must do there. The sounds are the difference
// made by the press, while the ad and frame notice counts run from the creation of the screen.
struct PauseRow {
  const char* name;
  GameModeType mode;
  std::function<void(Ingame&)> into;  // brings the screen into the state
  State before;
  int sounds;         // button sounds of the press
  int interstitials;  // asked of the ads
  bool pausePopup;
  State after;
  int frameNotices;  // the referee asked for the frame notice
  bool covered = false;  // the pause button is hidden or under a notice: only the back key reaches it
};

TEST(IngamePause, PauseButtonAndBackKeyActByState) {
  // The base row has to be laid out first, since its buttons can only be tapped once showBoxSelect
  // has shown them.
  const auto itemBox = [](Ingame& g) {
    g.hud->showBoxSelect(true);
    EXPECT_TRUE(g.ui.tap(kHud + "/BaseRow/ItemBoxButton"));
  };
  const auto chat = [](Ingame& g) {
    g.hud->showBoxSelect(true);
    EXPECT_TRUE(g.ui.tap(kHud + "/BaseRow/MacroButton"));
  };
  // The rows fall into three groups. In the base state a press pauses, with one sound, one ad and
  // the popup. With a panel open it only closes the panel and returns to BASE. Under a notice it
  // opens nothing and leaves the state as it was, and the turn notices answer with two sounds.
  const PauseRow rows[] = {
      {"base", GameModeType::STAGE, [](Ingame&) {}, State::BASE, 1, 1, true, State::BASE, 0},
      {"base online (asks for the ad too)", GameModeType::MULTI, [](Ingame&) {}, State::BASE, 1, 1, true, State::BASE, 0},
      {"intro, the skip button up", GameModeType::STAGE, [](Ingame& g) { g.hud->showCamSkipButton(); }, State::BASE, 1,
       1, true, State::BASE, 0, true},
      {"item box", GameModeType::STAGE, itemBox, State::ITEMBOX, 1, 0, false, State::BASE, 0},
      {"chat", GameModeType::MULTI, chat, State::MESSAGEBOX, 1, 0, false, State::BASE, 0},
      {"two-player turn notice", GameModeType::OFFLINE, [](Ingame& g) { g.hud->setTurnNotice(2); },
       State::TURN_NOTICE, 2, 0, false, State::TURN_NOTICE, 1, true},
      {"online turn notice", GameModeType::MULTI,
       [](Ingame& g) {
         g.referee->player = bowl::Def::PLAYER_MULTI;
         g.hud->setTurnNotice(bowl::Def::PLAYER_MULTI);
       },
       State::TURN_NOTICE, 2, 0, false, State::TURN_NOTICE, 0},
      // No notice shows on the local online turn: it closes at once into the frame notice, and the
      // state the screen records after it stays the turn notice's until the ball is ready.
      {"online local turn", GameModeType::MULTI, [](Ingame& g) { g.hud->setTurnNotice(bowl::Def::PLAYER_1); },
       State::TURN_NOTICE, 2, 0, false, State::TURN_NOTICE, 1},
      {"frame notice", GameModeType::STAGE, [](Ingame& g) { g.hud->setFrameNotice(0); }, State::FRAME_NOTICE, 1, 0,
       false, State::FRAME_NOTICE, 0},
      {"result notice", GameModeType::STAGE,
       [](Ingame& g) { g.hud->setPinStateNotice(bowl::Def::SPLIT_TYPE::MISS, {}, {}, 1, 0); }, State::PINSTATE_NOTICE,
       1, 0, false, State::PINSTATE_NOTICE, 0},
  };
  for (const PauseRow& r : rows)
    for (Press how : {Press::BUTTON, Press::BACK_KEY}) {
      SCOPED_TRACE(fmt::format("{}, {}", r.name, how == Press::BUTTON ? "pause button" : "back key"));
      // Each row and each way in gets a fresh screen, so the counts of ads and frame notices start
      // at zero.
      Ingame g(r.mode);
      r.into(g);
      // If the setup does not reach its state the whole test stops here, as the checks after the
      // press would mean nothing.
      ASSERT_EQ(g.hud->uiState(), r.before);
      // A covered button cannot be tapped, so the row only proves that it is out of reach;
      // continue then moves on to the back key, which runs all the checks.
      if (how == Press::BUTTON && r.covered) {
        EXPECT_FALSE(g.ui.reachable(kHud + "/BtnPause"));
        continue;
      }
      // Read after the setup, because opening the item box or the chat is itself a tap with a
      // sound.
      const int soundsBefore = g.buttonSounds();
      press(g, how);
      EXPECT_EQ(g.buttonSounds() - soundsBefore, r.sounds);
      EXPECT_EQ(g.ads->interstitials, r.interstitials);
      EXPECT_EQ(g.extras("PausePopup"), r.pausePopup ? std::vector<int>{0} : std::vector<int>{});
      EXPECT_EQ(g.hud->uiState(), r.after);
      // A notice asked for while entering the state counts too. On the online local turn the
      // notice closes at once, so its 1 is already there and the press must not add another.
      EXPECT_EQ(g.referee->frameNotice, r.frameNotices);
      EXPECT_FALSE(g.shows("ItemBox"));
      EXPECT_FALSE(g.shows("MessageBox"));
      if (r.before == State::ITEMBOX || r.before == State::MESSAGEBOX) {
        press(g, how);  // the panel is closed: this press pauses
        EXPECT_EQ(g.ads->interstitials, 1);
        EXPECT_EQ(g.extras("PausePopup"), std::vector<int>{0});
      }
    }
}

TEST(IngamePause, PauseSwapsTheTopPopupAndAMissingPopupLetsPlayGoOn) {
  {
    // The inner block ends this screen before the next one is built, since both work through the
    // same singletons.
    Ingame g(GameModeType::STAGE);
    g.hud->showBallChange();
    ASSERT_NE(g.probe("BallPopup"), nullptr);
    EXPECT_EQ(g.extras("BallPopup"), std::vector<int>{0});
    g.hud->pause();
    // The ball popup is switched off but still registered, which is why its probe can be asked
    // after the swap.
    EXPECT_FALSE(g.probe("BallPopup")->gameObject().activeSelf()) << "swapped away";
    EXPECT_TRUE(g.probe("PausePopup")->gameObject().activeSelf());
  }
  // The ball list has no template of its own yet (the pause has, and stops the match).
  Ingame g(GameModeType::STAGE, false, /*popups=*/false);
  g.hud->showBallChange();
  EXPECT_TRUE(g.h.log().contains("can not load UI 'BallPopup'"));
  // A popup that fails to load must not leave the screen in a state that waits for it to close.
  EXPECT_EQ(g.hud->uiState(), State::BASE);
  g.hud->setFrameNotice(1);
  // Long enough for the frame notice to run out; the referee is then told once that the ball is
  // ready.
  g.h.stepSeconds(1.2);
  EXPECT_EQ(g.referee->playableBall, 1) << "the match goes on";
}

// The mode, the bonus flag and whether items can be used now, followed by the three base row
// buttons expected to show.
struct BoxRow {
  GameModeType mode;
  bool bonusStage, useable;
  bool itemBox, ballSelect, chat;
};

TEST(IngameBaseRow, ShowBoxSelectShowsTheButtonsOfTheModeAndTheTurn) {
  // Ball select follows usability in every mode. The item box also needs a mode other than PIN_100
  // and no bonus stage. Chat belongs to MULTI and stays while items are unusable, as on the
  // opponent's turn.
  const BoxRow rows[] = {
      {GameModeType::STAGE, false, true, true, true, false},  {GameModeType::STAGE, false, false, false, false, false},
      {GameModeType::STAGE, true, true, false, true, false},  {GameModeType::STAGE, true, false, false, false, false},
      {GameModeType::OFFLINE, false, true, true, true, false}, {GameModeType::OFFLINE, false, false, false, false, false},
      {GameModeType::MULTI, false, true, true, true, true},   {GameModeType::MULTI, false, false, false, false, true},
      {GameModeType::PIN_100, false, true, false, true, false}, {GameModeType::PIN_100, false, false, false, false, false},
  };
  for (const BoxRow& r : rows)
    for (bool stateChange : {true, false}) {
      SCOPED_TRACE(fmt::format("mode {} bonus {} useable {} state change {}", int(r.mode), r.bonusStage, r.useable,
                               stateChange));
      Ingame g(r.mode, r.bonusStage);
      // Items are usable at first so that a panel can be opened; the row's own value is set only
      // before the second showBoxSelect.
      g.referee->itemUseable = true;
      g.hud->showBoxSelect(true);
      // Each mode opens a panel it has: chat online, the item box elsewhere. The bonus stage and
      // PIN_100 have neither, so their state stays BASE.
      if (r.mode == GameModeType::MULTI) {
        EXPECT_TRUE(g.ui.tap(kHud + "/BaseRow/MacroButton"));
      } else if (!r.bonusStage && r.mode != GameModeType::PIN_100) {
        EXPECT_TRUE(g.ui.tap(kHud + "/BaseRow/ItemBoxButton"));
      }
      const State opened = g.hud->uiState();
      g.referee->itemUseable = r.useable;
      g.hud->showBoxSelect(stateChange);
      EXPECT_EQ(g.shows("BaseRow/ItemBoxButton"), r.itemBox);
      EXPECT_EQ(g.shows("BaseRow/BallSelectButton"), r.ballSelect);
      EXPECT_EQ(g.shows("BaseRow/MacroButton"), r.chat);
      EXPECT_FALSE(g.shows("ItemBox"));
      EXPECT_FALSE(g.shows("MessageBox"));
      // The flag governs only the recorded state, while the panels close either way. With false, a
      // STAGE row whose item box was open hides the box and still reports ITEMBOX.
      EXPECT_EQ(g.hud->uiState(), stateChange ? State::BASE : opened);
    }
}

TEST(IngameBaseRow, ButtonsOpenAndCloseTheirPanels) {
  // MULTI is the mode whose base row has all three buttons.
  Ingame g(GameModeType::MULTI);
  g.hud->showBoxSelect(true);
  EXPECT_TRUE(g.ui.tap(kHud + "/BaseRow/ItemBoxButton"));
  EXPECT_TRUE(g.shows("ItemBox"));
  EXPECT_EQ(g.hud->uiState(), State::ITEMBOX);
  EXPECT_TRUE(g.ui.tap(kHud + "/ItemBox/Close"));
  EXPECT_FALSE(g.shows("ItemBox"));
  EXPECT_EQ(g.hud->uiState(), State::BASE);

  EXPECT_TRUE(g.ui.tap(kHud + "/BaseRow/MacroButton"));
  EXPECT_TRUE(g.shows("MessageBox"));
  EXPECT_FALSE(g.shows("BaseRow/ItemBoxButton"));
  EXPECT_FALSE(g.shows("BaseRow/BallSelectButton"));
  EXPECT_FALSE(g.shows("BaseRow/MacroButton"));
  EXPECT_TRUE(g.ui.tap(kHud + "/MessageBox/Close"));
  EXPECT_TRUE(g.shows("BaseRow/MacroButton"));
  EXPECT_EQ(g.hud->uiState(), State::BASE);

  // The opponent's ball: the item box stays shut, only the sound answers.
  g.referee->itemUseable = false;
  const int sounds = g.buttonSounds();
  // Called directly because the base row has not been laid out again since items became unusable;
  // the method has to refuse by itself.
  g.hud->showItemBox();
  EXPECT_EQ(g.buttonSounds() - sounds, 1);
  EXPECT_FALSE(g.shows("ItemBox"));
  EXPECT_EQ(g.hud->uiState(), State::BASE);

  // The camera skip: the pause button comes back, the camera is told, and no sound plays.
  g.hud->showCamSkipButton();
  EXPECT_TRUE(g.shows("BtnCamSkip"));
  EXPECT_FALSE(g.shows("BtnPause"));
  const int beforeSkip = g.buttonSounds();
  EXPECT_TRUE(g.ui.tap(kHud + "/BtnCamSkip"));
  EXPECT_EQ(g.referee->camSkips, 1);
  EXPECT_EQ(g.buttonSounds(), beforeSkip);
  EXPECT_FALSE(g.shows("BtnCamSkip"));
  EXPECT_TRUE(g.shows("BtnPause"));
}

// What the app was doing when it was sent away, and the one popup that may open as a result.
struct AwayRow {
  const char* name;
  GameModeType mode;
  bool popupOpen;
  bool paused;  // false: the app comes back
  const char* opens;  // "" for nothing
};

TEST(IngameAppSentAway, APopupWaitsForThePlayerUnlessOneIsOpen) {
  const AwayRow rows[] = {
      {"online", GameModeType::MULTI, false, true, "AlertPopup"},
      {"stage", GameModeType::STAGE, false, true, "PausePopup"},
      {"two players", GameModeType::OFFLINE, false, true, "PausePopup"},
      {"bonus lane", GameModeType::PIN_100, false, true, "PausePopup"},
      {"a popup open", GameModeType::STAGE, true, true, ""},
      {"online, a popup open", GameModeType::MULTI, true, true, ""},
      {"coming back", GameModeType::STAGE, false, false, ""},
  };
  for (const AwayRow& r : rows) {
    SCOPED_TRACE(r.name);
    Ingame g(r.mode);
    if (r.popupOpen) g.hud->showBallChange();
    g.e.applicationPause(r.paused);
    // Both names are checked in every row, so the expected popup opens and the other one stays
    // shut.
    for (const char* name : {"AlertPopup", "PausePopup"})
      EXPECT_EQ(g.extras(name), std::string(r.opens) == name ? std::vector<int>{0} : std::vector<int>{}) << name;
    // Leaving the app asks for no ad, unlike pausing with the button or the back key.
    EXPECT_EQ(g.ads->interstitials, 0);
    if (r.popupOpen) { EXPECT_TRUE(g.probe("BallPopup")->gameObject().activeSelf()); }
    // The depth is 1 whether the ball popup stayed or a new one opened, so nothing was stacked on
    // an open popup. It is 0 only when the app comes back.
    EXPECT_EQ(g.screens().popupDepth(), (r.popupOpen || *r.opens) ? 1u : 0u);
  }
}

TEST(IngameBlink, ATouchRestartsTheBlinkAndItEndsOff) {
  Ingame g(GameModeType::MULTI);
  eng::ui::Image* image = g.component<eng::ui::Image>(kHud + "/ControlDisabled");
  ASSERT_FALSE(image->enabled());
  // Frames of 0.05 s from 0 to 2.4 s, touches at 0, 0.5 and 1.0 s.
  std::vector<bool> on;
  for (int i = 0; i <= 48; ++i) {
    if (i == 0 || i == 10 || i == 20) g.hud->controlDisableAlert();
    // Recorded after the touch and before the step, so entry i is the state at i * 0.05 s and a
    // touch shows in its own entry.
    on.push_back(image->enabled());
    g.h.step(1, 0.05);
  }
  // Adding 0.5 rounds to the nearest sample; without it a quotient just under 29 for 1.45 s would
  // be cut down to 28.
  auto at = [&](double t) { return bool(on[size_t(t / 0.05 + 0.5)]); };
  EXPECT_TRUE(at(0.5)) << "the second touch starts over at once";
  EXPECT_TRUE(at(1.0));
  EXPECT_FALSE(at(1.3)) << "0.2 s on, then off";
  EXPECT_TRUE(at(1.45));
  EXPECT_FALSE(at(2.2));
  EXPECT_FALSE(at(2.4));
  int rises = 0;
  // Counts the changes from off to on. Starting at 21 leaves out the flash begun by the touch at
  // sample 20, so only the repeats after it are counted.
  for (size_t i = 21; i < on.size(); ++i) rises += on[i] && !on[i - 1];
  EXPECT_EQ(rises, 2) << "after the last touch's first flash, two more and no more";
}

struct PanelRow {
  GameModeType mode;
  bool bonusStage;
  const char* shown;
};

TEST(IngamePanels, TheModePicksItsPanelAndOnlyAnActivePanelHearsTheReferee) {
  // The bonus stage is played in STAGE mode, so the flag has to win over the mode and replace
  // ScoreStage with BonusUI.
  const PanelRow rows[] = {
      {GameModeType::STAGE, false, "ScoreStage"},   {GameModeType::OFFLINE, false, "ScoreOffline"},
      {GameModeType::MULTI, false, "ScoreMulti"},   {GameModeType::PIN_100, false, "Score100Pin"},
      {GameModeType::STAGE, true, "BonusUI"},
  };
  for (const PanelRow& r : rows) {
    SCOPED_TRACE(r.shown);
    Ingame g(r.mode, r.bonusStage);
    for (const char* p : {"ScoreStage", "ScoreOffline", "ScoreMulti", "Score100Pin", "BonusUI"})
      EXPECT_EQ(g.shows(p), std::string(p) == r.shown) << p;
    // The stage panel's pin diagram shows the standing pins only while the panel is on screen.
    eng::GameObject* pin = g.hud->gameObject().find("ScoreStage/PinDiagram/Pin1");
    // The pin must be found even while its panel is hidden, which is so in four of the five rows.
    ASSERT_NE(pin, nullptr);
    eng::ui::Image* marker = pin->getComponent<eng::ui::Image>();
    const bool hears = r.mode == GameModeType::STAGE && !r.bonusStage;
    // On a hidden stage panel the marker may start on or off; the test asks only that it stays as
    // it was.
    const bool before = marker->enabled();
    g.hud->reset();
    g.hud->resetPinVisualizer();
    EXPECT_EQ(marker->enabled(), hears ? false : before);
    g.hud->setPinVisualizer(0);  // every pin down
    EXPECT_EQ(marker->enabled(), hears ? true : before);
  }
}

// The screen sits on an object with no children, so each call below meets missing parts. It must
// log them, keep its own state going and never stop on a null part.
TEST(IngameParts, AScreenWithoutItsPartsLogsAndPlaysOn) {
  HudFixture f;
  eng::GameObject* go = f.e.createObject("BareHud", f.canvas);
  UIIngame* hud = go->addComponent<UIIngame>();
  f.h.step();
  hud->reset();
  hud->setScore(1, {});
  hud->addFrameBox();
  hud->setVisibleFrame(2);
  hud->resetForNextRound();
  // The same parts are missing on the second call. The count of 1 near the end expects a repeated
  // miss not to be logged again.
  hud->resetForNextRound();
  hud->setPinStateNotice(bowl::Def::SPLIT_TYPE::STRIKE, {}, {}, 0, 1);
  hud->setFrameNotice(0);
  hud->setTurnNotice(2);
  hud->pause();
  hud->disableItemButton(bowl::Def::ITEM_TYPE::SIZE_UP);
  hud->resetPinVisualizer();
  hud->setPinVisualizer(7);
  hud->setPinVisualizerBonusPin(1);
  hud->setStageAlert(true);
  hud->showCamSkipButton();
  hud->hideCamSkipButton();
  // Set by hand first, so that finding it false later proves that showTutorial cleared it even
  // with no hint to show.
  f.referee->tutorial = true;
  hud->showTutorial();
  hud->setTutorialStep(bowl::TUTORIAL_STEP::TILT);
  hud->controlDisableAlert();
  // Gives anything the calls above started on a timer the time to run out while the parts are
  // missing.
  f.h.stepSeconds(1.5);
  EXPECT_FALSE(f.referee->tutorial) << "the referee's tutorial flag is cleared all the same";
  EXPECT_FALSE(hud->isTutorialShowing());
  // setTurnNotice was the last notice asked for, and its state is recorded even though there is no
  // notice object to show it.
  EXPECT_EQ(hud->uiState(), State::TURN_NOTICE);
  EXPECT_EQ(f.h.log().count("in-game screen 'Canvas/BareHud': no ItemBoxManager (reset of the item buttons); skipped"),
            1);
  for (const char* part : {"score panel of this mode", "result notice", "frame notice", "turn notice", "stage banner",
                           "tutorial hint", "ItemBoxManager (disabling a bought item)"})
    EXPECT_TRUE(f.h.log().contains(fmt::format("in-game screen 'Canvas/BareHud': no {}; skipped", part))) << part;
}

}  // namespace
}  // namespace hudtest

namespace hudtest {
namespace {

// A mode, the scene it is played in, the score panel expected there and the number of frame boxes
// on the player's board.
struct SceneRow {
  GameModeType mode;
  const char* scene;
  const char* panel;
  int frames;
};

// The game's own scenes: the screen registers under its name, the referee reaches it through
// the scene's link, the referee's start-time reset lays the frames out on the mode's board, and
// the match music loops.
TEST(IngameScenes, TheRefereesResetReachesTheModesPanel) {
  const SceneRow rows[] = {
      {GameModeType::STAGE, "GameScene", "ScoreStage", 5},
      {GameModeType::OFFLINE, "GameScene", "ScoreOffline", 5},
      {GameModeType::PIN_100, "BonusScene", "Score100Pin", 1},
  };
  for (const SceneRow& r : rows) {
    SCOPED_TRACE(r.scene + std::string(" ") + r.panel);
    // Uses the bare harness instead of HudFixture, because the scene brings its own canvas, screen
    // and referee.
    test::Harness h;
    test::UiDriver ui{h};
    // Set before the scene loads, since the referee and the screen read the mode as they start.
    bowl::GameManager::Instance().setGameMode(r.mode);
    ASSERT_TRUE(h.engine().loadSceneNow(r.scene));
    h.step(2);
    const std::string root = std::string("UIScreen/IngameUI/") + r.panel;
    auto* hud = dynamic_cast<UIIngame*>(bowl::IngameHud::Instance());
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(bowl::UIManager::Instance().find("IngameUI"), hud);
    // The current panel must be the very ScoreUI of this mode, so calls from the referee land on
    // the board checked below.
    EXPECT_EQ(hud->currentUI(), h.engine().find(root)->getComponent<bowl::ScoreUI>());
    for (int f = 1; f <= r.frames; ++f)
      EXPECT_TRUE(ui.visible(fmt::format("{}/MyBoard/Viewport/Content/Box{}", root, f))) << f;
    // One box beyond the last must not exist at all, hidden or not: Box6 for five frames, Box2 for
    // the single frame of PIN_100.
    EXPECT_EQ(h.engine().find(fmt::format("{}/MyBoard/Viewport/Content/Box{}", root, r.frames + 1)), nullptr);
    int music = 0;
    // A voice counts only if it is the match clip and also loops, so music started once without
    // looping would give 0, and started twice would give 2.
    for (const auto& v : h.engine().service<eng::Audio>().voices()) music += v.clip == "sounds/bgm_match" && v.loop;
    EXPECT_EQ(music, 1) << "the match music, looping";
  }
}

}  // namespace
}  // namespace hudtest
