/*
 * Tests calendar dates, the local clock and the random generator, including the fakes that replace
 * the last two in an engine. Date tests work on plain values with no engine. A fake clock or
 * scripted generator is registered under the base service type, so code asking the engine for that
 * service gets the fake, while the test keeps a reference of the derived type to steer it.
 */
#include "engine/platform/local_clock.h"
#include "engine/platform/random.h"

#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <ctime>
#include <set>

using eng::DateTime;

TEST(DateTime, CalendarFieldsTable) {
  struct Case {
    int y, m, d;
    int dayOfYear, dayOfWeek;
  };
  // The last two columns are the day of the year, counted from 1, and the day of the week, where 0
  // is Sunday. In 2024, 1 March is 31 + 29 + 1 = 61; in 2023 it is 60.
  const Case cases[] = {
      {1, 1, 1, 1, 1},          // the minimum date was a Monday
      {1970, 1, 1, 1, 4},       // Thursday
      {2000, 2, 29, 60, 2},     // a leap year that is a multiple of 400
      {2000, 12, 31, 366, 0},
      {1900, 12, 31, 365, 1},   // 1900 is no leap year
      {2024, 3, 1, 61, 5},
      {2023, 3, 1, 60, 3},
      {9999, 12, 31, 365, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d);
    auto t = DateTime::make(c.y, c.m, c.d, 13, 5, 9, 250);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->year(), c.y);
    EXPECT_EQ(t->month(), c.m);
    EXPECT_EQ(t->day(), c.d);
    EXPECT_EQ(t->hour(), 13);
    EXPECT_EQ(t->minute(), 5);
    EXPECT_EQ(t->second(), 9);
    EXPECT_EQ(t->millisecond(), 250);
    EXPECT_EQ(t->dayOfYear(), c.dayOfYear);
    EXPECT_EQ(t->dayOfWeek(), c.dayOfWeek);
  }
  // Milliseconds appear in the text only when they are not zero, as the two ends of the range
  // show.
  EXPECT_EQ(DateTime::min().text(), "0001-01-01 00:00:00");
  EXPECT_EQ(DateTime::max().text(), "9999-12-31 23:59:59.999");
}

TEST(DateTime, ImpossibleDatesAreRefused) {
  EXPECT_FALSE(DateTime::make(2023, 2, 29));
  EXPECT_FALSE(DateTime::make(2024, 13, 1));
  EXPECT_FALSE(DateTime::make(2024, 4, 31));
  EXPECT_FALSE(DateTime::make(0, 1, 1));
  EXPECT_FALSE(DateTime::make(10000, 1, 1));
  // Hours stop at 23 and minutes at 59; 24:00 is not taken as the next midnight.
  EXPECT_FALSE(DateTime::make(2024, 1, 1, 24));
  EXPECT_FALSE(DateTime::make(2024, 1, 1, 0, 60));
}

TEST(DateTime, ArithmeticCrossesYearsAndClampsAtTheEnds) {
  auto t = *DateTime::make(2023, 12, 31, 23, 59, 30);
  auto n = t.addSeconds(45);
  EXPECT_EQ(n.text(), "2024-01-01 00:00:15");
  EXPECT_EQ(n.secondsSince(t), 45);
  // 31 days reach 31 January and 29 more reach the leap day.
  EXPECT_EQ(t.addDays(60).text(), "2024-02-29 23:59:30");
  EXPECT_EQ(DateTime::min().addSeconds(-1), DateTime::min());
  EXPECT_EQ(DateTime::max().addDays(1), DateTime::max());
  // NaN has no place on the calendar and converting it to an integer is undefined in C++, so the
  // result is pinned to the minimum.
  EXPECT_EQ(t.addSeconds(std::nan("")), DateTime::min());
  EXPECT_LT(t, n);
}

TEST(DateTime, TextReadsBackAndRejectsOtherForms) {
  for (auto t : {DateTime::min(), DateTime::max(), *DateTime::make(2024, 7, 4, 8, 9, 10), *DateTime::make(2024, 7, 4, 8, 9, 10, 5)})
    EXPECT_EQ(DateTime::parse(t.text()), t) << t.text();
  // Field widths and separators are strict. The signed year and the trailing space are here
  // because lenient number parsing would let them through.
  for (const char* bad : {"", "2024-07-04", "2024-07-04 08:09", "2024-7-4 08:09:10", "2024-07-04T08:09:10",
                          "2024-02-30 00:00:00", "2024-07-04 08:09:10.5", "2024-07-04 08:09:10 ", "+024-07-04 08:09:10"})
    EXPECT_FALSE(DateTime::parse(bad)) << bad;
}

