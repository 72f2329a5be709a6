/*
 * Turns stage and frame tables into structs and back in layers: a byte container, a splitter into
 * fields, parsers for single values, and the row and record functions on top of them. A stage row
 * is refused as a whole at its first fault, while a frame table loses just its bad records. The
 * format functions write the fields in the order the parsers read them and check nothing, so a
 * change of order must be made on both sides.
 */
#include "core/stage_layout.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace bowl::layout {

std::string stagePath(int32_t stage, bool isBonusStage) {
  return (isBonusStage ? "BMap/" : "Map/") + std::to_string(stage);
}

std::string framePath(int32_t stage, int32_t frame, bool isBonusStage) {
  return (isBonusStage ? "BFrame/" : "Frame/") + std::to_string(stage) + "_" + std::to_string(frame);
}

bool isBonusPlace(int32_t stage) { return stage == 6 || stage == 10 || stage >= 20; }

std::vector<uint8_t> pack(std::string_view text) {
  const uint32_t n = uint32_t(text.size());
  std::vector<uint8_t> out(4 + text.size());
  // Lowest byte first whatever the host's byte order: 300 characters give the bytes 44, 1, 0, 0.
  for (int i = 0; i < 4; ++i) out[i] = uint8_t(n >> (8 * i));
  std::memcpy(out.data() + 4, text.data(), text.size());
  return out;
}

std::optional<std::string> unpack(std::span<const uint8_t> bytes, std::string& error) {
  // The comma expression first fills the error, then returns nullopt; the faults below use the
  // same form.
  if (bytes.size() < 4) return error = "shorter than its character count", std::nullopt;
  uint32_t u = 0;
  // Assembled unsigned, so the shift into the top bit is well defined; the sign is judged after
  // the conversion.
  for (int i = 0; i < 4; ++i) u |= uint32_t(bytes[i]) << (8 * i);
  const int32_t n = int32_t(u);
  if (n < 0) return error = "negative character count " + std::to_string(n), std::nullopt;
  // The size test above keeps this subtraction from wrapping below zero. Bytes beyond the count
  // are ignored.
  if (size_t(n) > bytes.size() - 4)
    return error = "character count " + std::to_string(n) + " past the " + std::to_string(bytes.size() - 4) +
                   " bytes that follow",
           std::nullopt;
  std::string text(reinterpret_cast<const char*>(bytes.data()) + 4, size_t(n));
  // char may be signed, so the bytes are compared as uint8_t; otherwise values from 0x80 up could
  // turn negative and miss the first test. Line breaks and tabs are the control characters let
  // through below 0x20.
  for (size_t i = 0; i < text.size(); ++i)
    if (uint8_t(text[i]) >= 0x80 || (uint8_t(text[i]) < 0x20 && text[i] != '\n' && text[i] != '\r' && text[i] != '\t'))
      return error = "a character that is not plain ASCII at " + std::to_string(i), std::nullopt;
  return text;
}

// Gives at least one field: an empty text yields one empty view, and "a|" yields "a" and an empty
// one. The views point into the caller's characters and are valid only as long as those are.
std::vector<std::string_view> split(std::string_view text) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (;;) {
    size_t bar = text.find(kSeparator, start);
    out.push_back(text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
    if (bar == std::string_view::npos) return out;
    start = bar + 1;
  }
}

