/*
 * Checks rich-text parsing and the measuring, wrapping, fitting and drawing of Text widgets. The
 * parser is driven by a table of inputs and expected runs and needs no engine. The widget tests
 * build labels on a headless canvas through one fixture, change a property and read the
 * measurement again at once, with no frame stepped between. Since glyph sizes depend on the font,
 * they mostly compare one label with another or accept a range instead of exact pixels.
 */
#include "ui_fixture.h"

namespace uitest {
namespace {

// One input and the runs it must split into. A run lists text, size, colour, bold and italic in
// that order; nullopt means no tag set a colour.
struct RichCase {
  const char* input;
  std::vector<TextRun> runs;  // base size 20, no colour
};

const Color kRed{1, 0, 0, 1};
// The last two hex digits of #00FF0080 are alpha: 0x80 / 255 is about 0.5.
const Color kHalfGreen{0, 1, 0, 0x80 / 255.0f};

// Neighbouring text of equal style must merge, so a size tag that repeats the base size leaves one
// run. In the crossed case <b><i>x</b></i> only the italic pair takes effect, and both bold tags
// remain as text.
const RichCase kRichCases[] = {
    {"plain", {{"plain", 20, std::nullopt, false, false}}},
    {"{0}<size=20>+{1}</size>", {{"{0}+{1}", 20, std::nullopt, false, false}}},  // same style: one run
    {"7<size=12>+3</size>", {{"7", 20, std::nullopt, false, false}, {"+3", 12, std::nullopt, false, false}}},
    {"1/5<color=#FF0000>+2</color>", {{"1/5", 20, std::nullopt, false, false}, {"+2", 20, kRed, false, false}}},
    {"<color=#00FF0080>g</color>", {{"g", 20, kHalfGreen, false, false}}},
    {"<b>B<i>BI</i></b>", {{"B", 20, std::nullopt, true, false}, {"BI", 20, std::nullopt, true, true}}},
    {"<size=30><color=red>x</color>y</size>", {{"x", 30, kRed, false, false}, {"y", 30, std::nullopt, false, false}}},
    // Malformed tags stay text.
    {"<b>open", {{"<b>open", 20, std::nullopt, false, false}}},
    {"close</b>", {{"close</b>", 20, std::nullopt, false, false}}},
    {"<size=abc>x</size>", {{"<size=abc>x</size>", 20, std::nullopt, false, false}}},
    {"<size=-4>x</size>", {{"<size=-4>x</size>", 20, std::nullopt, false, false}}},
    {"<color=#12345>x</color>", {{"<color=#12345>x</color>", 20, std::nullopt, false, false}}},
    {"<color=nope>x</color>", {{"<color=nope>x</color>", 20, std::nullopt, false, false}}},
    {"<u>x</u>", {{"<u>x</u>", 20, std::nullopt, false, false}}},
    {"a < b > c", {{"a < b > c", 20, std::nullopt, false, false}}},
    {"<b><i>x</b></i>", {{"<b>", 20, std::nullopt, false, false}, {"x</b>", 20, std::nullopt, false, true}}},
    {"2 <size=18", {{"2 <size=18", 20, std::nullopt, false, false}}},
};

TEST(RichText, ParsesTagsAndKeepsMalformedOnesAsText) {
  for (const RichCase& c : kRichCases) {
    SCOPED_TRACE(c.input);
    // The base style is size 20, neither bold nor italic; text outside tags must come back with
    // it.
    auto runs = parseRichText(c.input, {20, false, false});
    ASSERT_EQ(runs.size(), c.runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].text, c.runs[i].text);
      EXPECT_EQ(runs[i].size, c.runs[i].size);
      EXPECT_EQ(runs[i].bold, c.runs[i].bold);
      EXPECT_EQ(runs[i].italic, c.runs[i].italic);
      // Stops the test on a mismatch, because the checks below dereference both optionals.
      ASSERT_EQ(runs[i].color.has_value(), c.runs[i].color.has_value());
      if (runs[i].color) {
        EXPECT_NEAR(runs[i].color->r, c.runs[i].color->r, 0.01);
        EXPECT_NEAR(runs[i].color->g, c.runs[i].color->g, 0.01);
        EXPECT_NEAR(runs[i].color->a, c.runs[i].color->a, 0.01);
      }
    }
  }
  EXPECT_EQ(stripRichText("1/5<color=#F8504C>+2</color>"), "1/5+2");
}

// Adds labels under the canvas at its centre. Several labels in one test overlap, which does not
// affect measuring.
struct TextFixture : UiFixture {
  Text* label(const char* s, vec2 size, int fontSize = 40) {
    GameObject* go = rect("Label", size);
    auto* t = go->addComponent<Text>();
    t->setFontSize(fontSize);
    t->setText(s);
    return t;
  }
};

// Needs the DejaVu Sans font on the machine, as the lookup must return a file of that name.
TEST(Text, FontIsFoundAndMeasures) {
  TextFixture f;
  ASSERT_TRUE(f.ui.fonts().available());
  bool sb, si;
  std::string file = FontLibrary::findFontFile("DejaVu Sans", false, false, sb, si);
  EXPECT_NE(file.find("DejaVuSans"), std::string::npos) << file;
  Text* t = f.label("Strike", {600, 100});
  float w = t->preferredWidth();
  EXPECT_GT(w, 80);
  EXPECT_LT(w, 200);
  // Twice the size is about twice the width; a longer text is wider.
  t->setFontSize(80);
  EXPECT_NEAR(t->preferredWidth() / w, 2, 0.15);
  // Back to the size at which w was measured, or the next comparison would mean nothing. Two words
  // plus a space must exceed 2 * w.
  t->setFontSize(40);
  t->setText("Strike Strike");
  EXPECT_GT(t->preferredWidth(), 2 * w);
}

