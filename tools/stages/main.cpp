// The stage ladder: writes the stage row of stages 1 to 1000 ("Map/n") with a frame table for each
// of its frames ("Frame/n_f"), and a bonus row with its one frame ("BMap/n", "BFrame/n_0") on the
// places the stage select can show, from the difficulty curve in curve.txt.
//
//   bowl_stages CURVE OUT_DIR
//
// The same curve gives the same bytes on every machine: the generator draws from its own seeded
// numbers (the standard distributions differ between libraries), rounds what it places to
// hundredths, and writes through the game's own codec.
//
// Every frame leaves a way through: a straight line from the aim zone to the head pin is drawn
// first, then each obstacle is put where it keeps off that line, or crosses it only in a part
// of its motion with a pause long enough for a ball, or can be rolled over (jumps and speed
// pads). The playability test holds the written stages to the real templates.
#include "core/stage_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace layout = bowl::layout;
using Vec = eng::vec3;

constexpr int kStages = 1000;
// The lane as the game builds it (one unit is the ball's diameter).
constexpr double kBallRadius = 0.5;
constexpr double kHeadPinZ = 100;
constexpr double kAim = 1.0;        // the line starts within this of the centre (the aim zone is 1.4)
constexpr double kPinAim = 0.3;     // and ends this close to the head pin's spot
constexpr double kClear = kBallRadius + 0.25;  // from the line to an obstacle's edge
constexpr double kFirstZ = 18, kLastZ = 84;    // obstacles stand between the throw line and the rack

// ---- numbers of our own

struct Rng {
  uint64_t s;
  explicit Rng(uint64_t seed) : s(seed) {}
  uint64_t next() {  // splitmix64
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
  double range(double a, double b) { return a + (b - a) * uniform(); }
  int below(int n) { return n <= 1 ? 0 : int(next() % uint64_t(n)); }
};

double round2(double v) { return std::round(v * 100) / 100; }
double round1(double v) { return std::round(v * 10) / 10; }
double round05(double v) { return std::round(v * 20) / 20; }

// ---- the curve

struct Anchor {
  int stage;
  std::vector<double> v;
};
struct Unlock {
  int stage;
  std::string type, motion;
};
struct Curve {
  uint64_t seed = 1;
  std::vector<Anchor> anchors, bonusAnchors;
  std::vector<Unlock> unlocks;
  int chapter = 10;
  int movingMax = 8;
  std::vector<int> bonusPlaces;
  int bonusFrom = 0, bonusEvery = 0;
  std::map<int, std::vector<std::string>> bonusKinds;
};

constexpr size_t kAnchorValues = 16, kBonusAnchorValues = 10;
enum A { FMIN, FMAX, OMIN, OMAX, MOVING, MOTION, STOP, SPIN, T1, T2, T3, R1, R2, R3, RP };
enum B { BALLS, BT1, BT2, BT3, BTP, BR1, BR2, BR3, BRP, CHIP };

bool readCurve(const std::filesystem::path& file, Curve& c, std::string& error) {
  std::ifstream in(file);
  if (!in) return error = "cannot read " + file.string(), false;
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::string key;
    if (!(words >> key)) continue;
    auto bad = [&](const std::string& why) { return error = file.string() + ":" + std::to_string(n) + ": " + why, false; };
    auto numbers = [&](size_t count, Anchor& a) {
      if (!(words >> a.stage)) return false;
      for (size_t i = 0; i < count; ++i) {
        double d;
        if (!(words >> d)) return false;
        a.v.push_back(d);
      }
      return true;
    };
    if (key == "seed") {
      if (!(words >> c.seed)) return bad("seed needs a number");
    } else if (key == "anchor") {
      Anchor a;
      if (!numbers(kAnchorValues - 1, a)) return bad("anchor needs a stage and 15 numbers");
      c.anchors.push_back(a);
    } else if (key == "bonusanchor") {
      Anchor a;
      if (!numbers(kBonusAnchorValues, a)) return bad("bonusanchor needs a stage and 10 numbers");
      c.bonusAnchors.push_back(a);
    } else if (key == "unlock") {
      Unlock u;
      if (!(words >> u.stage >> u.type >> u.motion)) return bad("unlock needs a stage, a type and a motion");
      c.unlocks.push_back(u);
    } else if (key == "movingmax") {
      if (!(words >> c.movingMax) || c.movingMax < 0) return bad("movingmax needs a count");
    } else if (key == "chapter") {
      if (!(words >> c.chapter) || c.chapter < 1) return bad("chapter needs a count above 0");
    } else if (key == "bonus") {
      int p;
      if (!(words >> p)) return bad("bonus needs a stage");
      c.bonusPlaces.push_back(p);
    } else if (key == "bonusevery") {
      if (!(words >> c.bonusFrom >> c.bonusEvery) || c.bonusEvery < 1) return bad("bonusevery needs a stage and a step");
    } else if (key == "bonuskind") {
      int target;
      std::string name;
      if (!(words >> target) || target < 1 || target > 4) return bad("bonuskind needs a target from 1 to 4");
      while (words >> name) c.bonusKinds[target].push_back(name);
      if (c.bonusKinds[target].empty()) return bad("bonuskind needs at least one reward kind");
    } else {
      return bad("unknown word '" + key + "'");
    }
  }
  auto sorted = [](std::vector<Anchor>& v) {
    std::sort(v.begin(), v.end(), [](auto& a, auto& b) { return a.stage < b.stage; });
    return !v.empty() && v.front().stage <= 1 && v.back().stage >= kStages;
  };
  if (!sorted(c.anchors)) return error = "the anchors must reach from stage 1 to stage 1000", false;
  if (!sorted(c.bonusAnchors)) return error = "the bonus anchors must reach from stage 1 to stage 1000", false;
  for (int t = 1; t <= 4; ++t)
    if (c.bonusKinds[t].empty()) return error = "every bonus target needs its reward kinds", false;
  return true;
}

