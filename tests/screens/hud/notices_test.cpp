// The notices on their real template with a referee that counts what they ask of it: the result
// notice's names, pin counts and sounds, its closing and the strike's flight into the gauge; the
// frame, turn and stage banners; the bonus lane's notice. Each step comes once, on time.
#include "hud_fixture.h"

#include "core/player_info.h"
#include "screens/hud/notices.h"
#include "screens/hud/pin_state_notice.h"
#include "screens/hud/score_ui.h"

#include <fmt/format.h>

namespace hudtest {
namespace {

using bowl::GameModeType;
using SPLIT_TYPE = bowl::Def::SPLIT_TYPE;

// The constructor puts the mode into the run before it loads the template, so whatever the notices
// read of the mode while loading is already the mode under test.
struct Notices : HudFixture {
  const std::string root = "Canvas/Notices";
  explicit Notices(GameModeType mode = GameModeType::STAGE) {
    run().setGameMode(mode);
    panel("templates/hud/notices");
  }
  bowl::PinStateNoticeManager& result() { return *component<bowl::PinStateNoticeManager>(root + "/PinStateNotice"); }
  bowl::FrameNoticeManager& frame() { return *component<bowl::FrameNoticeManager>(root + "/FrameNotice"); }
  bowl::TurnNoticeManager& turn() { return *component<bowl::TurnNoticeManager>(root + "/TurnNotice"); }
  bool shows(const std::string& p) { return ui.visible(root + "/" + p); }
  // A hidden image reads as "" whatever sprite it still holds, so comparing with "" checks that
  // nothing is on screen and not that the sprite was reset.
  std::string spriteOf(const std::string& p) { return shows(p) ? ui.sprite(root + "/" + p) : ""; }