TEST(Text, PreferredHeightWrapsAtTheRectWidth) {
  TextFixture f;
  Text* one = f.label("Spare", {300, 50});
  // The height of a single line serves as the unit for counting lines below.
  float line = one->preferredHeight();
  EXPECT_GT(line, 40);
  EXPECT_LT(line, 60);
  Text* t = f.label("Knock down every pin with the first ball of a frame", {300, 50});
  float unwrapped = t->preferredWidth();
  EXPECT_GT(unwrapped, 600);
  // Height divided by line height, rounded, gives the line count. More than 600 units of text
  // cannot fit on two lines of 300, hence at least three.
  int lines = int(std::lround(t->preferredHeight() / line));
  EXPECT_GE(lines, 3);
  // The preferred width is measured unwrapped, whatever the rect.
  t->rectTransform().setSizeDelta({150, 50});
  EXPECT_EQ(t->preferredWidth(), unwrapped);
  EXPECT_GT(int(std::lround(t->preferredHeight() / line)), lines);
  t->rectTransform().setSizeDelta({5000, 50});
  EXPECT_NEAR(t->preferredHeight(), line, 0.5);
  // Explicit line breaks and line spacing count.
  Text* two = f.label("a\nb", {300, 50});
  EXPECT_NEAR(two->preferredHeight(), 2 * line, 1);
  two->setLineSpacing(1.5f);
  // Two lines at 1.5 spacing take 2 * 1.5 = 3 plain line heights.
  EXPECT_NEAR(two->preferredHeight(), 3 * line, 1.5);
  // Overflow does not wrap.
  t->rectTransform().setSizeDelta({150, 50});
  t->setHorizontalOverflow(HorizontalWrap::Overflow);
  EXPECT_NEAR(t->preferredHeight(), line, 0.5);
}

// The +5 at half size must make the tagged label wider than two digits but narrower than the same
// four characters at full size.
TEST(Text, RichTagsSizeTheTextAndCanBeSwitchedOff) {
  TextFixture f;
  Text* plain = f.label("29", {400, 100});
  Text* tagged = f.label("24<size=20>+5</size>", {400, 100});
  Text* shown = f.label("24+5", {400, 100});
  EXPECT_GT(tagged->preferredWidth(), plain->preferredWidth());
  EXPECT_LT(tagged->preferredWidth(), shown->preferredWidth());
  EXPECT_EQ(tagged->visibleText(), "24+5");
  // A player's name is shown as typed.
  Text* name = f.label("<b>Kim</b>", {400, 100});
  name->setSupportRichText(false);
  EXPECT_EQ(name->visibleText(), "<b>Kim</b>");
  Text* bare = f.label("Kim", {400, 100});
  // With rich text off the tags add seven visible characters to the three of the name, so the
  // width more than doubles.
  EXPECT_GT(name->preferredWidth(), bare->preferredWidth() * 2);
}

TEST(Text, BestFitShrinksToTheRectAndTruncationDropsLines) {
  TextFixture f;
  Text* t = f.label("GUTTER BALL", {200, 60}, 60);
  t->setResizeTextForBestFit(true);
  t->setBestFitRange(10, 60);
  int size = t->appliedFontSize();
  EXPECT_LT(size, 60);
  EXPECT_GE(size, 10);
  // Only the width grows; the height of 60 can still limit the fit, so the test asks for a larger
  // size, not for the full 60.
  t->rectTransform().setSizeDelta({2000, 60});
  EXPECT_GT(t->appliedFontSize(), size);

  // At size 40 a line is over 40 high, so a third would need more than 120 of the 100 available.
  Text* many = f.label("one\ntwo\nthree\nfour", {300, 100});
  EXPECT_EQ(many->lineCount(), 2);
  many->setVerticalOverflow(VerticalWrap::Overflow);
  EXPECT_EQ(many->lineCount(), 4);
}

TEST(Text, MeshUsesTheGlyphAtlasAndAlignment) {
  TextFixture f;
  Text* t = f.label("Hi", {400, 100});
  t->setAlignment(TextAnchor::MiddleCenter);
  // Building the list comes before the atlas check, which looks for the glyphs drawn here. The
  // label is the sole graphic, hence one batch.
  const DrawList& dl = f.ui.buildDrawList();
  ASSERT_EQ(dl.batches.size(), 1u);
  EXPECT_EQ(dl.batches[0].texture, &f.ui.fonts().atlas());
  EXPECT_EQ(dl.batches[0].indexCount, 12u);  // two glyph quads
  // Starts inverted so that the first vertex replaces both corners.
  vec2 mn(1e9f), mx(-1e9f);
  for (auto& v : dl.vertices) mn = glm::min(mn, v.pos), mx = glm::max(mx, v.pos);
  // Centred on the screen centre within a couple of pixels.
  EXPECT_NEAR((mn.x + mx.x) / 2, 360, 3);
  EXPECT_NEAR((mn.y + mx.y) / 2, 640, 6);
  // The atlas holds ink for what was drawn.
  bool ink = false;
  // Steps through the fourth byte of each four-byte pixel, its alpha.
  for (size_t i = 3; i < f.ui.fonts().atlas().pixels().size(); i += 4) ink |= f.ui.fonts().atlas().pixels()[i] > 128;
  EXPECT_TRUE(ink);
}

}  // namespace
}  // namespace uitest