// The curve's values at a stage, between the anchors around it.
std::vector<double> at(const std::vector<Anchor>& anchors, int stage) {
  const Anchor* lo = &anchors.front();
  const Anchor* hi = &anchors.back();
  for (size_t i = 0; i + 1 < anchors.size(); ++i)
    if (anchors[i].stage <= stage && stage <= anchors[i + 1].stage) {
      lo = &anchors[i], hi = &anchors[i + 1];
      break;
    }
  const double t = hi->stage == lo->stage ? 0 : double(stage - lo->stage) / double(hi->stage - lo->stage);
  std::vector<double> v(lo->v.size());
  for (size_t i = 0; i < v.size(); ++i) v[i] = lo->v[i] + (hi->v[i] - lo->v[i]) * t;
  return v;
}

int whole(double v) { return int(std::lround(v)); }

bool isBonus(const Curve& c, int stage) {
  if (!layout::isBonusPlace(stage)) return false;
  if (std::find(c.bonusPlaces.begin(), c.bonusPlaces.end(), stage) != c.bonusPlaces.end()) return true;
  return c.bonusEvery > 0 && stage >= c.bonusFrom && (stage - c.bonusFrom) % c.bonusEvery == 0;
}

// ---- one frame's obstacles

// The way through: a straight line from (x0, 0) to (x1, head pin).
struct Line {
  double x0, x1;
  double x(double z) const { return x0 + (x1 - x0) * z / kHeadPinZ; }
};

struct Timing {
  double motion, stop, spin;
};

layout::FrameRecord record(const std::string& type, const std::string& motion, double x, double z) {
  layout::FrameRecord r;
  r._type = type;
  r._action = motion;
  r._position = Vec(float(round2(x)), 0, float(round1(z)));
  r._rotation = Vec(0);
  r._scale = Vec(1);
  r._targetPosition = Vec(0);
  r._extraValue = 1;
  r._stopTime = 1;
  return r;
}

