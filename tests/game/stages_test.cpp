// The generated stage ladder, read through the game's own lane builder: every stage loads, its
// targets and rewards follow the difficulty curve, bonus stages sit only where the stage select
// can show them, and every frame leaves a way through for a ball: a straight line from the aim
// zone to the head pin that the obstacles' colliders, swept over one cycle of their motion, leave
// open always or for a window a ball at the throw speed can use (jumps and pads are rolled over). Every tenth stage and every bonus stage also throws a ball along its line
// through real physics and knocks a pin down.
#include "core/game_manager.h"
#include "core/stage_layout.h"
#include "engine/base/json.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/loader.h"
#include "play/lane/lane.h"
#include "play/lane/map_tools.h"
#include "play/lane/rack.h"
#include "play/obstacles/obstacle.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <sstream>

namespace {

using bowl::MapTools;
using bowl::Obstacle;
using eng::vec3;
namespace lane = bowl::lane;
namespace layout = bowl::layout;
using Action = Obstacle::ObstacleActionType;

constexpr float kMargin = 0.1f;                        // beside the ball, each side
constexpr float kReach = lane::kBallRadius + kMargin;  // from the line to a collider
constexpr float kStep = 0.02f;                         // the fixed step
constexpr float kCell = 0.05f, kLeft = -4.0f;          // cells across the lane
constexpr int kCells = 160;
constexpr float kAim = 1.4f;      // the aim zone
constexpr float kPinAim = 0.5f;   // the line ends within this of the head pin's spot
constexpr float kLineStep = 0.1f;

// ---- the curve, as the generator reads it

struct Anchor {
  int stage;
  std::vector<double> v;
};
std::vector<Anchor> curveAnchors(const char* key) {
  std::ifstream in(BOWL_STAGES_CURVE);
  std::vector<Anchor> out;
  std::string line;
  while (std::getline(in, line)) {
    if (auto h = line.find('#'); h != std::string::npos) line.resize(h);
    std::istringstream w(line);
    std::string k;
    if (!(w >> k) || k != key) continue;
    Anchor a;
    w >> a.stage;
    for (double d; w >> d;) a.v.push_back(d);
    out.push_back(a);
  }
  return out;
}
std::vector<double> at(const std::vector<Anchor>& a, int stage) {
  for (size_t i = 0; i + 1 < a.size(); ++i)
    if (a[i].stage <= stage && stage <= a[i + 1].stage) {
      double t = double(stage - a[i].stage) / double(a[i + 1].stage - a[i].stage);
      std::vector<double> v(a[i].v.size());
      for (size_t k = 0; k < v.size(); ++k) v[k] = a[i].v[k] + (a[i + 1].v[k] - a[i].v[k]) * t;
      return v;
    }
  return a.back().v;
}

// ---- what an obstacle blocks, over one cycle of its motion

struct Sweep {
  float zlo = 1e9f, zhi = -1e9f;  // the depth it blocks, widened by the ball
  int samples = 1;
  bool moves = false;
  std::vector<uint8_t> blocked;  // [sample * kCells + cell]
  bool at(int sample, int cell) const { return blocked[size_t(sample) * kCells + size_t(cell)]; }
};

// The world box of a collider as its object stands now.
std::pair<vec3, vec3> worldBox(eng::Collider& c) {
  vec3 half(0.5f);
  if (auto* b = dynamic_cast<eng::BoxCollider*>(&c)) half = b->size() / 2.0f;
  if (auto* s = dynamic_cast<eng::SphereCollider*>(&c)) half = vec3(s->radius());
  if (auto* k = dynamic_cast<eng::CapsuleCollider*>(&c)) {
    half = vec3(k->radius());
    half[k->direction()] = std::max(k->height() / 2, k->radius());
  }
  const eng::mat4& m = c.transform().localToWorld();
  vec3 lo(1e9f), hi(-1e9f);
  for (int i = 0; i < 8; ++i) {
    vec3 corner = c.center() + vec3(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z);
    vec3 w = vec3(m * glm::vec4(corner, 1));
    lo = glm::min(lo, w), hi = glm::max(hi, w);
  }
  return {lo, hi};
}

// Blockers are the solid parts a rolling ball meets: not triggers, not a ramp it rolls up, not
// a part so low it rolls over it (a board lying flat, a shutter leaf shrunk away).
bool blocks(const Obstacle& o, eng::Collider& c, const vec3& lo, const vec3& hi) {
  if (c.isTrigger()) return false;
  const bool jump = o.type() == Obstacle::ObstacleType::JUMP_2 || o.type() == Obstacle::ObstacleType::JUMP_4;
  if (jump && hi.x - lo.x > 1) return false;
  return hi.y > 0.12f && lo.y < 2 * lane::kBallRadius;
}

float period(const Obstacle& o) {
  const float cycle = o.getExtraValue() + o.getStopTime();
  switch (o.action()) {
    case Action::NONE: return 0;
    case Action::ROTATE: return o.getExtraValue();
    case Action::SHUTTER2: return float(std::max(1, o.maxShutterCount())) * cycle;
    default: return 2 * cycle;
  }
}

Sweep sweep(Obstacle& o) {
  Sweep s;
  const float p = period(o);
  s.moves = p > 0;
  s.samples = s.moves ? std::max(1, int(std::ceil(p / kStep))) : 1;
  s.blocked.assign(size_t(s.samples) * kCells, 0);
  auto colliders = o.gameObject().getComponentsInChildren<eng::Collider>(true);
  for (int k = 0; k < s.samples; ++k) {
    for (eng::Collider* c : colliders) {
      if (!c->gameObject().activeInHierarchy()) continue;
      auto [lo, hi] = worldBox(*c);
      if (!blocks(o, *c, lo, hi)) continue;
      s.zlo = std::min(s.zlo, lo.z - kReach), s.zhi = std::max(s.zhi, hi.z + kReach);
      const int a = std::max(0, int(std::floor((lo.x - kReach - kLeft) / kCell)));
      const int b = std::min(kCells - 1, int(std::floor((hi.x + kReach - kLeft) / kCell)));
      for (int cell = a; cell <= b; ++cell) s.blocked[size_t(k) * kCells + size_t(cell)] = 1;
    }
    if (s.moves) o.fixedUpdate();
  }
  return s;
}

struct Line {
  float x0, x1;
  float x(float z) const { return x0 + (x1 - x0) * z / lane::kHeadPinZ; }
};

// Per sample of the sweep, whether the line is clear of the obstacle there.
std::vector<uint8_t> clearAlong(const Sweep& s, const Line& l) {
  const float xa = std::min(l.x(s.zlo), l.x(s.zhi)), xb = std::max(l.x(s.zlo), l.x(s.zhi));
  const int a = std::max(0, int(std::floor((xa - kLeft) / kCell))), b = std::min(kCells - 1, int(std::floor((xb - kLeft) / kCell)));
  std::vector<uint8_t> clear(size_t(s.samples), 1);
  for (int k = 0; k < s.samples; ++k)
    for (int cell = a; cell <= b && clear[size_t(k)]; ++cell)
      if (s.at(k, cell)) clear[size_t(k)] = 0;
  return clear;
}

// Samples the ball needs to cross the obstacle's depth at the throw speed.
int passSamples(const Sweep& s) { return int(std::ceil((s.zhi - s.zlo) / lane::kThrowSpeed / kStep)) + 1; }

// Whether the line is clear for `need` samples from `from` on, round the cycle.
bool clearFrom(const std::vector<uint8_t>& clear, int from, int need) {
  const int n = int(clear.size());
  for (int i = 0; i < need; ++i)
    if (!clear[size_t(((from + i) % n + n) % n)]) return false;
  return true;
}

bool usable(const Sweep& s, const Line& l) {
  if (s.zhi < s.zlo) return true;  // nothing solid
  auto clear = clearAlong(s, l);
  if (!s.moves) return clear[0];
  const int need = passSamples(s);
  for (int k = 0; k < s.samples; ++k)
    if (clearFrom(clear, k, need)) return true;
  return false;
}

// The way through a frame: the line in the middle of the widest run of lines that pass, and
// that run's width (the corridor: the lines' spread at the throw line, plus a ball and margins).
struct Way {
  bool found = false;
  Line line{};
  float width = 0;
};
Way findWay(const std::vector<Sweep>& sweeps) {
  Way best;
  const int n0 = int(std::lround(2 * kAim / kLineStep)) + 1;
  for (float x1 = -kPinAim; x1 <= kPinAim + 1e-3f; x1 += kLineStep) {
    int run = 0;
    for (int i = 0; i <= n0; ++i) {
      const Line l{-kAim + float(i) * kLineStep, x1};
      bool ok = i < n0 && std::all_of(sweeps.begin(), sweeps.end(), [&](const Sweep& s) { return usable(s, l); });
      if (ok) {
        ++run;
        continue;
      }
      const float width = float(run - 1) * kLineStep + 2 * kReach;
      if (run > 0 && (!best.found || width > best.width)) {
        best.found = true;
        best.width = width;
        best.line = Line{-kAim + (float(i) - 1 - float(run - 1) / 2) * kLineStep, x1};
      }
      run = 0;
    }
  }
  return best;
}

// ---- the ladder

struct Narrowest {
  float width = 1e9f;
  std::string where;
} g_narrowest;

struct Block {
  int first, last;
};
void PrintTo(const Block& b, std::ostream* os) { *os << b.first << "-" << b.last; }

class Ladder : public testing::TestWithParam<Block> {};

// How to throw on a frame: along which line, and how long after the frame's obstacles appear.
struct Plan {
  Line line{};
  int wait = -1;  // steps; -1: no moment when every moving obstacle leaves the line open
};

Plan planThrow(test::Harness& h, lane::Rack& rack, MapTools& tools, int stage, int frame, bool bonus) {
  tools.loadFrameData(stage, frame, bonus);
  std::vector<Sweep> sweeps;
  for (Obstacle* o : tools.gameObject().getComponentsInChildren<Obstacle>()) sweeps.push_back(sweep(*o));
  Plan plan;
  Way way = findWay(sweeps);
  if (!way.found) return plan;
  plan.line = way.line;
  // Thrown straight when a straight line passes: a jump that slows the ball then bends no
  // sideways speed into its path.
  float bestRoom = -1;
  auto passes = [&](float at) {
    const Line l{at, at};
    return std::all_of(sweeps.begin(), sweeps.end(), [&](const Sweep& s) { return usable(s, l); });
  };
  for (float x = -kPinAim; x <= kPinAim + 1e-3f; x += kLineStep / 2) {
    if (!passes(x)) continue;
    float room = 0;
    while (room < 1 && passes(x - room - kLineStep / 2) && passes(x + room + kLineStep / 2)) room += kLineStep / 2;
    if (room > bestRoom) bestRoom = room, plan.line = Line{x, x};
  }
  // A first throw past what stands still gives the step at which the ball reaches each depth: it
  // slides, then rolls slower than it was thrown, and jumps slow it down further.
  tools.loadFrameData(stage, frame, bonus);
  for (Obstacle* o : tools.gameObject().getComponentsInChildren<Obstacle>())
    if (o->action() != Action::NONE) h.engine().destroyImmediate(&o->gameObject());
  const float vx = (plan.line.x1 - plan.line.x0) / lane::kHeadPinZ * lane::kThrowSpeed;
  lane::throwBall(rack, plan.line.x0, vx);
  std::vector<float> depth;  // the ball's z after each step
  for (int i = 0; i < 1500 && rack.ball->transform().position().z < lane::kHeadPinZ - 5; ++i) {
    h.step(1, kStep);
    depth.push_back(rack.ball->transform().position().z);
  }
  auto* body = rack.ball->getComponent<eng::Rigidbody>();
  body->setVelocity(vec3(0)), body->setAngularVelocity(vec3(0)), body->setKinematic(true);
  rack.ball->transform().setPosition({0, lane::kBallRadius, -1});
  auto stepAt = [&](float z) { return int(std::lower_bound(depth.begin(), depth.end(), z) - depth.begin()); };
  // A throw time at which every moving obstacle on the line is open while the ball crosses it.
  std::vector<std::vector<uint8_t>> clears;
  for (const Sweep& s : sweeps) clears.push_back(clearAlong(s, plan.line));
  for (int t = 25; t < 1500 && plan.wait < 0; ++t) {
    bool ok = true;
    for (size_t i = 0; i < sweeps.size() && ok; ++i) {
      const Sweep& s = sweeps[i];
      if (!s.moves || s.zhi < s.zlo) continue;
      const int enter = t + stepAt(s.zlo), leave = t + stepAt(s.zhi);
      // A little slack each side for the ball's own wobble.
      ok = clearFrom(clears[i], enter - 3, leave - enter + 7);
    }
    if (ok) plan.wait = t;
  }
  return plan;
}

// The ten-pin lane with a frame of the stage (the one with the most obstacles that leaves a
// moment to throw): a ball thrown along its line at that moment knocks a pin down.
void throwAlong(int stage, bool bonus) {
  SCOPED_TRACE("throw on stage " + std::to_string(stage) + (bonus ? " (bonus)" : ""));
  test::Harness h;
  lane::Rack rack = lane::buildRack(h.engine());
  // The rack's ball, with the surface of the game's own ball.
  auto* surface = rack.ball->getComponent<eng::SphereCollider>();
  surface->setFriction(0.2f), surface->setBounciness(0.05f);
  auto roots = eng::buildObjects(h.engine(), eng::Json::parse(R"([{"name": "MapTools", "components": [{"type": "MapTools"}]}])"),
                                 nullptr, "stages");
  ASSERT_TRUE(roots);
  MapTools* tools = h.engine().findObjectOfType<MapTools>();
  tools->loadStageData(stage, bonus);
  std::vector<std::pair<size_t, int>> frames;  // obstacles, frame
  for (int f = 0; f < (bonus ? 1 : tools->frameCount()); ++f) {
    tools->loadFrameData(stage, f, bonus);
    frames.push_back({tools->gameObject().getComponentsInChildren<Obstacle>().size(), f});
  }
  std::stable_sort(frames.begin(), frames.end(), [](auto& a, auto& b) { return a.first > b.first; });
  // Frames in turn, until a throw knocks a pin down: the physics of a ball on jumps and pads
  // does not keep to the timing the sweep plans by on every frame.
  std::string tried;
  bool down = false;
  for (auto [count, frame] : frames) {
    const Plan plan = planThrow(h, rack, *tools, stage, frame, bonus);
    if (plan.wait < 0) {
      tried += " frame " + std::to_string(frame) + ": no moment when every moving obstacle is off its line;";
      continue;
    }
    tools->loadFrameData(stage, frame, bonus);
    h.step(plan.wait, kStep);
    const float vx = (plan.line.x1 - plan.line.x0) / lane::kHeadPinZ * lane::kThrowSpeed;
    lane::throwBall(rack, plan.line.x0, vx);
    for (int i = 0; i < 60 && !down; ++i) {  // judged every half second
      h.step(25, kStep);
      down = lane::pinsDown(rack) > 0;
    }
    if (down) break;
    const vec3 at = rack.ball->transform().position();
    tried += " frame " + std::to_string(frame) + ": thrown from " + std::to_string(plan.line.x0) + " after " +
             std::to_string(plan.wait * kStep) + " s, ended at (" + std::to_string(at.x) + ", " + std::to_string(at.y) +
             ", " + std::to_string(at.z) + ");";
    auto* body = rack.ball->getComponent<eng::Rigidbody>();
    body->setVelocity(vec3(0)), body->setAngularVelocity(vec3(0)), body->setKinematic(true);
    rack.ball->transform().setPosition({0, lane::kBallRadius, -1});
  }
  EXPECT_TRUE(down) << tried;
}

TEST_P(Ladder, EveryStageLoadsAndEveryFrameLeavesAWayThrough) {
  const Block b = GetParam();
  const auto anchors = curveAnchors("anchor");
  const auto bonusAnchors = curveAnchors("bonusanchor");
  ASSERT_FALSE(anchors.empty());
  test::Harness h;
  auto roots = eng::buildObjects(h.engine(), eng::Json::parse(R"([{"name": "MapTools", "components": [{"type": "MapTools"}]}])"),
                                 nullptr, "stages");
  ASSERT_TRUE(roots);
  MapTools* tools = h.engine().findObjectOfType<MapTools>();
  bowl::GameManager& gm = bowl::GameManager::Instance();
  auto errors = [&] {
    int n = 0;
    for (auto& l : h.log().lines()) n += l.level >= eng::LogLevel::Warning;
    return n;
  };
  for (int stage = b.first; stage <= b.last; ++stage) {
    SCOPED_TRACE("stage " + std::to_string(stage));
    h.log().clear();
    tools->loadStageData(stage, false);
    ASSERT_EQ(errors(), 0);
    const int frames = tools->frameCount();
    const auto v = at(anchors, stage);
    EXPECT_GE(frames, std::lround(v[0]) - 1);
    EXPECT_LE(frames, std::lround(v[1]) + 1);
    const std::array<int32_t, 4> s{gm.stageScore1(), gm.stageScore2(), gm.stageScore3(), gm.stageScorePerfect()};
    const std::array<int32_t, 4> r{gm.stageReward1(), gm.stageReward2(), gm.stageReward3(), gm.stageRewardPerfect()};
    EXPECT_TRUE(s[0] > 0 && s[0] < s[1] && s[1] < s[2] && s[2] <= s[3] && s[3] <= 30 * frames);
    EXPECT_TRUE(r[0] > 0 && r[0] < r[1] && r[1] < r[2] && r[2] < r[3]) << "rewards rise with the targets";
    for (int i = 0; i < 4; ++i) {
      const double curve = v[size_t(11 + i)];
      EXPECT_GE(r[size_t(i)], 0.8 * curve - 1) << "reward " << i;
      EXPECT_LE(r[size_t(i)], 1.3 * curve + 1) << "reward " << i;
    }
    for (int f = 0; f < frames; ++f) {
      SCOPED_TRACE("frame " + std::to_string(f));
      ASSERT_TRUE(h.engine().resources().exists(layout::framePath(stage, f, false), {".bytes"}));
      tools->loadFrameData(stage, f, false);
      ASSERT_EQ(errors(), 0);
      std::vector<Sweep> sweeps;
      for (Obstacle* o : tools->gameObject().getComponentsInChildren<Obstacle>()) sweeps.push_back(sweep(*o));
      const Way way = findWay(sweeps);
      ASSERT_TRUE(way.found) << "no way through the frame's " << sweeps.size() << " obstacles";
      if (way.width < g_narrowest.width)
        g_narrowest.width = way.width, g_narrowest.where = std::to_string(stage) + "_" + std::to_string(f);
    }
    const bool bonus = h.engine().resources().exists(layout::stagePath(stage, true), {".bytes"});
    EXPECT_TRUE(!bonus || layout::isBonusPlace(stage));
    if (bonus) {
      h.log().clear();
      tools->loadStageData(stage, true);
      tools->loadFrameData(stage, 0, true);
      ASSERT_EQ(errors(), 0);
      const int balls = tools->frameCount();
      const auto bv = at(bonusAnchors, stage);
      EXPECT_EQ(balls, std::lround(bv[0]));
      EXPECT_TRUE(gm.stageScore1() > 0 && gm.stageScore1() < gm.stageScore2() && gm.stageScore2() < gm.stageScore3() &&
                  gm.stageScore3() < gm.stageScorePerfect() && gm.stageScorePerfect() <= 100 * balls);
      EXPECT_GE(gm.bonusRewardChip(), 0);
      EXPECT_FALSE(h.engine().resources().exists(layout::framePath(stage, 1, true), {".bytes"}));
      throwAlong(stage, true);
    }
    if (stage % 10 == 0) throwAlong(stage, false);
  }
  std::printf("narrowest corridor so far: %.2f wide on frame %s\n", g_narrowest.width, g_narrowest.where.c_str());
}

std::vector<Block> blocks() {
  std::vector<Block> out;
  for (int first = 1; first <= 1000; first += 50) out.push_back({first, first + 49});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Stages, Ladder, testing::ValuesIn(blocks()),
                         [](const auto& info) { return "From" + std::to_string(info.param.first); });

TEST(Stages, BonusStagesStandOnlyWhereTheStageSelectCanShowThem) {
  test::Harness h;
  int count = 0;
  for (const std::string& path : h.engine().resources().list("bmap", ".bytes")) {
    const int stage = std::stoi(path.substr(path.find('/') + 1));
    EXPECT_TRUE(layout::isBonusPlace(stage)) << path;
    ++count;
  }
  EXPECT_EQ(count, 101) << "6, 10 and every tenth from 20";
  EXPECT_FALSE(h.engine().resources().exists("Map/1001", {".bytes"}));
  EXPECT_FALSE(h.engine().resources().exists("Map/0", {".bytes"}));
}

// The generator's tables are the same bytes on every run, and the same as the build's.
TEST(Stages, TheGeneratorWritesTheSameBytesEveryRun) {
  test::Harness h;
  const std::filesystem::path a = h.dataDir() / "a", b = h.dataDir() / "b";
  for (const auto& out : {a, b}) {
    const std::string cmd = std::string("\"") + BOWL_STAGES_TOOL + "\" \"" + BOWL_STAGES_CURVE + "\" \"" +
                            out.string() + "\" > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  auto bytes = [](const std::filesystem::path& f) {
    std::ifstream in(f, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  int files = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(a)) {
    if (!e.is_regular_file()) continue;
    const auto rel = std::filesystem::relative(e.path(), a);
    const std::string mine = bytes(e.path());
    ASSERT_EQ(mine, bytes(b / rel)) << rel;
    ASSERT_EQ(mine, bytes(test::Harness::genRoot() / rel)) << rel;
    for (size_t i = 4; i < mine.size(); ++i) ASSERT_LT(uint8_t(mine[i]), 0x80) << rel << ": ASCII only";
    ++files;
  }
  EXPECT_GT(files, 1000 + 101 * 2);
}

}  // namespace
