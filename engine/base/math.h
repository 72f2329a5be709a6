#pragma once
// Maths types shared by every engine module. World: y up, x right, z down the lane (left-handed);
// angles in degrees at the API, Euler order z, then x, then y.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string_view>

namespace eng {

using glm::quat;
using glm::vec2;
using glm::vec3;
using glm::vec4;
using glm::mat4;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  // "#RRGGBB" or "#RRGGBBAA"; nullopt on anything else.
  static std::optional<Color> fromHex(std::string_view hex);
  // A colour in data: "#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)] in 0..1; nullopt on anything else.
  // The one reader of colours in files (fields, materials, texture recipes).
  static std::optional<Color> fromJson(const nlohmann::ordered_json& j);
  vec4 toVec4() const { return {r, g, b, a}; }
  bool operator==(const Color&) const = default;
};
Color lerp(const Color& a, const Color& b, float t);

// Quaternion from Euler degrees applied z, then x, then y.
quat eulerToQuat(const vec3& degrees);
// Euler degrees (each in [0, 360)) of a rotation, in the same convention.
vec3 quatToEuler(const quat& q);
quat angleAxis(float degrees, const vec3& axis);
// Rotation that turns +z to `forward` keeping `up` up.
quat lookRotation(const vec3& forward, const vec3& up = {0, 1, 0});

}  // namespace eng
