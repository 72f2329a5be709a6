#pragma once
// Numbers as the screens write them: .NET-style format strings, so that a label's format in a
// template reads the way its designer wrote it ("0.##", "#,##0", "{0:00}:{1:00}").
//
// Custom formats: '0' (digit or zero), '#' (digit if significant), '.', ',' (grouping between
// digit placeholders; before the point or at the end it divides by 1000 each), '%' (times 100),
// '\u2030' (times 1000), quoted literals ('..' or ".."), '\' escapes, and up to three sections
// "positive;negative;zero". Standard formats: D[n], F[n], N[n], G[n] (and lower case); an empty
// format is G. Exponent forms ("0.0E+0") are not supported: 'E' is a literal here.
//
// Rounding follows the .NET Framework rules the format strings come from: a float keeps 7
// significant digits and a double 15 before the format rounds, half away from zero, on those
// decimal digits. So 1.005f with "0.##" is "1.01" (not the "1" of its binary value), and 999.999f
// with "0.##" is "1000". A value that rounds to zero has no minus sign, and "#" of 0 is empty.
// Separators are the invariant ones ('.' and ','), whatever the machine's locale.
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace bowl {

// One argument of formatString: an integer, a float, a double or a text.
class FormatArg {
 public:
  enum class Kind { Integer, Unsigned, Float, Double, Text, Boolean };

  template <std::signed_integral T>
    requires(!std::same_as<T, char>)
  FormatArg(T v) : _kind(Kind::Integer), _i(int64_t(v)) {}
  template <std::unsigned_integral T>
    requires(!std::same_as<T, bool>)
  FormatArg(T v) : _kind(Kind::Unsigned), _u(uint64_t(v)) {}
  FormatArg(bool v) : _kind(Kind::Boolean), _i(v ? 1 : 0) {}
  FormatArg(char) = delete;  // a character is neither a number nor a text here: pass a string
  FormatArg(float v) : _kind(Kind::Float), _f(v) {}
  FormatArg(double v) : _kind(Kind::Double), _d(v) {}
  FormatArg(const char* s) : _kind(Kind::Text), _s(s ? s : "") {}
  FormatArg(std::string_view s) : _kind(Kind::Text), _s(s) {}
  FormatArg(const std::string& s) : _kind(Kind::Text), _s(s) {}

  // The argument written with `format` (a text ignores the format, as .NET does).
  std::string format(std::string_view format) const;

 private:
  Kind _kind;
  int64_t _i = 0;
  uint64_t _u = 0;
  float _f = 0;
  double _d = 0;
  std::string_view _s;
};

std::string formatNumber(int64_t value, std::string_view format = {});
std::string formatNumber(uint64_t value, std::string_view format = {});
std::string formatNumber(double value, std::string_view format = {});
std::string formatNumber(float value, std::string_view format = {});
template <std::integral T>
  requires(!std::same_as<T, bool> && !std::same_as<T, int64_t> && !std::same_as<T, uint64_t>)
std::string formatNumber(T value, std::string_view format = {}) {
  if constexpr (std::is_signed_v<T>)
    return formatNumber(int64_t(value), format);
  else
    return formatNumber(uint64_t(value), format);
}

// Composite formatting: "{index[,alignment][:format]}" items, "{{" and "}}" for braces. An item
// that names a missing argument or is malformed is written out as it stands.
std::string formatStringArgs(std::string_view pattern, std::initializer_list<FormatArg> args);
template <class... A> std::string formatString(std::string_view pattern, const A&... args) {
  return formatStringArgs(pattern, {FormatArg(args)...});
}

}  // namespace bowl
