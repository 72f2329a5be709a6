/*
 * Turns font requests into cached faces, and codepoints into rectangles of one shared atlas
 * texture. face() asks fontconfig once per family and style, then opens the file once per pixel
 * size; glyph() renders a codepoint, crops it to its ink and has place() find room. When room runs
 * out the atlas doubles in height, and at its limit it is wiped; both bump the epoch that marks
 * old texture coordinates as stale. The shelf position and the faces' glyph maps describe the same
 * pixels, so a wipe resets them together.
 */
#include "engine/ui/font.h"

#include "engine/base/log.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>

namespace eng::ui {

namespace {
constexpr int kAtlasWidth = 1024;
constexpr int kAtlasStartHeight = 512;
constexpr int kAtlasMaxHeight = 4096;
constexpr int kPad = 1;  // empty pixels around every glyph against bleeding
constexpr int kWhite = 4;
}  // namespace

FontLibrary::FontLibrary() {
  _atlas = std::make_shared<UiTexture>(kAtlasWidth, kAtlasStartHeight, std::vector<uint8_t>{}, "glyph atlas");
  std::vector<uint8_t> white(kWhite * kWhite * 4, 255);
  _atlas->update(0, 0, kWhite, kWhite, white.data(), kWhite * 4);
  _shelfX = kWhite + kPad;
  _shelfY = 0;
  _shelfH = kWhite;
  if (TTF_Init() != 0) {
    logError("text: SDL_ttf could not start: {}", TTF_GetError());
    return;
  }
  _ok = true;
}

FontLibrary::~FontLibrary() {
  // Fonts have to be closed before TTF_Quit; a face cached after a failed open has none to close.
  for (auto& [k, f] : _faces)
    if (f->font) TTF_CloseFont(f->font);
  _faces.clear();
  if (_ok) TTF_Quit();
}

vec2 FontLibrary::whiteUv() const {
  // The middle of the white block, away from its edges. The v part depends on the height, 2/512 at
  // first and 2/1024 after one growth, so a stored value expires with the epoch.
  return {kWhite * 0.5f / float(_atlas->width()), kWhite * 0.5f / float(_atlas->height())};
}

std::string FontLibrary::findFontFile(const std::string& family, bool bold, bool italic, bool& syntheticBold,
                                      bool& syntheticItalic) {
  syntheticBold = syntheticItalic = false;
  if (!FcInit()) return {};
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddInteger(pat, FC_WIDTH, FC_WIDTH_NORMAL);
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  // FcFontMatch expects both substitutions to have run. It picks the nearest font, which can be of
  // another family or style.
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res;
  FcPattern* m = FcFontMatch(nullptr, pat, &res);
  std::string path;
  if (m) {
    FcChar8* file = nullptr;
    FcChar8* fam = nullptr;
    int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    if (FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch) path = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(m, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(m, FC_SLANT, 0, &slant);
    if (FcPatternGetString(m, FC_FAMILY, 0, &fam) == FcResultMatch &&
        strcasecmp(reinterpret_cast<const char*>(fam), family.c_str()) != 0)
      logDebug("text: font '{}' is not installed, using '{}'", family, reinterpret_cast<const char*>(fam));
    // Judged by the match, not the request: bold asked for but regular (80) found is below
    // demibold (180), so SDL_ttf must embolden it. An oblique match counts as italic.
    syntheticBold = bold && weight < FC_WEIGHT_DEMIBOLD;
    syntheticItalic = italic && slant == FC_SLANT_ROMAN;
    FcPatternDestroy(m);
  }
  FcPatternDestroy(pat);
  return path;
}

FontFace* FontLibrary::face(const std::string& familyIn, bool bold, bool italic, int pixelSize) {
  if (!_ok) return nullptr;
  const std::string family = familyIn.empty() ? "DejaVu Sans" : familyIn;
  pixelSize = std::clamp(pixelSize, 1, 512);
  auto key = std::make_tuple(family, bold, italic, pixelSize);
  auto it = _faces.find(key);
  // A face that failed to open stays cached without a font, so later requests return null without
  // another attempt.
  if (it != _faces.end()) return it->second->font ? it->second.get() : nullptr;

  auto fk = std::make_tuple(family, bold, italic);
  auto fit = _files.find(fk);
  if (fit == _files.end()) {
    FileInfo fi;
    fi.path = findFontFile(family, bold, italic, fi.syntheticBold, fi.syntheticItalic);
    if (fi.path.empty()) logError("text: no font file for '{}'", family);
    fit = _files.emplace(fk, fi).first;
  }
  auto f = std::make_unique<FontFace>();
  f->id = _nextId++;
  f->pixelSize = pixelSize;
  f->bold = bold, f->italic = italic;
  if (!fit->second.path.empty()) {
    f->font = TTF_OpenFont(fit->second.path.c_str(), pixelSize);
    if (!f->font) logError("text: cannot open '{}': {}", fit->second.path, TTF_GetError());
  }
  if (f->font) {
    int style = TTF_STYLE_NORMAL;
    if (fit->second.syntheticBold) style |= TTF_STYLE_BOLD;
    if (fit->second.syntheticItalic) style |= TTF_STYLE_ITALIC;
    TTF_SetFontStyle(f->font, style);
    TTF_SetFontKerning(f->font, 1);
    f->ascent = float(TTF_FontAscent(f->font));
    f->descent = float(TTF_FontDescent(f->font));
    f->lineSkip = float(TTF_FontLineSkip(f->font));
  }
  // Taken before the move empties f. The map holds a unique_ptr, so the address stays put while
  // other faces are added.
  FontFace* raw = f.get();
  _faces[key] = std::move(f);
  return raw->font ? raw : nullptr;
}

float FontLibrary::advance(FontFace& f, uint32_t cp) {
  auto it = f.advances.find(cp);
  if (it != f.advances.end()) return it->second;
  int minx, maxx, miny, maxy, adv = 0;
  if (TTF_GlyphMetrics32(f.font, cp, &minx, &maxx, &miny, &maxy, &adv) != 0) adv = 0;
  f.advances[cp] = float(adv);
  return float(adv);
}

float FontLibrary::kerning(FontFace& f, uint32_t a, uint32_t b) {
  if (!a) return 0;
  return float(TTF_GetFontKerningSizeGlyphs32(f.font, a, b));
}

// Shelf packing: glyphs line up along x until the width is used up, then a new shelf starts past
// the tallest one. After the constructor a 20x30 glyph lands at (5, 0) and the next at x 26; the
// following shelf starts at y 31.
bool FontLibrary::place(int w, int h, Rect& out) {
  if (w + kPad > kAtlasWidth) return false;
  if (_shelfX + w + kPad > kAtlasWidth) {
    _shelfY += _shelfH + kPad;
    _shelfX = 0;
    _shelfH = 0;
  }
  while (_shelfY + h + kPad > _atlas->height()) {
    if (_atlas->height() >= kAtlasMaxHeight) return false;
    grow();
  }
  out = Rect(float(_shelfX), float(_shelfY), float(w), float(h));
  _shelfX += w + kPad;
  _shelfH = std::max(_shelfH, h);
  return true;
}

void FontLibrary::grow() {
  // Pixel rects keep their numbers, but normalised coordinates change: row 128 is v 0.25 at height
  // 512 and 0.125 at 1024.
  _atlas->resize(kAtlasWidth, _atlas->height() * 2);
  ++_epoch;
}

// The reference points into the face's map and dies if a later call wipes the atlas, so use it
// before asking for another glyph.
const GlyphInfo& FontLibrary::glyph(FontFace& f, uint32_t cp) {
  GlyphInfo& g = f.glyphs[cp];
  if (g.rasterised) return g;
  // Set before the work, so a glyph that fails below is not tried again on each use.
  g.rasterised = true;
  g.advance = advance(f, cp);
  if (cp == ' ' || cp == '\t' || cp == '\n' || cp == 0xA0) return g;
  int minx, maxx, miny, maxy, adv;
  if (TTF_GlyphMetrics32(f.font, cp, &minx, &maxx, &miny, &maxy, &adv) != 0) return g;
  SDL_Surface* s = TTF_RenderGlyph32_Blended(f.font, cp, SDL_Color{255, 255, 255, 255});
  if (!s) return g;
  // On little-endian machines this format lies in memory as R, G, B, A, so alphaAt reads byte 3.
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(s);
  if (!c) return g;
  // The surface holds the glyph on a line of the font's height, the baseline `ascent` rows
  // below its top; crop it to the ink.
  auto alphaAt = [&](int x, int y) { return static_cast<const uint8_t*>(c->pixels)[size_t(y) * c->pitch + size_t(x) * 4 + 3]; };
  // Inverted bounds: x1 stays -1 when no pixel has ink, and then nothing is placed.
  int x0 = c->w, y0 = c->h, x1 = -1, y1 = -1;
  for (int y = 0; y < c->h; ++y)
    for (int x = 0; x < c->w; ++x)
      if (alphaAt(x, y)) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  if (x1 >= 0) {
    int w = x1 - x0 + 1, h = y1 - y0 + 1;
    Rect r;
    if (!place(w, h, r)) {
      // Full: start over with an empty atlas; every face re-rasterises what it shows next.
      for (auto& [k, face] : _faces) face->glyphs.clear();
      // The clear above destroyed the entry g refers to, so g must not be used from here on; the
      // entry is looked up afresh by calling glyph() again.
      _atlas->resize(kAtlasWidth, kAtlasStartHeight);
      std::vector<uint8_t> px(size_t(kAtlasWidth) * kAtlasStartHeight * 4, 0);
      _atlas->update(0, 0, kAtlasWidth, kAtlasStartHeight, px.data(), kAtlasWidth * 4);
      std::vector<uint8_t> white(kWhite * kWhite * 4, 255);
      _atlas->update(0, 0, kWhite, kWhite, white.data(), kWhite * 4);
      _shelfX = kWhite + kPad, _shelfY = 0, _shelfH = kWhite;
      ++_epoch;
      SDL_FreeSurface(c);
      return glyph(f, cp);
    }
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint8_t* d = &px[(size_t(y) * w + x) * 4];
        // White with the coverage in alpha, so the vertex colour can tint the text.
        d[0] = d[1] = d[2] = 255;
        d[3] = alphaAt(x0 + x, y0 + y);
      }
    _atlas->update(int(r.x), int(r.y), w, h, px.data(), w * 4);
    g.hasBitmap = true;
    g.atlasRect = r;
    // Columns: the ink starts at the glyph's left bearing; rows: measured from the baseline.
    g.offset = vec2(float(minx), f.ascent - float(y1 + 1));
  }
  SDL_FreeSurface(c);
  return g;
}

}  // namespace eng::ui
