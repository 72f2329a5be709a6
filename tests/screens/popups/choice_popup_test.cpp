// The choice popup's questions inside a match: what yes, no and the back key do for each type,
// over the pause popup that stopped game time.
#include "core/player_info.h"
#include "core/xml_localization.h"
#include "screens/popups/choice_popup.h"
#include "tests/screens/popups/popups_support.h"

#include <gtest/gtest.h>

using bowl::GameModeType;
using Type = bowl::ChoicePopup::CHOICE_POPUP_TYPE;

namespace {

const std::string kPanel = "UIPopup/ChoicePopup/Panel";
const std::vector<uint8_t> kSomeMatch{1, 2, 3, 4};
enum class Answer { Yes, No, BackKey };
// SameFrame means the press itself has already changed the scene; AfterDelay means the old scene
// stays for 0.4 s.
enum class When { Never, SameFrame, AfterDelay };

const char* name(Answer a) { return a == Answer::Yes ? "yes" : a == Answer::No ? "no" : "back key"; }

struct Case {
  int type;
  Answer answer;
  GameModeType mode;
  std::string opened;  // the popup on top afterwards ("PausePopup": the question just closed)
  bool stageFileGone = false, offlineFileGone = false;
  std::string scene;  // the scene changed to, when it changed
  When when = When::Never;
  int losses = 0;
};

TEST(ChoiceInMatch, EachTypeAnswersAsItsQuestionSays) {
  const GameModeType STAGE = GameModeType::STAGE, OFFLINE = GameModeType::OFFLINE, MULTI = GameModeType::MULTI,
                     PIN_100 = GameModeType::PIN_100;
  // Yes on 8 leaves the match and on 9 starts it again; either drops the saved file of the mode
  // being played and keeps the other one, and in PIN_100 both stay. Leaving a stage goes at once,
  // the rest wait. Type 5 also costs a loss.
  std::vector<Case> cases = {
      {0, Answer::Yes, STAGE, "PausePopup"},
      {1, Answer::Yes, STAGE, "PausePopup"},
      {2, Answer::Yes, STAGE, "ShopPopup"},
      {3, Answer::Yes, STAGE, "DiamondPopup"},
      {4, Answer::Yes, STAGE, "GoldPopup"},
      {5, Answer::Yes, MULTI, "ChoicePopup", false, false, "MainScene", When::AfterDelay, 1},
      {8, Answer::Yes, STAGE, "ChoicePopup", true, false, "StageScene", When::SameFrame},
      {8, Answer::Yes, OFFLINE, "ChoicePopup", false, true, "MainScene", When::AfterDelay},
      {8, Answer::Yes, PIN_100, "ChoicePopup", false, false, "MainScene", When::AfterDelay},
      {9, Answer::Yes, STAGE, "ChoicePopup", true, false, "GameScene", When::AfterDelay},
      {9, Answer::Yes, OFFLINE, "ChoicePopup", false, true, "GameScene", When::AfterDelay},
      {9, Answer::Yes, PIN_100, "ChoicePopup", false, false, "BonusScene", When::AfterDelay},
      {12, Answer::Yes, STAGE, "ChoicePopup"},
  };
  // No and the back key only close, whatever the question in a match.
  for (int type : {0, 1, 2, 3, 4, 5, 8, 9, 12})
    for (Answer a : {Answer::No, Answer::BackKey})
      cases.push_back({type, a, type == 5 ? MULTI : OFFLINE, "PausePopup"});

  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + name(c.answer) + " in mode " + std::to_string(int(c.mode)));
    test::PopupWorld w;
    // Both files exist from the start, so each case shows the one that goes and the one that must
    // stay.
    w.writeFile(bowl::Def::TEMP_DATA_STAGE, kSomeMatch);
    w.writeFile(bowl::Def::TEMP_DATA_OFFLINE, kSomeMatch);
    w.startMatch(c.mode);
    bowl::PlayerInfo& player = bowl::PlayerInfo::Instance();
    player.setIsSound(true);
    // The count already there is taken first, so that only the loss of this answer is compared.
    const int losses = player.lose();
    w.show(bowl::Def::POPUP_PAUSE, 0, true);
    w.show(bowl::Def::POPUP_CHOICE, c.type);
    ASSERT_EQ(w.topName(), "ChoicePopup");
    // Kept to show later that waiting to leave does not set game time going again.
    const float paused = w.timeScale();

