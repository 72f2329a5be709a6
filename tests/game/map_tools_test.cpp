// The lane builder's readers over tables written for each case: stage rows into the run state
// and the referee (or the default row, whole, on any fault), frame records into obstacles (bad
// ones skipped one by one), and the authoring writers and converters back through the readers.
#include "core/game_manager.h"
#include "core/stage_layout.h"
#include "engine/base/json.h"
#include "engine/scene/loader.h"
#include "engine/render/mesh_renderer.h"
#include "play/cameras/mirror_reflection.h"
#include "play/lane/lane.h"
#include "play/lane/map_tools.h"
#include "play/obstacles/obstacle.h"
#include "play/referee/game.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

using bowl::BGType;
using bowl::GameManager;
using bowl::LaneType;
using bowl::MapTools;
using bowl::Obstacle;
using eng::vec3;
namespace layout = bowl::layout;
using RewardType = bowl::Def::RewardType;

// A game scene's lane builder over a folder of tables of its own, written per test.
struct Lanes {
  test::Harness h;
  // Both pointers are found in the scene the constructor builds. The engine owned by the harness
  // keeps the objects, so nothing here deletes them.
  MapTools* tools = nullptr;
  bowl::Game* game = nullptr;
  // A folder inside the harness's data folder. Files written here are read through the engine's
  // resources once publish has added the folder as a root.
  std::filesystem::path tables;

  Lanes() {
    tables = h.dataDir() / "tables";
    std::filesystem::create_directories(tables);
    // The smallest scene the lane builder works in: its lane parent is found by the object name
    // "Lanes", and a referee stands by to receive frame counts. Renaming that node means changing
    // _backgroundParents and lanes() along with it.
    eng::Json nodes = eng::Json::parse(R"([
      {"name": "Lanes"},
      {"name": "MapTools", "components": [{"type": "MapTools", "_backgroundParents": "Lanes"}]},
      {"name": "Game", "components": [{"type": "Game"}]}])");
    auto roots = eng::buildObjects(h.engine(), nodes, nullptr, "lanes");
    // A constructor cannot use the fatal ASSERT macros of gtest, so a failed build is recorded
    // here and the code runs on to the lookups below.
    EXPECT_TRUE(roots);
    tools = h.engine().findObjectOfType<MapTools>();
    game = h.engine().findObjectOfType<bowl::Game>();
  }
  void write(const std::string& path, const std::vector<uint8_t>& bytes) {
    auto file = tables / (path + ".bytes");
    // Table names carry a subfolder, so "Map/7" becomes tables/Map/7.bytes and the Map folder has
    // to exist before the stream opens.
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the bytes are out of its
    // buffer before a test goes on to publish and load. Binary mode keeps the count bytes from
    // being changed by newline translation.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  // Wraps plain text in the packed form with its leading count. Cases that need a broken count or
  // a cut-off file go through the byte overload instead.
  void write(const std::string& path, const std::string& text) { write(path, layout::pack(text)); }
  // The tables written so far become readable.
  void publish() { h.engine().resources().addRoot(tables); }

  eng::GameObject* lanes() { return h.engine().find("Lanes"); }
  // Obstacles hang under the builder's own object, while lanes hang under "Lanes". Emptying one of
  // the two parents therefore leaves the other's children standing.
  std::vector<Obstacle*> obstacles() { return tools->gameObject().getComponentsInChildren<Obstacle>(); }
  // Counts lines of level Error whose text contains the fragment; warnings and plain messages do
  // not count. Tests clear the log first when earlier steps may have written to it.
  int errors(std::string_view fragment = "") {
    int n = 0;
    for (const auto& line : h.log().lines())
      n += line.level == eng::LogLevel::Error && line.text.find(fragment) != std::string::npos;
    return n;
  }
};

// ---- stage rows

