// The pause popup (game time, retry, sound, its buttons) and the alert popup (the disconnect
// alert's loss, the sign-in alert), on their real templates over a stand-in match.
#include "core/player_info.h"
#include "core/xml_localization.h"
#include "screens/popups/alert_popup.h"
#include "screens/popups/choice_popup.h"
#include "screens/popups/pause_popup.h"
#include "tests/screens/popups/popups_support.h"

#include <gtest/gtest.h>

using bowl::GameModeType;

namespace {

const std::string kPause = "UIPopup/PausePopup/Panel";
const std::string kAlert = "UIPopup/AlertPopup/Panel";

// Each mode gets a world of its own, so the scale read after Resume cannot come from the mode
// before. Online the match runs on under the pause at 1; in the other modes it stands at 0 until
// Resume sets it back.
TEST(Pause, StopsGameTimeOutsideOnlineMatchesUntilClosed) {
  for (GameModeType mode : {GameModeType::STAGE, GameModeType::OFFLINE, GameModeType::MULTI, GameModeType::PIN_100}) {
    SCOPED_TRACE(int(mode));
    test::PopupWorld w;
    w.startMatch(mode);
    w.show(bowl::Def::POPUP_PAUSE, 0, true);
    EXPECT_EQ(w.timeScale(), mode == GameModeType::MULTI ? 1 : 0);
    ASSERT_TRUE(w.ui.tap(kPause + "/Resume"));
    EXPECT_EQ(w.top(), nullptr);
    EXPECT_EQ(w.timeScale(), 1);
    EXPECT_EQ(w.buttonSounds(), 1);
  }
}

TEST(Pause, RetryIsOffOnlineAndOnABonusStage) {
  struct Case {
    GameModeType mode;
    bool bonus, retry;
  };
  // STAGE appears twice to show that the bonus flag alone switches the button off. The 100-pin
  // match is loaded into the bonus scene too, but keeps its retry.
  for (Case c : {Case{GameModeType::STAGE, false, true}, Case{GameModeType::STAGE, true, false},
                 Case{GameModeType::OFFLINE, false, true}, Case{GameModeType::MULTI, false, false},
                 Case{GameModeType::PIN_100, false, true}}) {
    SCOPED_TRACE(std::to_string(int(c.mode)) + (c.bonus ? " bonus stage" : ""));
    test::PopupWorld w;
    w.startMatch(c.mode, c.bonus);
    w.show(bowl::Def::POPUP_PAUSE, 0, true);
    EXPECT_EQ(w.ui.interactable(kPause + "/Retry"), c.retry);
  }
}

TEST(Pause, RetryAndLeavingAskOverThePauseAndOnlineBothAskToQuit) {
  using Type = bowl::ChoicePopup::CHOICE_POPUP_TYPE;
  struct Case {
    GameModeType mode;
    const char* button;
    Type asked;
  };
  for (Case c : {Case{GameModeType::STAGE, "Retry", Type::RETRY}, Case{GameModeType::OFFLINE, "Home", Type::GOTO_MAIN},
                 Case{GameModeType::MULTI, "Home", Type::QUIT_INGAME}}) {
    SCOPED_TRACE(c.button);
    test::PopupWorld w;
    w.startMatch(c.mode);
    w.show(bowl::Def::POPUP_PAUSE, 0, true);
    ASSERT_TRUE(w.ui.tap(kPause + "/" + c.button));
    auto* choice = dynamic_cast<bowl::ChoicePopup*>(w.top());
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->popupType(), c.asked);
    // The choice opens without a swap, so the pause stays visible beneath it and goes on holding
    // the time scale at 0.
    EXPECT_TRUE(w.ui.visible(kPause)) << "not swapped";
    EXPECT_EQ(w.timeScale(), c.mode == GameModeType::MULTI ? 1 : 0) << "time stays stopped";
    EXPECT_EQ(w.buttonSounds(), 1);
    // The retry button of an online pause is off; its handler still asks the quit question.
    if (c.mode == GameModeType::MULTI) {
      // Closes the question again, so that the pause is the top popup when retry() is called on
      // it.
      w.manager().OnBackKey();
      w.h.step();
      dynamic_cast<bowl::PausePopup*>(w.top())->retry();
      EXPECT_EQ(dynamic_cast<bowl::ChoicePopup*>(w.top())->popupType(), Type::QUIT_INGAME);
    }
  }
}

TEST(Pause, ControlHelpAsksTheRefereeAndCloses) {
  test::PopupWorld w;
  w.startMatch(GameModeType::STAGE);
  w.show(bowl::Def::POPUP_PAUSE, 0, true);
  ASSERT_TRUE(w.ui.tap(kPause + "/Control"));
  EXPECT_EQ(w.referee()->tutorials, 1);
  EXPECT_EQ(w.top(), nullptr);
  EXPECT_EQ(w.timeScale(), 1);
  EXPECT_EQ(w.buttonSounds(), 1);
}