  // `standing` is a bit mask with pin 1 in the lowest bit: 576 is 64 + 512, pins 7 and 10, and
  // 1023 is the full rack. 0 is a cleared rack, which for a result below STRIKE counts as a spare.
  // `chain` is the number of strikes in a row.
  void ball(SPLIT_TYPE state, int32_t pins, int32_t standing, int32_t chain = 0) {
    bowl::Score s;
    s.setPinCount(pins);
    result().setPinState(state, {}, s, standing, chain);
  }
};

// What the result notice shows for every result: the name's sprite ("" for none, "chain" for a
// number of strikes).
struct NameRow {
  SPLIT_TYPE state;
  const char* name;
};
// NONE and ERROR have no name and so no band behind it, but their pin count is still expected. The
// names leave out the "sprites/ui/" prefix, which the test adds.
const NameRow kNames[] = {
    {SPLIT_TYPE::NONE, ""},
    {SPLIT_TYPE::GUTTER, "result_gutter"},
    {SPLIT_TYPE::MISS, "result_miss"},
    {SPLIT_TYPE::BABY_SPLIT, "result_baby_split"},
    {SPLIT_TYPE::BEAD_POST, "result_bead_post"},
    {SPLIT_TYPE::BIG_FOUR, "result_big_four"},
    {SPLIT_TYPE::LILY, "result_lily"},
    {SPLIT_TYPE::CHARLTY, "result_charlty"},
    {SPLIT_TYPE::CINNCINNATI, "result_cinncinati"},
    {SPLIT_TYPE::CLOTHES_LINE, "result_clothes_line"},
    {SPLIT_TYPE::DIME_STORE, "result_dime_store"},
    {SPLIT_TYPE::GREEK_CHURCH, "result_greek_church"},
    {SPLIT_TYPE::HEAVY_SPLIT, "result_heavy_split"},
    {SPLIT_TYPE::POISON_IVY, "result_poison_ivy"},
    {SPLIT_TYPE::TOAD_EYE, "result_toad_eye"},
    {SPLIT_TYPE::DOUBLE_WOOD, "result_double_wood"},
    {SPLIT_TYPE::BIG_FIVE, "result_big_five"},
    {SPLIT_TYPE::CHRISTMAS_TREE, "result_christmas_tree"},
    {SPLIT_TYPE::SPLIT_MADE, "result_split_made"},
    {SPLIT_TYPE::SPARE, "result_spare"},
    {SPLIT_TYPE::ALL_SPARE, "result_all_spare"},
    {SPLIT_TYPE::ERROR, ""},
    {SPLIT_TYPE::STRIKE, "result_strike"},
    {SPLIT_TYPE::DOUBLE, "result_double"},
    {SPLIT_TYPE::TURKEY, "result_turkey"},
    {SPLIT_TYPE::FOUR_BAGGER, "chain"},
    {SPLIT_TYPE::FIVE_BAGGER, "chain"},
    {SPLIT_TYPE::SIX_BAGGER, "chain"},
    {SPLIT_TYPE::SEVEN_IN_A_ROW, "chain"},
    {SPLIT_TYPE::EIGHT_CONSECUTIVE_STRIKE, "chain"},
    {SPLIT_TYPE::NINE_CONSECUTIVE_STRIKE, "chain"},
    {SPLIT_TYPE::TEN_CONSECUTIVE_STRIKE, "chain"},
    {SPLIT_TYPE::ELEVEN_CONSECUTIVE_STRIKE, "chain"},
    {SPLIT_TYPE::PERFECT_GAME, "result_perfect_game"},
    {SPLIT_TYPE::OTHER_STRIKE, "chain"},
};

TEST(ResultNotice, EveryResultShowsItsNameOrChainWithItsSound) {
  // The count catches a result added or dropped here without its counterpart. It does not notice a
  // row given twice.
  static_assert(std::size(kNames) == 35, "one row per result");
  // One notice for all: each call replaces the one before, so nothing of a row may stay.
  Notices n;
  for (const NameRow& row : kNames) {
    // This leans on the order of the enum: STRIKE and the values after it are strikes, all before
    // it are not. A new result has to be placed on the right side of STRIKE.
    const bool strike = row.state >= SPLIT_TYPE::STRIKE;
    // A strike clears the rack; the others leave pins 7 and 10 standing.
    for (int32_t standing : strike ? std::vector<int32_t>{0} : std::vector<int32_t>{576, 0}) {
      SCOPED_TRACE(fmt::format("result {} with standing pins {}", int(row.state), standing));
      // Eight pins fit a rack with 7 and 10 left. With standing 0 the same eight are the balls
      // that cleared the rest, and the sprite must turn from pins_8 to pins_clear.
      const int32_t pins = strike ? 10 : 8;
      // The one notice keeps adding sounds over the rows, so the counts before the ball are the
      // baseline and only the difference belongs to this row.
      const int strikes = n.playing("sounds/strike"), spares = n.playing("sounds/spare"), misses = n.playing("sounds/miss");
      // Each row gets a chain of 7, also those with a name of their own. DOUBLE must ignore it and
      // show result_double, while FOUR_BAGGER shows a 7 and no 4: the digit comes from the
      // argument, not from the result.
      n.ball(row.state, pins, standing, 7);
      const std::string name = row.name;
      EXPECT_EQ(n.spriteOf("PinStateNotice/Name"), name == "chain" || name.empty() ? "" : "sprites/ui/" + name);
      EXPECT_EQ(n.shows("PinStateNotice/ChainCaption"), name == "chain");
      EXPECT_EQ(n.spriteOf("PinStateNotice/Chain0X"), name == "chain" ? "sprites/ui/digit_7" : "");
      EXPECT_FALSE(n.shows("PinStateNotice/ChainX0"));
      EXPECT_EQ(n.shows("PinStateNotice/Bg"), !name.empty()) << "the band only behind a name";
      // The pins of the ball, or the cleared rack of a spare whatever its name.
      EXPECT_EQ(n.spriteOf("PinStateNotice/PinCountPlace/PinCount"),
                !strike && standing == 0 ? "sprites/ui/pins_clear" : fmt::format("sprites/ui/pins_{}", pins));
      EXPECT_EQ(n.playing("sounds/strike") - strikes, strike ? 1 : 0);
      // The spare sound follows the empty rack and not the name. MISS with standing 0 therefore
      // expects two sounds, the spare's and the miss's.
      EXPECT_EQ(n.playing("sounds/spare") - spares, !strike && standing == 0 ? 1 : 0);
      EXPECT_EQ(n.playing("sounds/miss") - misses, row.state == SPLIT_TYPE::MISS ? 1 : 0);
    }
  }
}

TEST(ResultNotice, ChainsShowTwoDigitsFromTenAndStopAt99) {
  // The number is held between 0 and 99: 150 shows as 9 and 9, and -3 as a single 0. An empty tens
  // entry means that the digit is hidden, so 4 does not read as 04.
  const std::tuple<int32_t, const char*, const char*> cases[] = {
      {4, "", "digit_4"}, {12, "digit_1", "digit_2"}, {150, "digit_9", "digit_9"}, {-3, "", "digit_0"}};
  Notices n;
  for (auto [chain, tens, units] : cases) {
    SCOPED_TRACE(chain);
    n.ball(SPLIT_TYPE::OTHER_STRIKE, 10, 0, chain);
    EXPECT_EQ(n.spriteOf("PinStateNotice/ChainX0"), *tens ? fmt::format("sprites/ui/{}", tens) : "");
    EXPECT_EQ(n.spriteOf("PinStateNotice/Chain0X"), fmt::format("sprites/ui/{}", units));
    EXPECT_TRUE(n.shows("PinStateNotice/ChainCaption"));
  }
  // Pins past the rack's ten read no sprite past the list.
  n.ball(SPLIT_TYPE::ERROR, 40, 3);
  // Three is passed as the standing mask because 0 would give pins_clear for a result below STRIKE
  // and hide the clamping. Here 40 pins become 10, and -2 become 0.
  EXPECT_EQ(n.spriteOf("PinStateNotice/PinCountPlace/PinCount"), "sprites/ui/pins_10");
  n.ball(SPLIT_TYPE::ERROR, -2, 3);
  EXPECT_EQ(n.spriteOf("PinStateNotice/PinCountPlace/PinCount"), "sprites/ui/pins_0");
}

TEST(ResultNotice, ClosesIntoTheNextRoundOnceAfterASecondAndAgainCallRestartsIt) {
  Notices n(GameModeType::OFFLINE);
  // All ten bits of 1023 are set: a gutter ball leaves the full rack.
  n.ball(SPLIT_TYPE::GUTTER, 0, 1023);
  // The steps of 0.9 and 0.2 seconds put the closing between 0.9 and 1.1 seconds after the ball.
  n.h.stepSeconds(0.9);
  EXPECT_EQ(n.referee->nextRound, 0);
  n.h.stepSeconds(0.2);
  EXPECT_EQ(n.referee->nextRound, 1);
  for (const char* p : {"Bg", "Name", "PinCountPlace/PinCount", "ChainCaption"}) EXPECT_FALSE(n.shows(std::string("PinStateNotice/") + p)) << p;

  n.ball(SPLIT_TYPE::GUTTER, 0, 1023);
  n.h.stepSeconds(0.5);
  n.ball(SPLIT_TYPE::SPARE, 3, 0);
  n.h.stepSeconds(0.7);
  // By now 1.2 seconds have gone since the gutter ball but only 0.7 since the spare. Had the first
  // showing kept its own clock, the count would already be 2.
  EXPECT_EQ(n.referee->nextRound, 1) << "the first showing was replaced";
  n.h.stepSeconds(0.4);
  EXPECT_EQ(n.referee->nextRound, 2);
  // A long wait shows that neither the replaced showing nor the finished one asks for a round
  // again.
  n.h.stepSeconds(3);
  EXPECT_EQ(n.referee->nextRound, 2);
}

TEST(ResultNotice, AtTimeScaleZeroNothingCloses) {
  Notices n;
  n.ball(SPLIT_TYPE::MISS, 0, 7);
  // The notice's second runs on scaled time, so five seconds at scale 0 bring it no nearer to its
  // end. It closes once the scale is back at 1 and a second has passed.
  n.e.time().timeScale = 0;
  n.h.stepSeconds(5);
  EXPECT_EQ(n.referee->nextRound, 0);
  EXPECT_TRUE(n.shows("PinStateNotice/Name"));
  n.e.time().timeScale = 1;
  n.h.stepSeconds(1.1);
  EXPECT_EQ(n.referee->nextRound, 1);
}

// Whether a strike's pin count flies into the strike gauge after the notice closes.
struct FlyCase {
  const char* name;
  GameModeType mode;
  bool bonusStage;
  SPLIT_TYPE state;
  // The match ends through the referee: its move to the next round sets the frame to maxFrames.
  bool endsMatch;
  bool flies;
};

TEST(ResultNotice, OnlyAStageStrikeThatDoesNotEndTheMatchFliesIntoTheStrikeGauge) {
  const FlyCase cases[] = {
      {"stage strike", GameModeType::STAGE, false, SPLIT_TYPE::STRIKE, false, true},
      {"stage chain", GameModeType::STAGE, false, SPLIT_TYPE::SIX_BAGGER, false, true},
      {"stage strike that ends the match", GameModeType::STAGE, false, SPLIT_TYPE::STRIKE, true, false},
      {"bonus stage strike", GameModeType::STAGE, true, SPLIT_TYPE::STRIKE, false, false},
      {"two-player strike", GameModeType::OFFLINE, false, SPLIT_TYPE::STRIKE, false, false},
      {"stage spare", GameModeType::STAGE, false, SPLIT_TYPE::SPARE, false, false},
  };
  for (const FlyCase& c : cases) {
    SCOPED_TRACE(c.name);
    Notices n(c.mode);
    n.run().setIsBonusStage(c.bonusStage);
    // The flight's target, the strike gauge, belongs to the stage score panel, so that panel has
    // to be open beside the notices, also in the cases where nothing may fly.
    n.panel("templates/hud/score_stage");
    // Two strikes are set before reset(), so the gauge starts with its third icon unlit and the
    // strike of this case is the one that lights it.
    n.referee->strikes = 2;
    n.component<bowl::ScoreUI>("Canvas/ScoreStage")->reset();
    const std::string icons = "Canvas/ScoreStage/StrikeGauge/Icons/Icon";
    const std::string unlit = n.ui.sprite(icons + "3");
    // The referee counts the strike and moves on (past the last frame when the match ends).
    n.referee->onNextRound = [&] {
      n.referee->strikes = 3;
      if (c.endsMatch) n.referee->frame = n.referee->maxFrames;
    };
    n.ball(c.state, c.state == SPLIT_TYPE::SPARE ? 4 : 10, 0, 6);
    // The checks follow one clock from the ball: just after closing at 1.02 seconds, in the bounce
    // at 1.17, still on the way at 1.47 and arrived by 1.97.
    n.h.stepSeconds(1.02);
    ASSERT_EQ(n.referee->nextRound, 1);
    const std::string count = "PinStateNotice/PinCountPlace/PinCount";
    EXPECT_EQ(n.shows(count), c.flies) << "the pin count comes back for its flight";
    n.h.stepSeconds(0.15);
    if (c.flies) {
      EXPECT_GT(n.e.find(n.root + "/" + count)->transform().localScale().x, 1.0f) << "it bounces";
    }
    n.h.stepSeconds(0.3);
    EXPECT_EQ(n.ui.sprite(icons + "3"), unlit) << "lit only once it arrives";
    n.h.stepSeconds(0.5);
    EXPECT_EQ(n.ui.sprite(icons + "3") != unlit, c.flies);
    // One strike lights one icon. The fourth is compared with the third's unlit sprite, which both
    // share.
    EXPECT_EQ(n.ui.sprite(icons + "4"), unlit);
    if (c.flies) {
      // The places are compared in world space, since the pin count and the gauge hang under
      // different parents.
      const eng::vec3 at = n.e.find(n.root + "/" + count)->transform().position();
      const eng::vec3 gauge = n.e.find("Canvas/ScoreStage/StrikeGauge")->transform().position();
      EXPECT_NEAR(at.x, gauge.x, 0.5f);
      EXPECT_NEAR(at.y, gauge.y, 0.5f);
      EXPECT_FALSE(n.shows(count)) << "faded out";
    }
    // The flight is only for show: its end must not ask the referee for another round.
    EXPECT_EQ(n.referee->nextRound, 1);
  }
}

struct FrameCase {
  const char* name;
  GameModeType mode;
  bool bonusStage;
  // The frame counts from zero and the banner from one: frame 9 of 12 reads as 10, while frame 4
  // of 5 is the last.
  int32_t currentFrame, defaultFrames;
  const char* banner;
  const char* tens;
  const char* units;
};

TEST(FrameNotice, ShowsTheFrameNumberOrTheLastOrBonusBannerThenReadiesTheBall) {
  // A frame at or past the last regular one gets the LastFrame banner, so frame 9 of 5 does too.
  // Bonus comes before that rule: the hundred-pins match has one frame, which is also its last,
  // and still shows Bonus. Frame 120 would read 121 and is held at 99.
  const FrameCase cases[] = {
      {"first frame", GameModeType::STAGE, false, 0, 5, "Normal", "", "digit_1"},
      {"ninth of ten", GameModeType::OFFLINE, false, 8, 10, "Normal", "", "digit_9"},
      {"tenth of twelve", GameModeType::STAGE, false, 9, 12, "Normal", "digit_1", "digit_0"},
      {"last of five", GameModeType::STAGE, false, 4, 5, "LastFrame", "", ""},
      {"a frame a continue added", GameModeType::STAGE, false, 9, 5, "LastFrame", "", ""},
      {"above 99", GameModeType::STAGE, false, 120, 200, "Normal", "digit_9", "digit_9"},
      {"bonus stage", GameModeType::STAGE, true, 0, 5, "Bonus", "", ""},
      {"hundred pins", GameModeType::PIN_100, false, 0, 1, "Bonus", "", ""},
  };
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(c.name);
    Notices n(c.mode);
    n.run().setIsBonusStage(c.bonusStage);
    n.referee->frame = c.currentFrame;
    n.referee->defaultFrames = c.defaultFrames;
    n.frame().setFrameNotice(c.currentFrame);
    // Checking all three banners proves that the right one shows and that the other two are
    // hidden.
    for (const char* b : {"Normal", "LastFrame", "Bonus"})
      EXPECT_EQ(n.shows(std::string("FrameNotice/") + b), std::string(b) == c.banner) << b;
    if (std::string(c.banner) == "Normal") {
      EXPECT_EQ(n.spriteOf("FrameNotice/Normal/NumX0"), *c.tens ? fmt::format("sprites/ui/{}", c.tens) : "");
      EXPECT_EQ(n.spriteOf("FrameNotice/Normal/Num0X"), fmt::format("sprites/ui/{}", c.units));
    }
    n.h.stepSeconds(0.9);
    EXPECT_EQ(n.referee->playableBall, 0);
    n.h.stepSeconds(0.2);
    EXPECT_EQ(n.referee->playableBall, 1);
    EXPECT_FALSE(n.shows(std::string("FrameNotice/") + c.banner));
    n.h.stepSeconds(2);
    EXPECT_EQ(n.referee->playableBall, 1);
  }
}

TEST(FrameNotice, AgainWhileShowingRestartsItsOneSecond) {
  Notices n;
  n.frame().setFrameNotice(0);
  n.h.stepSeconds(0.6);
  n.frame().setFrameNotice(1);
  // This is 1.2 seconds after the first call but 0.6 after the second, so the ball must not be
  // ready yet. Another 0.5 completes the second showing.
  n.h.stepSeconds(0.6);
  EXPECT_EQ(n.referee->playableBall, 0);
  n.h.stepSeconds(0.5);
  EXPECT_EQ(n.referee->playableBall, 1);
  // The third showing stays open at scale 0, and the count stays at the 1 of the second.
  n.e.time().timeScale = 0;
  n.frame().setFrameNotice(2);
  n.h.stepSeconds(3);
  EXPECT_EQ(n.referee->playableBall, 1);
}

TEST(TurnNotice, TheOnlineLocalTurnGoesOnAtOnceAndTheOpponentsAfterASecond) {
  Notices n(GameModeType::MULTI);
  n.referee->player = 1;
  n.turn().setTurnNotice(1);
  // frameNotice counts how often the turn notice has handed on to the frame notice. For the local
  // player this happens inside the call, with no banner and no time step.
  EXPECT_EQ(n.referee->frameNotice, 1);
  EXPECT_FALSE(n.shows("TurnNotice/Multi"));

  n.referee->player = 4;
  n.turn().setTurnNotice(4);
  EXPECT_TRUE(n.shows("TurnNotice/Multi"));
  n.turn().OnClick();  // the pause button: a sound, nothing closes online
  EXPECT_EQ(n.playing("sounds/button"), 1);
  n.h.stepSeconds(0.9);
  EXPECT_EQ(n.referee->frameNotice, 1);
  n.h.stepSeconds(0.2);
  EXPECT_EQ(n.referee->frameNotice, 2);
  EXPECT_FALSE(n.shows("TurnNotice/Multi"));
  // The notice has already closed itself, so a late closePopup() must not hand on a second time.
  n.turn().closePopup();
  n.h.stepSeconds(2);
  EXPECT_EQ(n.referee->frameNotice, 2);
}

TEST(TurnNotice, TwoPlayersWaitForATapAndADoubleTapGoesOnOnce) {
  Notices n(GameModeType::OFFLINE);
  n.turn().setTurnNotice(2);
  EXPECT_TRUE(n.shows("TurnNotice/Offline"));
  EXPECT_EQ(n.ui.text(n.root + "/TurnNotice/Offline/PlayerText"), "Player 2 Start");
  n.h.stepSeconds(30);
  EXPECT_EQ(n.referee->frameNotice, 0) << "no clock closes it";
  EXPECT_TRUE(n.ui.tap(n.root + "/TurnNotice/Offline"));
  EXPECT_EQ(n.referee->frameNotice, 1);
  EXPECT_FALSE(n.shows("TurnNotice/Offline"));
  // The tap finds nothing, because the first one hid the notice.
  EXPECT_FALSE(n.ui.tap(n.root + "/TurnNotice/Offline"));
  // These direct calls do not pass through the screen, so hiding the notice does not stop them.
  // The notice itself has to remember that it has gone on.
  n.turn().OnClick();  // the back key after the tap
  n.turn().closePopup();
  EXPECT_EQ(n.referee->frameNotice, 1);
}

TEST(TurnNotice, OneBallMatchesShowNoTurnNotice) {
  for (GameModeType mode : {GameModeType::STAGE, GameModeType::PIN_100}) {
    Notices n(mode);
    n.turn().setTurnNotice(1);
    n.h.stepSeconds(3);
    // With no notice open, closePopup() has nothing to hand on, so the count stays 0 here too.
    n.turn().closePopup();
    EXPECT_EQ(n.referee->frameNotice, 0);
    EXPECT_FALSE(n.shows("TurnNotice/Multi"));
    EXPECT_FALSE(n.shows("TurnNotice/Offline"));
  }
}

TEST(StageAlert, NamesTheStageOrShowsTheBonusBanner) {
  // The hundred-pins row also sets the bonus flag, which shows that the mode decides before the
  // flag: PinBanner and not BonusBanner.
  const std::tuple<const char*, GameModeType, bool, const char*> cases[] = {
      {"stage", GameModeType::STAGE, false, "StageBanner"},
      {"bonus stage", GameModeType::STAGE, true, "BonusBanner"},
      {"hundred pins", GameModeType::PIN_100, true, "PinBanner"},
  };
  for (auto [name, mode, bonus, banner] : cases) {
    SCOPED_TRACE(name);
    Notices n(mode);
    n.run().setIsBonusStage(bonus);
    bowl::PlayerInfo::Instance().setLevel(12);
    n.component<bowl::StageAlert>(n.root + "/StageAlert")->setStageAlert();
    for (const char* b : {"StageBanner", "BonusBanner", "PinBanner"})
      EXPECT_EQ(n.shows(std::string("StageAlert/") + b), std::string(b) == banner) << b;
    if (std::string(banner) == "StageBanner") {
      EXPECT_EQ(n.ui.text(n.root + "/StageAlert/StageBanner/StageText"), "12 STAGE");
    }
  }
}

TEST(BonusPinNotice, CountsPinsChipsAndBallsThenGoesOnAfterTwoSeconds) {
  Notices n;
  n.referee->bonusPins = 37;
  // Each of the 37 pins is worth 20 chips, which makes the 740 expected below.
  n.run().setBonusRewardChip(20);
  auto* notice = n.component<bowl::BonusPinStateNoticeManager>(n.root + "/BonusPinNotice");
  // The ball counts from zero, so 1 of 3 shows as 2/3. Further down, 4 of 3 shows as 5/3 with the
  // two extra balls as a coloured +2.
  notice->setBonusPinstate(1, 3);
  const std::string p = n.root + "/BonusPinNotice/Panel";
  EXPECT_TRUE(n.ui.visible(p));
  EXPECT_EQ(n.ui.text(p + "/PinCount"), "37");
  EXPECT_EQ(n.ui.text(p + "/Chips/Amount"), "740");
  EXPECT_EQ(n.ui.text(p + "/BallCount"), "2/3");
  notice->setBonusPinstate(4, 3);
  EXPECT_EQ(n.ui.text(p + "/BallCount"), "5/3<color=#F8504C>+2</color>");
  // Two calls came before any time passed, yet only one next round may follow, two seconds on.
  n.h.stepSeconds(1.9);
  EXPECT_EQ(n.referee->nextRound, 0);
  n.h.stepSeconds(0.2);
  EXPECT_EQ(n.referee->nextRound, 1);
  EXPECT_FALSE(n.ui.visible(p));
}

}  // namespace
}  // namespace hudtest