    if (c.answer == Answer::Yes) {
      ASSERT_TRUE(w.ui.tap(kPanel + "/Yes"));
    } else if (c.answer == Answer::No) {
      ASSERT_TRUE(w.ui.tap(kPanel + "/No"));
    } else {
      w.manager().OnBackKey();
      w.h.step();
    }
    EXPECT_EQ(w.buttonSounds(), 1) << "one sound for the press";
    EXPECT_EQ(player.lose(), losses + c.losses);
    // Called at three points, because the files are looked at right after the press, after a wait
    // with no scene change, or after the delayed change.
    auto filesGone = [&] {
      EXPECT_EQ(!w.fileExists(bowl::Def::TEMP_DATA_STAGE), c.stageFileGone);
      EXPECT_EQ(!w.fileExists(bowl::Def::TEMP_DATA_OFFLINE), c.offlineFileGone);
    };
    // The old scene and its popups are already gone here, so the checks of the popup on top below
    // do not apply.
    if (c.when == When::SameFrame) {
      filesGone();
      EXPECT_FALSE(w.inFirstScene());
      EXPECT_EQ(w.scene(), c.scene);
      continue;
    }
    ASSERT_TRUE(w.inFirstScene());
    EXPECT_EQ(w.topName(), c.opened);
    if (c.opened == "PausePopup") {
      EXPECT_TRUE(w.ui.visible("UIPopup/PausePopup/Panel"));
    }
    if (c.opened == "ShopPopup" || c.opened == "DiamondPopup" || c.opened == "GoldPopup") {
      ASSERT_NE(w.probe(c.opened), nullptr);
      // Type 2 opens the shop with 1; the diamond and gold popups get 0.
      EXPECT_EQ(w.probe(c.opened)->extras.back().value, c.type == 2 ? 1 : 0);
      EXPECT_FALSE(w.ui.visible("UIPopup/PausePopup/Panel")) << "swapped";
    }
    if (c.when == When::Never) {
      // Longer than the 0.4 s delay, so a scene change still waiting would show.
      w.h.stepSeconds(0.5);
      EXPECT_TRUE(w.inFirstScene());
      filesGone();
      continue;
    }
    // Real time goes on while game time stands.
    EXPECT_EQ(w.timeScale(), paused);
    // 0.35 s falls short of the delay and 0.45 s is past it; a delay counted in game time would
    // not run out while the pause holds.
    w.h.stepSeconds(0.35);
    EXPECT_TRUE(w.inFirstScene()) << "not before 0.4 s";
    w.h.stepSeconds(0.1);
    EXPECT_FALSE(w.inFirstScene());
    EXPECT_EQ(w.scene(), c.scene);
    EXPECT_EQ(w.timeScale(), 1) << "the next scene runs";
    filesGone();
  }
}

TEST(ChoiceInMatch, OnceLeavingNoFurtherAnswerCounts) {
  for (int type : {5, 8, 9}) {
    SCOPED_TRACE(type);
    test::PopupWorld w;
    // Each type is put in a mode where it leaves after the delay; type 8 in a stage match would be
    // gone with the first press.
    w.startMatch(type == 5 ? GameModeType::MULTI : GameModeType::OFFLINE);
    bowl::PlayerInfo& player = bowl::PlayerInfo::Instance();
    const int losses = player.lose();
    w.show(bowl::Def::POPUP_PAUSE, 0, true);
    w.show(bowl::Def::POPUP_CHOICE, type);
    ASSERT_TRUE(w.ui.tap(kPanel + "/Yes"));
    // The presses still reach the buttons, but the first yes has settled the answer: no second
    // loss, no closing, no other scene.
    ASSERT_TRUE(w.ui.tap(kPanel + "/Yes"));
    ASSERT_TRUE(w.ui.tap(kPanel + "/No"));
    w.manager().OnBackKey();
    EXPECT_EQ(player.lose(), losses + (type == 5 ? 1 : 0));
    EXPECT_EQ(w.topName(), "ChoicePopup") << "no closes it under the leaving";
    w.h.stepSeconds(0.5);
    EXPECT_FALSE(w.inFirstScene());
    EXPECT_EQ(w.scene(), type == 9 ? "GameScene" : "MainScene");
    // Time enough for a second delayed change to appear if one had been started.
    w.h.stepSeconds(0.5);
    EXPECT_EQ(w.scene(), type == 9 ? "GameScene" : "MainScene") << "one scene change";
  }
}

TEST(ChoiceInMatch, TextsByTypeAndZeroKeepsTheQuestion) {
  test::PopupWorld w;
  w.startMatch(GameModeType::STAGE);
  for (auto [type, id] : {std::pair{1, 25}, {2, 24}, {3, 25}, {4, 24}, {5, 21}, {8, 36}, {9, 37}}) {
    SCOPED_TRACE(type);
    w.show(bowl::Def::POPUP_CHOICE, type);
    // An empty text would match an empty label and prove nothing.
    ASSERT_FALSE(bowl::XmlLocalization::GetValue(id).empty()) << "the table is read";
    EXPECT_EQ(w.ui.text(kPanel + "/Description"), bowl::XmlLocalization::GetValue(id));
    w.show(bowl::Def::POPUP_CHOICE, 0);
    EXPECT_EQ(int(dynamic_cast<bowl::ChoicePopup*>(w.top())->popupType()), type);
    EXPECT_EQ(w.ui.text(kPanel + "/Description"), bowl::XmlLocalization::GetValue(id));
  }
  // A type no question has keeps the last text; yes does nothing.
  w.show(bowl::Def::POPUP_CHOICE, 12);
  // 37 is left from type 9, the last of the loop.
  EXPECT_EQ(w.ui.text(kPanel + "/Description"), bowl::XmlLocalization::GetValue(37));
  ASSERT_TRUE(w.ui.tap(kPanel + "/Yes"));
  EXPECT_EQ(w.topName(), "ChoicePopup");
  // Kept between showings: closed and shown again with 0, it is still the same question.
  ASSERT_TRUE(w.ui.tap(kPanel + "/No"));
  w.show(bowl::Def::POPUP_CHOICE, 0);
  // An unknown type is stored like the others, though it changed no text.
  EXPECT_EQ(int(dynamic_cast<bowl::ChoicePopup*>(w.top())->popupType()), 12);
}

}  // namespace
