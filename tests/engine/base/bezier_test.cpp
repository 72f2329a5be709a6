// The curve against its closed forms, at the ends, past them, and on curves too short or too long.
#include "engine/base/bezier.h"
#include "engine/base/math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using eng::vec3;

// The expected values are written out from the polynomial forms and not taken from a second call
// to the curve code, so a mistake in its weights cannot cancel out.
TEST(Bezier, MatchesClosedForms) {
  const std::vector<vec3> line{{0, 0, 0}, {2, 4, -6}};
  const std::vector<vec3> quad{{0, 0, 0}, {1, 2, 0}, {4, 0, 8}};
  const std::vector<vec3> cubic{{0, 1, 0}, {1, 3, 2}, {3, -1, 5}, {7, 2, 9}};
  // The four weights add up to 1 for every t. At t = 0.5 they are 1/8, 3/8, 3/8 and 1/8.
  auto cubicAt = [&](float t) {
    const float u = 1 - t;
    return cubic[0] * (u * u * u) + cubic[1] * (3 * u * u * t) + cubic[2] * (3 * u * t * t) + cubic[3] * (t * t * t);
  };
  struct Case {
    const char* what;
    const std::vector<vec3>& points;
    float mu;
    vec3 expected;
  };
  // Below 0 the curve is extrapolated, not clamped. At mu -0.5 the quadratic's weights are 1.5 *
  // 1.5 = 2.25, 2 * 1.5 * -0.5 = -1.5 and 0.25, which still add up to 1.
  const Case cases[] = {
      {"two points, a quarter", line, 0.25f, {0.5f, 1, -1.5f}},
      {"three points, half way", quad, 0.5f, quad[0] * 0.25f + quad[1] * 0.5f + quad[2] * 0.25f},
      {"cubic at 0.1", cubic, 0.1f, cubicAt(0.1f)},
      {"cubic at 0.5", cubic, 0.5f, cubicAt(0.5f)},
      {"cubic at 0.9", cubic, 0.9f, cubicAt(0.9f)},
      {"mu 0 is the first point", cubic, 0, cubic[0]},
      {"mu -0.5 extends the line backwards", line, -0.5f, {-1, -2, 3}},
      {"mu -0.5 on the quadratic", quad, -0.5f, quad[0] * 2.25f + quad[1] * -1.5f + quad[2] * 0.25f},
  };
  for (const Case& c : cases) {
    const vec3 got = eng::bezier(c.points, c.mu);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-5f) << c.what << ", axis " << i;
  }
}

TEST(Bezier, EndsExactlyOnTheLastPointAndStaysFiniteOnLongCurves) {
  const std::vector<vec3> quad{{0, 0, 0}, {1, 2, 0}, {4.1f, 0.3f, 8.7f}};
  // From mu 1 on the result is the last point itself, hence the exact comparison. This end is
  // clamped, while values below 0 are not.
  for (float mu : {1.0f, 1.5f, 100.0f}) EXPECT_EQ(eng::bezier(quad, mu), quad[2]) << mu;

  // Twelve points just below the end: the weights must not go 0/0.
  std::vector<vec3> twelve;
  for (int i = 0; i < 12; ++i) twelve.push_back({float(i), float(i * i), 1});
  // The largest float below 1 gets past the clamp at the end. Here 1 - mu is about 6e-8, and its
  // 11th power is too small for a float and becomes 0.
  const vec3 nearEnd = eng::bezier(twelve, std::nextafter(1.0f, 0.0f));
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(std::isfinite(nearEnd[i])) << i;
    EXPECT_NEAR(nearEnd[i], twelve[11][i], 1e-3f) << i;
  }
}

TEST(Bezier, DegenerateCurvesAndOtherVectorTypes) {
  eng::LogCapture log;
  EXPECT_EQ(eng::bezier(std::vector<vec3>{}, 0.5f), vec3(0));
  EXPECT_TRUE(log.contains("no points"));

  const std::vector<vec3> one{{3, 4, 5}};
  for (float mu : {-0.5f, 0.0f, 0.5f, 2.0f}) EXPECT_EQ(eng::bezier(one, mu), one[0]) << mu;

  // An order beyond the points is the order the points give.
  const std::vector<float> scalars{0, 1, 4};
  // The integer argument is the order: 7 is cut to 2 for three points, giving 0.25 * 0 + 0.5 * 1 +
  // 0.25 * 4 = 1.5 on both sides.
  EXPECT_FLOAT_EQ(eng::bezier(scalars, 7, 0.5f), eng::bezier(scalars, 0.5f));
  EXPECT_FLOAT_EQ(eng::bezier(scalars, 1, 0.5f), 0.5f);  // the first two points only
  const std::vector<eng::vec2> flat{{0, 0}, {2, 2}};
  EXPECT_EQ(eng::bezier(flat, 0.5f), eng::vec2(1, 1));
}

}  // namespace