TEST(Pause, SoundFlipsSavesAndSoundsOnlyWhenOn) {
  test::PopupWorld w;
  w.startMatch(GameModeType::STAGE);
  bowl::PlayerInfo& player = bowl::PlayerInfo::Instance();
  // The start is set by hand, so the three taps below run off, on, off.
  player.setIsSound(true);
  w.show(bowl::Def::POPUP_PAUSE, 0, true);
  EXPECT_EQ(w.ui.sprite(kPause + "/Sound"), "sprites/ui/icon_sound_on");
  ASSERT_TRUE(w.ui.tap(kPause + "/Sound"));
  EXPECT_FALSE(player.IsSound());
  EXPECT_EQ(w.ui.sprite(kPause + "/Sound"), "sprites/ui/icon_sound_off");
  EXPECT_EQ(w.buttonSounds(), 0) << "turning it off makes no click";
  w.h.stepSeconds(1);
  ASSERT_TRUE(w.ui.tap(kPause + "/Sound"));
  EXPECT_TRUE(player.IsSound());
  EXPECT_EQ(w.ui.sprite(kPause + "/Sound"), "sprites/ui/icon_sound_on");
  EXPECT_EQ(w.buttonSounds(), 1);
  ASSERT_TRUE(w.ui.tap(kPause + "/Sound"));
  EXPECT_FALSE(player.IsSound());
  // Read from the player file with the popup still open, so the flip itself saves and not the
  // closing.
  EXPECT_EQ(w.saved(bowl::PlayerInfo::KEY_SOUND), false);
  EXPECT_TRUE(w.ui.tap(kPause + "/Resume"));
  // Shown again it shows the setting.
  w.show(bowl::Def::POPUP_PAUSE, 0, true);
  EXPECT_EQ(w.ui.sprite(kPause + "/Sound"), "sprites/ui/icon_sound_off");
}

TEST(Pause, LeavingThroughTheChoiceOrTheAlertStartsTheNextSceneRunning) {
  for (bool alert : {false, true}) {
    SCOPED_TRACE(alert ? "alert over the pause" : "choice over the pause");
    test::PopupWorld w;
    w.startMatch(GameModeType::OFFLINE);
    w.show(bowl::Def::POPUP_PAUSE, 0, true);
    if (alert) {
      w.show(bowl::Def::POPUP_ALERT, 0);
      ASSERT_TRUE(w.ui.tap(kAlert + "/Ok"));
    } else {
      // Extra 8 is the leave question, whose Yes is given half a second to act; the alert's Ok is
      // checked right after the tap. Neither way goes through Resume, so each has to bring the
      // time scale from 0 back to 1 itself.
      w.show(bowl::Def::POPUP_CHOICE, 8);
      ASSERT_TRUE(w.ui.tap("UIPopup/ChoicePopup/Panel/Yes"));
      w.h.stepSeconds(0.5);
    }
    EXPECT_EQ(w.scene(), "MainScene");
    EXPECT_EQ(w.timeScale(), 1);
  }
}

TEST(Alert, TheDisconnectAlertStopsTimeAndItsDismissalLosesOnce) {
  test::PopupWorld w;
  w.startMatch(GameModeType::MULTI);
  bowl::PlayerInfo& player = bowl::PlayerInfo::Instance();
  const int losses = player.lose();
  w.show(bowl::Def::POPUP_ALERT, 0);
  // A missing text would be empty on both sides of the next comparison and pass it.
  ASSERT_FALSE(bowl::XmlLocalization::GetValue(35).empty());
  EXPECT_EQ(w.ui.text(kAlert + "/Text"), bowl::XmlLocalization::GetValue(35));
  // The pause leaves an online match running, but this alert stops it.
  EXPECT_EQ(w.timeScale(), 0);
  // Two presses in one frame: one loss, one scene change.
  w.manager().OnBackKey();
  // No step lies between the presses, so the scene has not changed yet when the second one comes,
  // and it must not add another loss. The loss and the time scale change in the press itself, the
  // scene by the end of the step.
  w.manager().OnBackKey();
  EXPECT_EQ(w.timeScale(), 1);
  EXPECT_EQ(player.lose(), losses + 1);
  w.h.step();
  EXPECT_EQ(w.scene(), "MainScene");
  EXPECT_EQ(player.lose(), losses + 1);
  EXPECT_EQ(w.saved(bowl::PlayerInfo::KEY_LOSE), losses + 1);
}

TEST(Alert, TheDisconnectAlertDestroyedWithItsSceneLeavesTimeRunning) {
  test::PopupWorld w;
  w.startMatch(GameModeType::MULTI);
  w.show(bowl::Def::POPUP_ALERT, 0);
  ASSERT_EQ(w.timeScale(), 0);
  // The scene is changed from outside, so the alert is not dismissed and must give the time back
  // as it is destroyed. Otherwise the menu would start at scale 0.
  w.manager().changeScene("MainScene");
  w.h.step();
  EXPECT_EQ(w.scene(), "MainScene");
  EXPECT_EQ(w.timeScale(), 1);
}

TEST(Alert, SignInAlertClosesAndOtherTypesOnlyTakeTheKey) {
  test::PopupWorld w;
  w.startMatch(GameModeType::STAGE);
  // Dismissing type 0 adds a loss; types 1 and 7 must not, so the count is taken before both.
  const int losses = bowl::PlayerInfo::Instance().lose();
  w.show(bowl::Def::POPUP_ALERT, 1);
  EXPECT_EQ(w.ui.text(kAlert + "/Text"), bowl::XmlLocalization::GetValue(38));
  EXPECT_EQ(w.timeScale(), 1);
  ASSERT_TRUE(w.ui.tap(kAlert + "/Ok"));
  EXPECT_EQ(w.top(), nullptr);
  EXPECT_EQ(w.buttonSounds(), 1);

  w.h.stepSeconds(1);
  w.show(bowl::Def::POPUP_ALERT, 7);
  EXPECT_EQ(w.ui.text(kAlert + "/Text"), bowl::XmlLocalization::GetValue(38)) << "no text of its own";
  auto* alert = dynamic_cast<bowl::AlertPopup*>(w.top());
  ASSERT_NE(alert, nullptr);
  // The key is used up without any effect: the popup stays on top, the match scene stays loaded
  // and no loss is counted.
  EXPECT_TRUE(alert->backkey());
  w.h.step();
  EXPECT_EQ(w.top(), alert) << "still open";
  EXPECT_TRUE(w.inFirstScene());
  EXPECT_EQ(bowl::PlayerInfo::Instance().lose(), losses);
}

}  // namespace
