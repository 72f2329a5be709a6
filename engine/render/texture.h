#pragma once
// Textures: RGBA8 pixels kept on the CPU side and uploaded to the GPU when a draw first needs
// them, so textures can be made, resized and queried with no GL context at all (headless runs,
// UI layout). Shared by std::shared_ptr: a texture lives while a material, sprite or batch holds it.
// A deferred texture knows its size at once and makes its pixels only when first asked for them
// (an upload or image()), so a run that never draws never paints them.
//
// Pixel rows are stored top row first (as image files are); texture coordinates have v = 0 at the
// bottom row, as OpenGL does.
#include "engine/platform/image_decoder.h"
#include "engine/base/math.h"
#include "engine/scene/types.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace eng {

// Images (eng::Image: RGBA8, rows top to bottom) and their decoder come from engine/platform,
// the one decoder for display and for checking downloads.
Image makeImage(int width, int height, Color fill = Color::clear());
Color imagePixel(const Image& image, int x, int y);
void setImagePixel(Image& image, int x, int y, const Color& c);

// Writes a PNG; false (logged) on failure.
bool writePng(const std::filesystem::path& file, const Image& image);

enum class TextureFilter { Nearest, Bilinear, Trilinear };
enum class TextureWrap { Repeat, Clamp, Mirror };

struct TextureOptions {
  TextureFilter filter = TextureFilter::Bilinear;
  TextureWrap wrapU = TextureWrap::Clamp;
  TextureWrap wrapV = TextureWrap::Clamp;
  bool mipmaps = false;  // built on upload; Trilinear filtering turns them on
  int anisotropy = 1;    // >1 asks for anisotropic filtering where the driver has it
};

class Texture {
 public:
  Texture();
  virtual ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // From RGBA8 pixels, rows top to bottom (`rgba` holds width * height * 4 bytes).
  static std::shared_ptr<Texture> fromPixels(int width, int height, const uint8_t* rgba, TextureOptions options = {});
  static std::shared_ptr<Texture> fromImage(Image image, TextureOptions options = {});
  // From PNG, JPEG or WebP bytes; null (logged) when they do not decode.
  static std::shared_ptr<Texture> decode(std::span<const uint8_t> bytes, TextureOptions options = {});
  // Of `width` x `height`, its pixels made by `make` on first need. An image of another size
  // is logged and replaced by clear pixels of the promised size.
  static std::shared_ptr<Texture> deferred(int width, int height, std::function<Image()> make,
                                           TextureOptions options = {});
  // One colour, 1 x 1 (white is what an untextured draw samples).
  static std::shared_ptr<Texture> solid(Color c);

  std::string name;

  int width() const { return _width; }
  int height() const { return _height; }
  vec2 size() const { return {float(_width), float(_height)}; }

  // Replaces the pixels (and the size); the GPU copy is refreshed before the next draw.
  void setPixels(int width, int height, const uint8_t* rgba);
  void setImage(Image image);
  // The CPU copy of the pixels, rows top to bottom; empty for render textures.
  const Image& image() const {
    makePixels();
    return _image;
  }
  // False while a deferred texture's pixels are still to be made.
  bool hasPixels() const { return !_make; }

  const TextureOptions& options() const { return _options; }
  void setOptions(const TextureOptions& o);
  void setFilter(TextureFilter f);
  void setWrap(TextureWrap u, TextureWrap v);

  virtual bool isRenderTexture() const { return false; }

  // ---- used by the renderer (needs a current GL context)
  // The GL texture name, uploading or refreshing the pixels first when needed; 0 without pixels.
  virtual uint32_t glTexture();
  // Changed pixels or options since the last upload.
  bool dirty() const { return _dirty || _optionsDirty; }
  // Drops the GPU copy (the renderer calls this when its context goes away).
  virtual void releaseGpu();

 protected:
  void applyOptions();
  void makePixels() const;
  int _width = 0;
  int _height = 0;
  mutable Image _image;
  mutable std::function<Image()> _make;  // a deferred texture's pixels, until made
  TextureOptions _options;
  uint32_t _gl = 0;
  uint64_t _context = 0;  // GL context generation the name belongs to
  bool _dirty = true;
  bool _optionsDirty = true;
  bool _hasMips = false;
};

// A texture the renderer draws into: colour (RGBA8) plus a depth buffer, for cameras with a target
// texture (reflections, minimaps...). Contents live on the GPU only; readPixels copies them back.
class RenderTexture : public Texture {
 public:
  // depthBits: 0 (none), 16 or 24.
  RenderTexture(int width, int height, int depthBits = 16);
  ~RenderTexture() override;

  int depthBits() const { return _depthBits; }
  // Changes the size; the GPU storage is rebuilt on next use.
  void resize(int width, int height);
  bool isRenderTexture() const override { return true; }

  // ---- used by the renderer
  uint32_t glTexture() override;
  // Framebuffer bound while a camera draws into this texture (made on first use).
  uint32_t glFramebuffer();
  void releaseGpu() override;
  // Copies the pixels back, rows top to bottom (needs the GL context).
  Image readPixels();

 private:
  void ensureGpu();
  void deleteTargets();
  int _depthBits;
  uint32_t _fbo = 0;
  uint32_t _depth = 0;
  bool _storageDirty = true;
};

// Fields holding a texture are read by path; the render loaders register themselves on first use,
// so headless engines read the same files.
template <> struct FieldCodec<std::shared_ptr<Texture>> {
  static bool read(std::shared_ptr<Texture>& o, const Json& j, LoadContext& ctx, std::string& e);
};

}  // namespace eng
