// The message of a ball for the online opponent without a match: the writer against bytes built
// by hand from the field table, the reader on them and on what a peer could send instead.
#include "play/referee/match_message.h"
#include "play/lane/lane.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace mm = bowl::match_message;
using bowl::BallMessage;
using bowl::PIN_INFO;

namespace {

// The table's bytes, written out one by one: low byte first.
struct Bytes {
  std::vector<uint8_t> b;
  Bytes& u8(uint8_t v) {
    b.push_back(v);
    return *this;
  }
  Bytes& f32(float v) {
    const uint32_t u = std::bit_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(u >> (8 * i)));
    return *this;
  }
  Bytes& pin(float delay, uint8_t standing) { return f32(delay).u8(standing); }
  Bytes& point(float x, float z) { return f32(x).f32(z); }
};

// Pins 1 to 6 hit 0.125 s apart and down, 7 to 10 untouched and standing; two points.
BallMessage sixDown() {
  BallMessage m;
  for (int i = 0; i < 10; ++i) m.pins[size_t(i)] = i < 6 ? PIN_INFO(0.5f + 0.125f * float(i), false) : PIN_INFO(0, true);
  m.route = {{0.25f, 0}, {-0.5f, 4.0f}};
  return m;
}
Bytes sixDownBytes(uint8_t items) {
  Bytes b;
  b.u8(3).u8(items);
  for (int i = 0; i < 10; ++i) i < 6 ? b.pin(0.5f + 0.125f * float(i), 0) : b.pin(0, 1);
  return b.point(0.25f, 0).point(-0.5f, 4.0f);
}

BallMessage timerEnded() {
  BallMessage m;
  m.isSkipRound = true;
  m.pins.fill(PIN_INFO(0, true));
  return m;
}

struct GoldenCase {
  const char* name;
  BallMessage message;
  std::vector<uint8_t> sent;
  const char* seed;  // the fuzz seed holding the received form, or none
};
void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }

std::vector<GoldenCase> goldens() {
  std::vector<GoldenCase> cases = {
      {"NoItemsTwoPointsSixDown", sixDown(), sixDownBytes(0).b, "six_down.bin"},
      {"TimerEndedTurn", timerEnded(), [] {
         Bytes b;
         b.u8(3).u8(0x20);
         for (int i = 0; i < 10; ++i) b.pin(0, 1);
         return b.b;
       }(), "timer_ended.bin"},
  };
  // Each item alone has its bit; all five together fill bits 0 to 4.
  const char* names[] = {"SizeUp", "GutterBlocker", "BonusPins", "TwinBall", "GhostBall", "AllFive"};
  for (int i = 0; i <= 5; ++i) {
    const int32_t bits = i < 5 ? 1 << i : 0x1F;
    BallMessage m = sixDown();
    m.items = bits;
    cases.push_back({names[i], m, sixDownBytes(uint8_t(bits)).b, i == 5 ? "all_items.bin" : nullptr});
  }
  return cases;
}

class Golden : public testing::TestWithParam<GoldenCase> {};

TEST_P(Golden, TheWriterMakesTheTableBytesAndTheReaderTakesThemBack) {
  const GoldenCase& c = GetParam();
  ASSERT_EQ(c.sent.size(), 52 + 8 * c.message.route.size());
  EXPECT_EQ(mm::encode(c.message), c.sent);
  std::string note;
  const std::span<const uint8_t> received(c.sent.data() + 1, c.sent.size() - 1);
  auto read = mm::decode(received, note);
  ASSERT_TRUE(read) << note;
  EXPECT_EQ(note, "");
  EXPECT_EQ(*read, c.message);
  if (c.seed) {
    std::ifstream in(test::Harness::testRoot() / "match_message" / c.seed, std::ios::binary);
    ASSERT_TRUE(in) << c.seed;
    EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}),
              std::vector<uint8_t>(received.begin(), received.end()))
        << c.seed;
  }
}

