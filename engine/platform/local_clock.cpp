/*
 * Turns calendar dates into a single millisecond count and back, and reads the machine's local
 * time into that form. DateTime::make checks the fields for both parse and LocalClock::now; the
 * field getters decode the count again on demand. The count stays between 0 and maxTicks(), so
 * plain integer division and remainder give the right day and time of day.
 */
#include "engine/platform/local_clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <fmt/format.h>

namespace eng {

namespace {
constexpr int64_t kMsPerDay = 86'400'000;
// Days from 0001-01-01 to 1970-01-01.
constexpr int64_t kEpochDays = 719'162;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t daysFromCivil(int64_t y, int m, int d) {
  // Years are counted from 1 March, so the leap day comes last in a year and month lengths follow
  // one formula. 2024-03-01 gives era 5, yoe 24, doy 0 and doe 8766, hence 5 * 146097 + 8766 -
  // 719468 = 19783.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The inverse of daysFromCivil: 19783 gives doe 8766, yoe 24, doy 0 and mp 0, which is 1 March
// 2024. January and February come out as mp 10 and 11 and take the next calendar year.
void civilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = int(doy - (153 * mp + 2) / 5 + 1);
  m = int(mp < 10 ? mp + 3 : mp - 9);
  y = int(yoe + era * 400 + (m <= 2));
}

// The last millisecond of 9999-12-31: the start of the following day, less one.
int64_t maxTicks() { return (daysFromCivil(9999, 12, 31) + kEpochDays + 1) * kMsPerDay - 1; }
}  // namespace

bool isLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m < 1 || m > 12) return 0;
  return m == 2 && isLeapYear(y) ? 29 : kDays[m - 1];
}

std::optional<DateTime> DateTime::make(int year, int month, int day, int hour, int minute, int second, int ms) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour < 0 ||
      hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || ms < 0 || ms > 999)
    return std::nullopt;
  int64_t days = daysFromCivil(year, month, day) + kEpochDays;
  return DateTime(days * kMsPerDay + ((hour * 60 + minute) * 60 + second) * int64_t(1000) + ms);
}

DateTime DateTime::max() { return DateTime(maxTicks()); }

DateTime DateTime::fromTicks(int64_t ms) { return DateTime(std::clamp<int64_t>(ms, 0, maxTicks())); }

DateTime::Civil DateTime::civil() const {
  Civil c;
  civilFromDays(_ms / kMsPerDay - kEpochDays, c.year, c.month, c.day);
  return c;
}

int DateTime::year() const { return civil().year; }
int DateTime::month() const { return civil().month; }
int DateTime::day() const { return civil().day; }
int DateTime::hour() const { return int(_ms % kMsPerDay / 3'600'000); }
int DateTime::minute() const { return int(_ms % 3'600'000 / 60'000); }
int DateTime::second() const { return int(_ms % 60'000 / 1000); }
int DateTime::millisecond() const { return int(_ms % 1000); }

int DateTime::dayOfYear() const {
  Civil c = civil();
  return int(daysFromCivil(c.year, c.month, c.day) - daysFromCivil(c.year, 1, 1)) + 1;
}

int DateTime::dayOfWeek() const {
  // 0001-01-01 was a Monday.
  return int((_ms / kMsPerDay + 1) % 7);
}

DateTime DateTime::addSeconds(double seconds) const {
  // Rounds to the nearest millisecond, so 0.0016 s adds 2. The limits are compared in double,
  // before the cast, since converting an out-of-range double to int64_t is undefined.
  double ms = double(_ms) + std::round(seconds * 1000.0);
  if (!(ms > 0)) return DateTime(0);  // also NaN
  if (ms >= double(maxTicks())) return max();
  return DateTime(int64_t(ms));
}

std::string DateTime::text() const {
  Civil c = civil();
  std::string s = fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", c.year, c.month, c.day, hour(), minute(), second());
  if (millisecond()) s += fmt::format(".{:03}", millisecond());
  return s;
}

std::optional<DateTime> DateTime::parse(std::string_view t) {
  // Exactly "YYYY-MM-DD HH:MM:SS" with an optional ".mmm".
  auto num = [&](size_t at, size_t len, int& out) {
    if (at + len > t.size()) return false;
    out = 0;
    for (size_t i = at; i < at + len; ++i) {
      if (t[i] < '0' || t[i] > '9') return false;
      out = out * 10 + (t[i] - '0');
    }
    return true;
  };
  auto is = [&](size_t at, char c) { return at < t.size() && t[at] == c; };
  int y, mo, d, h, mi, s, ms = 0;
  // The chain stops at the first mismatch, so all six fields are set once it has passed. Their
  // ranges are left to make(), which refuses month 13.
  if (!(num(0, 4, y) && is(4, '-') && num(5, 2, mo) && is(7, '-') && num(8, 2, d) && is(10, ' ') && num(11, 2, h) &&
        is(13, ':') && num(14, 2, mi) && is(16, ':') && num(17, 2, s)))
    return std::nullopt;
  if (t.size() == 23) {
    if (!is(19, '.') || !num(20, 3, ms)) return std::nullopt;
  } else if (t.size() != 19) {
    return std::nullopt;
  }
  return make(y, mo, d, h, mi, s, ms);
}

DateTime LocalClock::now() {
  using namespace std::chrono;
  auto t = system_clock::now();
  std::time_t secs = system_clock::to_time_t(t);
  int ms = int(duration_cast<milliseconds>(t.time_since_epoch()).count() % 1000);
  if (ms < 0) ms += 1000;
  std::tm tm{};
  localtime_r(&secs, &tm);
  // tm_year counts from 1900 and tm_mon from 0. For a year outside 1 to 9999 make() gives nothing,
  // and the smallest DateTime is returned.
  auto dt = DateTime::make(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                           tm.tm_sec > 59 ? 59 : tm.tm_sec, ms);  // a leap second shows as :59
  return dt ? *dt : DateTime();
}

int LocalClock::utcOffsetMinutes() {
  std::time_t secs = std::time(nullptr);
  std::tm tm{};
  localtime_r(&secs, &tm);
  // tm_gmtoff is in seconds and includes daylight saving time when that is in force.
  return int(tm.tm_gmtoff / 60);
}

std::string LocalClock::timeZone() {
  std::time_t secs = std::time(nullptr);
  std::tm tm{};
  localtime_r(&secs, &tm);
  // Some zones have only a numeric abbreviation such as "+03"; those take the UTC form below.
  if (tm.tm_zone && tm.tm_zone[0] && tm.tm_zone[0] != '+' && tm.tm_zone[0] != '-') return tm.tm_zone;
  int off = int(tm.tm_gmtoff / 60);
  // The sign is written apart from the absolute values: -210 minutes gives UTC-03:30, where a
  // signed remainder would be -30.
  return fmt::format("UTC{}{:02}:{:02}", off < 0 ? '-' : '+', std::abs(off) / 60, std::abs(off) % 60);
}

}  // namespace eng
