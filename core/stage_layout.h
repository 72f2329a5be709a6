#pragma once
// The stage and frame layout tables: the one codec the lane builder's readers, its authoring
// writers and the stage generator (tools/stages) share, so what one writes the other reads.
//
// A table is a text of fields separated by "|" (no quoting, no blanks around the separators),
// packed in a small container: an int32, little-endian, with the number N of characters, then the
// N characters. Layout texts are ASCII; anything else is refused. Numbers are read and written
// without the locale, and floats are written so that they read back to the same value.
//
// Stage row: background, lane, frames, then target and reward in pairs (1, 2, 3, perfect); a
// bonus stage's row adds a chip reward and the four reward kinds (16 fields; 11 otherwise, more
// are ignored). Frame table: records of 8 fields one after another: obstacle type, motion,
// position, rotation, scale, target (each a vector text "(x, y, z)"), extra value, stop time.
//
// The codec knows the shape of the tables; which names exist (backgrounds, lanes, reward kinds,
// obstacle templates) is the reader's business, so the generator needs nothing but this file.
#include "engine/base/math.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bowl::layout {

inline constexpr char kSeparator = '|';
inline constexpr int kStageFields = 11;
inline constexpr int kBonusStageFields = 16;
inline constexpr int kRecordFields = 8;
inline constexpr int kMinFrames = 1;
inline constexpr int kMaxFrames = 20;

// Resource paths, without extension: "Map/n" and "Frame/n_f" (f from 0), "BMap/..", "BFrame/..".
std::string stagePath(int32_t stage, bool isBonusStage);
std::string framePath(int32_t stage, int32_t frame, bool isBonusStage);
// The places of the stage ladder that can hold a bonus stage: 6, 10 and every stage from 20 on.
bool isBonusPlace(int32_t stage);

// ---- the container
std::vector<uint8_t> pack(std::string_view text);
// The text of a container; nullopt with `error` when it is short, its count is negative or past
// the data, or the text is not ASCII.
std::optional<std::string> unpack(std::span<const uint8_t> bytes, std::string& error);

// ---- fields
std::vector<std::string_view> split(std::string_view text);
// Whole-field numbers, no blanks, no locale; nullopt for anything else (floats must be finite).
std::optional<int32_t> parseInt(std::string_view s);
std::optional<float> parseFloat(std::string_view s);
// The shortest text that reads back to the same float.
std::string formatFloat(float v);
// "(x, y, z)", also without blanks: the first and last character are dropped, the rest split at
// the commas into three finite numbers (a blank before a number is allowed).
std::optional<eng::vec3> parseVector(std::string_view s);
std::string formatVector(const eng::vec3& v);

// ---- stage row
struct StageRow {
  std::string background;  // a BGType name
  std::string lane;        // a LaneType name
  int32_t frames = 0;
  std::array<int32_t, 4> score{};   // targets 1, 2, 3 and perfect
  std::array<int32_t, 4> reward{};  // rewards for them
  // Bonus stages only.
  int32_t rewardChip = 0;
  std::array<std::string, 4> rewardType{};  // RewardType names, exact case
};
// The row of a stage table, checked whole: enough fields, numbers that parse, frames in 1..20,
// targets ascending, no negative target or reward. Names are only checked to be there. On a
// fault: nullopt and `field` names the first bad field ("field 3 (score target 1)").
std::optional<StageRow> parseStageRow(std::string_view text, bool isBonusStage, std::string& field);
std::string formatStageRow(const StageRow& row, bool isBonusStage);

// ---- frame table
struct FrameRecord {
  std::string _type;    // an ObstacleType name
  std::string _action;  // an ObstacleActionType name
  eng::vec3 _position{0};        // local, under the lane builder
  eng::vec3 _rotation{0};        // local Euler angles of the obstacle's body
  eng::vec3 _scale{1};           // local scale of the body
  eng::vec3 _targetPosition{0};  // world position of the slide's end marker
  float _extraValue = 1;
  float _stopTime = 1;
  bool operator==(const FrameRecord&) const = default;
};
// The records of a frame table, one by one: a record with an empty name, a vector or number that
// does not parse, or too few fields (a trailing "|") is skipped and told to `skipped` with its
// number (from 0) and why; the good ones around it are kept.
std::vector<FrameRecord> parseFrameRecords(std::string_view text,
                                           const std::function<void(int record, const std::string& why)>& skipped);
std::string formatFrameRecords(std::span<const FrameRecord> records);

}  // namespace bowl::layout
