/*
 * Writes integers, floats and doubles as text under .NET-style format strings, and fills the items
 * of a composite pattern. A value first becomes a Decimal, a digit string with a power-of-ten
 * scale, so that rounding, scaling and grouping work on decimal digits and not on binary
 * fractions. format() then picks a path: a known letter with up to two digits goes to the standard
 * writers, the rest to formatCustom, which picks a section, reads its shape, rounds to that shape
 * and walks the section again to write. Infinities and NaN are answered before a Decimal is made.
 */
#include "core/number_format.h"

#include <cmath>
#include <cstdio>
#include <optional>

namespace bowl {

namespace {

// A number as decimal digits: value = 0.d1d2d3... x 10^scale. No leading or trailing zeros in
// `digits`; zero has none (and scale 0).
struct Decimal {
  bool negative = false;
  std::string digits;
  int scale = 0;
  bool integer = false;  // came from an integer type (G then never switches to exponents)
  int precision = 0;     // significant digits the source type carries (0: all)

  bool zero() const { return digits.empty(); }
  void trim() {
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    if (digits.empty()) scale = 0;
  }
};

// Trailing zeros are dropped while the scale keeps the magnitude: 1200 becomes digits "12" with
// scale 4. Zero returns early with no digits, which is what zero() tests.
Decimal fromUnsigned(uint64_t magnitude, bool negative) {
  Decimal d;
  d.integer = true;
  d.negative = negative;
  if (magnitude == 0) return d;
  d.digits = std::to_string(magnitude);
  d.scale = int(d.digits.size());
  d.trim();
  return d;
}

Decimal fromSigned(int64_t v) {
  // Negating in unsigned arithmetic also works for the lowest int64, whose magnitude
  // 9223372036854775808 does not fit the signed type.
  uint64_t mag = v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v);
  return fromUnsigned(mag, v < 0);
}

// `precision` significant digits, correctly rounded from the binary value (as the runtime's
// digit generator does), before any format rounds again.
Decimal fromFloating(double v, int precision) {
  Decimal d;
  d.precision = precision;
  d.negative = std::signbit(v);
  if (v == 0) return d;
  char buf[64];
  // %e puts one digit before the point, so precision - 1 after it gives `precision` significant
  // digits. 1.005f at 7 digits prints as 1.005000e+00, without its binary tail.
  std::snprintf(buf, sizeof buf, "%.*e", precision - 1, std::fabs(v));
  // "d.ddddde+XX"
  std::string s = buf;
  size_t e = s.find('e');
  for (size_t i = 0; i < e; ++i)
    if (s[i] != '.') d.digits += s[i];
  // d.ddd x 10^e equals 0.dddd x 10^(e+1), hence the + 1: 123.45 prints with e+02 and gets scale
  // 3.
  d.scale = std::atoi(s.c_str() + e + 1) + 1;
  d.trim();
  return d;
}

// Keeps `pos` digits, rounding half away from zero on the decimal digits.
void roundAt(Decimal& d, int pos) {
  if (d.zero()) return;
  // Here the value is below a tenth of the last unit kept, so it rounds to zero. A pos of 0 is
  // different: 0.6 cut at 0 digits still rounds up to 1.
  if (pos < 0) {
    d.digits.clear();
    d.scale = 0;
    return;
  }
  if (size_t(pos) >= d.digits.size()) return;
  bool up = d.digits[size_t(pos)] >= '5';
  d.digits.resize(size_t(pos));
  if (up) {
    int i = pos - 1;
    while (i >= 0 && d.digits[size_t(i)] == '9') d.digits[size_t(i--)] = '0';
    // No kept digit could take the carry, so a new leading 1 appears and the scale grows: 999.999
    // cut to 5 digits becomes "1" with scale 4, which is 1000.
    if (i < 0) {
      d.digits.insert(d.digits.begin(), '1');
      d.digits.resize(size_t(pos > 0 ? pos : 1));
      ++d.scale;
    } else {
      ++d.digits[size_t(i)];
    }
  }
  d.trim();
}

const char* kNaN = "NaN";
const char* kInfinity = "Infinity";

// ---- custom formats ------------------------------------------------------------------------

// Start of section `n` (0 positive, 1 negative, 2 zero); 0 when it is absent or empty.
size_t findSection(std::string_view f, int n) {
  if (n == 0) return 0;
  for (size_t i = 0; i < f.size();) {
    char ch = f[i++];
    // Quoted and escaped characters are stepped over, so a ';' inside them does not end a section.
    if (ch == '\'' || ch == '"') {
      while (i < f.size() && f[i++] != ch) {
      }
    } else if (ch == '\\') {
      if (i < f.size()) ++i;
    } else if (ch == ';') {
      if (--n != 0) continue;
      if (i < f.size() && f[i] != ';') return i;
      return 0;
    }
  }
  return 0;
}

// What one pass over a section learns before output starts. Positions count digit placeholders,
// not characters: "#,##0.00" has digitCount 6, decimalPos 4, firstDigit 3 and lastDigit 6.
struct SectionShape {
  int digitCount = 0;      // '0' and '#' placeholders
  int decimalPos = -1;     // placeholders before the point
  int firstDigit = 0x7fffffff;  // index of the first '0'
  int lastDigit = 0;       // one past the index of the last '0'
  int scaleAdjust = 0;     // powers of ten from '%', per mille and scaling commas
  bool grouping = false;
};

SectionShape readShape(std::string_view f, size_t start) {
  SectionShape s;
  int thousandPos = -1, thousandCount = 0;
  for (size_t i = start; i < f.size();) {
    unsigned char ch = static_cast<unsigned char>(f[i++]);
    if (ch == ';') break;
    switch (ch) {
      case '#':
        ++s.digitCount;
        break;
      case '0':
        if (s.firstDigit == 0x7fffffff) s.firstDigit = s.digitCount;
        ++s.digitCount;
        s.lastDigit = s.digitCount;
        break;
      case '.':
        if (s.decimalPos < 0) s.decimalPos = s.digitCount;
        break;
      case ',':
        if (s.digitCount > 0 && s.decimalPos < 0) {
          if (thousandPos >= 0) {
            if (thousandPos == s.digitCount) {
              ++thousandCount;
              break;
            }
            s.grouping = true;
          }
          thousandPos = s.digitCount;
          thousandCount = 1;
        }
        break;
      case '%':
        s.scaleAdjust += 2;
        break;
      case 0xE2:  // U+2030 per mille, E2 80 B0 in UTF-8
        if (f.substr(i - 1, 3) == "\xE2\x80\xB0") {
          s.scaleAdjust += 3;
          i += 2;
        }
        break;
      case '\'':
      case '"':
        while (i < f.size() && static_cast<unsigned char>(f[i++]) != ch) {
        }
        break;
      case '\\':
        if (i < f.size()) ++i;
        break;
      default:
        break;
    }
  }
  if (s.decimalPos < 0) s.decimalPos = s.digitCount;
  if (thousandPos >= 0) {
    // The last run of commas scales when it ends right at the decimal point and groups otherwise:
    // "0," turns 12345 into 12, while the comma of "#,##0" stands at 1 of 4 and sets grouping.
    if (thousandPos == s.decimalPos)
      s.scaleAdjust -= thousandCount * 3;
    else
      s.grouping = true;
  }
  return s;
}

std::string formatCustom(Decimal num, std::string_view f) {
  size_t section = findSection(f, num.zero() ? 2 : num.negative ? 1 : 0);
  SectionShape shape;
  for (;;) {
    shape = readShape(f, section);
    if (num.zero()) break;
    num.scale += shape.scaleAdjust;
    // The digits to keep are the integer digits plus the placeholders after the point. 1.005 with
    // "0.##" keeps 1 + 3 - 1 = 3 of "1005", and the dropped 5 rounds it up to 1.01.
    roundAt(num, num.scale + shape.digitCount - shape.decimalPos);
    if (!num.zero()) break;
    // A value that rounded away takes the zero section, or the first one when there is none: -0.4
    // with "0;(0)" starts in the second section, rounds to zero and is written "0".
    size_t zeroSection = findSection(f, 2);
    if (zeroSection == section) break;
    section = zeroSection;
  }

  const int decimalPos = shape.decimalPos;
  // Both bounds use the places of digPos, where 1 is the units, 0 the first decimal and -1 the
  // second. firstDigit is the leftmost place that must show a zero; lastDigit lies one place right
  // of the rightmost.
  const int firstDigit = shape.firstDigit < decimalPos ? decimalPos - shape.firstDigit : 0;
  const int lastDigit = shape.lastDigit > decimalPos ? decimalPos - shape.lastDigit : 0;
  int digPos = num.scale > decimalPos ? num.scale : decimalPos;
  // Positive: integer digits that have no placeholder of their own. Negative: leading places the
  // number does not reach, so 7 under "000" gives 1 - 3 = -2 and two zeros come before the 7.
  int adjust = num.scale - decimalPos;
  size_t cur = 0;  // next digit of num.digits
  auto nextDigit = [&]() -> char { return cur < num.digits.size() ? num.digits[cur++] : '\0'; };
  auto more = [&] { return cur < num.digits.size(); };

  std::string out;
  auto separator = [&] {
    // Must run after a digit is written and before digPos moves: at digPos 4 the thousands digit
    // has just been written and a comma follows. The test digPos > 1 keeps commas out of the
    // decimals.
    if (shape.grouping && digPos > 1 && (digPos - 1) % 3 == 0) out += ',';
  };
  bool decimalWritten = false;
  for (size_t i = section; i < f.size();) {
    char ch = f[i++];
    if (ch == ';') break;
    if (adjust > 0 && (ch == '#' || ch == '0' || ch == '.')) {
      // More integer digits than placeholders: they all go where the first placeholder stands.
      while (adjust > 0) {
        char c = nextDigit();
        out += c ? c : '0';
        separator();
        --digPos;
        --adjust;
      }
    }
    switch (ch) {
      case '#':
      case '0': {
        char c;
        if (adjust < 0) {
          ++adjust;
          c = digPos <= firstDigit ? '0' : '\0';
        } else {
          c = nextDigit();
          // When the digits are used up, zeros still follow down to lastDigit: 5 becomes "5.00"
          // under "0.00" but stays "5" under "0.##".
          if (!c) c = digPos > lastDigit ? '0' : '\0';
        }
        if (c) {
          out += c;
          separator();
        }
        --digPos;
        break;
      }
      case '.':
        if (digPos != 0 || decimalWritten) break;
        if (lastDigit < 0 || (decimalPos < shape.digitCount && more())) {
          out += '.';
          decimalWritten = true;
        }
        break;
      case ',':
        break;
      case '\'':
      case '"':
        while (i < f.size() && f[i] != ch) out += f[i++];
        if (i < f.size()) ++i;
        break;
      case '\\':
        if (i < f.size()) out += f[i++];
        break;
      default:
        out += ch;
        break;
    }
  }
  // A negative section of its own brings its own sign text, so the minus is added for the first
  // section alone. It goes before the literals too: -5 under "$0" is "-$5".
  if (num.negative && !num.zero() && section == 0) out.insert(out.begin(), '-');
  return out;
}

// ---- standard formats ----------------------------------------------------------------------

std::string integerDigits(const Decimal& d) {
  if (d.scale <= 0) return "0";
  std::string s = d.digits.substr(0, std::min(size_t(d.scale), d.digits.size()));
  s.append(size_t(d.scale) - s.size(), '0');
  return s;
}

std::string fractionDigits(const Decimal& d, int count) {
  std::string s;
  for (int k = 0; k < count; ++k) {
    // A negative index stands for a zero between the point and the first digit: 0.05 has scale -1,
    // so k = 0 gives '0' and k = 1 gives '5'.
    int idx = d.scale + k;  // index into digits of the k-th digit after the point
    s += (idx >= 0 && size_t(idx) < d.digits.size()) ? d.digits[size_t(idx)] : '0';
  }
  return s;
}

std::string group(const std::string& digits) {
  std::string out;
  size_t n = digits.size();
  for (size_t i = 0; i < n; ++i) {
    out += digits[i];
    size_t left = n - 1 - i;
    if (left > 0 && left % 3 == 0) out += ',';
  }
  return out;
}

std::string formatFixed(Decimal d, int decimals, bool grouped) {
  // scale + decimals counts the digits up to the last decimal wanted. For -0.004 with 2 decimals
  // that is 0, the value becomes zero, and the minus is left out below.
  roundAt(d, d.scale + decimals);
  std::string s = grouped ? group(integerDigits(d)) : integerDigits(d);
  if (decimals > 0) s += '.' + fractionDigits(d, decimals);
  if (d.negative && !d.zero()) s.insert(s.begin(), '-');
  return s;
}

std::string formatGeneral(Decimal d, int precision) {
  bool noScientific = false;
  if (precision < 1) {
    if (d.integer) {
      precision = int(d.digits.size());
      noScientific = true;
    } else {
      precision = d.precision;
    }
  }
  // Rounding comes before the scale is read, since a carry can lengthen the number: 999.9 with G3
  // becomes "1" with scale 4, and 4 > 3 then gives "1E+03".
  roundAt(d, precision);
  std::string s;
  if (d.zero()) return "0";
  int digPos = d.scale;
  bool scientific = false;
  // 0.0001 has scale -3 and is written plainly; 0.00001 has scale -4 and becomes "1E-05".
  if (!noScientific && (digPos > precision || digPos < -3)) {
    digPos = 1;
    scientific = true;
  }
  size_t cur = 0;
  if (digPos > 0) {
    do {
      s += cur < d.digits.size() ? d.digits[cur++] : '0';
    } while (--digPos > 0);
  } else {
    s += '0';
  }
  if (cur < d.digits.size() || digPos < 0) {
    s += '.';
    for (; digPos < 0; ++digPos) s += '0';
    while (cur < d.digits.size()) s += d.digits[cur++];
  }
  if (scientific) {
    int e = d.scale - 1;
    char buf[16];
    std::snprintf(buf, sizeof buf, "E%c%02d", e < 0 ? '-' : '+', e < 0 ? -e : e);
    s += buf;
  }
  if (d.negative) s.insert(s.begin(), '-');
  return s;
}

// "D", "F2", "n0"...: a letter and up to two digits of precision.
struct Standard {
  char letter;
  int precision;  // -1 when not given
};
std::optional<Standard> parseStandard(std::string_view f) {
  if (f.empty()) return Standard{'G', -1};
  char c = f[0];
  // Returning nullopt sends the text to formatCustom, as for "0.0", "#,##0" or a letter followed
  // by anything but digits.
  if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return std::nullopt;
  if (f.size() > 3) return std::nullopt;
  int p = -1;
  for (size_t i = 1; i < f.size(); ++i) {
    if (f[i] < '0' || f[i] > '9') return std::nullopt;
    p = (p < 0 ? 0 : p * 10) + (f[i] - '0');
  }
  return Standard{c, p};
}

std::string format(const Decimal& d, std::string_view f) {
  if (auto st = parseStandard(f)) {
    char u = char(st->letter & ~0x20);
    switch (u) {
      case 'D':
        if (d.integer) {
          std::string s = integerDigits(d);
          if (d.zero()) s = "0";
          // The padding counts digits without the sign, which is added afterwards: -5 with D2 is
          // "-05".
          if (st->precision > 0 && int(s.size()) < st->precision) s.insert(0, size_t(st->precision) - s.size(), '0');
          if (d.negative && !d.zero()) s.insert(s.begin(), '-');
          return s;
        }
        return formatGeneral(d, -1);
      case 'F':
        return formatFixed(d, st->precision < 0 ? 2 : st->precision, false);
      case 'N':
        return formatFixed(d, st->precision < 0 ? 2 : st->precision, true);
      case 'G':
        return formatGeneral(d, st->precision);
      default:
        break;  // any other letter is read as a custom format, as .NET reads "E" without digits
    }
  }
  return formatCustom(d, f);
}

// These values have no digits or exponent for fromFloating to parse, so they must be caught first.
// The format has no effect on them.
std::optional<std::string> nonFinite(double v) {
  if (std::isnan(v)) return std::string(kNaN);
  if (std::isinf(v)) return v < 0 ? "-" + std::string(kInfinity) : std::string(kInfinity);
  return std::nullopt;
}

}  // namespace