// One obstacle of `type` at depth z, placed by the rule of its kind; nullopt when it does not fit.
std::optional<layout::FrameRecord> place(const Unlock& kind, double z, const Line& line, const Timing& t, Rng& rng) {
  const std::string& type = kind.type;
  const double l = line.x(z);
  // The side of the line with more room.
  const double away = l > 0 ? -1 : 1;
  auto timed = [&](layout::FrameRecord r) {
    r._extraValue = float(round05(t.motion));
    r._stopTime = float(round05(t.stop));
    return r;
  };
  if (type == "SPEED_1") {
    auto r = record(type, "NONE", std::clamp(l + rng.range(-0.3, 0.3), -1.6, 1.6), z);
    r._extraValue = 0.4f;
    return r;
  }
  if (type == "SPEED_2") {
    if (z < 70) return std::nullopt;  // a push across the lane late enough to still meet the rack
    auto r = record(type, "NONE", rng.range(-0.2, 0.2), z);
    r._extraValue = float(round2(rng.range(0.05, 0.1)));
    return r;
  }
  if (type == "JUMP_2" || type == "JUMP_4") {
    // Between its rails (1.66 out): the ramp may sit anywhere the line stays on it.
    const double lo = std::max(-0.72, l - 0.45), hi = std::min(0.72, l + 0.45);
    if (lo > hi) return std::nullopt;
    return record(type, "NONE", rng.range(lo, hi), z);
  }
  if (type == "LADDER_1" || type == "LADDER_2") return record(type, "NONE", rng.range(-0.2, 0.2), z);
  if (type == "PILLAR_2" || type == "PILLAR_V") {
    // Standing beside the line (a pair 1.15 wide each side; the V shrunk to 0.7 is about the same).
    const double x = l + away * (1.15 + kClear + rng.range(0, 0.3));
    auto r = record(type, "NONE", x, z);
    if (type == "PILLAR_V") r._scale = Vec(0.7f, 1, 0.7f);
    return r;
  }
  if (type == "PILLAR_1") {
    // Slides across the line and pauses clear of it at both ends.
    double a = l - (0.3 + kClear + rng.range(0, 0.4)), b = l + (0.3 + kClear + rng.range(0, 0.4));
    if (rng.below(2)) std::swap(a, b);
    auto r = timed(record(type, "MOVE", a, z));
    r._targetPosition = Vec(float(round2(b)), 0, r._position.z);
    return r;
  }
  if (type == "PILLAR_3") {
    // A row of three slides onto the line and off it again, pausing clear of it at one end.
    double on = l + rng.range(-0.5, 0.5), off = l + away * (1.35 + kClear + rng.range(0, 0.2));
    if (rng.below(2)) std::swap(on, off);
    auto r = timed(record(type, "MOVE", on, z));
    r._targetPosition = Vec(float(round2(off)), 0, r._position.z);
    return r;
  }
  if (type == "PILLAR_4") {
    // A board that lies flat for its pause.
    return timed(record(type, "WAKEUP_DOWN", std::clamp(l + rng.range(-0.6, 0.6), -1.2, 1.2), z));
  }
  if (type == "SPIN_1" || type == "SPIN_2" || type == "SPIN_3") {
    // The hub off the line; the arms sweep across it and leave gaps.
    const double d = type == "SPIN_1" ? rng.range(1.4, 1.6) : type == "SPIN_2" ? rng.range(1.7, 1.9) : rng.range(1.95, 2.1);
    auto r = record(type, "ROTATE", l + away * d, z);
    r._extraValue = float(round05(t.spin));
    return r;
  }
  if (type == "SHUTTER_1") return timed(record(type, "SHUTTER", rng.range(-0.2, 0.2), z));
  if (type == "SHUTTER_2") {
    // One of its two leaves over the line: the line is open while that leaf is.
    const double c = l > 0 ? l - 1.225 : l + 1.225;
    return timed(record(type, "SHUTTER2", std::clamp(c + rng.range(-0.3, 0.3), -1.0, 1.0), z));
  }
  if (type == "SHUTTER_3") {
    // Widened by 1.3 so each leaf is a ball wide with room; the middle leaf over the line.
    auto r = timed(record(type, "SHUTTER2", l + rng.range(-0.15, 0.15), z));
    r._scale = Vec(1.3f, 1, 1);
    return r;
  }
  return std::nullopt;
}

