// The score panels on their real templates: the marks and totals of whole games, the label with
// bonus points, scrolling and added boxes, mirrored boards, the star and strike gauges, the pin
// diagram and the flags.
#include "hud_fixture.h"

#include "engine/base/math.h"
#include "engine/platform/random.h"
#include "play/scoring/scoring.h"
#include "screens/hud/score_ui.h"

#include <fmt/format.h>

#include <random>

namespace hudtest {
namespace {

using bowl::Score;
using bowl::ScoreBoardManager;
using bowl::ScoreUI;

// A game as the ten-pin rules play it: the pins of each ball, frame by frame.
using Frames = std::vector<std::vector<int32_t>>;

// The place in the outer list becomes the frame and the place in the inner one the round, both
// from zero. {{10}, {3, 4}} gives frame 0 round 0 with 10, then frame 1 round 0 with 3 and round 1
// with 4.
std::vector<Score> balls(const Frames& frames) {
  std::vector<Score> out;
  for (size_t f = 0; f < frames.size(); ++f)
    for (size_t r = 0; r < frames[f].size(); ++r) {
      Score s;
      s.setFrame(int32_t(f));
      s.setRound(int32_t(r));
      s.setPinCount(frames[f][r]);
      out.push_back(s);
    }
  return out;
}

// What one box shows: three slots (a two-slot box has no third), then its frame total.
struct Box {
  // An empty string stands for a slot or total that shows nothing, which is not the same as the
  // "0" of a gutter ball.
  std::string s1, s2, s3, total;
};

struct GameCase {
  const char* name;
  int32_t frames;      // of the match before continues
  // Frames added after the regular ones. Each gets a box with three slots, like the last regular
  // frame.
  int32_t continues;
  Frames game;
  int32_t bonus;
  std::vector<Box> boxes;  // the first boxes, the rest must stay empty
  std::string label;       // as shown, tags left out
  // What setScore() gives back, bonus points included: 24 from the pins and 5 of bonus make 29,
  // while the label keeps the two apart.
  int32_t returned;
};

// A frame total appears only when the balls it depends on are thrown, but the label counts what is
// there so far: a strike and a 3 leave both totals empty and show 10 + 3 + 3 = 16. From the last
// regular frame on, a frame counts just its own balls: in the game with two continues, 36 + 30 =
// 66, then 15 more make 81 and 5 more 86.
const std::vector<GameCase> kGames = {
    {"strike then open frame", 5, 0, {{10}, {3, 4}}, 0, {{"X", "", "", "17"}, {"3", "4", "", "24"}}, "24", 24},
    {"strike with one ball after it", 5, 0, {{10}, {3}}, 0, {{"X", "", "", ""}, {"3", "", "", ""}}, "16", 16},
    {"spare then open frame", 5, 0, {{7, 3}, {5, 2}}, 0, {{"7", "/", "", "15"}, {"5", "2", "", "22"}}, "22", 22},
    {"spare with nothing after it", 5, 0, {{7, 3}}, 0, {{"7", "/", "", ""}}, "10", 10},
    {"gutters show 0", 5, 0, {{0, 0}, {0, 9}}, 0, {{"0", "0", "", "0"}, {"0", "9", "", "9"}}, "9", 9},
    {"a spare from a gutter after a strike", 5, 0, {{10}, {0, 10}, {5, 1}},
     0, {{"X", "", "", "20"}, {"0", "/", "", "35"}, {"5", "1", "", "41"}}, "41", 41},
    {"bonus points beside the pins", 5, 0, {{10}, {3, 4}}, 5, {{"X", "", "", "17"}, {"3", "4", "", "24"}}, "24+5", 29},
    {"last frame of three strikes", 5, 0, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10, 10}},
     0, {{"0", "0", "", "0"}, {"0", "0", "", "0"}, {"0", "0", "", "0"}, {"0", "0", "", "0"}, {"X", "X", "X", "30"}}, "30", 30},
    {"last frame strike, gutter, ten", 5, 0, {{1, 0}, {1, 0}, {1, 0}, {1, 0}, {10, 0, 10}},
     0, {{"1", "0", "", "1"}, {"1", "0", "", "2"}, {"1", "0", "", "3"}, {"1", "0", "", "4"}, {"X", "0", "/", "24"}}, "24", 24},
    {"last frame gutter, spare, strike", 5, 0, {{1, 0}, {1, 0}, {1, 0}, {1, 0}, {0, 10, 10}},
     0, {{"1", "0", "", "1"}, {"1", "0", "", "2"}, {"1", "0", "", "3"}, {"1", "0", "", "4"}, {"0", "/", "X", "24"}}, "24", 24},
    {"last frame spare and a fill ball", 5, 0, {{1, 0}, {1, 0}, {1, 0}, {1, 0}, {3, 7, 4}},
     0, {{"1", "0", "", "1"}, {"1", "0", "", "2"}, {"1", "0", "", "3"}, {"1", "0", "", "4"}, {"3", "/", "4", "18"}}, "18", 18},
    {"last frame strike then an open pair", 5, 0, {{1, 0}, {1, 0}, {1, 0}, {1, 0}, {10, 3, 4}},
     0, {{"1", "0", "", "1"}, {"1", "0", "", "2"}, {"1", "0", "", "3"}, {"1", "0", "", "4"}, {"X", "3", "4", "21"}}, "21", 21},
    {"perfect five frames", 5, 0, {{10}, {10}, {10}, {10}, {10, 10, 10}},
     0, {{"X", "", "", "30"}, {"X", "", "", "60"}, {"X", "", "", "90"}, {"X", "", "", "120"}, {"X", "X", "X", "150"}}, "150", 150},
    {"a match of one frame", 1, 0, {{9, 1, 5}}, 0, {{"9", "/", "5", "15"}}, "15", 15},
    {"five frames and two continues", 5, 2, {{9, 0}, {9, 0}, {9, 0}, {9, 0}, {10, 10, 10}, {5, 5, 5}, {2, 3}},
     0,
     {{"9", "0", "", "9"}, {"9", "0", "", "18"}, {"9", "0", "", "27"}, {"9", "0", "", "36"}, {"X", "X", "X", "66"},
      {"5", "/", "5", "81"}, {"2", "3", "", "86"}},
     "86", 86},
};

