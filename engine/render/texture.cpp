/*
 * Keeps RGBA8 pixels in CPU memory and turns them into GL objects once a draw asks for a GL name.
 * Setters only store state and raise dirty flags; glTexture(), or ensureGpu() for render textures,
 * later creates what is missing, uploads and clears the flags. Each texture remembers the context
 * generation its names belong to: when that generation has passed, the names are forgotten without
 * a delete call and everything is built again. Render textures add a framebuffer and an optional
 * depth buffer, and have no CPU pixels to upload.
 */
#include "engine/render/texture.h"

#include "engine/render/gl.h"
#include "engine/render/render_service.h"
#include "engine/base/log.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {

namespace {
// Out-of-range values saturate at 0 or 255. Rounding to nearest lets a byte survive a trip through
// imagePixel() and back; 0.5 becomes 127.5 and then 128.
uint8_t toByte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

GLint glWrap(TextureWrap w) {
  switch (w) {
    case TextureWrap::Repeat: return GL_REPEAT;
    case TextureWrap::Mirror: return GL_MIRRORED_REPEAT;
    default: return GL_CLAMP_TO_EDGE;
  }
}
}  // namespace

// Negative sizes become 0, which leaves an empty buffer and no pixel to fill. A 2 x 3 image takes
// 24 bytes.
Image makeImage(int w, int h, Color fill) {
  Image img;
  img.width = std::max(0, w);
  img.height = std::max(0, h);
  img.rgba.resize(size_t(img.width) * img.height * 4);
  uint8_t px[4] = {toByte(fill.r), toByte(fill.g), toByte(fill.b), toByte(fill.a)};
  for (size_t i = 0; i < img.rgba.size(); i += 4) std::memcpy(&img.rgba[i], px, 4);
  return img;
}

