/*
 * Turns label markup into styled runs in two passes. The first scans for tags and pairs openers
 * with closers through a stack; the second walks the paired tags, emits the text between them in
 * the current style and changes that style at each tag. Unpaired tags are never cut out, so their
 * characters stay in the surrounding run. Stripping is the same parse with the styles dropped, so
 * both entry points agree on what a tag is.
 */
#include "engine/ui/rich_text.h"

#include <charconv>
#include <cmath>

namespace eng::ui {

namespace {

enum class TagKind { Bold, Italic, Size, Color };

struct Token {
  size_t begin = 0, end = 0;  // the tag's bytes in the text
  TagKind kind{};
  bool closing = false;
  float size = 0;
  Color color;
  bool valid = false;  // matched with its partner
};

std::optional<Color> namedColor(std::string_view n) {
  struct Named {
    const char* name;
    Color c;
  };
  static const Named names[] = {
      {"white", {1, 1, 1, 1}},      {"black", {0, 0, 0, 1}},       {"red", {1, 0, 0, 1}},
      {"green", {0, 0.5f, 0, 1}},   {"blue", {0, 0, 1, 1}},        {"yellow", {1, 0.92f, 0.016f, 1}},
      {"orange", {1, 0.65f, 0, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
      {"cyan", {0, 1, 1, 1}},       {"magenta", {1, 0, 1, 1}},     {"lime", {0, 1, 0, 1}},
  };
  for (auto& e : names)
    if (n == e.name) return e.c;
  return std::nullopt;
}

// Reads the tag starting at text[i] == '<'; nullopt when it is none of ours.
std::optional<Token> readTag(std::string_view text, size_t i) {
  // The body runs to the first '>' wherever that is. In "a < b <b>x</b>" the first '<' yields the
  // body " b <b", which is no tag, and the scan then goes on to reach the real <b>.
  size_t close = text.find('>', i + 1);
  if (close == std::string_view::npos) return std::nullopt;
  std::string_view body = text.substr(i + 1, close - i - 1);
  Token t;
  t.begin = i;
  t.end = close + 1;
  if (!body.empty() && body[0] == '/') {
    t.closing = true;
    body.remove_prefix(1);
    if (body == "b") t.kind = TagKind::Bold;
    else if (body == "i") t.kind = TagKind::Italic;
    else if (body == "size") t.kind = TagKind::Size;
    else if (body == "color") t.kind = TagKind::Color;
    else return std::nullopt;
    return t;
  }
  if (body == "b") return t.kind = TagKind::Bold, t;
  if (body == "i") return t.kind = TagKind::Italic, t;
  auto eq = body.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  std::string_view name = body.substr(0, eq), value = body.substr(eq + 1);
  // Strips one matching pair of quotes; the length test keeps a lone quote from counting as both
  // ends.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  if (name == "size") {
    float v = 0;
    auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
    // The number must use up the whole value, so "12px" is refused. Writing !(v > 0) rather than v
    // <= 0 also rejects NaN.
    if (ec != std::errc() || p != value.data() + value.size() || !(v > 0) || !std::isfinite(v) || v > 1000)
      return std::nullopt;
    t.kind = TagKind::Size;
    t.size = v;
    return t;
  }
  if (name == "color") {
    std::optional<Color> c = value.starts_with("#") ? Color::fromHex(value) : namedColor(value);
    if (!c) return std::nullopt;
    t.kind = TagKind::Color;
    t.color = *c;
    return t;
  }
  return std::nullopt;
}

// Every tag of the text, with the ones that pair up properly marked valid.
std::vector<Token> tokenize(std::string_view text) {
  std::vector<Token> tokens;
  std::vector<size_t> open;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '<') continue;
    auto t = readTag(text, i);
    if (!t) continue;
    tokens.push_back(*t);
    size_t idx = tokens.size() - 1;
    // A closer pairs only with the innermost open tag. In "<b><i>x</b></i>" the </b> meets the
    // open <i> and is ignored, </i> then pairs with <i>, and both b tags stay text.
    if (!t->closing) {
      open.push_back(idx);
    } else if (!open.empty() && tokens[open.back()].kind == t->kind) {
      tokens[open.back()].valid = true;
      tokens[idx].valid = true;
      open.pop_back();
    }
    // The loop's ++i then lands just after '>'. When no tag was read, scanning resumes at the very
    // next byte instead.
    i = t->end - 1;
  }
  return tokens;
}

}  // namespace

std::vector<TextRun> parseRichText(std::string_view text, const RichTextStyle& base) {
  std::vector<Token> tokens = tokenize(text);
  std::vector<TextRun> runs;
  struct State {
    float size;
    std::optional<Color> color;
    // Counters, not flags: over a bold base "<b>x</b>" goes 1, 2, 1, so the text after it stays
    // bold.
    int bold = 0, italic = 0;
  };
  State st{base.size, std::nullopt, base.bold ? 1 : 0, base.italic ? 1 : 0};
  std::vector<float> sizes;
  std::vector<Color> colors;
  auto emit = [&](std::string_view s) {
    if (s.empty()) return;
    TextRun r{std::string(s), st.size, st.color, st.bold > 0, st.italic > 0};
    // Merging keeps tags without effect from splitting text: "a<b></b>b" gives the single run
    // "ab".
    if (!runs.empty()) {
      TextRun& last = runs.back();
      if (last.size == r.size && last.color == r.color && last.bold == r.bold && last.italic == r.italic) {
        last.text += r.text;
        return;
      }
    }
    runs.push_back(std::move(r));
  };
  size_t pos = 0;
  for (const Token& t : tokens) {
    if (!t.valid) continue;
    emit(text.substr(pos, t.begin - pos));
    pos = t.end;
    switch (t.kind) {
      case TagKind::Bold: st.bold += t.closing ? -1 : 1; break;
      case TagKind::Italic: st.italic += t.closing ? -1 : 1; break;
      case TagKind::Size:
        if (t.closing) {
          // Only paired tags get this far and pairs nest, so the opener's entry is on the stack.
          // With sizes 20 and then 30 inside it, the inner closer returns to 20 and the outer one
          // to the base size.
          sizes.pop_back();
          st.size = sizes.empty() ? base.size : sizes.back();
        } else {
          sizes.push_back(t.size);
          st.size = t.size;
        }
        break;
      case TagKind::Color:
        if (t.closing) {
          colors.pop_back();
          st.color = colors.empty() ? std::nullopt : std::optional<Color>(colors.back());
        } else {
          colors.push_back(t.color);
          st.color = t.color;
        }
        break;
    }
  }
  emit(text.substr(pos));
  return runs;
}

std::string stripRichText(std::string_view text) {
  std::string out;
  for (auto& r : parseRichText(text, {})) out += r.text;
  return out;
}

}  // namespace eng::ui