struct RowCase {
  const char* name;
  const char* path;  // where the table is written ("" for none)
  // The raw file, count included, so that a case can hold a count that disagrees with its text.
  std::vector<uint8_t> bytes;
  // Passed to loadStageData and so decides which table is looked for. It is separate from path:
  // the last case writes an ordinary table and asks for the bonus one.
  bool bonus;
  bool good;  // false: the default row is played, after one log line naming the path
  BGType bg;
  LaneType lane;
  int32_t frames;
  // Both arrays run first, second, third, perfect, the order in which the test gathers the run
  // state's values.
  std::array<int32_t, 4> score, reward;
  // Compared for bonus cases alone, as are the kinds below. For an ordinary case the test checks
  // instead that the chip set beforehand is untouched.
  int32_t chip;
  std::array<RewardType, 4> kinds;
};
void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

std::vector<uint8_t> text(const char* t) { return layout::pack(t); }
// Packs the text properly, then overwrites the four count bytes, lowest byte first, leaving the
// text as it was. For 400 (0x190) they become 90 01 00 00; for -3 they become FD FF FF FF. Going
// through uint32_t keeps the shift well defined for negative counts.
std::vector<uint8_t> withCount(int32_t n, const char* t) {
  auto b = layout::pack(t);
  for (int i = 0; i < 4; ++i) b[size_t(i)] = uint8_t(uint32_t(n) >> (8 * i));
  return b;
}

constexpr auto S = RewardType::ITEM_SIZE_UP;
// What a refused bonus row must leave as its four reward kinds. Ordinary cases carry it as a
// filler that is not compared.
const std::array<RewardType, 4> kNoKinds{S, S, S, S};
// The same four kinds, in the same order, as the end of kBonusRow. The two have to be changed
// together.
const std::array<RewardType, 4> kKinds{RewardType::ITEM_NO_GUTTER, RewardType::ITEM_GHOST_BALL, RewardType::RES_DIAMOND,
                                        RewardType::VIP_BONUS};
// Sixteen fields: background, lane, frame count, four pairs of target and reward, the chip, then
// four reward kinds. Here a score of 50 goes with reward 1 and 300 with reward 5, and the chip is
// 200. An ordinary row ends after the pairs, at eleven fields.
const char* const kBonusRow = "BG_Bonus1|Lane_Bonus1|1|50|1|100|2|150|3|300|5|200|ITEM_NO_GUTTER|ITEM_GHOST_BALL|RES_DIAMOND|VIP_BONUS";

// Every text given here must hold 7 frames and the pairs 20/5, 40/10, 60/15 and 120/30, because
// those expectations are fixed. Only the background and lane vary between the cases.
RowCase good(const char* name, const char* t, BGType bg, LaneType lane) {
  return {name, "Map/7", text(t), false, true, bg, lane, 7, {20, 40, 60, 120}, {5, 10, 15, 30}, 0, kNoKinds};
}
RowCase bad(const char* name, const char* path, std::vector<uint8_t> bytes, bool bonus = false) {
  // Frames, targets and rewards are asked of the builder, so a change to its default row needs no
  // edit here. The default background, lane, chip and kinds are spelled out below and do need one.
  const auto d = MapTools::defaultStageRow(bonus);
  return {name, path, std::move(bytes), bonus, false, bonus ? BGType::BG_Bonus1 : BGType::BG_1,
          bonus ? LaneType::Lane_Bonus1 : LaneType::Lane_1, d.frames, d.score, d.reward, 0, kNoKinds};
}

