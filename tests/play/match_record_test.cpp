// The unfinished-match record without a match: the writer against files built by hand from the
// field table, the reader on them and on every kind of damage the file can come back with.
#include "play/referee/match_record.h"
#include "tests/play/match_file_golden.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace mr = bowl::match_record;

namespace {

struct GoldenCase {
  const char* name;
  golden::Match match;
  size_t n;           // the payload's length the writer makes
  const char* seed;   // the fuzz seed that holds these bytes, or none
};
void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }

golden::Match balls(size_t mine, size_t theirs) {
  golden::Match m = golden::offlineMidMatch();
  m.mine.assign(mine, {0, 0, 4, 0});
  m.theirs.assign(theirs, {0, 1, 5, 0});
  return m;
}

// Pins 71 to 100 shown: 5 of the third word, all 25 of the fourth.
const std::vector<int32_t> kBackThirty = {0, 0, 0x1F00000, 0x1FFFFFF};

std::vector<GoldenCase> goldens() {
  return {
      {"OfflineMidMatch", golden::offlineMidMatch(), 256, "offline_mid_match.dat"},
      {"TenBallsFill256", balls(6, 4), 256, nullptr},
      {"ElevenBallsTake512", balls(6, 5), 512, nullptr},
      {"FortyBallsTake1024", balls(20, 20), 1024, nullptr},
      {"BonusStageKeepsItsField", golden::bonusStage(kBackThirty), 256, "bonus_stage_field.dat"},
      {"BonusStageOnAFullRack", golden::bonusStage(std::vector<int32_t>{}), 256, nullptr},
  };
}

class Golden : public testing::TestWithParam<GoldenCase> {};

