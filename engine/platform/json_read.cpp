/*
 * Turns JSON text into values and reads typed values out of them, with error texts instead of
 * exceptions for bad input. parseJson limits the nesting before it calls the parser. The jsonAs
 * conversions refuse a wrong type or an integer that does not fit, and jsonDescribe words what was
 * found. JsonObjectReader builds on them for objects: it keeps the first problem and goes on with
 * fallbacks, so a caller can read several keys and check once.
 */
#include "engine/platform/json_read.h"

#include <cmath>
#include <fmt/format.h>
#include <limits>

namespace eng {

namespace {
// Bracket depth outside strings; stops counting once past the limit.
bool deeperThan(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

std::string stripPrefix(std::string what) {
  // nlohmann's messages begin with "[json.exception.parse_error.101] ".
  if (!what.empty() && what[0] == '[') {
    auto p = what.find("] ");
    if (p != std::string::npos) what.erase(0, p + 2);
  }
  return what;
}
}  // namespace

JsonResult<Json> parseJson(std::string_view text, int maxDepth) {
  if (deeperThan(text, maxDepth)) return {std::nullopt, fmt::format("nested deeper than {} levels", maxDepth)};
  try {
    return {Json::parse(text.begin(), text.end()), {}};
  } catch (const Json::exception& e) {
    return {std::nullopt, stripPrefix(e.what())};
  }
}

// One line, with non-ASCII text left as UTF-8. Invalid UTF-8 becomes the replacement character,
// where the default handler would throw.
std::string dumpJson(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string jsonDescribe(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "an array";
    case Json::value_t::string: return "a string";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    // The value is spelled out only when it does not fit 32 bits, where the size is likely what
    // the caller objects to.
    case Json::value_t::number_unsigned: return jsonIsInt32(v) ? "an integer" : "a 64-bit integer " + v.dump();
    case Json::value_t::number_float: return "a fraction " + v.dump();
    case Json::value_t::binary:
    case Json::value_t::discarded: break;
  }
  return "an unknown value";
}

bool jsonIsInt32(const Json& v) {
  // Unsigned values go first because is_number_integer() is true for them too:
  // 18446744073709551615 read as int64_t would become -1 and pass.
  if (v.is_number_unsigned()) return v.get<uint64_t>() <= uint64_t(std::numeric_limits<int32_t>::max());
  if (v.is_number_integer()) {
    int64_t i = v.get<int64_t>();
    return i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max();
  }
  return false;
}

// Fractions are refused even when whole, so 1.0 is an error. 3000000000 is an integer but gets the
// 32-bit message.
template <> JsonResult<int32_t> jsonAs<int32_t>(const Json& v) {
  if (jsonIsInt32(v)) return {int32_t(v.get<int64_t>()), {}};
  if (v.is_number_integer()) return {std::nullopt, "expected a 32-bit integer, found " + v.dump()};
  return {std::nullopt, "expected an integer, found " + jsonDescribe(v)};
}

template <> JsonResult<int64_t> jsonAs<int64_t>(const Json& v) {
  if (v.is_number_unsigned()) {
    // Compared as unsigned before the cast: 9223372036854775808 is one past the largest int64_t
    // and is refused.
    if (v.get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max()))
      return {std::nullopt, "expected a 64-bit integer, found " + v.dump()};
    return {int64_t(v.get<uint64_t>()), {}};
  }
  if (v.is_number_integer()) return {v.get<int64_t>(), {}};
  return {std::nullopt, "expected an integer, found " + jsonDescribe(v)};
}

// Integers are accepted too; beyond 2^53 they may round to the nearest double.
template <> JsonResult<double> jsonAs<double>(const Json& v) {
  if (v.is_number()) return {v.get<double>(), {}};
  return {std::nullopt, "expected a number, found " + jsonDescribe(v)};
}

template <> JsonResult<float> jsonAs<float>(const Json& v) {
  if (!v.is_number()) return {std::nullopt, "expected a number, found " + jsonDescribe(v)};
  double d = v.get<double>();
  // Checked before the cast, as converting an out-of-range double to float is undefined: 1e39 is
  // refused, while 0.1 just loses precision.
  if (std::abs(d) > double(std::numeric_limits<float>::max()))
    return {std::nullopt, "number " + v.dump() + " is outside the float range"};
  return {float(d), {}};
}

template <> JsonResult<bool> jsonAs<bool>(const Json& v) {
  if (v.is_boolean()) return {v.get<bool>(), {}};
  return {std::nullopt, "expected true or false, found " + jsonDescribe(v)};
}

template <> JsonResult<std::string> jsonAs<std::string>(const Json& v) {
  if (v.is_string()) return {v.get<std::string>(), {}};
  return {std::nullopt, "expected a string, found " + jsonDescribe(v)};
}

// Accepts ids and amounts sent either quoted or bare: "42" and 42 both give 42. Numbers are
// written afresh, so 1.50 gives 1.5.
JsonResult<std::string> jsonAsText(const Json& v) {
  if (v.is_string()) return {v.get<std::string>(), {}};
  if (v.is_number()) return {v.dump(), {}};
  return {std::nullopt, "expected a string or a number, found " + jsonDescribe(v)};
}

JsonObjectReader::JsonObjectReader(const Json& object, std::string where) : _object(object), _where(std::move(where)) {
  if (!_object.is_object())
    _error = fmt::format("{}{}expected an object, found {}", _where, _where.empty() ? "" : ": ", jsonDescribe(_object));
}

// When the value is not an object every key looks absent, so readers fall back and the
// constructor's error stands. A key holding null is present.
const Json* JsonObjectReader::member(std::string_view key) const {
  if (!_object.is_object()) return nullptr;
  auto it = _object.find(std::string(key));
  return it == _object.end() ? nullptr : &*it;
}

bool JsonObjectReader::has(std::string_view key) const { return member(key) != nullptr; }

// Later problems are dropped. With _where "shop" and key "price" the text starts "shop: 'price':
// "; without a _where it starts at the key.
void JsonObjectReader::note(std::string_view key, const std::string& why) {
  if (_error.empty()) _error = fmt::format("{}{}'{}': {}", _where, _where.empty() ? "" : ": ", key, why);
}

// A missing key gives the fallback silently; a value of the wrong type, null included, gives it
// and notes an error.
std::string JsonObjectReader::text(std::string_view key, std::string fallback) {
  const Json* v = member(key);
  if (!v) return fallback;
  auto r = jsonAsText(*v);
  if (!r) return note(key, r.error), fallback;
  return *r.value;
}

// Null means absent or of the wrong type, and only the latter notes an error. The pointer leads
// into _object, so it lasts no longer than that value.
const Json* JsonObjectReader::array(std::string_view key) {
  const Json* v = member(key);
  if (v && !v->is_array()) return note(key, "expected an array, found " + jsonDescribe(*v)), nullptr;
  return v;
}

const Json* JsonObjectReader::object(std::string_view key) {
  const Json* v = member(key);
  if (v && !v->is_object()) return note(key, "expected an object, found " + jsonDescribe(*v)), nullptr;
  return v;
}

}  // namespace eng
