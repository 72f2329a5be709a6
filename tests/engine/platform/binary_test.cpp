/*
 * Pins down the byte format of the binary writer and how the reader behaves on good, short and
 * malformed input. Fields carry no type tags, so a reader must ask for them in the order they were
 * written. Each read returns an optional, and the first failure makes later reads fail too, so a
 * caller can read a whole record and check once at the end.
 */
#include "engine/platform/binary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using eng::BinaryReader;
using eng::BinaryWriter;

TEST(Binary, WritesLittleEndianFieldsWithoutPadding) {
  BinaryWriter w;
  w.writeInt32(0x01020304);
  w.writeInt64(-2);
  w.writeFloat(1.0f);
  w.writeBool(true);
  w.writeU8(0xAB);
  // The length prefix counts bytes, not characters: these two characters take three bytes in
  // UTF-8, so the prefix is 3.
  w.writeString("hé");
  const std::vector<uint8_t> expected = {
      0x04, 0x03, 0x02, 0x01,                          // int32
      0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // int64 -2
      0x00, 0x00, 0x80, 0x3F,                          // 1.0f
      0x01, 0xAB,                                      // bool, byte
      0x03, 0x00, 0x00, 0x00, 'h', 0xC3, 0xA9,         // length-prefixed UTF-8
  };
  EXPECT_EQ(w.bytes(), expected);
}

TEST(Binary, ReadsBackWhatWasWritten) {
  BinaryWriter w;
  w.writeInt32(std::numeric_limits<int32_t>::min());
  w.writeInt32(std::numeric_limits<int32_t>::max());
  w.writeInt64(std::numeric_limits<int64_t>::min());
  w.writeInt64(5'000'000'000LL);
  w.writeFloat(-0.1f);
  w.writeFloat(std::numeric_limits<float>::infinity());
  w.writeBool(false);
  w.writeString("");
  w.writeString("스트라이크");
  BinaryReader r(w.bytes());
  EXPECT_EQ(r.readInt32(), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(r.readInt32(), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(r.readInt64(), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(r.readInt64(), 5'000'000'000LL);
  // Exact equality is right here, since the float's bits are stored and nothing is rounded through
  // text.
  EXPECT_EQ(r.readFloat(), -0.1f);
  EXPECT_EQ(r.readFloat(), std::numeric_limits<float>::infinity());
  EXPECT_EQ(r.readBool(), false);
  EXPECT_EQ(r.readString(), "");
  EXPECT_EQ(r.readString(), "스트라이크");
  EXPECT_TRUE(r.atEnd());
  EXPECT_FALSE(r.failed());
}

TEST(Binary, NaNKeepsItsBits) {
  BinaryWriter w;
  w.writeFloat(std::numeric_limits<float>::quiet_NaN());
  auto f = BinaryReader(w.bytes()).readFloat();
  ASSERT_TRUE(f);
  // NaN is unequal even to itself, so EXPECT_EQ could not be used.
  EXPECT_TRUE(std::isnan(*f));
}

// A record cut short at every byte fails at the field it cuts, never reads past the end, and
// every later read fails too.
TEST(Binary, ShortInputFailsAtTheCutFieldAndStaysFailed) {
  BinaryWriter w;
  w.writeInt32(7);
  w.writeInt64(8);
  w.writeString("abc");
  w.writeFloat(2.5f);
  const auto full = w.bytes();
  // The full record is 23 bytes: int32 at 0, int64 at 4, string length at 12, its text at 16,
  // float at 19. Lengths 0 to 22 therefore always cut some field, at the latest the float.
  for (size_t len = 0; len < full.size(); ++len) {
    SCOPED_TRACE(len);
    std::vector<uint8_t> cut(full.begin(), full.begin() + len);
    BinaryReader r(cut);
    auto a = r.readInt32();
    auto b = r.readInt64();
    auto s = r.readString();
    auto f = r.readFloat();
    EXPECT_TRUE(r.failed());
    EXPECT_FALSE(f);
    EXPECT_LE(r.position(), len);
    EXPECT_NE(r.error().find("short input"), std::string::npos) << r.error();
    if (len >= 4) {
      EXPECT_EQ(a, 7);
    }
    if (len >= 12) {
      EXPECT_EQ(b, 8);
    }
    if (len < 19) {
      EXPECT_FALSE(s);
    }
    // At length 21, for example, two bytes are left after the string. The float needs four and
    // fails, and this one-byte read must fail as well although a byte is there.
    EXPECT_FALSE(r.readU8());  // sticky
  }
}

TEST(Binary, MalformedFieldsAreReportedWithTheirOffset) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::string error;
  };
  // Offsets point at the part that is wrong: a bad length is reported at 0, but bad or missing
  // text at 4, after the four-byte length.
  const Case cases[] = {
      {"negative string length", {0xFF, 0xFF, 0xFF, 0xFF}, "malformed string length -1 at offset 0"},
      {"string longer than the input", {0x10, 0, 0, 0, 'a'}, "short input: a text needs 16 bytes, 1 left at offset 4"},
      {"bool of 2", {0x02}, "malformed bool 2 at offset 0"},
      {"overlong UTF-8", {2, 0, 0, 0, 0xC0, 0xAF}, "malformed UTF-8 text at offset 4"},
      {"lone continuation byte", {1, 0, 0, 0, 0x80}, "malformed UTF-8 text at offset 4"},
      {"UTF-16 surrogate", {3, 0, 0, 0, 0xED, 0xA0, 0x80}, "malformed UTF-8 text at offset 4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BinaryReader r(c.bytes);
    // The input size picks the read: one byte is taken as a bool, anything else as a string. A new
    // one-byte row would be read as a bool.
    bool got = c.bytes.size() == 1 ? r.readBool().has_value() : r.readString().has_value();
    EXPECT_FALSE(got);
    EXPECT_EQ(r.error(), c.error);
  }
}

TEST(Binary, CallerChecksMarkTheInputMalformed) {
  BinaryWriter w;
  w.writeInt32(-5);
  w.writeInt32(1);
  BinaryReader r(w.bytes());
  auto count = r.readInt32();
  // An empty optional also compares less than 0, so a failed read would enter this branch too.
  if (count < 0) r.fail("negative ball count");
  // Four unread bytes remain, but the caller's fail() blocks them. The offset in the message is 4,
  // where the reader stood after the count.
  EXPECT_FALSE(r.readInt32());
  EXPECT_EQ(r.error(), "negative ball count at offset 4");
}

TEST(Binary, PadToFillsWithZerosUpToASize) {
  BinaryWriter w;
  w.writeInt32(1);
  w.padTo(256);
  ASSERT_EQ(w.size(), 256u);
  EXPECT_EQ(w.bytes()[4], 0);
  EXPECT_EQ(w.bytes()[255], 0);
  // The size is a minimum: padding to 8 neither shortens the 256 bytes nor adds to them.
  w.padTo(8);
  EXPECT_EQ(w.size(), 256u);
}
