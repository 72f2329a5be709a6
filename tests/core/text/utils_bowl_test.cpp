// The shared helpers: amounts with units and separators, angle wrapping, ease curves at their
// ends, pictures from the data folder in a UI image, and the time-based identifier.
#include "core/utils_bowl.h"

#include <gtest/gtest.h>

#include "core/uuid.h"
#include "engine/platform/files.h"
#include "engine/platform/local_clock.h"
#include "engine/base/log.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "tests/support/harness.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

using bowl::UtilsBowl;

TEST(NumberUnits, ShortFormWithTwoDecimals) {
  struct {
    int64_t number;
    const char* want;
  } cases[] = {
      {-5, "-5"},
      {0, "0"},
      {999, "999"},
      {1000, "1K"},
      {1005, "1.01K"},  // 1.005 as a float is 1.00499999..., written from its seven digits
      {1500, "1.5K"},
      {999999, "1000K"},  // rounds up; the unit is not promoted
      {1000000, "1M"},
      {1234567, "1.23M"},
      {999999999, "1000M"},  // as a float it is already 1,000,000,000
      {2000000000, "2B"},
      {std::numeric_limits<int64_t>::max(), "9223372000B"},
      {std::numeric_limits<int64_t>::min(), "-9223372036854775808"},
  };
  for (auto& c : cases) EXPECT_EQ(UtilsBowl::getNumberUnit(c.number), c.want) << c.number;
}

// Units start later here than in the short form: K from 1,000,000,000, M from 100,000,000,000 and
// B from 100,000,000,000,000. The division is a whole-number one, so the largest int64_t keeps
// every digit of 9,223,372,036. A negative number gives an empty text.
TEST(NumberUnits, LongFormWithGroupedDigits) {
  struct {
    int64_t number;
    const char* want;
  } cases[] = {
      {-5, ""},
      {0, "0"},
      {999, "999"},
      {1000, "1,000"},
      {999999999, "999,999,999"},
      {1000000000, "1,000,000K"},
      {1234567890, "1,234,567K"},  // the remainder is dropped
      {99999999999, "99,999,999K"},
      {100000000000, "100,000M"},
      {123456789012, "123,456M"},
      {99999999999999, "99,999,999M"},
      {100000000000000, "100,000B"},
      {std::numeric_limits<int64_t>::max(), "9,223,372,036B"},
  };
  for (auto& c : cases) EXPECT_EQ(UtilsBowl::getLongNumberUnit(c.number), c.want) << c.number;
}

// The minus sign is not counted as a digit when the groups are formed.
TEST(NumberUnits, CommaGroups) {
  EXPECT_EQ(UtilsBowl::getCommaNum(0), "0");
  EXPECT_EQ(UtilsBowl::getCommaNum(999), "999");
  EXPECT_EQ(UtilsBowl::getCommaNum(1000), "1,000");
  EXPECT_EQ(UtilsBowl::getCommaNum(1234567), "1,234,567");
  EXPECT_EQ(UtilsBowl::getCommaNum(-1234), "-1,234");
}

// The range includes min and excludes max, so 360 becomes 0 and 180 becomes -180. 765 loses two
// turns and leaves 45. For -1e-6f, adding 360 gives exactly 360 in a float, because neighbouring
// floats there lie about 0.00003 apart; the result must then be brought down to 0.
TEST(AngleWrap, WrapsIntoOneTurn) {
  struct {
    float min, max, num, want;
  } cases[] = {
      {0, 360, 370, 10},
      {0, 360, -30, 330},
      {0, 360, 360, 0},
      {0, 360, 0, 0},
      {0, 360, 359.5f, 359.5f},
      {0, 360, 765, 45},
      {0, 360, -720, 0},
      {-180, 180, 190, -170},
      {-180, 180, -180, -180},
      {-180, 180, 180, -180},
      {0, 360, 3612.5f, 12.5f},
      // Just below a turn, one turn up rounds onto the top of the range, which is the next turn's 0.
      {0, 360, -1e-6f, 0},
  };
  for (auto& c : cases) EXPECT_FLOAT_EQ(UtilsBowl::CLAMP_NUM(c.min, c.max, c.num), c.want) << c.num;
}