struct Boards : HudFixture {
  ScoreUI* score = nullptr;
  std::string root;

  // The referee's frame numbers and the star scores are set before the panel is loaded and reset.
  // The continues come last, one added box each, so 5 frames and 2 continues give 7 boxes.
  void open(const std::string& tpl, const std::string& rootName, int32_t frames, int32_t continues) {
    referee->defaultFrames = frames;
    referee->maxFrames = frames + continues;
    // The third star's score is the full length of the star gauge, so 29 points fill 29/200 of it.
    run().setStageScore1(100), run().setStageScore2(150), run().setStageScore3(200);
    root = "Canvas/" + rootName;
    panel(tpl);
    score = component<ScoreUI>(root);
    ASSERT_NE(score, nullptr);
    score->reset();
    for (int32_t i = 0; i < continues; ++i) score->addFrameBox();
  }
  // Boxes count from one, so frame 0 is Box1. The text comes back with its tags.
  std::string slot(const std::string& board, int box, const std::string& what) {
    return ui.text(fmt::format("{}/{}/Viewport/Content/Box{}/{}", root, board, box, what));
  }
  void expectBox(const std::string& board, int box, const Box& want, bool lastBox) {
    SCOPED_TRACE(fmt::format("{} box {}", board, box));
    EXPECT_EQ(slot(board, box, "Header/Frame"), std::to_string(box));
    EXPECT_EQ(slot(board, box, "Score1/Mark"), want.s1);
    EXPECT_EQ(slot(board, box, "Score2/Mark"), want.s2);
    // Only a last-frame box has a third slot to read. For the others the expected text itself must
    // be empty, so a wrong row in the table fails instead of passing unread.
    if (lastBox) EXPECT_EQ(slot(board, box, "Score3/Mark"), want.s3);
    else EXPECT_TRUE(want.s3.empty()) << "a two-slot box cannot show a third ball";
    EXPECT_EQ(slot(board, box, "FrameScore"), want.total);
  }
};