INSTANTIATE_TEST_SUITE_P(BallMessage, Golden, testing::ValuesIn(goldens()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BallMessage, TheSixDownMessageIsTheTablesExample) {
  const auto sent = mm::encode(sixDown());
  ASSERT_EQ(sent.size(), 68u);
  EXPECT_EQ(sent[1], 0);
  for (int pin = 7; pin <= 10; ++pin) EXPECT_EQ(sent[size_t(2 + 5 * (pin - 1) + 4)], 1) << "pin " << pin;
  // Pin 1's delay 0.5 is 0x3F000000, low byte first.
  EXPECT_EQ(std::vector<uint8_t>(sent.begin() + 2, sent.begin() + 6), (std::vector<uint8_t>{0, 0, 0, 0x3F}));
}

// The received form of the six-down message with one change.
std::vector<uint8_t> receivedWith(const std::function<void(Bytes&)>& change = {}) {
  Bytes b{sixDownBytes(0).b};
  b.b.erase(b.b.begin());
  if (change) change(b);
  return b.b;
}
void setFloat(Bytes& b, size_t at, float v) {
  Bytes f;
  f.f32(v);
  std::copy(f.b.begin(), f.b.end(), b.b.begin() + ptrdiff_t(at));
}
constexpr size_t kPin1Delay = 1, kPin3Standing = 1 + 2 * 5 + 4, kPoint0X = 51, kPoint1Z = 51 + 12;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN(), kInf = std::numeric_limits<float>::infinity();

struct Refused {
  const char* name;
  std::vector<uint8_t> received;
  const char* why;  // a piece of the note
};
void PrintTo(const Refused& c, std::ostream* os) { *os << c.name; }

std::vector<Refused> refused() {
  const mm::Box box = mm::laneBox();
  return {
      {"Empty", {}, "0 bytes"},
      {"FiftyBytes", std::vector<uint8_t>(50), "50 bytes"},
      {"FiftyFiveBytes", std::vector<uint8_t>(55), "not whole points"},
      {"OverThePointCap", std::vector<uint8_t>(51 + 8 * (mm::kMaxRoutePoints + 1)), "route points"},
      {"NaNDelay", receivedWith([](Bytes& b) { setFloat(b, kPin1Delay, kNaN); }), "pin 1"},
      {"InfiniteDelay", receivedWith([](Bytes& b) { setFloat(b, kPin1Delay, -kInf); }), "pin 1"},
      {"NaNPoint", receivedWith([](Bytes& b) { setFloat(b, kPoint0X, kNaN); }), "point 0"},
      {"InfinitePoint", receivedWith([](Bytes& b) { setFloat(b, kPoint1Z, kInf); }), "point 1"},
      {"FarAcross", receivedWith([](Bytes& b) { setFloat(b, kPoint0X, 1e9f); }), "off the lane"},
      {"JustOutsideTheBox",
       receivedWith([&](Bytes& b) { setFloat(b, kPoint0X, box.maxX + mm::kBoxTolerance + 0.01f); }), "off the lane"},
      {"BeforeTheFloor",
       receivedWith([&](Bytes& b) { setFloat(b, kPoint1Z, box.minZ - mm::kBoxTolerance - 0.01f); }), "off the lane"},
      {"StandingByteTwo", receivedWith([](Bytes& b) { b.b[kPin3Standing] = 2; }), "pin 3"},
  };
}

class Refuse : public testing::TestWithParam<Refused> {};

TEST_P(Refuse, TheReaderRefusesAndSaysWhy) {
  std::string note;
  EXPECT_FALSE(mm::decode(GetParam().received, note));
  EXPECT_NE(note.find(GetParam().why), std::string::npos) << note;
}

INSTANTIATE_TEST_SUITE_P(BallMessage, Refuse, testing::ValuesIn(refused()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BallMessage, TheReaderTakesWhatItCanMendAndSaysWhatItChanged) {
  const mm::Box box = mm::laneBox();
  struct Case {
    const char* name;
    std::vector<uint8_t> received;
    std::function<void(BallMessage&)> expect;  // the six-down message as the reader should give it
    const char* note;
  };
  const Case cases[] = {
      {"HugeDelay", receivedWith([](Bytes& b) { setFloat(b, kPin1Delay, 1e30f); }),
       [](BallMessage& m) { m.pins[0] = PIN_INFO(mm::kMaxDelay, false); }, "1 delays"},
      {"NegativeDelay", receivedWith([](Bytes& b) { setFloat(b, kPin1Delay, -3); }),
       [](BallMessage& m) { m.pins[0] = PIN_INFO(0, false); }, "1 delays"},
      {"WithinTheTolerance",
       receivedWith([&](Bytes& b) {
         setFloat(b, kPoint0X, box.minX - mm::kBoxTolerance / 2);
         setFloat(b, kPoint1Z, box.maxZ + mm::kBoxTolerance / 2);
       }),
       [&](BallMessage& m) { m.route = {{box.minX, 0}, {-0.5f, box.maxZ}}; }, "2 coordinates"},
      {"SkippedWithARoute", receivedWith([](Bytes& b) { b.b[0] = 0x20; }),
       [](BallMessage& m) { m.isSkipRound = true, m.route.clear(); }, "2 route points left out"},
      {"UnusedBitsSixAndSeven", receivedWith([](Bytes& b) { b.b[0] = 0xC2; }), [](BallMessage& m) { m.items = 2; },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BallMessage expected = sixDown();
    c.expect(expected);
    std::string note;
    auto read = mm::decode(c.received, note);
    ASSERT_TRUE(read) << note;
    EXPECT_EQ(*read, expected);
    if (*c.note) {
      EXPECT_NE(note.find(c.note), std::string::npos) << note;
    } else {
      EXPECT_EQ(note, "");
    }
  }
}

TEST(BallMessage, TheTwoByteMessagesCarryTheirKindAndValue) {
  EXPECT_EQ(mm::ballChanged(7), (std::vector<uint8_t>{13, 7}));
  EXPECT_EQ(mm::useItem(3), (std::vector<uint8_t>{12, 3}));
}

}  // namespace