// x and y must lie inside the image. In an image 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) *
// 4 = 36.
Color imagePixel(const Image& img, int x, int y) {
  const uint8_t* p = &img.rgba[(size_t(y) * img.width + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void setImagePixel(Image& img, int x, int y, const Color& c) {
  uint8_t* p = &img.rgba[(size_t(y) * img.width + x) * 4];
  p[0] = toByte(c.r), p[1] = toByte(c.g), p[2] = toByte(c.b), p[3] = toByte(c.a);
}

// ---------------------------------------------------------------------------------------------

Texture::Texture() = default;

Texture::~Texture() {
  // A name from an earlier context may now stand for another texture in the current one, so it is
  // deleted only when the generations match.
  if (_gl && _context == RenderService::contextGeneration()) {
    GLuint t = _gl;
    glDeleteTextures(1, &t);
  }
}

std::shared_ptr<Texture> Texture::fromPixels(int width, int height, const uint8_t* rgba, TextureOptions options) {
  auto t = std::make_shared<Texture>();
  t->_options = options;
  t->setPixels(width, height, rgba);
  return t;
}

std::shared_ptr<Texture> Texture::fromImage(Image image, TextureOptions options) {
  auto t = std::make_shared<Texture>();
  t->_options = options;
  t->setImage(std::move(image));
  return t;
}

std::shared_ptr<Texture> Texture::decode(std::span<const uint8_t> bytes, TextureOptions options) {
  auto r = decodeImage(bytes);
  if (!r.image) {
    logWarning("texture: cannot decode {} bytes: {}", bytes.size(), r.error);
    return nullptr;
  }
  return fromImage(std::move(*r.image), options);
}

std::shared_ptr<Texture> Texture::solid(Color c) { return fromImage(makeImage(1, 1, c)); }

// Only the size is set here. _dirty keeps its initial true, so the first glTexture() call runs the
// maker and uploads.
std::shared_ptr<Texture> Texture::deferred(int width, int height, std::function<Image()> make, TextureOptions options) {
  auto t = std::make_shared<Texture>();
  t->_options = options;
  t->_width = std::max(0, width);
  t->_height = std::max(0, height);
  t->_make = std::move(make);
  return t;
}

void Texture::makePixels() const {
  if (!_make) return;
  // The maker is moved out and cleared before it runs, so a maker that asks for this texture's
  // image() finds nothing to run instead of recursing.
  auto make = std::move(_make);
  _make = nullptr;
  Image img = make();
  // glTexture() copies _height rows of _width * 4 bytes out of _image, so an image of any other
  // size must not get past this point.
  if (img.width != _width || img.height != _height || img.rgba.size() != size_t(_width) * _height * 4) {
    logError("texture '{}': made {} x {} pixels for {} x {}", name, img.width, img.height, _width, _height);
    img = makeImage(_width, _height);
  }
  _image = std::move(img);
}

void Texture::setPixels(int width, int height, const uint8_t* rgba) {
  Image img;
  img.width = std::max(0, width);
  img.height = std::max(0, height);
  size_t n = size_t(img.width) * img.height * 4;
  img.rgba.resize(n);
  // With a null `rgba` the zeros from resize() stay, giving transparent black of the requested
  // size.
  if (rgba && n) std::memcpy(img.rgba.data(), rgba, n);
  setImage(std::move(img));
}

void Texture::setImage(Image image) {
  // Forgets a maker that has not run yet; otherwise it would later overwrite the pixels set here.
  _make = nullptr;
  // The byte count must match the size, 16 bytes for 2 x 2. On a mismatch the texture becomes
  // empty, and glTexture() returns 0 for it.
  if (image.rgba.size() != size_t(std::max(0, image.width)) * std::max(0, image.height) * 4) {
    logError("texture '{}': {} bytes of pixels for {} x {}", name, image.rgba.size(), image.width, image.height);
    image = Image{};
  }
  _width = image.width;
  _height = image.height;
  _image = std::move(image);
  _dirty = true;
}

void Texture::setOptions(const TextureOptions& o) {
  _options = o;
  _optionsDirty = true;
}
void Texture::setFilter(TextureFilter f) {
  _options.filter = f;
  _optionsDirty = true;
}
void Texture::setWrap(TextureWrap u, TextureWrap v) {
  _options.wrapU = u;
  _options.wrapV = v;
  _optionsDirty = true;
}

void Texture::applyOptions() {
  // Mipmap filters are chosen only once the levels exist: with a mipmap filter and a single level,
  // GL treats the texture as incomplete.
  bool mips = _hasMips && (_options.mipmaps || _options.filter == TextureFilter::Trilinear);
  GLint minF = GL_LINEAR, magF = GL_LINEAR;
  switch (_options.filter) {
    case TextureFilter::Nearest: minF = mips ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST, magF = GL_NEAREST; break;
    case TextureFilter::Bilinear: minF = mips ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR; break;
    case TextureFilter::Trilinear: minF = mips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR; break;
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minF);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magF);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, glWrap(_options.wrapU));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, glWrap(_options.wrapV));
#ifdef GL_TEXTURE_MAX_ANISOTROPY
  if (_options.anisotropy > 1 && mips) {
    GLfloat maxA = 1;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY, &maxA);
    // Where the driver lacks the extension the query raises a GL error, so the limit is used only
    // after a clean read. Asking for 16 where the limit is 8 gives 8.
    if (glGetError() == GL_NO_ERROR && maxA > 1)
      glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY, std::min<float>(maxA, float(_options.anisotropy)));
    else
      glGetError();
  }
#endif
  _optionsDirty = false;
}

uint32_t Texture::glTexture() {
  uint64_t gen = RenderService::contextGeneration();
  if (!gen) return 0;
  if (_context != gen) {  // made under a context that is gone: its name died with it
    _gl = 0;
    _context = gen;
    // The new context has neither pixels nor parameters for this texture, so both are sent again
    // from the CPU side.
    _dirty = _optionsDirty = true;
  }
  if (_width <= 0 || _height <= 0) return 0;
  if (!_gl) {
    GLuint t = 0;
    glGenTextures(1, &t);
    _gl = t;
  }
  // Returns without binding when nothing changed; the path below leaves the texture bound, so
  // callers must bind it themselves either way.
  if (!_dirty && !_optionsDirty) return _gl;
  glBindTexture(GL_TEXTURE_2D, _gl);
  if (_dirty) {
    // Must come before the buffer below is sized, since a deferred texture's _image is filled only
    // here.
    makePixels();
    // GL's first row is the bottom one: upload flipped so v = 0 is the image's bottom.
    std::vector<uint8_t> flipped(_image.rgba.size());
    // Row y lands in row _height - 1 - y: with 3 rows, 0 goes to 2, 1 stays and 2 goes to 0.
    size_t row = size_t(_width) * 4;
    for (int y = 0; y < _height; ++y)
      std::memcpy(&flipped[size_t(_height - 1 - y) * row], &_image.rgba[size_t(y) * row], row);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, _width, _height, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    // The upload replaces level 0 only, so older mip levels no longer fit it and have to be
    // generated again.
    _hasMips = false;
    _dirty = false;
    _optionsDirty = true;
  }
  bool wantMips = _options.mipmaps || _options.filter == TextureFilter::Trilinear;
  // Runs before applyOptions(), which reads _hasMips to pick the filter. Switching to Trilinear
  // later builds the levels here without a new upload.
  if (wantMips && !_hasMips) {
    glGenerateMipmap(GL_TEXTURE_2D);
    _hasMips = true;
  }
  if (_optionsDirty) applyOptions();
  return _gl;
}