std::string formatNumber(int64_t value, std::string_view f) { return format(fromSigned(value), f); }
std::string formatNumber(uint64_t value, std::string_view f) { return format(fromUnsigned(value, false), f); }
std::string formatNumber(double value, std::string_view f) {
  if (auto s = nonFinite(value)) return *s;
  return format(fromFloating(value, 15), f);
}
// Widening to double is exact, and cutting to 7 digits removes the tail it reveals: 0.1f gives
// "0.1", not "0.100000001490116".
std::string formatNumber(float value, std::string_view f) {
  if (auto s = nonFinite(value)) return *s;
  return format(fromFloating(double(value), 7), f);
}

std::string FormatArg::format(std::string_view f) const {
  switch (_kind) {
    case Kind::Integer:
      return formatNumber(_i, f);
    case Kind::Unsigned:
      return formatNumber(_u, f);
    case Kind::Float:
      return formatNumber(_f, f);
    case Kind::Double:
      return formatNumber(_d, f);
    case Kind::Boolean:
      return _i ? "True" : "False";
    case Kind::Text:
      return std::string(_s);
  }
  return {};
}

// Replaces the items from left to right: "{0:00}:{1:00}" with 3 and 7 gives "03:07". Inserted text
// is not scanned again, so braces inside an argument stay as they are.
std::string formatStringArgs(std::string_view p, std::initializer_list<FormatArg> args) {
  std::string out;
  const FormatArg* argv = args.begin();
  size_t argc = args.size();
  size_t i = 0;
  while (i < p.size()) {
    char ch = p[i];
    if (ch == '}') {
      out += '}';
      i += (i + 1 < p.size() && p[i + 1] == '}') ? 2 : 1;
      continue;
    }
    if (ch != '{') {
      out += ch;
      ++i;
      continue;
    }
    if (i + 1 < p.size() && p[i + 1] == '{') {
      out += '{';
      i += 2;
      continue;
    }
    // An item: {index[,alignment][:format]}
    size_t start = i++;
    size_t close = p.find('}', i);
    if (close == std::string_view::npos) {
      out += p.substr(start);
      break;
    }
    std::string_view item = p.substr(i, close - i);
    i = close + 1;
    std::string_view fmtText;
    // The colon is looked for before the comma because a format may hold commas itself: in
    // "{0:#,##0}" the comma belongs to the format, not to an alignment.
    if (size_t colon = item.find(':'); colon != std::string_view::npos) {
      fmtText = item.substr(colon + 1);
      item = item.substr(0, colon);
    }
    std::string_view alignText;
    if (size_t comma = item.find(','); comma != std::string_view::npos) {
      alignText = item.substr(comma + 1);
      item = item.substr(0, comma);
    }
    auto parseInt = [](std::string_view s, bool allowSign, long& v) {
      while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
      while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
      bool neg = false;
      if (allowSign && !s.empty() && s.front() == '-') neg = true, s.remove_prefix(1);
      if (s.empty() || s.size() > 6) return false;
      v = 0;
      for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
      }
      if (neg) v = -v;
      return true;
    };
    long index = 0, align = 0;
    // parseInt refuses a sign for the index, so it is not negative and the cast to size_t keeps
    // its value.
    if (!parseInt(item, false, index) || size_t(index) >= argc ||
        (!alignText.empty() && !parseInt(alignText, true, align))) {
      out += p.substr(start, close + 1 - start);
      continue;
    }
    std::string text = argv[index].format(fmtText);
    // The sign of the alignment picks the side: 42 with {0,5} gets three spaces before it, with
    // {0,-5} three after it. A longer text is not cut.
    size_t width = size_t(align < 0 ? -align : align);
    if (text.size() < width) {
      if (align > 0)
        text.insert(0, width - text.size(), ' ');
      else
        text.append(width - text.size(), ' ');
    }
    out += text;
  }
  return out;
}

}  // namespace bowl
