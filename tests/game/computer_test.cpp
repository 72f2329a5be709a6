// The computer opponent's aim: which pin it picks from the standing ones and the route it draws,
// with the draws fixed, and under a seed that the routes stay where they may and repeat.
#include "engine/base/json.h"
#include "engine/platform/random.h"
#include "engine/scene/game_object.h"
#include "engine/scene/loader.h"
#include "play/computer/computer.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

using bowl::BallRoute;
using bowl::Computer;
using eng::Json;

// The game's rack and a computer aiming at it, its places linked head pin first as the scene does.
struct Rig {
  test::Harness h;
  Computer* computer = nullptr;
  eng::GameObject* rack = nullptr;
  Rig() {
    Json pins = Json::array();
    for (int n = 1; n <= 10; ++n) pins.push_back("Rack/Pin" + std::to_string(n));
    Json nodes = Json::array({Json{{"name", "Rack"}, {"template", "templates/lane/rack"}},
                              Json{{"name", "Computer"}, {"components", {{{"type", "Computer"}, {"_pins", pins}}}}}});
    auto roots = eng::buildObjects(h.engine(), nodes, nullptr, "computer");
    EXPECT_TRUE(roots);
    if (!roots) return;
    rack = (*roots)[0];
    computer = (*roots)[1]->getComponent<Computer>();
  }
  // Leaves only the pins of `standing` (numbers 1 to 10) shown.
  void leave(const std::set<int>& standing) {
    for (int n = 1; n <= 10; ++n) rack->find("Pin" + std::to_string(n))->setActive(standing.count(n) > 0);
  }
};

TEST(ComputerAim, TargetAndRouteByRackAndDraw) {
  const std::set<int> full{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  struct Case {
    const char* what;
    std::set<int> standing;
    std::vector<float> draws;  // shares of each draw's span: the start, the second point, the third
    int target;
    std::vector<float> x;  // of the three points
  };
  const Case cases[] = {
      {"full rack, low bounds", full, {0, 0, 0}, 0, {-2, -2, -2}},
      {"full rack, high bounds", full, {1, 1, 1}, 0, {2, 1, 0}},
      {"full rack, the middle: started in line with the head pin", full, {0.5f, 0.5f, 0.5f}, 0, {0, 0, 0}},
      {"full rack, mixed", full, {0, 1, 0}, 0, {-2, -1, 0}},
      {"7 and 10, low: the earlier of equals", {7, 10}, {0, 0, 0}, 6, {-2, -2, -2}},
      {"7 and 10, high", {7, 10}, {1, 1, 1}, 6, {0, -1.0588f, -2.1176f}},
      {"7 and 10, the middle", {7, 10}, {0.5f, 0.5f, 0.5f}, 6, {-1, -1.2794f, -1.8382f}},
      {"10 alone, low: started in line with the pin", {10}, {0, 0, 0}, 9, {0, 0, 0}},
      {"10 alone, high", {10}, {1, 1, 1}, 9, {2, 2.0588f, 2.1176f}},
      {"10 alone, the middle", {10}, {0.5f, 0.5f, 0.5f}, 9, {1, 1.2794f, 1.8382f}},
      {"left of centre only, low: pin 2 is worth most", {2, 4, 7, 8}, {0, 0, 0}, 1, {-2, -2, -2}},
      {"left of centre only, high", {2, 4, 7, 8}, {1, 1, 1}, 1, {0, -0.35294f, -0.70588f}},
      {"left of centre only, the middle", {2, 4, 7, 8}, {0.5f, 0.5f, 0.5f}, 1, {-1, -0.92647f, -0.77941f}},
      {"left of centre only, mixed", {2, 4, 7, 8}, {1, 0, 1}, 1, {0, 0, -0.70588f}},
  };
  for (const Case& c : cases) {
    Rig r;
    ASSERT_TRUE(r.computer) << c.what;
    auto& random = static_cast<eng::ScriptedRandom&>(
        r.h.engine().setServiceAs<eng::Random>(std::make_unique<eng::ScriptedRandom>(r.h.engine())));
    for (float d : c.draws) random.queueValue(d);
    r.leave(c.standing);
    const bool isFirst = c.standing.size() == 10;
    if (!isFirst) {
      EXPECT_EQ(r.computer->getTargetIndex(), c.target) << c.what;
    }
    const BallRoute route = r.computer->getLine(isFirst, 0.75f);
    ASSERT_EQ(route.size(), 3u) << c.what;
    const float zs[3] = {0, Computer::first_distance, Computer::second_distance};
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(route[i].x, c.x[i], 1e-4) << c.what << ", point " << i;
      EXPECT_EQ(route[i].y, 0.75f) << c.what << ", point " << i;
      EXPECT_EQ(route[i].z, zs[i]) << c.what << ", point " << i;
    }
  }
}