TEST_P(Golden, TheWriterMakesTheTableBytesAndTheReaderTakesThem) {
  const GoldenCase& c = GetParam();
  const bowl::MatchRecord record = golden::record(c.match);
  const auto bytes = golden::file(c.match);
  ASSERT_EQ(bytes.size(), 4 + c.n + 8);
  EXPECT_EQ(mr::encodeFile(record), bytes);
  std::string error;
  auto read = mr::decodeFile(bytes, mr::Kind::Stage, error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(*read, record);
  // Any length that holds the record reads the same.
  read = mr::decodeFile(golden::file(c.match, 4096), mr::Kind::Stage, error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(*read, record);
}

INSTANTIATE_TEST_SUITE_P(MatchRecord, Golden, testing::ValuesIn(goldens()),
                         [](const testing::TestParamInfo<GoldenCase>& i) { return std::string(i.param.name); });

// The fuzz target starts from these files; they are the goldens, byte for byte.
TEST(MatchRecord, TheFuzzSeedsAreTheGoldens) {
  int seeds = 0;
  for (const GoldenCase& c : goldens()) {
    if (!c.seed) continue;
    ++seeds;
    std::ifstream in(test::Harness::testRoot() / "match_file" / c.seed, std::ios::binary);
    ASSERT_TRUE(in) << c.seed;
    const std::vector<uint8_t> seed{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(seed, golden::file(c.match)) << c.seed;
  }
  EXPECT_EQ(seeds, 2);
}

TEST(MatchRecord, AnOlderFileEndingAtTheRecordIsAFullRack) {
  // A bonus stage written without its field, in a payload cut right after field 25.
  golden::Match m = golden::bonusStage(std::nullopt);
  std::vector<uint8_t> p = golden::payload(m);
  p.resize(89 + 16 * m.mine.size());
  std::string error;
  for (const auto& payload : {p, golden::payload(m)}) {
    auto read = mr::decode(payload, mr::Kind::Stage, error);
    ASSERT_TRUE(read) << error;
    EXPECT_TRUE(read->bonusField.empty());
  }
  // Outside a bonus stage whatever follows the record is padding.
  golden::Match offline = golden::offlineMidMatch();
  std::vector<uint8_t> padded = golden::payload(offline);
  std::fill(padded.begin() + 89 + 16 * 8, padded.end(), uint8_t(0xEE));
  EXPECT_TRUE(mr::decode(padded, mr::Kind::TwoPlayer, error)) << error;
}

// Every range the reader holds a file to, one field out at a time. The error names the field.
struct Damage {
  const char* name;
  std::function<void(golden::Match&)> change;
  const char* why;
  mr::Kind kind = mr::Kind::Stage;
  std::function<void(std::vector<uint8_t>&)> patch = {};  // on the payload, for what a Match cannot say
};
void PrintTo(const Damage& c, std::ostream* os) { *os << c.name; }

std::vector<Damage> damages() {
  using M = golden::Match;
  return {
      {"LevelZeroInAStageFile", [](M& m) { m.level = 0; }, "level 0"},
      {"LevelPastTheLastStage", [](M& m) { m.level = 1001; }, "level 1001"},
      {"LevelNegativeInATwoPlayerFile", [](M& m) { m.level = -1; }, "level -1", mr::Kind::TwoPlayer},
      {"BackgroundSix", [](M& m) { m.background = 6; }, "background 6"},
      {"LaneNegative", [](M& m) { m.lane = -1; }, "lane -1"},
      {"BallRoundThree", [](M& m) { m.mine[1].round = 3; }, "my ball 1: round 3"},
      {"BallPinCount101", [](M& m) { m.theirs[0].pins = 101; }, "enemy ball 0: pin count 101"},
      {"BallBonusNegative", [](M& m) { m.mine[0].bonus = -1; }, "bonus score -1"},
      {"BallFrameAtTheMaxFrame", [](M& m) { m.mine[4].frame = 5; }, "a ball of frame 5"},
      {"BonusScoreNegative", [](M& m) { m.myBonus = -2; }, "myBonusScore -2"},
      {"ItemsPastTheFiveBits", [](M& m) { m.items = 32; }, "items 32"},
      {"ContinueCountNegative", [](M& m) { m.continueCount = -1; }, "continueCount -1"},
      {"NoFrames", [](M& m) { m.defaultMaxFrame = 0; }, "frame counts 0 and 5"},
      {"FewerFramesThanTheDefault", [](M& m) { m.currentMaxFrame = 4; }, "frame counts 5 and 4"},
      {"OneHundredFrames", [](M& m) { m.currentMaxFrame = 100; }, "frame counts 5 and 100"},
      {"CurrentFrameAtTheEnd", [](M& m) { m.currentFrame = 5; }, "currentFrame 5"},
      {"CurrentFrameNegative", [](M& m) { m.currentFrame = -1; }, "currentFrame -1"},
      {"TurnTwo", [](M& m) { m.currentTurn = 2; }, "currentTurn 2"},
      {"RoundThree", [](M& m) { m.currentRound = 3; }, "currentRound 3"},
      {"StrikeCountNegative", [](M& m) { m.theirStrikes = -5; }, "enemyStrikeCount -5"},
      {"PlayerFour", [](M& m) { m.currentPlayer = 4; }, "currentPlayer 4"},
      {"BallTen", [](M& m) { m.enemyBallType = 10; }, "enemyBallType 10"},
      {"FieldOfFiveWords", [](M& m) { m.isBonusStage = 1, m.field = std::vector<int32_t>(5, 0); }, "word count 5"},
      {"FieldWordPast25Pins", [](M& m) { m.isBonusStage = 1, m.field = std::vector<int32_t>{1 << 25}; },
       "holds more than 25 pins"},
      {"FieldCountNegative", [](M& m) { m.isBonusStage = 1, m.field = std::vector<int32_t>{}; }, "word count -1",
       mr::Kind::Stage, [](std::vector<uint8_t>& p) { golden::put32(p, 89 + 16 * 8, -1); }},
      {"FieldPastTheBytes", [](M& m) { m.isBonusStage = 1; }, "3 words need 12 bytes", mr::Kind::Stage,
       [](std::vector<uint8_t>& p) {
         p.resize(89 + 16 * 8 + 8);
         golden::put32(p, 89 + 16 * 8, 3);
       }},
  };
}

class Damaged : public testing::TestWithParam<Damage> {};

TEST_P(Damaged, IsRefusedNamingTheField) {
  const Damage& c = GetParam();
  golden::Match m = golden::offlineMidMatch();
  c.change(m);
  std::vector<uint8_t> p = golden::payload(m);
  if (c.patch) c.patch(p);
  std::string error;
  EXPECT_FALSE(mr::decodeFile(golden::file(p), c.kind, error));
  EXPECT_NE(error.find(c.why), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(MatchRecord, Damaged, testing::ValuesIn(damages()),
                         [](const testing::TestParamInfo<Damage>& i) { return std::string(i.param.name); });

// A two-player file may name no stage: the run had chosen none when it was written.
TEST(MatchRecord, ATwoPlayerFileMayNameNoStage) {
  golden::Match m = golden::offlineMidMatch();
  m.level = 0;
  std::string error;
  EXPECT_TRUE(mr::decodeFile(golden::file(m), mr::Kind::TwoPlayer, error)) << error;
}

// The container's own damage, and counts that run past the bytes: refused before any ball is
// read, however large.
TEST(MatchRecord, ContainerAndCountDamageIsRefused) {
  const golden::Match m = golden::offlineMidMatch();
  const auto good = golden::payload(m);
  auto withCount = [&](int32_t n) {
    auto p = good;
    golden::put32(p, 13, n);
    return golden::file(p);
  };
  auto flipped = golden::file(good);
  flipped[4 + 240] ^= 1;  // in the padding
  auto boolTwo = good;
  boolTwo[4] = 2;
  auto shortFile = golden::file(good);
  shortFile.resize(100);
  const std::pair<std::vector<uint8_t>, const char*> cases[] = {
      {flipped, "does not match"},
      {golden::file(good, std::nullopt, 0), "does not match"},
      {shortFile, "does not fit"},
      {{1, 0}, "too short for the length field"},
      {golden::file(good, 0x7FFFFFFF), "does not fit"},
      {golden::file(good, -4), "negative length"},
      {golden::file(std::vector<uint8_t>(good.begin(), good.begin() + 7)), "ends before background"},
      {golden::file(boolTwo), "isBonusStage is the byte 2"},
      {withCount(1 << 30), "myCount 1073741824 needs 17179869184 bytes"},
      {withCount(-1), "myCount -1"},
  };
  for (const auto& [bytes, why] : cases) {
    std::string error;
    EXPECT_FALSE(mr::decodeFile(bytes, mr::Kind::Stage, error)) << why;
    EXPECT_NE(error.find(why), std::string::npos) << error;
  }
}

TEST(MatchRecord, TheStageHeadIsReadFromAGoodFileOnly) {
  std::string error;
  auto head = mr::readStageHead(golden::file(golden::bonusStage(kBackThirty)), error);
  ASSERT_TRUE(head) << error;
  EXPECT_EQ(head->level, 10);
  EXPECT_TRUE(head->isBonusStage);
  auto bad = golden::file(golden::bonusStage(kBackThirty));
  bad[4 + 200] = 1;  // the sum no longer matches
  EXPECT_FALSE(mr::readStageHead(bad, error));
}

}  // namespace
