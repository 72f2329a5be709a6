#pragma once
// Reading JSON that comes from files and downloads: parsing that reports instead of throwing, and
// typed reads that say why a value could not be had ("'gold': expected a 32-bit integer, found
// 5000000000"). eng::Json keeps key order and writes compact text; integers keep their width, so
// a reader can tell a 64-bit number from a 32-bit one.
#include "engine/base/json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// A value, or the reason there is none.
template <class T> struct JsonResult {
  std::optional<T> value;
  std::string error;
  explicit operator bool() const { return value.has_value(); }
  const T& operator*() const& { return *value; }
  T operator*() && { return std::move(*value); }
  const T* operator->() const { return &*value; }
};

// Documents nested deeper than this are refused before parsing (no deep recursion later).
inline constexpr int kJsonMaxDepth = 128;

// Strict JSON (no comments, nothing after the value, strings well-formed UTF-8).
JsonResult<Json> parseJson(std::string_view text, int maxDepth = kJsonMaxDepth);
// Compact text; never throws (malformed UTF-8 in a string is written as U+FFFD).
std::string dumpJson(const Json& value);

// "a string", "a 64-bit integer", "an object"... for messages.
std::string jsonDescribe(const Json& value);
// An integer that fits in 32 bits.
bool jsonIsInt32(const Json& value);

// One value as a type: int32_t and int64_t take only integers in range, double and float any
// number, bool only true/false, std::string only strings.
template <class T> JsonResult<T> jsonAs(const Json& value);
template <> JsonResult<int32_t> jsonAs<int32_t>(const Json& value);
template <> JsonResult<int64_t> jsonAs<int64_t>(const Json& value);
template <> JsonResult<double> jsonAs<double>(const Json& value);
template <> JsonResult<float> jsonAs<float>(const Json& value);
template <> JsonResult<bool> jsonAs<bool>(const Json& value);
template <> JsonResult<std::string> jsonAs<std::string>(const Json& value);
// The text form of a string or a number (decimal for integers), for documents that write numbers
// either way.
JsonResult<std::string> jsonAsText(const Json& value);

// Reads the members of one object and keeps the first error, so that a whole record is read and
// checked once. A missing member gives the default without an error; a member of the wrong type
// gives the default and an error.
class JsonObjectReader {
 public:
  // `where` names the document in messages ("player file").
  explicit JsonObjectReader(const Json& object, std::string where = {});
  // The reader keeps a reference: the object must outlive it.
  JsonObjectReader(Json&&, std::string = {}) = delete;

  bool has(std::string_view key) const;
  template <class T> T get(std::string_view key, T fallback) {
    const Json* v = member(key);
    if (!v) return fallback;
    auto r = jsonAs<T>(*v);
    if (!r) return note(key, r.error), fallback;
    return *r.value;
  }
  // A member that must be there.
  template <class T> std::optional<T> require(std::string_view key) {
    const Json* v = member(key);
    if (!v) return note(key, "missing"), std::nullopt;
    auto r = jsonAs<T>(*v);
    if (!r) note(key, r.error);
    return r.value;
  }
  std::string text(std::string_view key, std::string fallback);
  // Nested arrays and objects: null when missing; null and an error when of another type.
  const Json* array(std::string_view key);
  const Json* object(std::string_view key);

  bool ok() const { return _error.empty(); }
  const std::string& error() const { return _error; }

 private:
  const Json* member(std::string_view key) const;
  void note(std::string_view key, const std::string& why);
  const Json& _object;
  std::string _where;
  std::string _error;
};

}  // namespace eng