// At 1e30f, subtracting 360 gives the same float back, so wrapping turn by turn would never
// arrive. The last row has a width of 6e38, which overflows a float to infinity although both
// bounds are finite, so an infinite width alone is no proof of an unusable range.
TEST(AngleWrap, GivesASaneValueWhereStepsWouldNeverEnd) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Far away: reduced in one go, still inside the range and in the right place.
  for (float num : {1e30f, -1e30f, 3.4e38f, 1e9f + 0.5f}) {
    float r = UtilsBowl::CLAMP_NUM(0, 360, num);
    EXPECT_GE(r, 0.0f) << num;
    EXPECT_LT(r, 360.0f) << num;
    // The expected value is computed in double. fmod keeps the sign of its first argument, so a
    // negative remainder is moved up by one turn to land in the range.
    double want = std::fmod(double(num), 360.0);
    if (want < 0) want += 360.0;
    EXPECT_NEAR(r, want, 1e-3) << num;
  }
  EXPECT_EQ(UtilsBowl::CLAMP_NUM(0, 360, nan), 0.0f);
  EXPECT_EQ(UtilsBowl::CLAMP_NUM(0, 360, inf), 0.0f);
  EXPECT_EQ(UtilsBowl::CLAMP_NUM(0, 360, -inf), 0.0f);
  // No range to wrap into: the lower bound.
  EXPECT_EQ(UtilsBowl::CLAMP_NUM(10, 10, 5), 10.0f);
  // Reversed bounds are not swapped: the first argument comes back.
  EXPECT_EQ(UtilsBowl::CLAMP_NUM(360, 0, 5), 360.0f);
  EXPECT_EQ(UtilsBowl::CLAMP_NUM(0, inf, 5), 0.0f);
  // A NaN lower bound cannot serve as the fallback, so the result is 0.
  EXPECT_EQ(UtilsBowl::CLAMP_NUM(nan, 360, 5), 0.0f);
  // A range as wide as a float allows still wraps.
  EXPECT_EQ(UtilsBowl::CLAMP_NUM(-3e38f, 3e38f, 5), 5.0f);
}

// EaseIn is t squared and EaseOut is 1 - (1 - t) squared; both are held to 0 and 1 outside their
// range.
TEST(EaseCurves, EndsAndMiddle) {
  EXPECT_EQ(UtilsBowl::EaseIn(-0.1f), 0.0f);
  EXPECT_EQ(UtilsBowl::EaseIn(0), 0.0f);
  EXPECT_FLOAT_EQ(UtilsBowl::EaseIn(0.5f), 0.25f);
  EXPECT_EQ(UtilsBowl::EaseIn(1), 1.0f);
  EXPECT_EQ(UtilsBowl::EaseIn(1.2f), 1.0f);

  EXPECT_EQ(UtilsBowl::EaseOut(-1), 0.0f);
  EXPECT_EQ(UtilsBowl::EaseOut(0), 0.0f);
  EXPECT_FLOAT_EQ(UtilsBowl::EaseOut(0.5f), 0.75f);
  EXPECT_EQ(UtilsBowl::EaseOut(1), 1.0f);
  EXPECT_EQ(UtilsBowl::EaseOut(2), 1.0f);

  // Not clamped: past the ends the parabolas go on.
  EXPECT_EQ(UtilsBowl::EaseInOut(0), 0.0f);
  // The first half follows 2t², so 0.25 gives 0.125. The second half mirrors it as 1 - 2(1 - t)²,
  // so 0.75 gives 0.875 and 1.5 falls back to 0.5.
  EXPECT_FLOAT_EQ(UtilsBowl::EaseInOut(0.25f), 0.125f);
  EXPECT_FLOAT_EQ(UtilsBowl::EaseInOut(0.5f), 0.5f);
  EXPECT_FLOAT_EQ(UtilsBowl::EaseInOut(0.75f), 0.875f);
  EXPECT_EQ(UtilsBowl::EaseInOut(1), 1.0f);
  EXPECT_FLOAT_EQ(UtilsBowl::EaseInOut(1.5f), 0.5f);
  EXPECT_FLOAT_EQ(UtilsBowl::EaseInOut(-1), 2.0f);
}