std::optional<int32_t> parseInt(std::string_view s) {
  int32_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars stops at the first character it cannot use, so the end must be the field's end:
  // "12x" is refused although 12 was read. A number outside the int32 range fails through ec.
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<float> parseFloat(std::string_view s) {
  float v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  // from_chars also reads "inf" and "nan" as floats, which is why the finite test is needed on top
  // of the others.
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::string formatFloat(float v) {
  char buf[32];
  // Without a precision, to_chars writes the shortest text that reads back exactly. That fits well
  // within 32 characters, so "0" is a mere fallback.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

std::optional<eng::vec3> parseVector(std::string_view s) {
  if (s.size() < 2) return std::nullopt;
  s = s.substr(1, s.size() - 2);
  eng::vec3 v;
  // "(1, 2, 3)" gives "1", " 2" and " 3" in turn. The first two passes need a comma and the third
  // must find none, so "(1, 2)" fails in the second pass and "(1, 2, 3, 4)" in the third.
  for (int i = 0; i < 3; ++i) {
    size_t comma = s.find(',');
    if ((i < 2) != (comma != std::string_view::npos)) return std::nullopt;  // exactly three numbers
    std::string_view part = s.substr(0, comma);
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    auto f = parseFloat(part);
    if (!f) return std::nullopt;
    v[i] = *f;
    if (comma != std::string_view::npos) s.remove_prefix(comma + 1);
  }
  return v;
}

std::string formatVector(const eng::vec3& v) {
  return "(" + formatFloat(v.x) + ", " + formatFloat(v.y) + ", " + formatFloat(v.z) + ")";
}

namespace {

const char* const kStageFieldNames[kBonusStageFields] = {
    "background",   "lane",         "frames",        "score target 1",     "reward 1",      "score target 2",
    "reward 2",     "score target 3", "reward 3",    "perfect target",     "perfect reward", "chip reward",
    "reward kind 1", "reward kind 2", "reward kind 3", "perfect reward kind"};

std::string fieldName(int i) { return "field " + std::to_string(i) + " (" + kStageFieldNames[i] + ")"; }

}  // namespace

std::optional<StageRow> parseStageRow(std::string_view text, bool isBonusStage, std::string& field) {
  const auto f = split(text);
  const int need = isBonusStage ? kBonusStageFields : kStageFields;
  if (int(f.size()) < need) {
    // The count of fields present is also the index of the first missing one, and being below need
    // it stays inside the name table.
    field = std::to_string(f.size()) + " fields of " + std::to_string(need) + ", first missing " +
            fieldName(int(f.size()));
    return std::nullopt;
  }
  StageRow row;
  // Both helpers index f unchecked and rely on the count test above. On a fault they fill field
  // and return false, so the caller stops at the first bad field.
  auto name = [&](int i, std::string& out) {
    if (f[i].empty()) return field = fieldName(i) + " is empty", false;
    out = std::string(f[i]);
    return true;
  };
  auto number = [&](int i, int32_t& out, int32_t min) {
    auto v = parseInt(f[i]);
    if (!v) return field = fieldName(i) + " '" + std::string(f[i]) + "' is not a whole number", false;
    if (*v < min) return field = fieldName(i) + " " + std::to_string(*v) + " is below " + std::to_string(min), false;
    out = *v;
    return true;
  };
  if (!name(0, row.background) || !name(1, row.lane) || !number(2, row.frames, kMinFrames)) return std::nullopt;
  if (row.frames > kMaxFrames)
    return field = fieldName(2) + " " + std::to_string(row.frames) + " is past " + std::to_string(kMaxFrames),
           std::nullopt;
  // Pair i sits in fields 2i + 3 and 2i + 4, so the perfect pair (i = 3) is read from 9 and 10. An
  // equal target is refused like a lower one, since targets must rise strictly; rewards may come
  // in any order.
  for (int i = 0; i < 4; ++i) {
    if (!number(2 * i + 3, row.score[i], 0) || !number(2 * i + 4, row.reward[i], 0)) return std::nullopt;
    if (i > 0 && row.score[i] <= row.score[i - 1])
      return field = fieldName(2 * i + 3) + " " + std::to_string(row.score[i]) + " is not above the target before it",
             std::nullopt;
  }
  // Fields 11 to 15. For other stages these members keep their defaults, even if the text carries
  // more fields.
  if (isBonusStage) {
    if (!number(11, row.rewardChip, 0)) return std::nullopt;
    for (int i = 0; i < 4; ++i)
      if (!name(12 + i, row.rewardType[i])) return std::nullopt;
  }
  return row;
}

std::string formatStageRow(const StageRow& row, bool isBonusStage) {
  // Names are written unquoted, so one that held a separator would shift every field after it.
  std::string s = row.background + kSeparator + row.lane + kSeparator + std::to_string(row.frames);
  for (int i = 0; i < 4; ++i)
    s += kSeparator + std::to_string(row.score[i]) + kSeparator + std::to_string(row.reward[i]);
  if (isBonusStage) {
    s += kSeparator + std::to_string(row.rewardChip);
    for (const std::string& t : row.rewardType) s += kSeparator + t;
  }
  return s;
}

std::vector<FrameRecord> parseFrameRecords(std::string_view text,
                                           const std::function<void(int, const std::string&)>& skipped) {
  std::vector<FrameRecord> out;
  // split would give one empty field here, which would be told as an incomplete record; an empty
  // table simply has none.
  if (text.empty()) return out;
  const auto f = split(text);
  static const char* const names[kRecordFields] = {"type", "motion", "position", "rotation",
                                                   "scale", "target", "extra value", "stop time"};
  // n also counts skipped records, so the number reported is the record's place in the table:
  // record 2 starts at field 16.
  for (size_t at = 0, n = 0; at < f.size(); at += kRecordFields, ++n) {
    auto skip = [&](const std::string& why) {
      if (skipped) skipped(int(n), why);
    };
    if (f.size() - at < size_t(kRecordFields)) {
      skip("only " + std::to_string(f.size() - at) + " of its " + std::to_string(kRecordFields) + " fields");
      // Fewer than eight fields are left, so no further record can follow.
      break;
    }
    FrameRecord r;
    // Keeps the first fault found, with a missing name ahead of the others. A value that fails
    // leaves its default in r, but the record is then dropped as a whole.
    std::string bad;
    auto vec = [&](int i, eng::vec3& out) {
      auto v = parseVector(f[at + i]);
      if (v) out = *v;
      else if (bad.empty()) bad = std::string(names[i]) + " '" + std::string(f[at + i]) + "' is not three numbers";
    };
    auto num = [&](int i, float& out) {
      auto v = parseFloat(f[at + i]);
      if (v) out = *v;
      else if (bad.empty()) bad = std::string(names[i]) + " '" + std::string(f[at + i]) + "' is not a number";
    };
    r._type = std::string(f[at]);
    r._action = std::string(f[at + 1]);
    if (r._type.empty()) bad = "no type";
    else if (r._action.empty()) bad = "no motion";
    vec(2, r._position);
    vec(3, r._rotation);
    vec(4, r._scale);
    vec(5, r._targetPosition);
    num(6, r._extraValue);
    num(7, r._stopTime);
    if (!bad.empty()) {
      skip(bad);
      continue;
    }
    out.push_back(std::move(r));
  }
  return out;
}

std::string formatFrameRecords(std::span<const FrameRecord> records) {
  std::string s;
  for (const FrameRecord& r : records) {
    // Empty only before the first record, because each record adds its inner separators even when
    // its names are empty.
    if (!s.empty()) s += kSeparator;
    s += r._type + kSeparator + r._action + kSeparator + formatVector(r._position) + kSeparator +
         formatVector(r._rotation) + kSeparator + formatVector(r._scale) + kSeparator +
         formatVector(r._targetPosition) + kSeparator + formatFloat(r._extraValue) + kSeparator +
         formatFloat(r._stopTime);
  }
  return s;
}

}  // namespace bowl::layout