// Most refused rows are a readable row with one fault, so a failure points at a single check. In
// ABadNumber the reward "1O" ends in the letter O; in TargetsNotAscending the targets run 20, 60,
// 40, 120. Background and lane names are read in any case, reward kinds in exact case.
const RowCase kRows[] = {
    good("ElevenFields", "BG_3|Lane_2|7|20|5|40|10|60|15|120|30", BGType::BG_3, LaneType::Lane_2),
    good("NamesInAnyCase", "bg_3|LANE_3|7|20|5|40|10|60|15|120|30", BGType::BG_3, LaneType::Lane_3),
    good("FieldsPastElevenIgnored", "BG_5|Lane_5|7|20|5|40|10|60|15|120|30|junk|x", BGType::BG_5, LaneType::Lane_5),
    {"SixteenFieldsOnABonusStage", "BMap/7", text(kBonusRow), true, true, BGType::BG_Bonus1, LaneType::Lane_Bonus1, 1,
     {50, 100, 150, 300}, {1, 2, 3, 5}, 200, kKinds},
    bad("RewardKindsInExactCaseOnly", "BMap/7",
        text("BG_Bonus1|Lane_Bonus1|1|50|1|100|2|150|3|300|5|200|ITEM_NO_GUTTER|ITEM_GHOST_BALL|res_diamond|VIP_BONUS"),
        true),
    bad("ABonusRowOfElevenFields", "BMap/7", text("BG_Bonus1|Lane_Bonus1|1|50|1|100|2|150|3|300|5"), true),
    bad("TenFields", "Map/7", text("BG_3|Lane_2|7|20|5|40|10|60|15|120")),
    bad("ABadBackground", "Map/7", text("BG_9|Lane_2|7|20|5|40|10|60|15|120|30")),
    bad("ABadLane", "Map/7", text("BG_3|Lane|7|20|5|40|10|60|15|120|30")),
    bad("ABadNumber", "Map/7", text("BG_3|Lane_2|7|20|5|40|1O|60|15|120|30")),
    bad("NoFrames", "Map/7", text("BG_3|Lane_2|0|20|5|40|10|60|15|120|30")),
    bad("TwentyOneFrames", "Map/7", text("BG_3|Lane_2|21|20|5|40|10|60|15|120|30")),
    bad("TargetsNotAscending", "Map/7", text("BG_3|Lane_2|7|20|5|60|10|40|15|120|30")),
    bad("ANegativeReward", "Map/7", text("BG_3|Lane_2|7|20|5|40|-10|60|15|120|30")),
    bad("CountPastTheData", "Map/7", withCount(400, "BG_3|Lane_2|7|20|5|40|10|60|15|120|30")),
    bad("ANegativeCount", "Map/7", withCount(-3, "BG_3|Lane_2|7|20|5|40|10|60|15|120|30")),
    bad("NotAscii", "Map/7", text("BG_3|Lane_2|7|20|5|40|10|60|15|120|30\xC3\xA9")),
    bad("Empty", "Map/7", text("")),
    bad("ShorterThanItsCount", "Map/7", {1, 0}),
    bad("Missing", "", {}),
    bad("AnOrdinaryRowIsNotABonusOne", "Map/7", text(kBonusRow), true),
};

class StageRows : public testing::TestWithParam<RowCase> {};