// ---- pictures from the data folder --------------------------------------------------------------

std::vector<uint8_t> png(int w, int h) {
  // Four bytes a pixel: red, green, blue, alpha.
  std::vector<uint8_t> px(size_t(w * h * 4));
  for (int i = 0; i < w * h; ++i) {
    // Red varies from pixel to pixel and wraps at 256: pixel 7 gets 280 - 256 = 24.
    px[size_t(i * 4)] = uint8_t(i * 40);
    px[size_t(i * 4 + 1)] = 200;
    px[size_t(i * 4 + 2)] = 10;
    px[size_t(i * 4 + 3)] = 255;
  }
  std::vector<uint8_t> out;
  // The encoder takes a plain function pointer, so the lambda can capture nothing and the output
  // vector travels through the context argument. The callback appends, so the data may arrive in
  // several pieces. The last argument is the length of a row in bytes.
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) {
        auto* o = static_cast<std::vector<uint8_t>*>(ctx);
        auto* b = static_cast<uint8_t*>(data);
        o->insert(o->end(), b, b + size);
      },
      &out, w, h, 4, px.data(), w * 4);
  return out;
}

// Members are initialised in the order they are declared, so the harness must stay first: the
// other two are taken from its engine. Each test gets a fresh fixture.
struct PictureTest : ::testing::Test {
  test::Harness h;
  eng::Files& files = h.engine().service<eng::Files>();
  eng::ui::Image* image = h.engine().createObject("Icon")->addComponent<eng::ui::Image>();
};

TEST_F(PictureTest, ShowsTheFileAsACentredSpriteOfTheWholePicture) {
  ASSERT_TRUE(files.write("cache/icon.png", png(3, 2)));
  ASSERT_TRUE(UtilsBowl::loadTextureFromFile(image, "cache/icon.png"));
  auto sprite = image->sprite();
  ASSERT_NE(sprite, nullptr);
  ASSERT_NE(sprite->texture, nullptr);
  EXPECT_EQ(sprite->texture->width(), 3);
  EXPECT_EQ(sprite->texture->height(), 2);
  EXPECT_TRUE(sprite->texture->linearFilter);
  EXPECT_EQ(sprite->rect.x, 0);
  EXPECT_EQ(sprite->rect.y, 0);
  EXPECT_EQ(sprite->rect.width, 3);
  EXPECT_EQ(sprite->rect.height, 2);
  EXPECT_EQ(sprite->pivot, eng::vec2(0.5f, 0.5f));
  // The logged length is that of the encoded file, not of the pixels; encoding the same picture
  // again gives the same size.
  EXPECT_TRUE(h.log().contains("loadTexturefromFile length : " + std::to_string(png(3, 2).size())));
  // The top-left pixel of the file is the sprite's top-left (origin lower left: y = 1).
  eng::Color px = sprite->texture->pixel(0, 1);
  EXPECT_NEAR(px.g, 200 / 255.0f, 1e-3);
}

TEST_F(PictureTest, ReplacingThePictureLetsTheOldOneGo) {
  ASSERT_TRUE(files.write("a.png", png(2, 2)));
  ASSERT_TRUE(files.write("b.png", png(4, 4)));
  ASSERT_TRUE(UtilsBowl::loadTextureFromFile(image, "a.png"));
  // A weak pointer watches the texture without keeping it alive. A shared pointer here would
  // itself stop the old texture from being released.
  std::weak_ptr<eng::ui::UiTexture> old = image->sprite()->texture;
  ASSERT_TRUE(UtilsBowl::loadTextureFromFile(image, "b.png"));
  EXPECT_TRUE(old.expired());
  EXPECT_EQ(image->sprite()->texture->width(), 4);
}

