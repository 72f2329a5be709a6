// The game-over popup on its real template, over an empty game scene with a referee that answers
// the totals a test sets: the panel and row of each mode, the review prompt over a run of
// matches, the ways out and the rewarded video.
#include "core/def.h"
#include "core/game_manager.h"
#include "core/player_info.h"
#include "core/publisher.h"
#include "core/ui/ui_manager.h"
#include "core/text_asset.h"
#include "core/xml_localization.h"
#include "engine/audio/audio.h"
#include "engine/scene/game_object.h"
#include "screens/popups/gameover_popup.h"
#include "tests/screens/hud/hud_fixture.h"
#include "tests/screens/menus/menus_support.h"

#include <gtest/gtest.h>

using bowl::GameManager;
using bowl::GameModeType;
using bowl::GameoverPopup;
using bowl::PlayerInfo;
using bowl::UIManager;
using Video = bowl::PalvuSdk::VideoResult;

namespace {

const std::string kPopup = "UIPopup/GameOverPopup";
const std::string kReview = kPopup + "/ReviewPopup";
const std::string kStageRow = kPopup + "/BottomWithNext";
const std::string kOtherRow = kPopup + "/BottomWithoutNext";

// The defaults describe a won stage, so end({}) is a win at 120 against 100 and a case names only
// what differs. Stages are won or lost by total against target: a total of 99 brings no review
// prompt though isWin is still WIN. In the online cases isWin decides, even at a total of 0.
struct Match {
  GameModeType mode = GameModeType::STAGE;
  bool bonus = false;
  int32_t total = 120, target = 100;  // player 1's total and the stage's first target
  int32_t isWin = bowl::Def::WIN;
  bool computer = false;
};

// A match's end in the game scene: the run state of its mode, a referee with its totals and the
// popup shown as the referee shows it.
// The texts table, as the boot scene keeps it.
void localize(eng::Engine& e) {
  eng::GameObject* go = e.createObject("Localization");
  // Inactive while the component is added and given its table, so that it first becomes active
  // with the table already set.
  go->setActive(false);
  auto* texts = go->addComponent<bowl::XmlLocalization>();
  texts->m_TextAsset = bowl::TextAsset::load(e.resources(), "tables/localization");
  e.dontDestroyOnLoad(go);
  go->setActive(true);
}

// Kept apart from the gtest fixture so that a table-driven test can build a new world for each
// case. Such a test works through its own g and leaves the members it inherits alone.
struct GameOver {
  test::MenuWorld w;
  GameOver() { localize(w.e); }
  GameManager& gm() { return GameManager::Instance(); }
  PlayerInfo& player() { return PlayerInfo::Instance(); }
  GameoverPopup* popup() { return dynamic_cast<GameoverPopup*>(UIManager::Instance().find("GameOverPopup")); }
  bool active(const std::string& path) { return w.object(path)->activeInHierarchy(); }
  int diamonds() { return player().Diamond(); }

