#pragma once
// A text label: font family (DejaVu Sans unless set), size and style, colour, alignment in its
// rect, wrapping or overflow, line spacing, best fit, and rich-text tags that a label can switch
// off (names typed by players are shown with tags off). Preferred width is the unwrapped width,
// preferred height the height wrapped at the rect's width. Sizes are in canvas units; glyphs
// are rasterised at the canvas's pixel scale so they stay sharp.
#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rich_text.h"

#include <string>
#include <vector>

namespace eng::ui {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class HorizontalWrap { Wrap, Overflow };
enum class VerticalWrap { Truncate, Overflow };
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

// One laid-out glyph, in the label's local space (pen on the baseline).
struct PlacedGlyph {
  uint32_t codepoint;
  vec2 pen;        // canvas units
  size_t run;      // index into the runs
  FontFace* face;
};

struct TextLayout {
  std::vector<TextRun> runs;
  std::vector<PlacedGlyph> glyphs;
  int lineCount = 0;
  float width = 0;   // widest line
  float height = 0;  // all lines
  int fontSize = 0;  // size used (best fit may lower it)
  bool wordBroken = false;  // a word wider than the box was cut between letters
};

struct TextSettings {
  std::string font;
  float fontSize = 14;
  FontStyle style = FontStyle::Normal;
  float lineSpacing = 1;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool richText = true;
  HorizontalWrap horizontalOverflow = HorizontalWrap::Wrap;
  VerticalWrap verticalOverflow = VerticalWrap::Truncate;
  float pixelScale = 1;  // screen pixels per canvas unit
};

// Lays a text out in a box of that size (width ≤ 0 or overflow: no wrapping).
TextLayout layoutText(FontLibrary& fonts, const std::string& text, const TextSettings& s, vec2 box);

class Text : public Graphic {
 public:
  static void reflect(TypeBuilder<Text>& t);

  const std::string& text() const { return _text; }
  void setText(std::string t);
  const std::string& font() const { return _font; }
  void setFont(std::string family);
  int fontSize() const { return _fontSize; }
  void setFontSize(int size);
  FontStyle fontStyle() const { return _style; }
  void setFontStyle(FontStyle s);
  float lineSpacing() const { return _lineSpacing; }
  void setLineSpacing(float s);
  TextAnchor alignment() const { return _alignment; }
  void setAlignment(TextAnchor a);
  bool supportRichText() const { return _richText; }
  void setSupportRichText(bool on);
  HorizontalWrap horizontalOverflow() const { return _hWrap; }
  void setHorizontalOverflow(HorizontalWrap w);
  VerticalWrap verticalOverflow() const { return _vWrap; }
  void setVerticalOverflow(VerticalWrap w);
  bool resizeTextForBestFit() const { return _bestFit; }
  void setResizeTextForBestFit(bool on);
  int resizeTextMinSize() const { return _minSize; }
  int resizeTextMaxSize() const { return _maxSize; }
  void setBestFitRange(int minSize, int maxSize);

  // What the label shows without its tags (the tags too when rich text is off).
  std::string visibleText() const;
  // The size drawn after best fit.
  int appliedFontSize();
  int lineCount();

  float preferredWidth() override;
  float preferredHeight() override;

  TextSettings settings() const;

 protected:
  void populateMesh(MeshBuilder& mb) override;
  bool meshStale() const override;

 private:
  float pixelScale() const;
  const TextLayout& layout();
  FontLibrary& fonts() const;
  void changed();

  std::string _text;
  std::string _font;
  int _fontSize = 14;
  FontStyle _style = FontStyle::Normal;
  float _lineSpacing = 1;
  TextAnchor _alignment = TextAnchor::UpperLeft;
  bool _richText = true;
  HorizontalWrap _hWrap = HorizontalWrap::Wrap;
  VerticalWrap _vWrap = VerticalWrap::Truncate;
  bool _bestFit = false;
  int _minSize = 10, _maxSize = 40;

  TextLayout _layout;
  bool _layoutValid = false;
  vec2 _layoutBox{-1};
  float _layoutScale = 0;
  uint64_t _meshEpoch = 0;
  float _meshScale = 0;
  float _prefWidth = -1;
  float _prefHeight = -1, _prefHeightFor = -1;
  float _prefScale = 0;
};

}  // namespace eng::ui