// A failed load must leave the very same sprite in place, not merely an equal one.
TEST_F(PictureTest, LeavesTheImageAsItWasWhenTheFileIsNoPicture) {
  ASSERT_TRUE(files.write("good.png", png(2, 2)));
  ASSERT_TRUE(UtilsBowl::loadTextureFromFile(image, "good.png"));
  // Holding the sprite also keeps its address from being reused, so the pointer comparison below
  // means what it says.
  auto before = image->sprite();
  std::vector<uint8_t> cut = png(8, 8);
  // Half of the file still has a valid PNG start, so the failure has to be noticed while decoding
  // rather than from the signature.
  cut.resize(cut.size() / 2);
  ASSERT_TRUE(files.write("empty.png", std::vector<uint8_t>{}));
  ASSERT_TRUE(files.write("text.png", std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'}));
  ASSERT_TRUE(files.write("cut.png", cut));
  for (const char* path : {"missing.png", "empty.png", "text.png", "cut.png", "../outside.png", "cache"}) {
    EXPECT_FALSE(UtilsBowl::loadTextureFromFile(image, path)) << path;
    EXPECT_EQ(image->sprite(), before) << path;
  }
  EXPECT_TRUE(h.log().contains("loadTexturefromFile: 'text.png' is not a picture we can show"));
  // A missing image is refused with false even though the picture itself is good.
  EXPECT_FALSE(UtilsBowl::loadTextureFromFile(nullptr, "good.png"));
}

// ---- identifiers --------------------------------------------------------------------------------

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

TEST(Uuid, VersionOneTextInTheStandardForm) {
  test::Harness h;
  // The fixed clock must be in place before the identifier is made, as the call without an
  // argument takes its time from there.
  h.engine().setServiceAs<eng::LocalClock>(
      std::make_unique<eng::FakeLocalClock>(h.engine(), *eng::DateTime::make(2024, 5, 6, 7, 8, 9)));
  std::string id = bowl::UUID::M_Create_UUID();
  ASSERT_EQ(id.size(), 36u) << id;
  for (size_t i = 0; i < id.size(); ++i) {
    if (i == 8 || i == 13 || i == 18 || i == 23)
      EXPECT_EQ(id[i], '-') << id;
    else
      EXPECT_TRUE(isHex(id[i])) << id;
  }
  EXPECT_EQ(id[14], '1') << id;                                          // the version, 15th character
  // The variant occupies the top two bits of this digit, 10 in binary, which leaves 8, 9, A and B.
  EXPECT_NE(std::string("89AB").find(id[19]), std::string::npos) << id;  // the variant, 20th
  // The lowest bit of the node's first byte is the multicast bit. Hardware addresses of network
  // cards have it clear, so a random node sets it to avoid clashing with one.
  EXPECT_EQ(std::stoi(id.substr(24, 2), nullptr, 16) & 1, 1) << id;      // a random node

  // The timestamp counts 100 ns from 15 October 1582: 2024-05-06 07:08:09 on the local clock.
  uint64_t intervals = uint64_t(1714979289) * 10000000u + bowl::UUID::kGregorianOffset;
  char want[32];
  // The timestamp is written with its low 32 bits first, then the middle 16, then the version
  // digit and the top 12 bits. That makes 8 + 1 + 4 + 1 + 4 = 18 characters, the length compared
  // below.
  std::snprintf(want, sizeof want, "%08X-%04X-1%03X", unsigned(intervals & 0xFFFFFFFF),
                unsigned((intervals >> 32) & 0xFFFF), unsigned((intervals >> 48) & 0x0FFF));
  EXPECT_EQ(id.substr(0, 18), want);
}

// Times are given in steps of 100 ns, so 10000000 of them make one second. The first two calls
// differ by a single step and must differ in the time fields only.
TEST(Uuid, IdentifiersOfOneSecondShareTheirClockSequence) {
  uint64_t t = uint64_t(1700000000) * 10000000u;
  std::string a = bowl::UUID::M_Create_UUID(t + 1);
  std::string b = bowl::UUID::M_Create_UUID(t + 2);
  EXPECT_NE(a, b);
  EXPECT_EQ(a.substr(19), b.substr(19));
  std::set<std::string> sequences;
  // Each round moves on by one second and keeps the four digits of the clock sequence. The check
  // asks for more than 15 different values out of 20, which leaves room for a few chance repeats.
  for (uint64_t s = 0; s < 20; ++s) sequences.insert(bowl::UUID::M_Create_UUID(t + s * 10000000u).substr(19, 4));
  EXPECT_GT(sequences.size(), 15u);
  for (auto& seq : sequences) EXPECT_NE(std::string("89AB").find(seq[0]), std::string::npos) << seq;
}

}  // namespace
