// The screens' number formats, as a table: every format string the screens use, the rounding of
// floats (seven digits first, then half away from zero), sections, literals and composite texts.
#include "core/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using bowl::formatNumber;
using bowl::formatString;

// One row of a table. The text in got is produced while the row is built, so a whole table is
// formatted before its first comparison; format is kept only to name the row in a failure message.
struct Case {
  const char* format;
  std::string got;
  const char* want;
};

// EXPECT rather than ASSERT, so one wrong row does not hide the rows after it. Comparing a
// std::string with a C string compares the characters, not the pointers.
void check(const std::vector<Case>& cases) {
  for (auto& c : cases) EXPECT_EQ(c.got, c.want) << "format \"" << c.format << "\"";
}

// The value is passed on with the type it is written in, which decides how many digits count:
// 1.005f is tested as a float and 1.005 as a double. Keep the suffixes when editing rows.
#define CASE(fmt, value, want) Case{fmt, formatNumber(value, fmt), want}

// Zeros in a format set a minimum of digits, never a maximum: 123 under "00" stays 123. The three
// limits guard the 64-bit edges: the smallest int64_t has no positive counterpart in its own type,
// and the largest uint64_t does not fit an int64_t.
TEST(NumberFormat, IntegersWithTheScreensFormats) {
  check({
      CASE("0", 0, "0"),
      CASE("0", 123, "123"),
      CASE("0", -5, "-5"),
      CASE("#0", 0, "0"),
      CASE("#0", 42, "42"),
      CASE("##0", 5, "5"),
      CASE("##0", 1234, "1234"),
      CASE("#", 0, ""),  // "#" writes nothing for zero
      CASE("#", 15, "15"),
      CASE("00", 5, "05"),
      CASE("00", 59, "59"),
      CASE("00", 123, "123"),
      CASE("0.##", 2, "2"),
      CASE("#,##0", 0, "0"),
      CASE("#,##0", 999, "999"),
      CASE("#,##0", 1000, "1,000"),
      CASE("#,##0", 1234567, "1,234,567"),
      CASE("#,##0", -1234567, "-1,234,567"),
      CASE("#,##0", std::numeric_limits<int64_t>::max(), "9,223,372,036,854,775,807"),
      CASE("#,##0", std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808"),
      CASE("#,##0", std::numeric_limits<uint64_t>::max(), "18,446,744,073,709,551,615"),
      CASE("#,#", 1234567, "1,234,567"),
  });
}

// Two roundings follow each other. 999.999f becomes 999.9990 at seven digits, then 1000.00 at two
// decimals, and "##" drops the zeros. 16777217.0f is stored as 16777216, whose seven digits
// 1677722 are filled up with a zero to 16777220.
TEST(NumberFormat, FloatsKeepSevenDigitsThenRoundHalfAwayFromZero) {
  check({
      CASE("0.##", 1.5f, "1.5"),
      CASE("0.##", 2.0f, "2"),
      CASE("0.##", 1.005f, "1.01"),    // binary 1.00499999..., but seven digits read 1.005
      CASE("0.##", 999.999f, "1000"),  // 999.9990234 rounds up at two decimals
      CASE("0.##", 1.234567f, "1.23"),
      CASE("0.##", 0.125f, "0.13"),    // half away from zero, not to even
      CASE("0.##", 0.004f, "0"),
      CASE("0.##", 0.005f, "0.01"),
      CASE("0.##", 0.05f, "0.05"),
      CASE("0.##", -1.5f, "-1.5"),
      CASE("0.##", -0.004f, "0"),      // no minus sign on a zero
      CASE("0", 0.4f, "0"),
      CASE("0", 0.5f, "1"),
      CASE("0", 2.5f, "3"),
      CASE("0", -2.5f, "-3"),
      CASE("#0", 19.5f, "20"),
      CASE("#0", 0.2f, "0"),
      CASE("##0", 58.33f, "58"),
      CASE("##0", 100.0f, "100"),
      CASE("#", 0.0f, ""),
      CASE("#", 0.4f, ""),
      CASE("#", 0.6f, "1"),
      CASE("00", 7.5f, "08"),
      CASE("#.##", 0.05f, ".05"),
      CASE("0.00", 1.1f, "1.10"),
      CASE("0", 16777217.0f, "16777220"),  // a float holds seven digits
  });
}

// Fifteen digits hide the binary error before the format rounds: 2.675 is stored slightly below
// that value, reads 2.675 again and gives 2.68. 0.1 + 0.2 is 0.30000000000000004 but reads 0.3,
// even where the format has room for sixteen decimals.
TEST(NumberFormat, DoublesKeepFifteenDigits) {
  check({
      CASE("0.##", 1.005, "1.01"),
      CASE("0.00", 2.675, "2.68"),
      CASE("0.##", 0.125, "0.13"),
      CASE("#,##0", 1234567.89, "1,234,568"),
      CASE("0.0", -0.04, "0.0"),
      CASE("0", 0.1 + 0.2, "0"),
      CASE("0.################", 0.1 + 0.2, "0.3"),
      CASE("0", 1e20, "100000000000000000000"),
  });
}

// A second section takes over the sign, so -5 under "0;(0)" has no minus. Each comma after the
// last digit divides by 1000 before rounding: 2500000 under "0,,M" is 2.5, then 3. A percent sign
// multiplies by 100: 0.256 is 25.6, then 26. Digits fill the placeholders from the right, around
// any literals.
TEST(NumberFormat, SectionsLiteralsAndScaling) {
  check({
      CASE("0;(0)", -5, "(5)"),
      CASE("0;(0)", 5, "5"),
      CASE("0;(0);zero", 0, "zero"),
      CASE("0;(0);zero", -0.4, "zero"),  // rounds to zero: the zero section
      CASE("0.0;minus 0.0", -1.25, "minus 1.3"),
      CASE("0;;none", -3, "-3"),  // an empty negative section uses the first one
      CASE("0' pins'", 7, "7 pins"),
      CASE("0\" pins\"", 7, "7 pins"),
      CASE("\\#0", 3, "#3"),
      CASE("'#'0;'neg '0", -3, "neg 3"),
      CASE("'#'0;'neg '0", 3, "#3"),
      CASE("0%", 0.256, "26%"),
      CASE("0.0%", 0.5f, "50.0%"),
      CASE("0,", 1234567, "1235"),
      CASE("#,##0,K", 1234567, "1,235K"),
      CASE("0,,M", 2500000, "3M"),
      CASE("x", 42, "x"),  // no placeholder: the number is not written
      CASE("(000) 000-0000", 5551234567LL, "(555) 123-4567"),
  });
}

// "D2" counts digits without the sign, so -5 gives -05. With no format, a number turns to exponent
// form when it outgrows its digits (1e7f, 1e15) or falls below 0.0001, while an int64_t keeps all
// its digits. NaN and the infinities ignore the format.
TEST(NumberFormat, StandardFormats) {
  check({
      CASE("D2", 5, "05"),
      CASE("D2", 123, "123"),
      CASE("D2", -5, "-05"),
      CASE("d", 0, "0"),
      CASE("F2", 1.005, "1.01"),
      CASE("F0", 2.5f, "3"),
      CASE("F1", -0.04, "0.0"),
      CASE("N0", 1234567, "1,234,567"),
      CASE("N2", 1234.5, "1,234.50"),
      CASE("", 1.5f, "1.5"),
      CASE("", 0.1f + 0.2f, "0.3"),
      CASE("", 1.0f / 3.0f, "0.3333333"),
      CASE("G", 1e7f, "1E+07"),
      CASE("", 1e15, "1E+15"),
      CASE("", 123456789012345.0, "123456789012345"),
      CASE("", 0.0001, "0.0001"),
      CASE("", 0.00001, "1E-05"),
      CASE("", -5, "-5"),
      CASE("", std::numeric_limits<int64_t>::max(), "9223372036854775807"),
      CASE("G3", 12345, "1.23E+04"),
      CASE("0.##", std::nan(""), "NaN"),
      CASE("0.##", HUGE_VAL, "Infinity"),
      CASE("#,##0", -HUGE_VALF, "-Infinity"),
  });
}

// Text outside the braces is copied unchanged, and an item may carry a format after a colon and a
// width after a comma.
TEST(NumberFormat, CompositeTexts) {
  EXPECT_EQ(formatString("{0:0.##}{1}", 1.5f, "K"), "1.5K");
  EXPECT_EQ(formatString("{0:00}:{1:00}:{2:00}", 2, 3, 0), "02:03:00");
  EXPECT_EQ(formatString("{0:D2}:{1:D2}", 4, 9), "04:09");
  EXPECT_EQ(formatString("Total {0} / Win {1} ({2}%)", 12, 7, 58), "Total 12 / Win 7 (58%)");
  EXPECT_EQ(formatString("WIN%\n{0:##0}%", 58.33f), "WIN%\n58%");
  // The item writes nothing for zero, but the text before it stays, trailing space included.
  EXPECT_EQ(formatString("+ {0:#}", 0.0f), "+ ");
  EXPECT_EQ(formatString("{0}{1}", std::string("1,000"), std::string_view("K")), "1,000K");
  EXPECT_EQ(formatString("{1} before {0}", "a", "b"), "b before a");
  // A doubled brace stands for one literal brace, so the outer pairs survive around the item.
  EXPECT_EQ(formatString("{{{0}}}", 5), "{5}");
  // A positive width pads on the left and a negative one on the right: "42" gets three spaces to
  // fill five characters.
  EXPECT_EQ(formatString("[{0,5}|{0,-5}]", 42), "[   42|42   ]");
  EXPECT_EQ(formatString("{0}", true), "True");
  EXPECT_EQ(formatString("{0} Step", 17u), "17 Step");
  // Items that name no argument, or are no item, are written as they stand.
  EXPECT_EQ(formatString("{1}", 5), "{1}");
  EXPECT_EQ(formatString("{x} {0", 5), "{x} {0");
  EXPECT_EQ(formatString("a}b", 5), "a}b");
}

}  // namespace