TEST(ScoreBoard, EveryGameOfTheTableShowsItsMarksTotalsAndLabel) {
  for (const GameCase& c : kGames) {
    SCOPED_TRACE(c.name);
    Boards b;
    b.open("templates/hud/score_stage", "ScoreStage", c.frames, c.continues);
    // The referee and the call below must hold the same bonus, or the label and the returned sum
    // could speak of different amounts.
    b.referee->myBonus = c.bonus;
    ScoreBoardManager* board = b.component<ScoreBoardManager>(b.root + "/MyBoard");
    ASSERT_NE(board, nullptr);
    const int32_t boxes = c.frames + c.continues;
    ASSERT_EQ(board->boxes().size(), size_t(boxes));
    EXPECT_EQ(board->setScore(balls(c.game), c.bonus), c.returned);
    for (int32_t i = 0; i < boxes; ++i) {
      // Boxes beyond the row's list are compared with an empty box, so a mark or total in a frame
      // not yet played fails the test.
      const Box want = size_t(i) < c.boxes.size() ? c.boxes[size_t(i)] : Box{};
      // The last regular box and those after it have three slots: with 5 frames and 2 continues
      // these are boxes 5, 6 and 7, and in a match of one frame it is box 1.
      b.expectBox("MyBoard", i + 1, want, i >= c.frames - 1);
    }
    EXPECT_EQ(b.ui.visibleText(b.root + "/MyTotal/Value"), c.label);
  }
}

TEST(ScoreBoard, TheLabelWithBonusPointsIsTheBonusFormatAndTheStarGaugeGetsBoth) {
  Boards b;
  b.open("templates/hud/score_stage", "ScoreStage", 5, 0);
  b.referee->myBonus = 5;
  // This goes through the whole score panel and not just the board. No bonus is passed, so the 5
  // comes from the referee.
  b.score->setScore(1, balls({{10}, {3, 4}}));
  EXPECT_EQ(b.ui.text(b.root + "/MyTotal/Value"), "24<size=20>+5</size>");
  EXPECT_EQ(b.ui.text(b.root + "/StarGauge/Bar/Current/Bubble/Label"), "29");
  EXPECT_FLOAT_EQ(b.ui.fillAmount(b.root + "/StarGauge/Bar/Fill"), 29.0f / 200.0f);
}

TEST(ScoreBoard, TheMirroredBoardOfTheOtherSideReadsFromTheRight) {
  Boards b;
  b.open("templates/hud/score_offline", "ScoreOffline", 5, 0);
  b.referee->enemyBonus = 0;
  // Player 2 fills the mirrored board and player 1 the plain one, each with a different game, so a
  // mix-up of the sides would show.
  b.score->setScore(2, balls({{10}, {3, 4}}));
  b.score->setScore(1, balls({{5, 5}}));
  b.expectBox("EnemyBoard", 1, {"X", "", "", "17"}, false);
  b.expectBox("EnemyBoard", 2, {"3", "4", "", "24"}, false);
  // The spare still waits for its next ball, so its box has no total while the label below already
  // counts the 10.
  b.expectBox("MyBoard", 1, {"5", "/", "", ""}, false);
  EXPECT_EQ(b.ui.text(b.root + "/EnemyTotal/Value"), "24");
  EXPECT_EQ(b.ui.text(b.root + "/MyTotal/Value"), "10");
  // Frame 1 sits at the board's right end and frame 2 to its left.
  auto worldRect = [&](const std::string& p) { return b.e.find(p)->getComponent<eng::ui::RectTransform>()->worldRect(); };
  const eng::Rect board = worldRect(b.root + "/EnemyBoard");
  const eng::Rect box1 = worldRect(b.root + "/EnemyBoard/Viewport/Content/Box1");
  const eng::Rect box2 = worldRect(b.root + "/EnemyBoard/Viewport/Content/Box2");
  // The rows are compared by their edges: box 1 ends where the board ends, and box 2 ends where
  // box 1 begins.
  EXPECT_NEAR(box1.xMax(), board.xMax(), 0.5f);
  EXPECT_NEAR(box2.xMax(), box1.x, 0.5f);
  const eng::Rect mine = worldRect(b.root + "/MyBoard");
  EXPECT_NEAR(worldRect(b.root + "/MyBoard/Viewport/Content/Box1").x, mine.x, 0.5f);
}