  // Can be called several times in one test, as each call goes through a scene change and makes a
  // new referee. The order matters: the change takes effect in the step, so a referee made before
  // it would belong to the scene being left, and the popup comes last because it shows the state
  // set before it. A failed ASSERT leaves only this function, not the calling test.
  void end(const Match& m) {
    UIManager::Instance().changeScene(std::string(bowl::Def::SCENE_GAME));
    w.h.step();
    ASSERT_EQ(w.scene(), "GameScene");
    auto* referee = w.e.createObject("Game")->addComponent<hudtest::FakeReferee>();
    referee->total1 = m.total;
    gm().setGameMode(m.mode);
    gm().setIsBonusStage(m.bonus);
    gm().setStageScore1(m.target);
    gm().setIsWin(m.isWin);
    gm().setIsComputer(m.computer);
    UIManager::Instance().showPopup(std::string(bowl::Def::POPUP_GAMEOVER), 0, true);
    w.h.step();
    ASSERT_NE(popup(), nullptr);
  }
  // Another popup over this one, closed again: this one shows again beneath it.
  void coverAndUncover() {
    // The last argument swaps: the popup beneath is hidden, not just covered, as the check after
    // the step confirms. Closing then shows it a second time, and that second showing is what the
    // caller tests.
    UIManager::Instance().showPopup("ChoicePopup", 0, true);
    w.h.step();
    ASSERT_FALSE(active(kPopup));
    UIManager::Instance().closePopup();
    w.h.step();
    ASSERT_TRUE(active(kPopup));
  }
};

struct GameOverTest : ::testing::Test, GameOver {};

// ---- what shows, by mode

TEST_F(GameOverTest, EachModeShowsItsOnePanelItsRowItsRetryAndThePromptOnlyAfterAWin) {
  struct Case {
    const char* what;
    Match match;
    const char* panel;
    const char* heading;
    bool stageRow;
    bool retryOn;
    const char* retrySprite;
    bool prompt;
  };
  // Two stage cases sit at the edge of the target of 100: 100 is still a win, 99 is a loss. In
  // two-player mode the prompt comes even with isWin at LOSE. A bonus stage has no prompt and its
  // retry is off.
  const Case cases[] = {
      {"won stage", {}, "Stage", "STAGE RESULT", true, true, "icon_retry", true},
      {"stage on its target", {.total = 100}, "Stage", "STAGE RESULT", true, true, "icon_retry", true},
      {"lost stage", {.total = 99}, "Stage", "STAGE RESULT", true, true, "icon_retry", false},
      {"bonus stage", {.bonus = true, .total = 300}, "Bonus", "BONUS STAGE", true, false, "icon_retry", false},
      {"two players", {.mode = GameModeType::OFFLINE, .total = 0, .isWin = bowl::Def::LOSE}, "Offline", "2 PLAYERS",
       false, true, "icon_retry", true},
      {"online win", {.mode = GameModeType::MULTI, .total = 0}, "Multi", "ONLINE MATCH", false, true, "icon_retry", true},
      {"online draw", {.mode = GameModeType::MULTI, .isWin = bowl::Def::DRAW}, "Multi", "ONLINE MATCH", false, true,
       "icon_retry", false},
      {"computer beaten", {.mode = GameModeType::MULTI, .computer = true}, "Multi", "ONLINE MATCH", false, true,
       "icon_search", true},
      {"computer won", {.mode = GameModeType::MULTI, .isWin = bowl::Def::LOSE, .computer = true}, "Multi",
       "ONLINE MATCH", false, true, "icon_search", false},
      {"100 pins over the target", {.mode = GameModeType::PIN_100}, "HundredPin", "100 PINS", false, true, "icon_retry",
       true},
      {"100 pins under it", {.mode = GameModeType::PIN_100, .total = 20}, "HundredPin", "100 PINS", false, true,
       "icon_retry", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameOver g;
    // This showing makes it 3, the first due count at the default visible count of 2. A prompt
    // that stays away is therefore down to the match's kind or result and not to the counters.
    g.player().setReviewGamePlayCount(2);
    g.end(c.match);
    g.w.h.step();  // the online row's poll
    for (const char* panel : {"Stage", "Bonus", "HundredPin", "Offline", "Multi", "MultiKor"})
      EXPECT_EQ(g.active(kPopup + "/" + panel), std::string(panel) == c.panel) << panel;
    EXPECT_EQ(g.w.ui.text(kPopup + "/" + c.panel + "/Header/Title"), c.heading);
    EXPECT_EQ(g.active(kStageRow), c.stageRow);
    EXPECT_EQ(g.active(kOtherRow), !c.stageRow);
    const std::string retry = (c.stageRow ? kStageRow : kOtherRow) + "/Retry";
    EXPECT_EQ(g.w.ui.interactable(retry), c.retryOn);
    EXPECT_EQ(g.w.ui.sprite(retry), std::string("sprites/ui/") + c.retrySprite);
    EXPECT_EQ(g.active(kReview), c.prompt);
    if (c.prompt) {
      // Comparing with the table alone would also pass if both texts were empty; the search for
      // "rate it" shows that the table was really read.
      EXPECT_EQ(g.w.ui.text(kReview + "/Panel/Text"), bowl::XmlLocalization::GetValue(27));
      EXPECT_NE(g.w.ui.text(kReview + "/Panel/Text").find("rate it"), std::string::npos);
    }
    EXPECT_EQ(g.player().reviewGamePlayCount(), 3) << "every showing counts, lost or won";
  }
}

// ---- the review prompt over a run of matches

TEST_F(GameOverTest, FromTheDefaultsThePromptComesOnTheThirdWinAgainOnlyAtTheTenthAndBackKeysEndIt) {
  std::vector<int> prompted;
  for (int showing = 1; showing <= 12; ++showing) {
    end({});
    if (!active(kReview)) continue;
    prompted.push_back(showing);
    if (showing == 3) {
      ASSERT_TRUE(w.ui.tap(kReview + "/Panel/Later"));
      EXPECT_FALSE(active(kReview));
      EXPECT_EQ(player().reviewVisibleCount(), 1);
    } else {
      UIManager::Instance().OnBackKey();
      EXPECT_FALSE(active(kReview)) << "the first back key only dismisses the prompt";
      EXPECT_EQ(player().reviewVisibleCount(), 0);
      EXPECT_EQ(w.scene(), "GameScene");
      UIManager::Instance().OnBackKey();
      w.h.step();
      EXPECT_EQ(w.scene(), "StageScene") << "the second one leaves";
    }
  }
  EXPECT_EQ(prompted, (std::vector<int>{3, 10}));
  EXPECT_EQ(player().reviewGamePlayCount(), 12);
}

TEST_F(GameOverTest, AgreeingEndsThePromptForGoodAndALostOrBonusStageNeverShowsIt) {
  // The lost showing makes the count 3 and the bonus showing 4, both due, so only the match itself
  // holds the prompt back. The win that follows makes 5 and still prompts: a due prompt waits for
  // the next showing that allows it.
  player().setReviewGamePlayCount(2);
  end({.total = 50});
  EXPECT_FALSE(active(kReview)) << "a lost stage, though due";
  end({.bonus = true});
  EXPECT_FALSE(active(kReview)) << "a bonus stage, though due";
  end({});
  ASSERT_TRUE(active(kReview));
  ASSERT_TRUE(w.ui.tap(kReview + "/Panel/Rate"));
  EXPECT_FALSE(active(kReview));
  EXPECT_EQ(player().reviewVisibleCount(), 0);
  // The played count goes from 5 to 15 here, past the ten at which a postponed prompt would come
  // back.
  for (int i = 0; i < 10; ++i) {
    end({});
    EXPECT_FALSE(active(kReview));
  }
}

TEST_F(GameOverTest, ShownAgainUnderAClosedPopupTheMatchIsNotCountedAgainNorThePromptDecidedAgain) {
  player().setReviewGamePlayCount(2);
  player().setLevel(3);
  // All three grades pay the same, so the expected gold is 500 more whichever grade 120 against
  // 100 earns.
  gm().setStageReward1(500), gm().setStageReward2(500), gm().setStageReward3(500);
  const int64_t gold = player().Gold() + 500;
  end({});
  ASSERT_EQ(player().Gold(), gold) << "the stage panel paid its grade";
  ASSERT_TRUE(active(kReview));
  ASSERT_TRUE(w.ui.tap(kReview + "/Panel/Later"));
  coverAndUncover();
  EXPECT_EQ(player().Gold(), gold) << "the stage panel pays once";
  EXPECT_EQ(player().reviewGamePlayCount(), 3);
  EXPECT_EQ(player().reviewVisibleCount(), 1);
  EXPECT_FALSE(active(kReview));
  EXPECT_TRUE(active(kPopup + "/Stage"));
  EXPECT_TRUE(w.ui.tap(kStageRow + "/Home")) << "a way out works again in the new showing";
  EXPECT_EQ(w.scene(), "StageScene");
}

TEST(GameOverCounts, TheDueTestOfTheTwoCounters) {
  struct Case {
    int32_t visible, played;
    bool due;
  };
  // A visible count above 2 is treated like 2, so 3 and 3 is due, while at 0 even 100 matches are
  // not enough.
  for (Case c : {Case{2, 2, false}, Case{2, 3, true}, Case{1, 3, false}, Case{1, 9, false}, Case{1, 10, true},
                 Case{0, 100, false}, Case{3, 3, true}})
    EXPECT_EQ(GameoverPopup::isReviewDue(c.visible, c.played), c.due) << c.visible << " " << c.played;
}

TEST_F(GameOverTest, EveryButtonButTheVideoPlaysTheButtonSoundOnceAndNoneAsksForAnAdOrTheStore) {
  struct Case {
    const char* button;
    int sounds;
  };
  const Case cases[] = {{"BottomWithNext/Retry", 1}, {"BottomWithNext/Next", 1},   {"BottomWithNext/Home", 1},
                        {"ReviewPopup/Panel/Rate", 1}, {"ReviewPopup/Panel/Later", 1}, {"Stage/Share", 1},
                        {"Stage/RewardAd", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    GameOver g;
    const bool onPrompt = std::string_view(c.button).starts_with("ReviewPopup");
    // A start of 2 makes this the third showing and brings the prompt up for its own two buttons.
    // A start of 0 makes it the first, so no prompt lies over the other buttons.
    g.player().setReviewGamePlayCount(onPrompt ? 2 : 0);
    g.end({});
    ASSERT_EQ(g.active(kReview), onPrompt);
    ASSERT_TRUE(g.w.ui.tap(kPopup + "/" + c.button));
    int sounds = 0;
    for (auto& v : g.w.e.service<eng::Audio>().voices()) sounds += v.clip == "sounds/button";
    EXPECT_EQ(sounds, c.sounds);
    g.w.h.stepSeconds(1);
    for (const char* asked : {"ShowInterstitial", "RateApp", "OpenMoreGame"})
      EXPECT_FALSE(g.w.h.log().contains(asked)) << asked;
  }
}

// ---- ways out

TEST_F(GameOverTest, LeavingAStageGoesToTheStageSelectAtOnceOtherModesToTheMenuAfterTheWait) {
  player().setReviewVisibleCount(0);  // no prompt over the rows
  end({});
  ASSERT_TRUE(w.ui.tap(kStageRow + "/Home"));
  EXPECT_EQ(w.scene(), "StageScene") << "in the frame of the tap";
  for (GameModeType mode : {GameModeType::OFFLINE, GameModeType::MULTI, GameModeType::PIN_100}) {
    SCOPED_TRACE(int(mode));
    end({.mode = mode});
    ASSERT_TRUE(w.ui.tap(kOtherRow + "/Home"));
    // The two checks bracket the wait: after 0.3 s the game scene is still there, after 0.45 s the
    // menu has replaced it.
    w.h.stepSeconds(0.3);
    EXPECT_EQ(w.scene(), "GameScene");
    w.h.stepSeconds(0.15);
    EXPECT_EQ(w.scene(), "MainScene");
  }
  end({.mode = GameModeType::OFFLINE});
  UIManager::Instance().OnBackKey();
  w.h.stepSeconds(0.5);
  EXPECT_EQ(w.scene(), "MainScene") << "the back key leaves the same way";
}

TEST_F(GameOverTest, RetryDropsTheModesFileAtOnceAndStartsTheMatchAgainAfterTheWait) {
  struct Case {
    GameModeType mode;
    std::string_view file;
    const char* scene;
  };
  player().setReviewVisibleCount(0);
  for (Case c : {Case{GameModeType::STAGE, bowl::Def::TEMP_DATA_STAGE, "GameScene"},
                 Case{GameModeType::OFFLINE, bowl::Def::TEMP_DATA_OFFLINE, "GameScene"},
                 Case{GameModeType::PIN_100, {}, "BonusScene"}}) {
    SCOPED_TRACE(c.scene);
    player().setLevel(7);
    end({.mode = c.mode});
    if (!c.file.empty()) w.writeFile(std::string(c.file), test::stageMatchFile(7, false));
    // Retrying a stage ends in a scene of the same name, so the name cannot tell a reload from
    // nothing happening. The reference can: it turns false once the object of the old scene is
    // destroyed.
    eng::Ref<eng::GameObject> game(w.e.find("Game"));
    ASSERT_TRUE(w.ui.tap((c.mode == GameModeType::STAGE ? kStageRow : kOtherRow) + "/Retry"));
    if (!c.file.empty()) {
      EXPECT_FALSE(w.fileExists(std::string(c.file))) << "before the wait";
    }
    w.h.stepSeconds(0.3);
    EXPECT_TRUE(game) << "not yet";
    w.h.stepSeconds(0.15);
    EXPECT_FALSE(game) << "a fresh scene";
    EXPECT_EQ(w.scene(), c.scene);
    EXPECT_EQ(player().level(), 7) << "the same stage";
  }
}

TEST_F(GameOverTest, AnOnlineRetryOnlyDropsAStakeThePlayerCannotPayAndSwitchesItselfOff) {
  struct Case {
    int64_t gold, stake, stakeAfter;
    bool computer, offAfter;
  };
  // A stake of 1000 against 500 gold is dropped to 0; against exactly 1000 it can be paid and
  // stays. Against the computer it stays even at 0 gold, and the button stays on.
  for (Case c : {Case{500, 1000, 0, false, true}, Case{1000, 1000, 1000, false, true}, Case{0, 1000, 1000, true, false}}) {
    SCOPED_TRACE(c.gold);
    GameOver g;
    g.player().setGold(c.gold);
    g.gm().setBettingPrice(c.stake);
    g.end({.mode = GameModeType::MULTI, .computer = c.computer});
    ASSERT_TRUE(g.w.ui.tap(kOtherRow + "/Retry"));
    g.w.h.stepSeconds(1);
    EXPECT_EQ(g.gm().bettingPrice(), c.stakeAfter);
    EXPECT_EQ(g.w.ui.interactable(kOtherRow + "/Retry"), !c.offAfter);
    EXPECT_EQ(g.w.scene(), "GameScene") << "no rematch here";
  }
}

TEST_F(GameOverTest, NextFollowsTheBonusLayoutsAndTheBonusStagesPlayed) {
  struct Case {
    const char* what;
    int32_t level;
    bool bonus;
    int32_t clearBonus;
    int32_t levelAfter;
    bool bonusAfter;
    const char* scene;
  };
  // Stage 9 with a clearBonus of 6 goes on to bonus stage 10, but with 10 it goes to the plain
  // stage 10. Leaving a bonus stage keeps the level, since the plain stage of that number comes
  // next.
  const Case cases[] = {
      {"stage 9 leads to bonus stage 10", 9, false, 6, 10, true, "BonusScene"},
      {"bonus stage 10 to stage 10", 10, true, 10, 10, false, "GameScene"},
      {"bonus stage 10 already played", 9, false, 10, 10, false, "GameScene"},
      {"no bonus layout for 12", 11, false, 10, 12, false, "GameScene"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameOver g;
    g.player().setLevel(c.level);
    g.player().setClearBonusLevel(c.clearBonus);
    g.end({.bonus = c.bonus});
    ASSERT_TRUE(g.w.ui.tap(kStageRow + "/Next"));
    ASSERT_TRUE(g.w.ui.tap(kStageRow + "/Next")) << "a second tap";
    UIManager::Instance().OnBackKey();
    ASSERT_TRUE(g.w.ui.tap(kStageRow + "/Home"));
    // Home alone leaves a stage at once, so still being in the game scene shows that it was
    // ignored while Next waits. A second Next that counted would raise the level twice.
    EXPECT_EQ(g.w.scene(), "GameScene") << "only the first way out counts";
    g.w.h.stepSeconds(0.4);
    EXPECT_EQ(g.w.scene(), c.scene);
    EXPECT_EQ(g.player().level(), c.levelAfter) << "raised once";
    EXPECT_EQ(g.gm().isBonusStage(), c.bonusAfter);
  }
}

TEST_F(GameOverTest, AWayOutStoppedByHidingThePopupChangesNothing) {
  player().setLevel(4);
  end({});
  ASSERT_TRUE(w.ui.tap(kStageRow + "/Next"));
  // Still inside the wait that Next started. The level has to be raised at the end of that wait
  // and not at the tap, or a stopped exit would skip a stage.
  w.h.stepSeconds(0.2);
  UIManager::Instance().closePopup();
  w.h.stepSeconds(1);
  EXPECT_EQ(w.scene(), "GameScene");
  EXPECT_EQ(player().level(), 4);
}

// ---- the rewarded video

TEST_F(GameOverTest, AWatchedVideoGivesTwoDiamondsOnceAndNothingElseDoes) {
  struct Case {
    Video result;
    int gained;
  };
  for (Case c : {Case{Video::WATCHED, 2}, Case{Video::SKIPPED, 0}, Case{Video::FAILED, 0}, Case{Video::NOT_READY, 0}}) {
    SCOPED_TRACE(int(c.result));
    GameOver g;
    bowl::setStandInVideo(c.result);
    g.end({});
    const int before = g.diamonds();
    ASSERT_TRUE(g.w.ui.tap(kPopup + "/Stage/RewardAd"));
    EXPECT_EQ(g.diamonds(), before) << "not before it ends";
    g.w.h.stepSeconds(1);
    EXPECT_EQ(g.diamonds(), before + c.gained);
  }
}

TEST_F(GameOverTest, ADoubleTapIsOneVideoAndTwoInTurnAreTwo) {
  end({.mode = GameModeType::OFFLINE});
  const int before = diamonds();
  const std::string video = kPopup + "/Offline/RewardAd";
  ASSERT_TRUE(w.ui.tap(video));
  // This tap falls while the first video is still running and is ignored; the third one comes
  // after the end and starts a new video.
  ASSERT_TRUE(w.ui.tap(video));
  w.h.stepSeconds(1);
  EXPECT_EQ(diamonds(), before + 2);
  ASSERT_TRUE(w.ui.tap(video));
  w.h.stepSeconds(1);
  EXPECT_EQ(diamonds(), before + 4) << "the popup does not limit videos";
}

TEST_F(GameOverTest, AVideoThatEndsAfterTheScenesChangeStillGivesItsDiamondsOnce) {
  bowl::setStandInVideo(Video::WATCHED, 1.0);
  end({});
  const int before = diamonds();
  ASSERT_TRUE(w.ui.tap(kPopup + "/Stage/RewardAd"));
  // Home leaves in the frame of the tap, so the popup that asked for the video is gone before the
  // reward comes. Giving the diamonds must therefore not depend on the popup being alive.
  ASSERT_TRUE(w.ui.tap(kStageRow + "/Home"));
  ASSERT_EQ(w.scene(), "StageScene");
  EXPECT_EQ(UIManager::Instance().find("GameOverPopup"), nullptr) << "the popup is gone";
  w.h.stepSeconds(2);
  EXPECT_EQ(diamonds(), before + 2);
}

}  // namespace
