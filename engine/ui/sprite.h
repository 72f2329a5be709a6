#pragma once
// Pictures of the UI. A UiTexture is RGBA pixels kept in memory (so layout, hit testing and tests
// need no GPU); the renderer uploads it on first draw and again when its version changes. A
// Sprite is a region of a texture with a pivot and a border for nine-slicing.
//
// Resources: "sprites/ui/coin" is the entry "coin" of the atlas "sprites/ui" (a ".atlas" JSON
// beside its ".png", made at build time), or else a PNG file at that path. "textures/..." paths
// load a whole PNG or JPEG as a texture for raw images.
#include "engine/scene/loader.h"
#include "engine/base/math.h"
#include "engine/scene/resources.h"
#include "engine/base/rect.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng::ui {

class UiTexture {
 public:
  UiTexture(int width, int height, std::vector<uint8_t> rgba, std::string name = {});
  // Decodes PNG or JPEG bytes; null (logged) when they are no image.
  static std::shared_ptr<UiTexture> decode(const std::vector<uint8_t>& bytes, const std::string& name);
  // The same, its size read from the header at once and its pixels decoded when first needed
  // (an upload or a read), so a headless run never decodes; bytes that then fail to decode are
  // logged and give clear pixels.
  static std::shared_ptr<UiTexture> decodeLater(std::vector<uint8_t> bytes, const std::string& name);

  int width() const { return _w; }
  int height() const { return _h; }
  const std::string& name() const { return _name; }
  const std::vector<uint8_t>& pixels() const {
    makePixels();
    return _px;
  }
  // False while its pixels are still to be decoded.
  bool hasPixels() const { return !_make; }
  // Pixel (x, y), origin lower left.
  Color pixel(int x, int y) const;
  // Bumped by every change of the pixels.
  uint64_t version() const { return _version; }
  void update(int x, int y, int w, int h, const uint8_t* rgba, int stride);
  void resize(int width, int height);  // keeps the old pixels in the lower left corner
  bool linearFilter = true;

  // The renderer's copy of this texture; engine/ui never looks inside.
  std::shared_ptr<void> gpu;
  uint64_t gpuVersion = 0;

 private:
  void makePixels() const;
  int _w, _h;
  mutable std::vector<uint8_t> _px;  // rows top to bottom, as images are stored
  mutable std::function<std::vector<uint8_t>()> _make;  // pixels still to be decoded
  std::string _name;
  uint64_t _version = 1;
};

struct Sprite {
  std::string name;
  std::shared_ptr<UiTexture> texture;
  Rect rect;                 // in texture pixels, origin lower left
  vec2 pivot{0.5f};          // fraction of the rect
  vec4 border{0};            // nine-slice border in pixels: left, bottom, right, top
  float pixelsPerUnit = 1;   // native size = rect size / pixelsPerUnit (canvas units)

  vec2 nativeSize() const { return rect.size() / pixelsPerUnit; }
  vec2 uvMin() const;
  vec2 uvMax() const;
  bool hasBorder() const { return border != vec4(0); }

  // A sprite covering a whole texture (pivot at the centre).
  static std::shared_ptr<Sprite> fromTexture(std::shared_ptr<UiTexture> texture, std::string name = {});
};

// Registers the sprite and texture loaders (done by the UI system; field readers call it too so
// that templates can name sprites before any canvas exists).
void registerUiLoaders(Resources& resources);

}  // namespace eng::ui

namespace eng {
template <> struct FieldCodec<std::shared_ptr<ui::Sprite>> {
  static bool read(std::shared_ptr<ui::Sprite>& o, const Json& j, LoadContext& ctx, std::string& e);
};
template <> struct FieldCodec<std::shared_ptr<ui::UiTexture>> {
  static bool read(std::shared_ptr<ui::UiTexture>& o, const Json& j, LoadContext& ctx, std::string& e);
};
}  // namespace eng