TEST_P(StageRows, GoToTheRunStateAndTheRefereeOrTheDefaultRowDoes) {
  const RowCase& c = GetParam();
  Lanes l;
  // The Missing case has no path and writes no file, yet the empty folder is still published so
  // both ways run the same steps.
  if (*c.path) l.write(c.path, c.bytes);
  l.publish();
  GameManager& gm = GameManager::Instance();
  // What an earlier stage left must not survive.
  gm.setStageScore1(999), gm.setStageScorePerfect(999), gm.setStageReward1(999), gm.setBonusRewardChip(999);
  // Gives the load an earlier lane to remove; without it the check for a single child below would
  // prove little. The log is cleared afterwards so that the counts cover loadStageData alone.
  l.tools->createLane(LaneType::Lane_4);
  l.h.log().clear();

  // A missing table is one past the ladder the build generates.
  const int32_t level = *c.path ? 7 : 1007;
  l.tools->loadStageData(level, c.bonus);

  // Built from what was asked for, not from where the case wrote its file. For an ordinary table
  // loaded as a bonus stage, the line must name the bonus path.
  const std::string path = layout::stagePath(level, c.bonus);
  // Together with the next check this allows exactly one error line, and that one must carry the
  // path: a second message for the same fault fails the test.
  EXPECT_EQ(l.errors(), c.good ? 0 : 1);
  if (!c.good) {
    EXPECT_EQ(l.errors(path), 1) << "the line names the path";
  }
  EXPECT_EQ(l.tools->getBGType(), c.bg);
  EXPECT_EQ(l.tools->getLaneType(), c.lane);
  ASSERT_EQ(l.lanes()->childCount(), 1u) << "one lane, the earlier one gone";
  // Lane values count from 0 while object names count from 1, so Lane_2 has the value 1 and the
  // name "Lane_2". The bonus lane does not fit that pattern and is named apart.
  EXPECT_EQ(l.lanes()->child(0)->name(), c.lane == LaneType::Lane_Bonus1 ? "Lane_Bonus1"
                                         : "Lane_" + std::to_string(int(c.lane) + 1));
  EXPECT_NE(l.lanes()->child(0)->find("Surface"), nullptr) << "the lane always has its floor";
  EXPECT_EQ(l.tools->frameCount(), c.frames);
  // The referee's default and current limits must both follow the row, or a match would run to a
  // different length than the builder reports.
  EXPECT_EQ(l.game->defaultMaxFrame(), c.frames);
  EXPECT_EQ(l.game->currentMaxFrame(), c.frames);
  // The first and perfect scores were set to 999 above, so a load that skipped them shows up here,
  // on refused rows too.
  EXPECT_EQ((std::array<int32_t, 4>{gm.stageScore1(), gm.stageScore2(), gm.stageScore3(), gm.stageScorePerfect()}),
            c.score);
  EXPECT_EQ((std::array<int32_t, 4>{gm.stageReward1(), gm.stageReward2(), gm.stageReward3(), gm.stageRewardPerfect()}),
            c.reward);
  if (c.bonus) {
    EXPECT_EQ(gm.bonusRewardChip(), c.chip);
    EXPECT_EQ((std::array<RewardType, 4>{gm.bonusRewardType1(), gm.bonusRewardType2(), gm.bonusRewardType3(),
                                         gm.bonusRewardTypePerfect()}),
              c.kinds);
  } else {
    EXPECT_EQ(gm.bonusRewardChip(), 999) << "an ordinary row leaves the bonus rewards alone";
  }
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores, as gtest demands.
INSTANTIATE_TEST_SUITE_P(LaneBuilder, StageRows, testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LaneBuilder, BackgroundsGoAtTheSceneRootAndStayThere) {
  Lanes l;
  l.tools->createBG(BGType::BG_2);
  l.tools->createLane(LaneType::Lane_2);
  // Despite its name this empties the lane parent: the background stays at the scene root and
  // getBGType still reports it.
  l.tools->removeAllBG();
  EXPECT_EQ(l.lanes()->childCount(), 0u);
  EXPECT_NE(l.h.engine().activeScene().findRoot("BG_2"), nullptr) << "only the lane's parent is emptied";
  EXPECT_EQ(l.tools->getBGType(), BGType::BG_2);
}

// Every lane is built to the world's numbers, with its mirror and a surface of its own; the bonus
// lane is as wide as its field.
TEST(LaneBuilder, EveryLaneStandsAtTheWorldScaleInALookOfItsOwn) {
  namespace lane = bowl::lane;
  Lanes l;
  std::set<const void*> looks;
  // The index is cast to both enums, so lane and background are paired by value, from 0 up to the
  // bonus lane at 5. A new lane placed before the bonus one needs a background at the same value
  // and a new count at the end.
  for (int i = 0; i <= int(LaneType::Lane_Bonus1); ++i) {
    SCOPED_TRACE(i);
    // Clears the previous round's lane, so child(0) is the one built in this round.
    l.tools->removeAllBG();
    l.tools->createLane(LaneType(i));
    l.tools->createBG(BGType(i));
    ASSERT_EQ(l.lanes()->childCount(), 1u);
    eng::GameObject* built = l.lanes()->child(0);
    const float width = LaneType(i) == LaneType::Lane_Bonus1 ? lane::kGroundWidthBonus : lane::kLaneWidth;
    auto* surface = built->find("Surface")->getComponent<eng::MeshRenderer>();
    ASSERT_TRUE(surface);
    const eng::Bounds b = surface->bounds();
    EXPECT_NEAR(b.max.x - b.min.x, width, 0.02f);
    EXPECT_NEAR(b.max.z, lane::kPitZ, 0.01f);
    EXPECT_NEAR(b.max.y, 0, 0.01f) << "the ball rolls on y = 0";
    EXPECT_NE(built->find("Surface")->getComponent<bowl::MirrorReflection>(), nullptr);
    // The set compares materials by address, so two lanes sharing one material would leave fewer
    // than six entries.
    looks.insert(surface->sharedMaterial().get());
    for (const char* side : {"GutterLeft", "GutterRight"}) {
      auto* g = built->find(side)->getComponent<eng::MeshRenderer>();
      // The smaller of the two distances from the centre is the gutter's inner edge, whichever
      // side it is on. A left gutter from x = -3 to -2 gives 2, which would fit a lane 4 wide. The
      // inner edge has to meet the lane's edge, leaving no gap for the ball.
      EXPECT_NEAR(std::min(std::abs(g->bounds().min.x), std::abs(g->bounds().max.x)), width / 2, 0.02f) << side;
      EXPECT_NEAR(g->bounds().max.x - g->bounds().min.x, lane::kGutterWidth, 0.02f) << side;
      EXPECT_EQ(built->find(side)->tag(), "Gutter");
    }
  }
  EXPECT_EQ(looks.size(), 6u) << "each lane its own surface";
  EXPECT_EQ(l.errors(), 0);
}

// ---- frame records

const char* const kPillar = "PILLAR_1|MOVE|(1, 0, 30)|(0, 45, 0)|(1, 2, 1)|(-1, 0, 31)|1.5|0.25";
// Written in lower case and without blanks in its vectors, unlike kPillar, so each case that holds
// it also covers the looser spelling. A record is eight fields: type, motion, position, rotation,
// scale, target, extra value, stop time.
const char* const kShutter = "shutter_2|shutter2|(0,0,50)|(0,0,0)|(1,1,1)|(0,0,0)|2|0.5";

struct FrameCase {
  const char* name;
  std::string text;  // "" writes no table
  // One error line is expected for each record refused, so this is also the full number of errors
  // in the log.
  int skipped;       // log lines of skipped records
};
void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

// Every case keeps the good pillar and shutter around its fault, so one set of checks serves them
// all. A bad record of eight fields is dropped whole, which keeps the shutter after it aligned. A
// trailing bar leaves one empty field after the sixteen good ones, and that counts as a partial
// record.
const FrameCase kFrames[] = {
    {"TwoRecords", std::string(kPillar) + "|" + kShutter, 0},
    {"ATrailingBar", std::string(kPillar) + "|" + kShutter + "|", 1},
    {"APartialRecordAtTheEnd", std::string(kPillar) + "|" + kShutter + "|JUMP_2|NONE|(0, 0, 1)", 1},
    {"ABadVectorBetween", std::string(kPillar) + "|JUMP_2|NONE|(0, 0)|(0, 0, 0)|(1, 1, 1)|(0, 0, 0)|1|1|" + kShutter, 1},
    {"ANumberThatIsNoNumber", std::string(kPillar) + "|JUMP_2|NONE|(0, 0, 9)|(0, 0, 0)|(1, 1, 1)|(0, 0, 0)|nan|1|" + kShutter, 1},
    {"ATypePastTheTemplates", std::string(kPillar) + "|SPIN_9|NONE|(0, 0, 9)|(0, 0, 0)|(1, 1, 1)|(0, 0, 0)|1|1|" + kShutter, 1},
    {"AnUnknownMotion", std::string(kPillar) + "|SPIN_1|SPIN|(0, 0, 9)|(0, 0, 0)|(1, 1, 1)|(0, 0, 0)|1|1|" + kShutter, 1},
    {"MoveWithoutAMarker", std::string(kPillar) + "|PILLAR_2|MOVE|(0, 0, 9)|(0, 0, 0)|(1, 1, 1)|(0, 0, 0)|1|1|" + kShutter, 1},
    {"AShutterWithoutLeaves", std::string(kPillar) + "|PILLAR_2|SHUTTER|(0, 0, 9)|(0, 0, 0)|(1, 1, 1)|(0, 0, 0)|1|1|" + kShutter, 1},
    {"NoExtraValue", std::string(kPillar) + "|SPIN_1|ROTATE|(0, 0, 9)|(0, 0, 0)|(1, 1, 1)|(0, 0, 0)|0|1|" + kShutter, 1},
};

class FrameRecords : public testing::TestWithParam<FrameCase> {};

TEST_P(FrameRecords, BecomeObstaclesAndBadOnesAreSkipped) {
  const FrameCase& c = GetParam();
  Lanes l;
  l.write("Frame/3_1", c.text);
  l.publish();
  l.tools->loadFrameData(3, 1, false);

  EXPECT_EQ(l.errors(), c.skipped);
  auto obstacles = l.obstacles();
  // Exactly the two good records remain, in table order; the checks below rely on that order to
  // tell pillar from shutter.
  ASSERT_EQ(obstacles.size(), 2u);
  Obstacle& pillar = *obstacles[0];
  EXPECT_EQ(pillar.type(), Obstacle::ObstacleType::PILLAR_1);
  EXPECT_EQ(pillar.action(), Obstacle::ObstacleActionType::MOVE);
  EXPECT_EQ(pillar.transform().localPosition(), vec3(1, 0, 30));
  EXPECT_NEAR(pillar.obstacleRotation().y, 45, 1e-3f);
  EXPECT_EQ(pillar.obstacleScale(), vec3(1, 2, 1));
  EXPECT_EQ(pillar.targetPosition(), vec3(-1, 0, 31));
  // The origin is the placed position and not the target, so a moving obstacle keeps both ends of
  // its path.
  EXPECT_EQ(pillar.originPosition(), vec3(1, 0, 30));
  EXPECT_FLOAT_EQ(pillar.getExtraValue(), 1.5f);
  EXPECT_FLOAT_EQ(pillar.getStopTime(), 0.25f);
  Obstacle& shutter = *obstacles[1];
  EXPECT_EQ(shutter.type(), Obstacle::ObstacleType::SHUTTER_2);
  EXPECT_EQ(shutter.action(), Obstacle::ObstacleActionType::SHUTTER2);
  EXPECT_EQ(shutter.transform().localPosition(), vec3(0, 0, 50)) << "a vector without blanks reads the same";
  EXPECT_FLOAT_EQ(shutter.getExtraValue(), 2);
  EXPECT_FLOAT_EQ(shutter.getStopTime(), 0.5f);
}

INSTANTIATE_TEST_SUITE_P(LaneBuilder, FrameRecords, testing::ValuesIn(kFrames),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LaneBuilder, AFrameWithoutATableClearsTheOldObstaclesAndPlacesNone) {
  Lanes l;
  l.write("Frame/3_0", kPillar);
  // The bonus table has the same stage and frame numbers but another obstacle type, so the type
  // read at the end shows which folder was used.
  l.write("BFrame/3_0", kShutter);
  l.publish();
  l.tools->loadFrameData(3, 0, false);
  ASSERT_EQ(l.obstacles().size(), 1u);
  l.tools->loadFrameData(3, 1, false);
  EXPECT_TRUE(l.obstacles().empty());
  // The selected frame moves on even though no table was found for it.
  EXPECT_EQ(l.tools->selectFrame(), 1);
  EXPECT_EQ(l.errors(), 0) << "a frame without obstacles is no fault";
  l.tools->loadFrameData(3, 0, true);
  ASSERT_EQ(l.obstacles().size(), 1u) << "a bonus stage reads its own frames";
  EXPECT_EQ(l.obstacles()[0]->type(), Obstacle::ObstacleType::SHUTTER_2);
}

// ---- authoring

TEST(LaneBuilder, WhatTheAuthoringWritersWriteTheReadersReadBack) {
  Lanes l;
  for (bool bonus : {false, true}) {
    // Without this the second round would write the first round's two obstacles as well.
    l.tools->clearAllObstacles();
    l.tools->setLevel(12);
    l.tools->setIsBonusStage(bonus);
    l.tools->setSelectFrame(2);
    l.tools->createBG(BGType::BG_4);
    l.tools->createLane(LaneType::Lane_3);
    l.tools->setFrameCount(9);
    // The values must pass the reader's own checks: ascending targets, no negative reward and a
    // frame count within its limits. Otherwise the default row would come back instead.
    l.tools->score() = {11, 22, 33, 270};
    l.tools->reward() = {1, 2, 3, 40};
    l.tools->setRewardChip(77);
    l.tools->rewardType() = kKinds;
    l.tools->createObstacle(Obstacle::ObstacleType::PILLAR_3, Obstacle::ObstacleActionType::MOVE, {0.1f, 0, 40.3f},
                            {0, 12.5f, 0}, {1, 1.25f, 1}, {1.7f, 0, 40.3f}, 2.125f, 0.3f);
    l.tools->createObstacle(Obstacle::ObstacleType::SPIN_2, Obstacle::ObstacleActionType::ROTATE, {-1, 0.2f, 61},
                            {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 3, 1);
    // Both rounds write stage 12, frame 2 into one folder, so the ordinary and bonus files must
    // have paths of their own. The folder is published once, after both are written.
    ASSERT_TRUE(l.tools->generateMapfile(l.tables));
  }
  l.publish();
  for (bool bonus : {false, true}) {
    l.tools->clearAllObstacles();
    l.h.log().clear();
    l.tools->loadStageData(12, bonus);
    l.tools->loadFrameData(12, 2, bonus);
    // A refused stage row logs an error and falls back to the default, so a quiet log shows that
    // the written row itself was accepted.
    EXPECT_EQ(l.errors(), 0);
    EXPECT_EQ(l.tools->getBGType(), BGType::BG_4);
    EXPECT_EQ(l.tools->getLaneType(), LaneType::Lane_3);
    EXPECT_EQ(l.tools->frameCount(), 9);
    EXPECT_EQ(l.tools->score(), (std::array<int32_t, 4>{11, 22, 33, 270}));
    EXPECT_EQ(l.tools->reward(), (std::array<int32_t, 4>{1, 2, 3, 40}));
    if (bonus) {
      EXPECT_EQ(l.tools->rewardChip(), 77);
    }
    auto o = l.obstacles();
    ASSERT_EQ(o.size(), 2u);
    // Compared exactly on purpose: 0.1 and 40.3 have no exact binary form, so the writer must
    // print enough digits to give back the same float.
    EXPECT_EQ(o[0]->transform().localPosition(), vec3(0.1f, 0, 40.3f)) << "floats read back to the same value";
    EXPECT_EQ(o[0]->targetPosition(), vec3(1.7f, 0, 40.3f));
    EXPECT_FLOAT_EQ(o[0]->getExtraValue(), 2.125f);
    EXPECT_FLOAT_EQ(o[0]->getStopTime(), 0.3f);
    EXPECT_NEAR(o[0]->obstacleRotation().y, 12.5f, 1e-4f);
    EXPECT_EQ(o[0]->obstacleScale(), vec3(1, 1.25f, 1));
    EXPECT_EQ(o[1]->type(), Obstacle::ObstacleType::SPIN_2);
    EXPECT_EQ(o[1]->transform().localPosition(), vec3(-1, 0.2f, 61));
  }
}

TEST(LaneBuilder, TheConvertersNameFilesByWholeStageAndFrameNumbers) {
  Lanes l;
  l.h.engine().resources().addRoot(test::Harness::testRoot() / "lanes");
  // The count is of files written, here stages 4 and 5. Entries with bad names are logged and left
  // out of it.
  EXPECT_EQ(l.tools->convertStage(l.tables), 2);
  EXPECT_EQ(l.tools->convertFrame(l.tables), 2);
  EXPECT_TRUE(std::filesystem::exists(l.tables / "Map" / "4.bytes"));
  EXPECT_TRUE(std::filesystem::exists(l.tables / "Map" / "5.bytes"));
  EXPECT_TRUE(std::filesystem::exists(l.tables / "Frame" / "4_0.bytes")) << "frames counted from 1 in the source";
  // Source frame 3 of stage 4, since the file numbers start at 0.
  EXPECT_TRUE(std::filesystem::exists(l.tables / "Frame" / "4_2.bytes"));
  EXPECT_EQ(l.errors("not a whole number"), 2) << "'4.5' and '../x' name no file";
  l.publish();
  // Drops the two lines the converter logged, so the later check for no errors covers the loads
  // alone.
  l.h.log().clear();
  l.tools->loadStageData(5, false);
  EXPECT_EQ(l.tools->getLaneType(), LaneType::Lane_5);
  EXPECT_EQ(l.tools->frameCount(), 6);
  EXPECT_EQ(GameManager::Instance().stageScorePerfect(), 180);
  l.tools->loadFrameData(4, 2, false);
  EXPECT_EQ(l.errors(), 0);
  auto o = l.obstacles();
  ASSERT_EQ(o.size(), 2u) << "the group with no type is skipped";
  EXPECT_EQ(o[0]->transform().localPosition(), vec3(0.5f, 0, 20));
  // From (0.5, 0, 20), an offset of (2, 0, 0) and the fixed 60 along z give (2.5, 0, 80).
  EXPECT_EQ(o[0]->targetPosition(), vec3(2.5f, 0, 80)) << "position + offset + (0, 0, 60)";
  EXPECT_FLOAT_EQ(o[0]->getExtraValue(), 1.5f);
  EXPECT_EQ(o[1]->type(), Obstacle::ObstacleType::SPIN_1);
}

TEST(LaneBuilder, DesignerCodesPastTheTemplatesGiveNoRecord) {
  Lanes l;
  l.h.engine().resources().addRoot(test::Harness::testRoot() / "lanes");
  auto spin = l.tools->getObstacleData(23, 1, {});
  // Later lines read through the result, so an empty one has to stop the test here.
  ASSERT_TRUE(spin);
  EXPECT_EQ(spin->_type, "SPIN_1");
  EXPECT_EQ(spin->_position, vec3(1.5f, 0, 33)) << "line 25 of the position table, columns 2 and 3";
  // With a zero offset the target is the position moved 60 along z: 33 + 60 = 93.
  EXPECT_EQ(spin->_targetPosition, vec3(1.5f, 0, 93));
  EXPECT_FLOAT_EQ(spin->_extraValue, 3);
  // These codes are refused with one error each, unlike an unknown code such as 99, which falls
  // back to template 0. Clearing the log in each round keeps the count per code.
  for (int code : {12, 13, 14}) {
    l.h.log().clear();
    EXPECT_FALSE(l.tools->getObstacleData(code, 0, {})) << code;
    EXPECT_EQ(l.errors(), 1) << code;
  }
  EXPECT_EQ(l.tools->getObstacleData(99, 0, {})->_type, "JUMP_2") << "an unknown code is template 0";
  // Reading a record may not place an obstacle under the builder, or a lookup would change the
  // frame being edited.
  EXPECT_TRUE(l.obstacles().empty()) << "looking leaves nothing behind";
}

}  // namespace