// The CPU pixels stay, so the next glTexture() call makes a new name and uploads them again.
void Texture::releaseGpu() {
  if (_gl && _context == RenderService::contextGeneration()) {
    GLuint t = _gl;
    glDeleteTextures(1, &t);
  }
  _gl = 0;
  _dirty = _optionsDirty = true;
}

// ---------------------------------------------------------------------------------------------

RenderTexture::RenderTexture(int width, int height, int depthBits) : _depthBits(depthBits) {
  // At least 1 x 1, because ensureGpu() allocates storage without checking for an empty size.
  _width = std::max(1, width);
  _height = std::max(1, height);
  _options.filter = TextureFilter::Bilinear;
}

RenderTexture::~RenderTexture() { deleteTargets(); }

// Leaves the colour texture alone; Texture's destructor or releaseGpu() deletes that one.
void RenderTexture::deleteTargets() {
  if (_context == RenderService::contextGeneration()) {
    GLuint f = _fbo, d = _depth;
    if (f) glDeleteFramebuffers(1, &f);
    if (d) glDeleteRenderbuffers(1, &d);
  }
  _fbo = _depth = 0;
}

void RenderTexture::resize(int width, int height) {
  width = std::max(1, width), height = std::max(1, height);
  if (width == _width && height == _height) return;
  _width = width;
  _height = height;
  // The GL names are kept and get new storage in ensureGpu(), so what was drawn before is lost.
  _storageDirty = true;
}

void RenderTexture::ensureGpu() {
  uint64_t gen = RenderService::contextGeneration();
  if (!gen) return;
  if (_context != gen) {
    _gl = _fbo = _depth = 0;
    _context = gen;
    _storageDirty = true;
  }
  if (!_storageDirty && _gl) {
    if (_optionsDirty) {
      glBindTexture(GL_TEXTURE_2D, _gl);
      applyOptions();
    }
    return;
  }
  if (!_gl) {
    GLuint t;
    glGenTextures(1, &t);
    _gl = t;
  }
  glBindTexture(GL_TEXTURE_2D, _gl);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, _width, _height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // Render textures get no mip levels, so even Trilinear falls back to plain linear filtering in
  // applyOptions().
  _hasMips = false;
  applyOptions();
  if (_depthBits > 0) {
    if (!_depth) {
      GLuint d;
      glGenRenderbuffers(1, &d);
      _depth = d;
    }
    glBindRenderbuffer(GL_RENDERBUFFER, _depth);
    glRenderbufferStorage(GL_RENDERBUFFER, _depthBits > 16 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16, _width,
                          _height);
  }
  // This can run while another framebuffer is bound for drawing, so that binding is saved and put
  // back at the end.
  GLint prev = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prev);
  if (!_fbo) {
    GLuint f;
    glGenFramebuffers(1, &f);
    _fbo = f;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _gl, 0);
  if (_depth) glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depth);
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE)
    logError("render texture '{}' {} x {}: framebuffer incomplete (0x{:x})", name, _width, _height, unsigned(status));
  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(prev));
  _storageDirty = false;
  _dirty = false;
}

uint32_t RenderTexture::glTexture() {
  ensureGpu();
  return _gl;
}

uint32_t RenderTexture::glFramebuffer() {
  ensureGpu();
  return _fbo;
}

void RenderTexture::releaseGpu() {
  deleteTargets();
  Texture::releaseGpu();
  _storageDirty = true;
}

Image RenderTexture::readPixels() {
  Image img = makeImage(_width, _height);
  // Without a context this is 0 and the clear image is returned at full size. The call may build
  // the targets but restores the binding, so reading the previous one afterwards is correct.
  GLuint fbo = glFramebuffer();
  if (!fbo) return img;
  GLint prev = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prev);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  std::vector<uint8_t> px(img.rgba.size());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(prev));
  size_t row = size_t(_width) * 4;
  // GL returns the bottom row first, so rows are reversed to match Image's top-first order.
  for (int y = 0; y < _height; ++y) std::memcpy(&img.rgba[size_t(y) * row], &px[size_t(_height - 1 - y) * row], row);
  return img;
}

}  // namespace eng
