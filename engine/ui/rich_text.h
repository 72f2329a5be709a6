#pragma once
// Rich-text tags of labels: <b>, <i>, <size=N>, <color=#RRGGBB>, <color=#RRGGBBAA> (and a few
// colour names), each closed by its own </b>, </i>, </size>, </color>. A tag that is malformed,
// unknown, unclosed or closed out of order is not a tag: it shows as the text it is.
#include "engine/base/math.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng::ui {

struct TextRun {
  std::string text;
  float size = 0;                // the label's size unless a tag set one
  std::optional<Color> color;    // the label's colour unless a tag set one
  bool bold = false;
  bool italic = false;
  bool operator==(const TextRun&) const = default;
};

struct RichTextStyle {
  float size = 14;
  bool bold = false;
  bool italic = false;
};

// Runs of text with one style each; adjacent runs of the same style are merged.
std::vector<TextRun> parseRichText(std::string_view text, const RichTextStyle& base);
// The text with its valid tags removed.
std::string stripRichText(std::string_view text);

}  // namespace eng::ui