TEST(ScoreBoard, RandomLegalMatchesAgreeWithTheRefereesTotalAfterEveryBall) {
  // The fixed seed repeats the same matches on each run with the same standard library, so a
  // failure can be replayed from its match number.
  std::mt19937 rng(20261230);
  auto pins = [&](int32_t upTo) { return std::uniform_int_distribution<int32_t>(0, upTo)(rng); };
  for (int match = 0; match < 40; ++match) {
    // The three remainders mix matches of one and five frames with 0 to 3 continues and 0 to 4
    // bonus points.
    const int32_t frames = match % 3 == 0 ? 1 : 5;
    const int32_t continues = match % 4;
    Boards b;
    b.open("templates/hud/score_stage", "ScoreStage", frames, continues);
    ScoreBoardManager* board = b.component<ScoreBoardManager>(b.root + "/MyBoard");
    std::vector<Score> list;
    const int32_t bonusPoints = match % 5;
    auto throwBall = [&](int32_t f, int32_t r, int32_t p) {
      Score s;
      s.setFrame(f), s.setRound(r), s.setPinCount(p);
      list.push_back(s);
      // The comparison runs after each ball, so it also covers strikes and spares whose following
      // balls are still to come.
      ASSERT_EQ(board->setScore(list, bonusPoints), bowl::scoring::totalScore(list, bonusPoints))
          << "match " << match << " after " << list.size() << " balls";
    };
    for (int32_t f = 0; f < frames + continues; ++f) {
      const int32_t a = pins(10);
      throwBall(f, 0, a);
      // Before the last regular frame a strike ends the frame, and a second ball can hit only what
      // the first left: after a 7, at most 3.
      if (f < frames - 1) {
        if (a < 10) throwBall(f, 1, pins(10 - a));
        continue;
      }
      // In the last frame and the continues a strike brings a fresh rack, so the second ball may
      // again take up to ten. Otherwise it is limited to the pins left.
      const int32_t c = a == 10 ? pins(10) : pins(10 - a);
      throwBall(f, 1, c);
      // A third ball needs a strike or a spare. After 10 and 4 it can take at most 6, while after
      // 3 and 7 or after two strikes the rack is full again.
      if (a == 10 || a + c == 10) throwBall(f, 2, (a == 10 && c < 10) ? pins(10 - c) : pins(10));
    }
  }
}

TEST(ScoreBoard, BallsOfNoBoxOrNoRoundAreSkippedAndAMissingEarlierBallCountsNothing) {
  Boards b;
  b.open("templates/hud/score_stage", "ScoreStage", 5, 0);
  ScoreBoardManager* board = b.component<ScoreBoardManager>(b.root + "/MyBoard");
  // A resumed record that starts on a second ball, then balls of no frame and of no round.
  std::vector<Score> list = balls({{0, 10}});
  // What remains is a ball of round 1 with ten pins and no ball before it. The missing one counts
  // as 0, so the second slot still shows a spare.
  list.erase(list.begin());
  Score far, odd;
  // Frame 9 lies beyond the five boxes, and round 3 beyond the three balls 0 to 2. Both must leave
  // the row untouched and be named in the log.
  far.setFrame(9), far.setPinCount(7);
  odd.setFrame(1), odd.setRound(3), odd.setPinCount(4);
  list.push_back(far), list.push_back(odd);
  board->setScore(list, 0);
  EXPECT_EQ(b.slot("MyBoard", 1, "Score2/Mark"), "/");
  // The ball of round 3 belongs to frame 1, so box 2 is where a wrongly placed mark would turn up.
  EXPECT_EQ(b.slot("MyBoard", 2, "Score1/Mark"), "");
  EXPECT_EQ(b.slot("MyBoard", 2, "Score2/Mark"), "");
  EXPECT_TRUE(b.h.log().contains("frame 9, which has no box"));
  EXPECT_TRUE(b.h.log().contains("ball 3 of its frame"));
}

// Where the row sits after setVisibleFrame, and that the frame and the next are in view.
struct ScrollCase {
  const char* name;
  const char* tpl;
  const char* root;
  const char* board;
  int32_t continues;
  int32_t frame;
  // The expected position of the row inside its view: 0 is unmoved, and a negative value moves it
  // to the left.
  float x;
};

