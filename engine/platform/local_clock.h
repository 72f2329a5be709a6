#pragma once
// The local wall clock (date, time of day, day of year, time zone), apart from the frame clock.
// Tests put a FakeLocalClock in its place to fix the date: engine.setServiceAs<LocalClock>(...).
#include "engine/scene/engine.h"

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// A local calendar date and time of day, years 1 to 9999, to the millisecond. No time zone: it is
// what the player's clock shows.
class DateTime {
 public:
  DateTime() = default;  // 0001-01-01 00:00:00, the smallest
  // Out-of-range fields give nullopt (13th month, 30 February, 24:00...).
  static std::optional<DateTime> make(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                                      int millisecond = 0);
  static DateTime min() { return DateTime(); }
  static DateTime max();
  // Milliseconds since 0001-01-01 00:00:00, clamped to the range.
  static DateTime fromTicks(int64_t milliseconds);
  int64_t ticks() const { return _ms; }

  int year() const;
  int month() const;      // 1..12
  int day() const;        // 1..31
  int hour() const;       // 0..23
  int minute() const;
  int second() const;
  int millisecond() const;
  int dayOfYear() const;  // 1..366
  int dayOfWeek() const;  // 0 = Sunday .. 6 = Saturday

  // Clamped to the range.
  DateTime addSeconds(double seconds) const;
  DateTime addDays(int days) const { return addSeconds(double(days) * 86400.0); }
  double secondsSince(const DateTime& earlier) const { return double(_ms - earlier._ms) / 1000.0; }

  // "2024-03-01 13:05:09" (and ".250" when there are milliseconds); parse reads that form back.
  std::string text() const;
  static std::optional<DateTime> parse(std::string_view text);

  auto operator<=>(const DateTime&) const = default;

 private:
  explicit DateTime(int64_t ms) : _ms(ms) {}
  struct Civil {
    int year, month, day;
  };
  Civil civil() const;
  int64_t _ms = 0;
};

bool isLeapYear(int year);
int daysInMonth(int year, int month);

class LocalClock : public Service {
 public:
  explicit LocalClock(Engine& engine) : Service(engine) {}
  // The machine's clock in its time zone.
  virtual DateTime now();
  // Minutes east of UTC now (CET = 60).
  virtual int utcOffsetMinutes();
  // The zone's abbreviation ("CET"), or "UTC+01:00" when it has none.
  virtual std::string timeZone();
};

// A clock that shows what the test sets, and moves only when told.
class FakeLocalClock : public LocalClock {
 public:
  explicit FakeLocalClock(Engine& engine, DateTime start = *DateTime::make(2024, 1, 1, 12), int utcOffsetMinutes = 0,
                          std::string zone = "UTC")
      : LocalClock(engine), _now(start), _offset(utcOffsetMinutes), _zone(std::move(zone)) {}
  DateTime now() override { return _now; }
  int utcOffsetMinutes() override { return _offset; }
  std::string timeZone() override { return _zone; }

  void set(DateTime t) { _now = t; }
  void advance(double seconds) { _now = _now.addSeconds(seconds); }
  void setZone(int utcOffsetMinutes, std::string zone) { _offset = utcOffsetMinutes, _zone = std::move(zone); }

 private:
  DateTime _now;
  int _offset;
  std::string _zone;
};

}  // namespace eng
