// The star gauge, the strike gauge, the pin diagram and the flags of the score panels.
#include "hud_fixture.h"

#include "screens/hud/score_ui.h"

#include <fmt/format.h>

#include <cmath>

namespace hudtest {
namespace {

using bowl::Score;

// Turns a flat list of pin counts into balls. A strike, or any second ball, ends the frame, so
// {10, 10, 3, 4} becomes frame 0, frame 1, then frame 2 with rounds 0 and 1. The last frame has no
// special case: six tens fill frames 0 to 5.
std::vector<Score> pinsOf(std::initializer_list<int32_t> pins) {
  std::vector<Score> out;
  int32_t frame = 0, round = 0;
  for (int32_t p : pins) {
    Score s;
    s.setFrame(frame), s.setRound(round), s.setPinCount(p);
    out.push_back(s);
    if (p == 10 || round == 1) ++frame, round = 0;
    else round = 1;
  }
  return out;
}

struct Stage : HudFixture {
  bowl::ScoreUI* score = nullptr;
  const std::string root = "Canvas/ScoreStage";
  explicit Stage(int32_t t1 = 30, int32_t t2 = 40, int32_t t3 = 120) {
    // The targets go into the game's singleton before the panel exists, so whatever the panel
    // reads while it is created and stepped is already this stage's.
    run().setStageScore1(t1), run().setStageScore2(t2), run().setStageScore3(t3);
    panel("templates/hud/score_stage");
    score = component<bowl::ScoreUI>(root);
  }
  // Gives the sprite's name, so tests tell lit from unlit by comparing stars with each other and
  // need no file names.
  std::string star(int i) { return ui.sprite(fmt::format("{}/StarGauge/Bar/Target{}/Star", root, i)); }
  float markerX(const std::string& m) {
    return component<eng::ui::RectTransform>(root + "/StarGauge/Bar/" + m)->anchoredPosition().x;
  }
};

TEST(StarGauge, TargetsSitAtTheirShareAndLightWithOneSoundPerBall) {
  Stage s(40, 45, 120);
  s.score->reset();
  const float L = s.component<eng::ui::RectTransform>(s.root + "/StarGauge/Bar")->size().x;
  EXPECT_FLOAT_EQ(s.markerX("Target1"), 40.0f / 120.0f * L);
  EXPECT_FLOAT_EQ(s.markerX("Target2"), 45.0f / 120.0f * L);
  EXPECT_FLOAT_EQ(s.markerX("Target3"), L);
  EXPECT_EQ(s.ui.text(s.root + "/StarGauge/Bar/Target2/Label"), "45");
  EXPECT_EQ(s.star(1), s.star(3));

  // 30, then 39, then 47 in one ball: past two targets, one sound.
  s.score->setScore(1, pinsOf({10, 10}));
  // Two strikes count 20 + 10 = 30. With the 3 the frames are 23 + 13 + 3 = 39, and with the 4
  // they are 23 + 17 + 7 = 47, which passes both 40 and 45.
  EXPECT_EQ(s.playing("sounds/star"), 0);
  s.score->setScore(1, pinsOf({10, 10, 3}));
  // Taken at 39 points, just below the first target, this is the unlit picture that the later
  // checks compare with.
  const std::string unlit = s.star(1);
  EXPECT_EQ(s.playing("sounds/star"), 0) << "39 reaches no target";
  s.score->setScore(1, pinsOf({10, 10, 3, 4}));
  EXPECT_EQ(s.playing("sounds/star"), 1);
  EXPECT_NE(s.star(1), unlit);
  EXPECT_EQ(s.star(1), s.star(2));
  EXPECT_EQ(s.star(3), unlit);
  EXPECT_FLOAT_EQ(s.markerX("Current"), 47.0f / 120.0f * L);
  EXPECT_EQ(s.ui.text(s.root + "/StarGauge/Bar/Current/Bubble/Label"), "47");
  // The fill is a fraction of the bar and the marker a distance along it, so the same 47/120 is
  // multiplied by the length only for the marker.
  EXPECT_FLOAT_EQ(s.ui.fillAmount(s.root + "/StarGauge/Bar/Fill"), 47.0f / 120.0f);
  // The same score again reaches nothing new.
  s.score->setScore(1, pinsOf({10, 10, 3, 4}));
  // The count covers voices still playing and no time is stepped here, so the first sound is still
  // in it; a repeat would make 2.
  EXPECT_EQ(s.playing("sounds/star"), 1);
  // Past the top target the marker stops at the end.
  s.score->setScore(1, pinsOf({10, 10, 10, 10, 10, 10}));
  // The first four strikes alone are worth 30 each, 120 together, so the share is at least 1 and
  // has to be held at 1.
  EXPECT_FLOAT_EQ(s.markerX("Current"), L);
}

TEST(StarGauge, AStageWithoutATopTargetKeepsEverythingAtZero) {
  // Nine points over a target of 0 would divide by zero, and over -5 would give a share of -1.8.
  // The exact comparisons with zero also fail on NaN.
  for (int32_t top : {0, -5}) {
    Stage s(0, 0, top);
    s.score->reset();
    s.score->setScore(1, pinsOf({7, 2}));
    EXPECT_EQ(s.markerX("Target3"), 0.0f);
    EXPECT_EQ(s.markerX("Current"), 0.0f);
    EXPECT_EQ(s.ui.fillAmount(s.root + "/StarGauge/Bar/Fill"), 0.0f);
  }
}

TEST(StarGauge, AMarkersLabelHidesWhileItOverlapsAnotherMarker) {
  Stage s(40, 45, 120);
  s.score->reset();
  auto* one = s.component<bowl::ScoreGagePosition>(s.root + "/StarGauge/Bar/Target1");
  auto* two = s.component<bowl::ScoreGagePosition>(s.root + "/StarGauge/Bar/Target2");
  auto* three = s.component<bowl::ScoreGagePosition>(s.root + "/StarGauge/Bar/Target3");
  // The label's rect moved by the marker's place along the bar.
  const eng::Rect r = one->getRect();
  // The rect is measured from the bar's middle and the marker from its start, hence the half
  // length taken off: for 40 of 120 that is L/3 - L/2 = -L/6.
  EXPECT_NEAR(r.center().x, s.markerX("Target1") - s.component<eng::ui::RectTransform>(s.root + "/StarGauge/Bar")->size().x / 2, 0.01f);
  one->setHideText(two->getRect());  // 40 and 45 sit a few units apart
  EXPECT_FALSE(s.ui.visible(s.root + "/StarGauge/Bar/Target1/Label"));
  // The call decides both ways: a label hidden by the previous rect must come back when the next
  // one is clear of it. Target3 stands two thirds of the bar away.
  one->setHideText(three->getRect());
  EXPECT_TRUE(s.ui.visible(s.root + "/StarGauge/Bar/Target1/Label"));
}

TEST(StrikeGauge, SevenIconsForFiveFramesAndAnEighthStrikeKeepsTheMarkerOnTheLast) {
  Stage s;
  s.referee->strikes = 2;  // a resumed match shows its strikes so far
  s.score->reset();
  const std::string icons = s.root + "/StrikeGauge/Icons";
  auto* parent = s.e.find(icons);
  // A strike in the last of five frames earns two more balls, so a perfect match has 4 + 3 = 7
  // strikes.
  ASSERT_EQ(parent->childCount(), 7u);
  const std::string off = s.ui.sprite(icons + "/Icon7");
  EXPECT_NE(s.ui.sprite(icons + "/Icon2"), off);
  EXPECT_EQ(s.ui.sprite(icons + "/Icon3"), off);
  const std::string marker = s.root + "/StrikeGauge/Marker";
  EXPECT_TRUE(s.ui.visible(marker));
  // The marker and the icons have different parents, so they are compared by world position and
  // not by their anchored positions.
  auto screenAt = [&](const std::string& p) { return s.e.find(p)->transform().position(); };
  EXPECT_NEAR(screenAt(marker).x, screenAt(icons + "/Icon2").x, 0.01f);
  // Icons spread over the bar: 30 apart for five frames.
  auto x = [&](int i) { return s.component<eng::ui::RectTransform>(fmt::format("{}/Icon{}", icons, i))->anchoredPosition().x; };
  // Seven icons centred on the bar stand at (i - 4) * 30, from -90 through 0 for Icon4 to 90.
  EXPECT_FLOAT_EQ(x(1), -90);
  EXPECT_FLOAT_EQ(x(7), 90);

  // There is no eighth icon, so the count has to be limited before it picks the icon that the
  // marker sits on.
  s.score->perfectGage()->setPerfectGage(8);
  for (int i = 1; i <= 7; ++i) EXPECT_NE(s.ui.sprite(fmt::format("{}/Icon{}", icons, i)), off) << i;
  EXPECT_NEAR(screenAt(marker).x, screenAt(icons + "/Icon7").x, 0.01f);
  // The marker turns once a second.
  s.h.step(15, 1.0 / 60);
  const float angle = s.e.find(marker)->transform().localEulerAngles().z;
  // Fifteen steps of 1/60 s are a quarter of a second, so 90 degrees. Adding 360 before fmod folds
  // a negative angle into range, and the tolerance of 8 is a little over one frame's 6 degrees.
  EXPECT_NEAR(std::fmod(angle + 360.0f, 360.0f), 90.0f, 8.0f);
}

TEST(StrikeGauge, NoStrikesLeaveTheMarkerHidden) {
  Stage s;
  s.score->reset();
  s.score->perfectGage()->setPerfectGage(0);
  EXPECT_FALSE(s.ui.visible(s.root + "/StrikeGauge/Marker"));
}

TEST(PinDiagram, DownAndBonusMarkersKeepEachOther) {
  Stage s;
  s.score->reset();
  const std::string d = s.root + "/PinDiagram/Pin";
  // An empty string means hidden, so one value carries both whether the marker shows and which
  // picture it has.
  auto shown = [&](int pin) { return s.ui.visible(d + std::to_string(pin)) ? s.ui.sprite(d + std::to_string(pin)) : ""; };
  for (int p = 1; p <= 10; ++p) EXPECT_EQ(shown(p), "") << p;
  s.score->setPinVisualizerBonusPin(0b11);  // pins 1 and 2
  const std::string bonus = shown(1);
  EXPECT_NE(bonus, "");
  // The mask holds the standing pins, with bit p - 1 for pin p. All ten bits are 1023; clearing
  // bits 0 and 2 knocks down pins 1 and 3.
  s.score->setPinvisualizer(1023 & ~0b101);  // pins 1 and 3 down
  const std::string down = shown(1);
  EXPECT_NE(down, bonus);
  EXPECT_EQ(shown(3), down);
  EXPECT_EQ(shown(2), bonus) << "a standing bonus pin stays marked";
  s.score->setPinVisualizerBonusPin(0b10);
  EXPECT_EQ(shown(1), down) << "a knocked-down marker stays";
  s.score->setPinVisualizerBonusPin(0);
  EXPECT_EQ(shown(2), "");
  s.score->setPinvisualizer(1023);
  EXPECT_EQ(shown(1), "");
  // A mask of 0 marks all ten pins as down, so the reset has markers to clear.
  s.score->setPinvisualizer(0);
  s.score->resetPinVisualizer();
  for (int p = 1; p <= 10; ++p) EXPECT_EQ(shown(p), "") << p;
}

TEST(Flags, OnlyCountryCodesNameAFlag) {
  // A code is two or three ASCII letters, put in lower case. The last case is three bytes long, a
  // k and one two-byte UTF-8 letter, so checking the length alone would let it through.
  const std::pair<const char*, const char*> cases[] = {
      {"none", "sprites/ui/flag_none"}, {"kr", "sprites/ui/flag_kr"}, {"USA", "sprites/ui/flag_usa"},
      {"", "sprites/ui/flag_none"},     {"k", "sprites/ui/flag_none"}, {"abcd", "sprites/ui/flag_none"},
      {"k1", "sprites/ui/flag_none"},   {"../x", "sprites/ui/flag_none"}, {"k\xc3\xa9", "sprites/ui/flag_none"},
  };
  for (auto [nation, sprite] : cases) EXPECT_EQ(bowl::ScoreUI::flagSprite(nation), sprite) << nation;
}

TEST(Flags, TheOpponentsFlagFallsBackToThePlainOneAndTwoPlayersShareTheirs) {
  for (bowl::GameModeType mode : {bowl::GameModeType::MULTI, bowl::GameModeType::OFFLINE}) {
    HudFixture f;
    f.run().setGameMode(mode);
    // "zz" has the form of a code, so it passes the letter check and must fall back later, while
    // "<b>" is no code at all.
    f.run().setEnemyNational(mode == bowl::GameModeType::MULTI ? "zz" : "<b>");
    f.panel("templates/hud/score_multi");
    f.component<bowl::ScoreUI>("Canvas/ScoreMulti")->reset();
    const std::string mine = f.ui.sprite("Canvas/ScoreMulti/MyFlag");
    EXPECT_NE(mine, "");
    EXPECT_EQ(f.ui.sprite("Canvas/ScoreMulti/EnemyFlag"), mine);
  }
}

}  // namespace
}  // namespace hudtest