TEST(ScoreBoard, TheRowScrollsSoTheFrameAndTheNextAreInView) {
  // The four two-slot boxes take 320 and each last-frame box 93, so five boxes make 413. Two
  // continues make 320 + 3 * 93 = 599, and the row moves by 413 - 599 = -186 to show its end. The
  // narrow view is 250 wide, which gives 250 - 413 = -163. The mirrored row has frame 1 at its
  // right end, so it starts at -163 and reaches 0 for late frames.
  const ScrollCase cases[] = {
      // The stage board is as wide as five boxes: nothing moves until a continue adds one.
      {"first frame", "templates/hud/score_stage", "ScoreStage", "MyBoard", 0, 0, 0},
      {"last frame", "templates/hud/score_stage", "ScoreStage", "MyBoard", 0, 4, 0},
      {"second continue", "templates/hud/score_stage", "ScoreStage", "MyBoard", 2, 6, 413 - (320 + 3 * 93)},
      {"narrow board, first frame", "templates/hud/score_offline", "ScoreOffline", "MyBoard", 0, 0, 0},
      {"narrow board, late frame", "templates/hud/score_offline", "ScoreOffline", "MyBoard", 0, 3, 250 - 413},
      {"mirrored, first frame", "templates/hud/score_offline", "ScoreOffline", "EnemyBoard", 0, 0, 250 - 413},
      {"mirrored, late frame", "templates/hud/score_offline", "ScoreOffline", "EnemyBoard", 0, 3, 0},
  };
  for (const ScrollCase& c : cases) {
    SCOPED_TRACE(c.name);
    Boards b;
    b.open(c.tpl, c.root, 5, 0);
    ScoreBoardManager* board = b.component<ScoreBoardManager>(b.root + "/" + c.board);
    for (int32_t i = 0; i < c.continues; ++i) board->addFrameBox();
    // The boxes are added on the board directly, so the referee's number of frames has to be
    // raised by hand to match before the scrolling.
    b.referee->maxFrames = 5 + c.continues;
    board->setVisibleFrame(c.frame);
    const std::string row = b.root + "/" + c.board + "/Viewport/Content";
    EXPECT_FLOAT_EQ(b.component<eng::ui::RectTransform>(row)->anchoredPosition().x, c.x);
    const eng::Rect view = b.component<eng::ui::RectTransform>(b.root + "/" + c.board + "/Viewport")->worldRect();
    // The last frame has no next one, so the bound stops there: frame 4 without continues checks
    // box 5 alone.
    for (int32_t f = c.frame; f <= std::min(c.frame + 1, 4 + c.continues); ++f) {
      const eng::Rect box = b.component<eng::ui::RectTransform>(fmt::format("{}/Box{}", row, f + 1))->worldRect();
      EXPECT_GE(box.x, view.x - 0.5f) << "box " << f + 1;
      EXPECT_LE(box.xMax(), view.xMax() + 0.5f) << "box " << f + 1;
    }
  }
}

TEST(ScoreBoard, AnAddedBoxIsALastFrameBoxAtTheEndOfTheRowAndInView) {
  Boards b;
  b.open("templates/hud/score_stage", "ScoreStage", 5, 0);
  b.score->addFrameBox();
  const std::string row = b.root + "/MyBoard/Viewport/Content";
  auto* box = b.component<eng::ui::RectTransform>(row + "/Box6");
  ASSERT_NE(box, nullptr);
  // The new box begins where the five boxes end.
  EXPECT_FLOAT_EQ(box->anchoredPosition().x, 413);
  EXPECT_FLOAT_EQ(box->size().x, ScoreBoardManager::BIG_BOX_SIZE);
  EXPECT_EQ(b.ui.text(row + "/Box6/Header/Frame"), "6");
  EXPECT_NE(b.e.find(row + "/Box6/Score3"), nullptr) << "three ball slots";
  // Parity: box 6 is at an odd position, box 5 at an even one.
  EXPECT_EQ(b.e.find(row + "/Box6")->getComponent<eng::ui::Image>()->color(),
            b.e.find(row + "/Box4")->getComponent<eng::ui::Image>()->color());
  EXPECT_NE(b.e.find(row + "/Box5")->getComponent<eng::ui::Image>()->color(),
            b.e.find(row + "/Box6")->getComponent<eng::ui::Image>()->color());
  // The row is now 413 + 93 = 506 wide in a view of 413, so it moves left by 93 to bring the new
  // box into view.
  EXPECT_FLOAT_EQ(b.component<eng::ui::RectTransform>(row)->anchoredPosition().x, 413 - 506);
  EXPECT_FLOAT_EQ(b.component<eng::ui::RectTransform>(row)->sizeDelta().x, 506);
}

}  // namespace
}  // namespace hudtest
