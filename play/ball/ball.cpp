/*
 * Joins two comma-separated texts into one power for each ball index. The power lines are read
 * first, then the ball lines that point at them, and whatever gaps remain are filled from the
 * default ball. The result lives in a service of the current engine, created on first use, so
 * lookups after that read no resources; with no engine a fixed map of fallback powers answers
 * instead. Both maps hold each index from 0 up to BALL_COUNT, which the lookup relies on.
 */
#include "play/ball/ball.h"

#include "engine/base/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/resources.h"

#include <charconv>
#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

namespace bowl {

namespace {

// Strips a carriage return at the end only, so lines ending in CR LF parse like plain ones.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The whole field must be one number: "12x" stops before its end and is refused, and so are "inf"
// and "nan" for floating-point types. On false, out may already have been written.
template <class T> bool parseNumber(std::string_view s, T& out) {
  s = trim(s);
  if (s.empty()) return false;
  const char* end = s.data() + s.size();
  auto [ptr, ec] = std::from_chars(s.data(), end, out);
  if (ec != std::errc() || ptr != end) return false;
  if constexpr (std::is_floating_point_v<T>) return std::isfinite(out);
  return true;
}

// The data lines of a table: header and blank lines left out, each with its line number.
struct Row {
  int line;
  std::vector<std::string_view> fields;
};
// The fields are views into text, so text must outlive the rows. Blank lines are counted though
// not returned: in "h\n\n0,1" the only row has line number 3, as an editor would show it.
std::vector<Row> rows(std::string_view text) {
  std::vector<Row> out;
  int line = 0;
  for (size_t pos = 0;;) {
    const size_t lf = text.find('\n', pos);
    const std::string_view l = text.substr(pos, lf == std::string_view::npos ? std::string_view::npos : lf - pos);
    if (++line > 1 && !trim(l).empty()) {
      Row r{line, {}};
      for (size_t start = 0;;) {
        const size_t comma = l.find(',', start);
        // Fields are cut at each comma without trimming, so "1," gives "1" and an empty second
        // field, which parseNumber then refuses.
        r.fields.push_back(l.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
      }
      out.push_back(std::move(r));
    }
    if (lf == std::string_view::npos) break;
    pos = lf + 1;
  }
  return out;
}

}  // namespace

std::map<int32_t, BallData> Ball::loadPowerInfo(std::string_view text) {
  std::map<int32_t, BallData> power;
  for (const Row& r : rows(text)) {
    int32_t index = 0;
    float v[3] = {};
    bool ok = r.fields.size() >= 4 && parseNumber(r.fields[0], index) && index >= 0;
    for (int i = 0; ok && i < 3; ++i) ok = parseNumber(r.fields[size_t(i) + 1], v[i]) && v[i] >= 0;
    if (!ok) {
      eng::logWarning("ball tables: {} line {} needs a power index and three sizes and forces of 0 or more; skipped",
                      POWER_TABLE, r.line);
      continue;
    }
    if (power.count(index)) eng::logWarning("ball tables: {} gives power {} twice; line {} wins", POWER_TABLE, index, r.line);
    power[index] = BallData(v[0], v[1], v[2]);
  }
  return power;
}

std::map<int32_t, BallData> Ball::parseTables(std::string_view powerText, std::string_view ballText) {
  const std::map<int32_t, BallData> power = loadPowerInfo(powerText);
  std::map<int32_t, int32_t> powerOf;
  for (const Row& r : rows(ballText)) {
    int32_t ball = 0, index = 0;
    if (r.fields.size() < 2 || !parseNumber(r.fields[0], ball) || !parseNumber(r.fields[1], index) || index < 0) {
      eng::logWarning("ball tables: {} line {} needs a ball index and a power index of 0 or more; skipped", BALL_TABLE,
                      r.line);
      continue;
    }
    if (ball < 0 || ball >= BALL_COUNT) {
      eng::logWarning("ball tables: {} line {} names ball {}, not one of 0 to {}; skipped", BALL_TABLE, r.line, ball,
                      BALL_COUNT - 1);
      continue;
    }
    if (powerOf.count(ball)) eng::logWarning("ball tables: {} gives ball {} twice; line {} wins", BALL_TABLE, ball, r.line);
    powerOf[ball] = index;
  }

  // The default ball first: every gap is filled with its power.
  BallData defaultPower = FALLBACK;
  // The fallback is a parameter because the default ball itself is resolved first and can only
  // fall back to FALLBACK. If ball 3 names power 7 and no line gives 7, ball 3 gets whatever ball
  // 0 ended up with.
  auto powerFor = [&](int32_t ball, const BallData& fallback) -> BallData {
    auto b = powerOf.find(ball);
    if (b == powerOf.end()) {
      eng::logWarning("ball tables: ball {} has no line in {}; it takes the default ball's power", ball, BALL_TABLE);
      return fallback;
    }
    auto p = power.find(b->second);
    if (p == power.end()) {
      eng::logWarning("ball tables: ball {} names power {}, which {} does not give; it takes the default ball's power",
                      ball, b->second, POWER_TABLE);
      return fallback;
    }
    return p->second;
  };
  defaultPower = powerFor(DEFAULT_BALL, FALLBACK);
  std::map<int32_t, BallData> data;
  for (int32_t ball = 0; ball < BALL_COUNT; ++ball) data[ball] = ball == DEFAULT_BALL ? defaultPower : powerFor(ball, defaultPower);
  return data;
}

namespace {

// The tables of one engine, read when it first asks: every test's engine reads its own resources.
class BallTables : public eng::Service {
 public:
  explicit BallTables(eng::Engine& e) : eng::Service(e) { read(); }
  void read() {
    std::string powerText, ballText;
    auto load = [&](const char* path, std::string& out) {
      // A failed read leaves the text empty, which parses to no rows. Losing either table alone is
      // enough to give every ball FALLBACK, as the join then finds nothing.
      if (auto t = engine().resources().readText(path, {".txt"})) out = std::move(*t);
      else eng::logError("ball tables: {} cannot be read; every ball takes the default power", path);
    };
    load(Ball::POWER_TABLE, powerText);
    load(Ball::BALL_TABLE, ballText);
    // The old map is replaced as a whole, so a reference taken from get() must not be kept across
    // a second read.
    data = Ball::parseTables(powerText, ballText);
  }
  std::map<int32_t, BallData> data;
};

const std::map<int32_t, BallData>& withoutEngine() {
  static const std::map<int32_t, BallData> d = [] {
    std::map<int32_t, BallData> m;
    for (int32_t b = 0; b < Ball::BALL_COUNT; ++b) m[b] = Ball::FALLBACK;
    return m;
  }();
  return d;
}

}  // namespace

// Creating the service reads the tables in its constructor, so each branch reads them exactly
// once.
void Ball::loadBallData() {
  if (eng::Engine* e = eng::Engine::current()) {
    if (auto* t = e->findService<BallTables>()) t->read();
    else e->service<BallTables>();
  }
}

const std::map<int32_t, BallData>& Ball::data() {
  eng::Engine* e = eng::Engine::current();
  return e ? e->service<BallTables>().data : withoutEngine();
}

int32_t Ball::checkedIndex(int32_t index, std::string_view who) {
  if (index >= 0 && index < BALL_COUNT) return index;
  eng::logWarning("{}: ball {} is not one of 0 to {}; the default ball is used", who, index, BALL_COUNT - 1);
  return DEFAULT_BALL;
}

// Quiet for an unknown index, since checkedIndex does the logging. The at() call finds its entry
// because both possible maps contain DEFAULT_BALL.
const BallData& Ball::get(int32_t index) {
  const auto& d = data();
  auto it = d.find(index);
  return it != d.end() ? it->second : d.at(DEFAULT_BALL);
}

}  // namespace bowl
