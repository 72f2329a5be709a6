#pragma once
// Fonts for UI text: font files found through fontconfig (DejaVu Sans by default), opened with
// SDL2_ttf per pixel size, and one glyph atlas texture that glyphs are rasterised into on first
// use, cached by font, style and size. Measuring needs only metrics; no GL anywhere here.
#include "engine/base/rect.h"
#include "engine/ui/sprite.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>

struct _TTF_Font;

namespace eng::ui {

struct GlyphInfo {
  bool rasterised = false;
  bool hasBitmap = false;
  Rect atlasRect;   // pixels in the atlas, origin lower left
  vec2 offset{0};   // bitmap's lower-left corner from the pen on the baseline, pixels
  float advance = 0;
};

class FontFace {
 public:
  int id = 0;
  int pixelSize = 0;
  float ascent = 0, descent = 0, lineSkip = 0;  // pixels; descent is negative
  _TTF_Font* font = nullptr;
  bool bold = false, italic = false;
  std::unordered_map<uint32_t, GlyphInfo> glyphs;
  std::unordered_map<uint32_t, float> advances;
};

class FontLibrary {
 public:
  FontLibrary();
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // False when SDL2_ttf could not start or no font file was found (texts then measure as empty).
  bool available() const { return _ok; }
  // A face of the family at a pixel size; null when no font of the family can be found.
  FontFace* face(const std::string& family, bool bold, bool italic, int pixelSize);
  float advance(FontFace& f, uint32_t codepoint);
  float kerning(FontFace& f, uint32_t previous, uint32_t codepoint);
  // Rasterises the glyph into the atlas when it is not there yet.
  const GlyphInfo& glyph(FontFace& f, uint32_t codepoint);

  UiTexture& atlas() { return *_atlas; }
  const std::shared_ptr<UiTexture>& atlasPtr() const { return _atlas; }
  // Bumped when the atlas grows or is rebuilt (texture coordinates of old meshes go stale).
  uint64_t epoch() const { return _epoch; }
  // Texture coordinate of the atlas's white block, for plain-colour quads.
  vec2 whiteUv() const;

  // File of a family and style through fontconfig; empty when none. `synthetic` is set when the
  // style has no file of its own and must be made by slanting or emboldening.
  static std::string findFontFile(const std::string& family, bool bold, bool italic, bool& syntheticBold,
                                  bool& syntheticItalic);

 private:
  bool place(int w, int h, Rect& out);
  void grow();

  bool _ok = false;
  std::shared_ptr<UiTexture> _atlas;
  uint64_t _epoch = 1;
  int _shelfX = 0, _shelfY = 0, _shelfH = 0;  // shelf packer, rows from the top of the atlas down
  struct FileInfo {
    std::string path;
    bool syntheticBold = false, syntheticItalic = false;
  };
  std::map<std::tuple<std::string, bool, bool>, FileInfo> _files;
  std::map<std::tuple<std::string, bool, bool, int>, std::unique_ptr<FontFace>> _faces;
  int _nextId = 1;
};

}  // namespace eng::ui
