/*
 * Breaks a label's text into lines of placed glyphs and builds textured quads from them.
 * layoutOnce goes from runs to characters, to lines, to the lines that fit the height, and last to
 * pen positions. Faces are requested at the scaled pixel size and their metrics divided by the
 * scale, so results are in canvas units. The component caches the layout, the preferred sizes and
 * what its mesh was built against; setters drop the first two through changed(), while rect and
 * scale are compared on each request.
 */
#include "engine/ui/text.h"

#include "engine/base/utf8.h"
#include "engine/scene/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"

#include <cmath>
#include <limits>

namespace eng::ui {

ENG_ENUM(TextAnchor, {{"UpperLeft", TextAnchor::UpperLeft},
                      {"UpperCenter", TextAnchor::UpperCenter},
                      {"UpperRight", TextAnchor::UpperRight},
                      {"MiddleLeft", TextAnchor::MiddleLeft},
                      {"MiddleCenter", TextAnchor::MiddleCenter},
                      {"MiddleRight", TextAnchor::MiddleRight},
                      {"LowerLeft", TextAnchor::LowerLeft},
                      {"LowerCenter", TextAnchor::LowerCenter},
                      {"LowerRight", TextAnchor::LowerRight}});
ENG_ENUM(HorizontalWrap, {{"Wrap", HorizontalWrap::Wrap}, {"Overflow", HorizontalWrap::Overflow}});
ENG_ENUM(VerticalWrap, {{"Truncate", VerticalWrap::Truncate}, {"Overflow", VerticalWrap::Overflow}});
ENG_ENUM(FontStyle, {{"Normal", FontStyle::Normal},
                     {"Bold", FontStyle::Bold},
                     {"Italic", FontStyle::Italic},
                     {"BoldAndItalic", FontStyle::BoldAndItalic}});

namespace {

vec2 anchorFactors(TextAnchor a) {
  // Relies on the enum listing the anchors row by row from the upper left: value 5 gives x 1 and y
  // 0.5.
  int i = int(a);
  return {float(i % 3) * 0.5f, float(i / 3) * 0.5f};  // x: 0 left .. 1 right; y: 0 top .. 1 bottom
}

// One character with the index of its run, its face, which may be null, and its advance in canvas
// units.
struct Ch {
  uint32_t cp;
  size_t run;
  FontFace* face;
  float adv;
};

struct Line {
  size_t begin, end;  // chars [begin, end)
  float width;
  // In canvas units; descent is measured from the baseline and is negative below it, so ascent -
  // descent is the full extent.
  float ascent, descent, skip;
};

TextLayout layoutOnce(FontLibrary& fonts, const std::string& text, const TextSettings& s, vec2 box) {
  TextLayout out;
  out.fontSize = int(std::lround(s.fontSize));
  bool bold = s.style == FontStyle::Bold || s.style == FontStyle::BoldAndItalic;
  bool italic = s.style == FontStyle::Italic || s.style == FontStyle::BoldAndItalic;
  if (s.richText) {
    out.runs = parseRichText(text, {s.fontSize, bold, italic});
  } else {
    out.runs = {TextRun{text, s.fontSize, std::nullopt, bold, italic}};
  }
  float scale = s.pixelScale > 0 ? s.pixelScale : 1;
  FontFace* baseFace = fonts.face(s.font, bold, italic, int(std::lround(s.fontSize * scale)));

  std::vector<Ch> chars;
  for (size_t r = 0; r < out.runs.size(); ++r) {
    FontFace* face = fonts.face(s.font, out.runs[r].bold, out.runs[r].italic,
                                int(std::lround(out.runs[r].size * scale)));
    for (uint32_t cp : decodeUtf8(out.runs[r].text)) {
      // Dropped so that "\r\n" breaks the line once and '\r' is never drawn.
      if (cp == '\r') continue;
      float adv = (face && cp != '\n') ? fonts.advance(*face, cp) / scale : 0;
      // A tab is as wide as four spaces of its own run's face.
      if (cp == '\t' && face) adv = fonts.advance(*face, ' ') / scale * 4;
      chars.push_back({cp, r, face, adv});
    }
  }

  // A box without width turns wrapping off; otherwise every character would get a line of its own.
  bool wrap = s.horizontalOverflow == HorizontalWrap::Wrap && box.x > 0;
  // The small slack keeps rounding from wrapping a text whose box is exactly as wide as the text.
  float limit = wrap ? box.x + 0.01f : std::numeric_limits<float>::infinity();
  std::vector<Line> lines;
  auto kernAt = [&](size_t i, size_t lineBegin) {
    // Kerning applies only between neighbours on one line that share a face. The first test also
    // keeps i - 1 from reaching below zero.
    if (i == lineBegin || !chars[i].face || chars[i - 1].face != chars[i].face) return 0.0f;
    return fonts.kerning(*chars[i].face, chars[i - 1].cp, chars[i].cp) / scale;
  };
  auto closeLine = [&](size_t b, size_t e) {
    Line l{b, e, 0, 0, 0, 0};
    // Trailing blanks are left out of the width so that centred and right-aligned lines line up by
    // their visible end. They still count towards the line's height.
    size_t trimmed = e;
    while (trimmed > b && (chars[trimmed - 1].cp == ' ' || chars[trimmed - 1].cp == '\t')) --trimmed;
    for (size_t i = b; i < trimmed; ++i) l.width += chars[i].adv + kernAt(i, b);
    for (size_t i = b; i < e; ++i)
      if (FontFace* f = chars[i].face) {
        l.ascent = std::max(l.ascent, f->ascent / scale);
        l.descent = std::min(l.descent, f->descent / scale);
        l.skip = std::max(l.skip, f->lineSkip / scale);
      }
    // A line without characters takes the base face's metrics, so a blank line keeps its height.
    if (l.skip == 0 && baseFace) {
      l.ascent = baseFace->ascent / scale, l.descent = baseFace->descent / scale, l.skip = baseFace->lineSkip / scale;
    }
    lines.push_back(l);
  };
  size_t lineBegin = 0;
  float x = 0;
  size_t lastSpace = SIZE_MAX;
  for (size_t i = 0; i < chars.size(); ++i) {
    const Ch& c = chars[i];
    if (c.cp == '\n') {
      closeLine(lineBegin, i);
      lineBegin = i + 1, x = 0, lastSpace = SIZE_MAX;
      continue;
    }
    float step = c.adv + kernAt(i, lineBegin);
    bool isSpace = c.cp == ' ' || c.cp == '\t';
    // Blanks never force a break; they may hang past the limit. Requiring i > lineBegin leaves at
    // least one character on each wrapped line, even in a box narrower than a glyph.
    if (wrap && !isSpace && x + step > limit && i > lineBegin) {
      if (lastSpace != SIZE_MAX && lastSpace >= lineBegin) {
        // Breaks at the last blank, which belongs to neither line. With advances of 10 and a width
        // of 40, "aa bb" overflows at the second b: the line "aa" closes, the next starts at the
        // first b, and x is measured again as 10.
        closeLine(lineBegin, lastSpace);
        lineBegin = lastSpace + 1;
        while (lineBegin < i && chars[lineBegin].cp == ' ') ++lineBegin;
      } else {
        closeLine(lineBegin, i);
        lineBegin = i;
        // Tells the best-fit search that a word was cut, which the height alone would not show.
        out.wordBroken = true;
      }
      lastSpace = SIZE_MAX;
      x = 0;
      for (size_t k = lineBegin; k < i; ++k) x += chars[k].adv + kernAt(k, lineBegin);
      // Measured again because character i may now start the line, where it has no kerning.
      step = c.adv + kernAt(i, lineBegin);
    }
    x += step;
    if (isSpace) lastSpace = i;
  }
  // Runs for empty text too, so there is always one line here, and a final '\n' adds an empty one.
  closeLine(lineBegin, chars.size());

  // Heights and truncation.
  float total = 0;
  size_t shown = 0;
  for (auto& l : lines) {
    float h = l.skip * s.lineSpacing;
    // Whole lines are dropped from the first that does not fit, with half a unit of slack. Lines
    // of 20 in a box of 50 reach 20, 40 and 60, so two remain. The next test covers a first line
    // that is too tall on its own: then none is shown.
    if (s.verticalOverflow == VerticalWrap::Truncate && box.y > 0 && total + h > box.y + 0.5f && shown > 0) break;
    if (s.verticalOverflow == VerticalWrap::Truncate && box.y > 0 && h > box.y + 0.5f) break;
    total += h;
    ++shown;
  }
  lines.resize(shown);
  out.lineCount = int(shown);
  out.height = total;
  for (auto& l : lines) out.width = std::max(out.width, l.width);

  // Pens, relative to the box's upper-left corner.
  vec2 af = anchorFactors(s.alignment);
  // y grows upwards from the box's top edge at 0. A text 40 high, centred in a box of 100, starts
  // at -30.
  float top = -(box.y - total) * af.y;
  for (auto& l : lines) {
    float h = l.skip * s.lineSpacing;
    // Splits the spare line height evenly above and below the glyphs. With h 20, ascent 12 and
    // descent -4 the spare is 4, so the baseline lies 14 under the line's top.
    float baseline = top - (h - (l.ascent - l.descent)) * 0.5f - l.ascent;
    float px = (box.x - l.width) * af.x;
    for (size_t i = l.begin; i < l.end; ++i) {
      // Adds the same kerning as closeLine did, so the pens agree with the width used for
      // alignment.
      px += kernAt(i, l.begin);
      out.glyphs.push_back({chars[i].cp, {px, baseline}, chars[i].run, chars[i].face});
      px += chars[i].adv;
    }
    top -= h;
  }
  return out;
}

}  // namespace

TextLayout layoutText(FontLibrary& fonts, const std::string& text, const TextSettings& s, vec2 box) {
  return layoutOnce(fonts, text, s, box);
}

void Text::reflect(TypeBuilder<Text>& t) {
  t.base("Graphic")
      .field("text", &Text::_text)
      .field("font", &Text::_font)
      .field("fontSize", &Text::_fontSize)
      .field("fontStyle", &Text::_style)
      .field("lineSpacing", &Text::_lineSpacing)
      .field("alignment", &Text::_alignment)
      .field("richText", &Text::_richText)
      .field("horizontalOverflow", &Text::_hWrap)
      .field("verticalOverflow", &Text::_vWrap)
      .field("bestFit", &Text::_bestFit)
      .field("minSize", &Text::_minSize)
      .field("maxSize", &Text::_maxSize);
}
ENG_REGISTER(Text);

FontLibrary& Text::fonts() const { return engine().service<UiSystem>().fonts(); }

void Text::changed() {
  _layoutValid = false;
  // Negative values mark the preferred sizes as unknown; a real width is never below zero.
  _prefWidth = -1;
  _prefHeightFor = -1;
  setDirty();
}

void Text::setText(std::string t) {
  if (t == _text) return;
  _text = std::move(t);
  changed();
}
void Text::setFont(std::string f) {
  if (f != _font) _font = std::move(f), changed();
}
void Text::setFontSize(int size) {
  size = std::max(size, 1);
  if (size != _fontSize) _fontSize = size, changed();
}
void Text::setFontStyle(FontStyle s) {
  if (s != _style) _style = s, changed();
}
void Text::setLineSpacing(float s) {
  if (s != _lineSpacing) _lineSpacing = s, changed();
}
void Text::setAlignment(TextAnchor a) {
  if (a != _alignment) _alignment = a, changed();
}
void Text::setSupportRichText(bool on) {
  if (on != _richText) _richText = on, changed();
}
void Text::setHorizontalOverflow(HorizontalWrap w) {
  if (w != _hWrap) _hWrap = w, changed();
}
void Text::setVerticalOverflow(VerticalWrap w) {
  if (w != _vWrap) _vWrap = w, changed();
}
void Text::setResizeTextForBestFit(bool on) {
  if (on != _bestFit) _bestFit = on, changed();
}
void Text::setBestFitRange(int mn, int mx) {
  // Keeps 1 <= min <= max, which the search in layout() needs: a range of 0 to -5 becomes 1 to 1.
  mn = std::max(mn, 1), mx = std::max(mx, mn);
  if (mn != _minSize || mx != _maxSize) _minSize = mn, _maxSize = mx, changed();
}

std::string Text::visibleText() const { return _richText ? stripRichText(_text) : _text; }

float Text::pixelScale() const {
  Canvas* c = gameObject().getComponentInParent<Canvas>();
  float s = c ? c->scaleFactor() : 1;
  // Callers divide by the result, so a missing canvas or a scale of zero or less gives 1.
  return s > 0 ? s : 1;
}

TextSettings Text::settings() const {
  TextSettings s;
  s.font = _font;
  s.fontSize = float(_fontSize);
  s.style = _style;
  s.lineSpacing = _lineSpacing;
  s.alignment = _alignment;
  s.richText = _richText;
  s.horizontalOverflow = _hWrap;
  s.verticalOverflow = _vWrap;
  s.pixelScale = pixelScale();
  return s;
}

const TextLayout& Text::layout() {
  vec2 box = rectTransform().rect().size();
  float scale = pixelScale();
  // Changes of the rect or the canvas scale do not pass through changed(), so they are compared
  // here. The returned reference points at the member, whose contents the next rebuild replaces.
  if (_layoutValid && box == _layoutBox && scale == _layoutScale) return _layout;
  TextSettings s = settings();
  FontLibrary& f = fonts();
  if (_bestFit) {
    // The largest size in the range whose text fits the rect.
    int lo = _minSize, hi = std::max(_maxSize, _minSize), best = lo;
    // A binary search, which takes it that when one size fits the smaller ones do too. In a range
    // of 10 to 40 it tries 25 and, if that fits, 33. best starts at the minimum, which is used
    // even when nothing fits.
    while (lo <= hi) {
      int mid = (lo + hi) / 2;
      s.fontSize = float(mid);
      TextSettings probe = s;
      // With truncation on, the surplus lines would be cut away and a text too tall for the rect
      // would still seem to fit.
      probe.verticalOverflow = VerticalWrap::Overflow;
      TextLayout l = layoutOnce(f, _text, probe, box);
      bool fits = l.height <= box.y + 0.5f && (s.horizontalOverflow == HorizontalWrap::Overflow ? l.width <= box.x + 0.5f : true);
      // A word wider than the rect does not fit either.
      if (l.wordBroken) fits = false;
      if (fits) best = mid, lo = mid + 1;
      else hi = mid - 1;
    }
    s.fontSize = float(best);
  }
  // Laid out again with the real overflow mode, so text too tall even at the minimum size can
  // still be truncated.
  _layout = layoutOnce(f, _text, s, box);
  _layoutValid = true;
  _layoutBox = box;
  _layoutScale = scale;
  return _layout;
}

int Text::appliedFontSize() { return layout().fontSize; }
int Text::lineCount() { return layout().lineCount; }

float Text::preferredWidth() {
  float scale = pixelScale();
  if (_prefWidth >= 0 && _prefScale == scale) return _prefWidth;
  // These settings carry the plain font size; best fit plays no part in the preferred sizes.
  TextSettings s = settings();
  s.horizontalOverflow = HorizontalWrap::Overflow;
  s.verticalOverflow = VerticalWrap::Overflow;
  _prefWidth = layoutOnce(fonts(), _text, s, vec2(0)).width;
  _prefScale = scale;
  // Both preferred sizes share _prefScale. Without this reset, a height measured at the old scale
  // would pass as current once the new scale is stored.
  _prefHeightFor = -1;
  return _prefWidth;
}

float Text::preferredHeight() {
  float w = rectTransform().rect().width;
  float scale = pixelScale();
  if (_prefHeightFor == w && _prefScale == scale && _prefHeight >= 0) return _prefHeight;
  TextSettings s = settings();
  s.verticalOverflow = VerticalWrap::Overflow;
  _prefHeight = layoutOnce(fonts(), _text, s, {w, 0}).height;
  _prefHeightFor = w;
  // The same rule the other way round: a width measured at another scale must not survive the
  // update of _prefScale.
  if (_prefScale != scale) _prefWidth = -1;
  _prefScale = scale;
  return _prefHeight;
}

bool Text::meshStale() const {
  if (!engine().findService<UiSystem>()) return false;
  // Compares against what populateMesh stored at its end; a change in the font library's epoch or
  // in the canvas scale calls for a new mesh.
  return _meshEpoch != engine().service<UiSystem>().fonts().epoch() || _meshScale != pixelScale();
}

void Text::populateMesh(MeshBuilder& mb) {
  FontLibrary& f = fonts();
  // Has to come before _layoutScale is read, since this call may bring it up to date.
  const TextLayout& l = layout();
  float scale = _layoutScale;
  Rect r = rectTransform().rect();
  vec2 origin(r.x, r.yMax());
  // Rasterise first: growing the atlas changes every texture coordinate.
  for (auto& g : l.glyphs)
    if (g.face) f.glyph(*g.face, g.codepoint);
  mb.texture = &f.atlas();
  // Read only after the loop above has requested every glyph, so the division below uses the
  // atlas's final size.
  vec2 atlasSize(float(f.atlas().width()), float(f.atlas().height()));
  for (auto& g : l.glyphs) {
    if (!g.face) continue;
    const GlyphInfo& gi = f.glyph(*g.face, g.codepoint);
    if (!gi.hasBitmap) continue;
    const TextRun& run = l.runs[g.run];
    Color c = color();
    // A colour tag replaces the label's red, green and blue but multiplies its alpha, so fading
    // the label fades tagged words too: 0.5 in both gives 0.25.
    if (run.color) c = Color(run.color->r, run.color->g, run.color->b, run.color->a * color().a);
    Rect q(origin.x + g.pen.x + gi.offset.x / scale, origin.y + g.pen.y + gi.offset.y / scale,
           gi.atlasRect.width / scale, gi.atlasRect.height / scale);
    mb.addRect(q, gi.atlasRect.min() / atlasSize, gi.atlasRect.max() / atlasSize, c);
  }
  // Stored after the glyph requests, so an epoch change they cause does not mark this new mesh as
  // stale.
  _meshEpoch = f.epoch();
  _meshScale = scale;
}

}  // namespace eng::ui