TEST(ComputerAim, NoPinShownAimsAtTheFirstPlaceAndAnUnsetPlaceIsNotShown) {
  Rig r;
  ASSERT_TRUE(r.computer);
  r.leave({});
  EXPECT_EQ(r.computer->getTargetIndex(), 0);
  // A computer whose places are empty: nothing is shown, the route aims down the middle.
  Json node{{"name", "Bare"}, {"components", {{{"type", "Computer"}}}}};
  auto roots = eng::buildObjects(r.h.engine(), Json::array({node}), nullptr, "bare");
  ASSERT_TRUE(roots);
  Computer* bare = (*roots)[0]->getComponent<Computer>();
  EXPECT_EQ(bare->pins().size(), 10u);
  EXPECT_EQ(bare->getTargetIndex(), 0);
  for (const eng::vec3& p : bare->getLine(false, 0.5f)) EXPECT_TRUE(p.x >= 0 && p.x <= 2) << p.x;
}

// Routes of one seed on each rack: every point where the aim allows, and the same again.
std::vector<BallRoute> seededRoutes(uint64_t seed, bool print) {
  Rig r;
  r.h.engine().service<eng::Random>().seed(seed);
  std::vector<BallRoute> out;
  const std::set<int> racks[] = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {7, 10}, {10}, {2, 4, 7, 8}, {3, 6}};
  for (const auto& standing : racks) {
    r.leave(standing);
    const bool isFirst = standing.size() == 10;
    const float tx = isFirst ? 0 : r.rack->find("Pin" + std::to_string(r.computer->getTargetIndex() + 1))->transform().position().x;
    for (int i = 0; i < 200; ++i) {
      BallRoute route = r.computer->getLine(isFirst, 0.5f);
      const float a = route[0].x, r1 = route[1].x, r2 = route[2].x;
      const float lo = isFirst || tx < 0 ? -2 : 0, hi = isFirst || tx >= 0 ? 2 : 0;
      EXPECT_TRUE(a >= lo && a <= hi) << a;
      const float half = a + (tx - a) / 2, c = a + 2 * (r1 - a);
      EXPECT_TRUE(r1 >= std::min(a, half) - 1e-5f && r1 <= std::max(a, half) + 1e-5f) << a << " " << r1;
      EXPECT_TRUE(r2 >= std::min(c, tx) - 1e-5f && r2 <= std::max(c, tx) + 1e-5f) << c << " " << r2;
      if (print && i < 2)
        std::printf("  pins left %zu, target x %.3f: (%.3f, 0), (%.3f, 50), (%.3f, 100)\n", standing.size(), tx, a, r1, r2);
      out.push_back(std::move(route));
    }
  }
  return out;
}

TEST(ComputerAim, ASeedKeepsEveryRouteInRangeAndGivesTheSameRoutes) {
  const auto first = seededRoutes(42, true);
  EXPECT_EQ(first, seededRoutes(42, false));
  EXPECT_NE(first, seededRoutes(43, false));
}

}  // namespace
