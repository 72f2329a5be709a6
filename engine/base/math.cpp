/*
 * Reads colours from hex text or JSON and converts between Euler angles, quaternions and direction
 * vectors. eulerToQuat and quatToEuler rest on the same product order, so changing one means
 * changing the other.
 */
#include "engine/base/math.h"

#include "engine/base/json.h"

#include <cmath>

namespace eng {

std::optional<Color> Color::fromHex(std::string_view hex) {
  if (hex.empty() || hex[0] != '#') return std::nullopt;
  hex.remove_prefix(1);
  if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
  auto nib = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  float v[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < hex.size() / 2; ++i) {
    int h = nib(hex[2 * i]), l = nib(hex[2 * i + 1]);
    if (h < 0 || l < 0) return std::nullopt;
    // Two hex digits make one byte: "80" is 8 * 16 + 0 = 128, or about 0.502. Six digits leave
    // alpha at its preset 1.
    v[i] = float(h * 16 + l) / 255.0f;
  }
  return Color(v[0], v[1], v[2], v[3]);
}

std::optional<Color> Color::fromJson(const Json& j) {
  if (j.is_string()) return fromHex(j.get<std::string>());
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return std::nullopt;
  float v[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) return std::nullopt;
    v[i] = j[i].get<float>();
  }
  return Color(v[0], v[1], v[2], v[3]);
}

Color lerp(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// The axis need not be unit length, but it must not be zero, which has no direction to normalise.
quat angleAxis(float degrees, const vec3& axis) { return glm::angleAxis(glm::radians(degrees), glm::normalize(axis)); }

quat eulerToQuat(const vec3& d) {
  // Applied z first, then x, then y: q = qy * qx * qz.
  return angleAxis(d.y, {0, 1, 0}) * angleAxis(d.x, {1, 0, 0}) * angleAxis(d.z, {0, 0, 1});
}

static float wrap360(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360.0f;
  // Rounding noise just below a full turn snaps to 0, so -0.00001 does not read as almost 360.
  if (a >= 360.0f - 1e-4f) a = 0;
  return a;
}

vec3 quatToEuler(const quat& qIn) {
  // Decompose R = Ry * Rx * Rz. Column-major glm matrix m[col][row].
  glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
  float sx = -m[2][1];  // row 1, col 2
  // Rounding can push the sine slightly past 1, where asin would give NaN.
  sx = std::fmax(-1.0f, std::fmin(1.0f, sx));
  float x = std::asin(sx), y, z;
  if (std::fabs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: put everything in y.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return {wrap360(glm::degrees(x)), wrap360(glm::degrees(y)), wrap360(glm::degrees(z))};
}

quat lookRotation(const vec3& forward, const vec3& up) {
  vec3 f = glm::length(forward) < 1e-6f ? vec3(0, 0, 1) : glm::normalize(forward);
  vec3 r = glm::cross(up, f);
  // `up` parallel to `forward` gives no sideways axis, so z stands in for it, and plain x when
  // `forward` lies along z too.
  if (glm::length(r) < 1e-6f) r = glm::cross(vec3(0, 0, 1), f);
  if (glm::length(r) < 1e-6f) r = vec3(1, 0, 0);
  r = glm::normalize(r);
  vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: where x, y, z go
  return glm::normalize(glm::quat_cast(m));
}

}  // namespace eng