TEST(LocalClock, TheSystemClockShowsTheLocalDate) {
  test::Harness h;
  auto& clock = h.engine().service<eng::LocalClock>();
  std::time_t secs = std::time(nullptr);
  std::tm tm{};
  localtime_r(&secs, &tm);
  // tm_yday counts from 0 and dayOfYear() from 1, hence the + 1 below. If midnight falls between
  // the reads the day is one higher, or 1 at New Year.
  DateTime now = clock.now();
  // Allow for midnight passing between the two reads.
  EXPECT_TRUE(now.dayOfYear() == tm.tm_yday + 1 || now.dayOfYear() == tm.tm_yday + 2 || now.dayOfYear() == 1);
  // tm_gmtoff is in seconds: 32400 gives 540 minutes.
  EXPECT_EQ(clock.utcOffsetMinutes(), int(tm.tm_gmtoff / 60));
  EXPECT_FALSE(clock.timeZone().empty());
}

TEST(LocalClock, AFakeClockIsWhatTheEngineGives) {
  test::Harness h;
  // The cast back to the fake type is needed to reach advance(), which the test calls to move time
  // by hand.
  auto& fake = static_cast<eng::FakeLocalClock&>(h.engine().setServiceAs<eng::LocalClock>(
      std::make_unique<eng::FakeLocalClock>(h.engine(), *DateTime::make(2024, 12, 31, 23, 0), 540, "KST")));
  auto& clock = h.engine().service<eng::LocalClock>();
  EXPECT_EQ(clock.now().dayOfYear(), 366);
  EXPECT_EQ(clock.timeZone(), "KST");
  EXPECT_EQ(clock.utcOffsetMinutes(), 540);
  // One hour from 23:00 on 31 December lands exactly on midnight, so the day goes from 366 to 1.
  fake.advance(3600);
  EXPECT_EQ(clock.now().text(), "2025-01-01 00:00:00");
  EXPECT_EQ(clock.now().dayOfYear(), 1);
}

TEST(Random, TheSameSeedGivesTheSameSequence) {
  test::Harness h;
  eng::Random a(h.engine()), b(h.engine());
  a.seed(42);
  b.seed(42);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(a.nextU32(), b.nextU32());
  b.seed(43);
  int same = 0;
  for (int i = 0; i < 100; ++i) same += a.nextU32() == b.nextU32();
  // Unrelated 32-bit draws match about once in four billion, so a stray match is tolerated but a
  // shared sequence is not.
  EXPECT_LT(same, 3);
  // Fixed across machines and library versions: a saved seed replays the same game.
  a.seed(1);
  // These values depend on draw order: the range() result below is the third draw after seeding.
  // Changing the generator or how range() uses it breaks replays of saved seeds.
  EXPECT_EQ(a.nextU32(), 4033076299u);
  EXPECT_EQ(a.nextU32(), 2971934609u);
  EXPECT_EQ(a.range(0, 1000), 969);
}

TEST(Random, RangesStayInsideAndReachBothEnds) {
  test::Harness h;
  auto& r = h.engine().service<eng::Random>();
  r.seed(7);
  std::set<int> seen;
  // With 2000 draws over 100 values, missing even one is very unlikely, and the fixed seed makes
  // the outcome repeatable.
  for (int i = 0; i < 2000; ++i) {
    int v = r.range(0, 100);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 100);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 100u);
  // The upper bound is exclusive, so equal bounds leave nothing to draw. Equal or reversed bounds
  // return the first argument.
  EXPECT_EQ(r.range(5, 5), 5);
  EXPECT_EQ(r.range(5, 2), 5);
  for (int i = 0; i < 1000; ++i) {
    // The width of this range is 2^32 - 1, which overflows a signed int if computed as max - min.
    int v = r.range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    ASSERT_LT(v, std::numeric_limits<int>::max());
    float f = r.value();
    ASSERT_GE(f, 0.f);
    ASSERT_LT(f, 1.f);
    float g = r.range(-1.4f, 1.4f);
    ASSERT_GE(g, -1.4f);
    // Unlike the integer form, the float range may return its upper bound.
    ASSERT_LE(g, 1.4f);
  }
}

TEST(Random, ScriptedDrawsComeFirst) {
  test::Harness h;
  auto& scripted = static_cast<eng::ScriptedRandom&>(
      h.engine().setServiceAs<eng::Random>(std::make_unique<eng::ScriptedRandom>(h.engine())));
  scripted.queue(99);
  scripted.queue(500);  // outside the next range: skipped with a warning
  scripted.queueValue(0.75f);
  auto& r = h.engine().service<eng::Random>();
  EXPECT_EQ(r.range(0, 100), 99);
  // The queued 500 does not fit this range, so it is dropped and an ordinary in-range number is
  // returned.
  int v = r.range(0, 10);
  EXPECT_GE(v, 0);
  EXPECT_LT(v, 10);
  EXPECT_TRUE(h.log().contains("scripted 500 is outside [0, 10)"));
  // Skipping the 500 leaves the queued 0.75 in place. It is exact in binary, so equality holds.
  EXPECT_EQ(r.value(), 0.75f);
}