bool moves(const Unlock& k) { return k.motion != "NONE"; }

std::vector<layout::FrameRecord> frame(const Curve& c, int stage, const std::vector<double>& v, Rng& rng) {
  std::vector<Unlock> still, moving;
  for (const Unlock& u : c.unlocks)
    if (u.stage <= stage) (moves(u) ? moving : still).push_back(u);
  std::vector<layout::FrameRecord> out;
  const int count = std::clamp(whole(rng.range(v[OMIN], v[OMAX] + 1) - 0.5), 0, 8);
  if (count == 0 || (still.empty() && moving.empty())) return out;
  const Line line{rng.range(-kAim, kAim), rng.range(-kPinAim, kPinAim)};
  const Timing t{v[MOTION], v[STOP], v[SPIN]};
  const double gap = (kLastZ - kFirstZ) / count;
  int movers = 0;
  for (int i = 0; i < count; ++i) {
    const double z = kFirstZ + gap * (i + 0.5) + rng.range(-0.2, 0.2) * gap;
    for (int tries = 0; tries < 4; ++tries) {
      const bool room = movers < c.movingMax;
      if (!room && still.empty()) break;
      const bool pickMoving = room && !moving.empty() && (still.empty() || rng.uniform() < v[MOVING]);
      const std::vector<Unlock>& from = pickMoving ? moving : still;
      if (auto r = place(from[size_t(rng.below(int(from.size())))], z, line, t, rng)) {
        movers += pickMoving;
        out.push_back(*r);
        break;
      }
    }
  }
  return out;
}

// ---- writing

bool write(const std::filesystem::path& file, const std::string& text) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  const auto bytes = layout::pack(text);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

layout::StageRow stageRow(const Curve& c, int stage, const std::vector<double>& v, Rng& rng) {
  static const char* const kBackgrounds[] = {"BG_1", "BG_2", "BG_3", "BG_4", "BG_5"};
  static const char* const kLanes[] = {"Lane_1", "Lane_2", "Lane_3", "Lane_4", "Lane_5"};
  layout::StageRow row;
  const int look = ((stage - 1) / c.chapter) % 5;
  row.background = kBackgrounds[look];
  row.lane = kLanes[look];
  row.frames = std::clamp(whole(rng.range(v[FMIN], v[FMAX] + 1) - 0.5), layout::kMinFrames, layout::kMaxFrames);
  const int perfect = 30 * row.frames;
  const double shares[3] = {v[T1], v[T2], v[T3]};
  for (int i = 0; i < 3; ++i) row.score[i] = std::max(i + 1, whole(perfect * shares[i]));
  for (int i = 1; i < 3; ++i) row.score[i] = std::max(row.score[i], row.score[i - 1] + 1);
  row.score[3] = perfect;
  // Rewards grow with the frames played for them, a little.
  const double more = 1 + 0.05 * (row.frames - 5);
  const double rewards[4] = {v[R1], v[R2], v[R3], v[RP]};
  for (int i = 0; i < 4; ++i) row.reward[i] = std::max(1, whole(rewards[i] * more));
  for (int i = 1; i < 4; ++i) row.reward[i] = std::max(row.reward[i], row.reward[i - 1] + 1);
  return row;
}

layout::StageRow bonusRow(const Curve& c, int stage, Rng& rng) {
  const auto v = at(c.bonusAnchors, stage);
  layout::StageRow row;
  row.background = "BG_Bonus1";
  row.lane = "Lane_Bonus1";
  row.frames = std::clamp(whole(v[BALLS]), layout::kMinFrames, layout::kMaxFrames);
  const int all = 100 * row.frames;
  const double shares[4] = {v[BT1], v[BT2], v[BT3], v[BTP]};
  for (int i = 0; i < 4; ++i) row.score[i] = std::clamp(whole(all * shares[i]), i + 1, all);
  for (int i = 1; i < 4; ++i) row.score[i] = std::max(row.score[i], row.score[i - 1] + 1);
  const double rewards[4] = {v[BR1], v[BR2], v[BR3], v[BRP]};
  for (int i = 0; i < 4; ++i) row.reward[i] = std::max(1, whole(rewards[i]));
  for (int i = 1; i < 4; ++i) row.reward[i] = std::max(row.reward[i], row.reward[i - 1] + 1);
  row.rewardChip = std::max(0, whole(v[CHIP] / 10) * 10);
  for (int i = 0; i < 4; ++i) {
    const auto& kinds = c.bonusKinds.at(i + 1);
    row.rewardType[size_t(i)] = kinds[size_t(rng.below(int(kinds.size())))];
  }
  return row;
}

// A bonus field has room: a few speed pads to aim for.
std::vector<layout::FrameRecord> bonusFrame(Rng& rng) {
  std::vector<layout::FrameRecord> out;
  const int pads = rng.below(3);
  for (int i = 0; i < pads; ++i) {
    auto r = record("SPEED_1", "NONE", rng.range(-4, 4), 30 + 20 * i + rng.range(0, 8));
    r._extraValue = 0.4f;
    out.push_back(r);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bowl_stages CURVE OUT_DIR\n");
    return 2;
  }
  Curve curve;
  std::string error;
  if (!readCurve(argv[1], curve, error)) {
    std::fprintf(stderr, "bowl_stages: %s\n", error.c_str());
    return 1;
  }
  const std::filesystem::path out = argv[2];
  // A table of an earlier curve must not outlive it (a stage that lost a frame).
  for (const char* folder : {"Map", "Frame", "BMap", "BFrame"}) {
    std::error_code ec;
    std::filesystem::remove_all(out / folder, ec);
  }
  int files = 0, obstacles = 0, bonus = 0;
  for (int stage = 1; stage <= kStages; ++stage) {
    // Each stage draws from numbers of its own, so a change to one stage's rule moves no other.
    Rng rng(curve.seed * 1000003u + uint64_t(stage));
    const auto v = at(curve.anchors, stage);
    const layout::StageRow row = stageRow(curve, stage, v, rng);
    bool ok = write(out / "Map" / (std::to_string(stage) + ".bytes"), layout::formatStageRow(row, false));
    for (int f = 0; f < row.frames; ++f) {
      const auto records = frame(curve, stage, v, rng);
      obstacles += int(records.size());
      ok = ok && write(out / "Frame" / (std::to_string(stage) + "_" + std::to_string(f) + ".bytes"),
                       layout::formatFrameRecords(records));
      ++files;
    }
    if (isBonus(curve, stage)) {
      Rng brng(curve.seed * 7919u + uint64_t(stage));
      ok = ok && write(out / "BMap" / (std::to_string(stage) + ".bytes"),
                       layout::formatStageRow(bonusRow(curve, stage, brng), true));
      ok = ok && write(out / "BFrame" / (std::to_string(stage) + "_0.bytes"),
                       layout::formatFrameRecords(bonusFrame(brng)));
      files += 2, ++bonus;
    }
    files += 1;
    if (!ok) {
      std::fprintf(stderr, "bowl_stages: cannot write the tables of stage %d into %s\n", stage, out.string().c_str());
      return 1;
    }
  }
  std::printf("bowl_stages: %d stages, %d bonus stages, %d obstacles in %d files\n", kStages, bonus, obstacles, files);
  return 0;
}
