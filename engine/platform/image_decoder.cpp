/*
 * Reads an image's format and size from its header, then decodes it to tightly packed RGBA.
 * readImageInfo picks the format by signature and hands over to one parser per format, which
 * checks lengths before it reads and reports through fail. decodeImage holds that size against the
 * limits, runs the SDL_image loader for the detected format, and compares the decoded surface with
 * the header before copying its pixels. Every failure comes back as an error text with no image.
 */
#include "engine/platform/image_decoder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cstring>
#include <fmt/format.h>
#include <mutex>

namespace eng {

namespace {
// The caller makes sure the bytes exist. Widening before the shift keeps the result unsigned: 0x12
// 0x34 gives 0x1234 here and 0x3412 in le16.
uint32_t be16(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }
uint32_t be32(const uint8_t* p) { return be16(p) << 16 | be16(p + 2); }
uint32_t le16(const uint8_t* p) { return uint32_t(p[1]) << 8 | p[0]; }
uint32_t le24(const uint8_t* p) { return le16(p) | uint32_t(p[2]) << 16; }
uint32_t le32(const uint8_t* p) { return le16(p) | le16(p + 2) << 16; }

// Returns false so that a parser can record the reason and leave in one statement; a null error
// discards the text.
bool fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return false;
}

// The 24 bytes are the signature (8), the chunk's length and type (4 each), the width at 16 and
// the height at 20. The upper bound keeps both within an int.
bool pngInfo(std::span<const uint8_t> b, ImageInfo& info, std::string* error) {
  // Signature, then the IHDR chunk must come first.
  if (b.size() < 24 || std::memcmp(b.data() + 12, "IHDR", 4) != 0) return fail(error, "PNG without a header chunk");
  uint32_t w = be32(b.data() + 16), h = be32(b.data() + 20);
  if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return fail(error, "PNG with an invalid size");
  info.width = int(w), info.height = int(h);
  return true;
}

// Walks from marker to marker, starting after the two-byte start-of-image marker, until a frame
// header gives the size. Running out of bytes ends the loop and counts as having no frame header.
bool jpegInfo(std::span<const uint8_t> b, ImageInfo& info, std::string* error) {
  size_t i = 2;
  while (i + 1 < b.size()) {
    if (b[i] != 0xFF) return fail(error, "JPEG with a broken segment");
    uint8_t m = b[i + 1];
    if (m == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    i += 2;
    if (m == 0x01 || (m >= 0xD0 && m <= 0xD8)) continue;  // markers without a length
    if (m == 0xD9 || m == 0xDA) break;                    // end of image, start of scan
    if (i + 2 > b.size()) break;
    uint32_t len = be16(b.data() + i);
    if (len < 2) return fail(error, "JPEG with a broken segment");
    // C4, C8 and CC lie within the range of frame headers but mark other segments, so they are
    // stepped over.
    bool sof = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
    if (sof) {
      // Length (2), precision (1), height (2) and width (2) make the 7 bytes needed; the height
      // comes first.
      if (len < 7 || i + 7 > b.size()) break;
      uint32_t h = be16(b.data() + i + 3), w = be16(b.data() + i + 5);
      if (w == 0 || h == 0) return fail(error, "JPEG with an invalid size");
      info.width = int(w), info.height = int(h);
      return true;
    }
    // The length counts its own two bytes but not the marker: a length field at offset 4 holding
    // 16 puts the next marker at 20.
    i += len;
  }
  return fail(error, "JPEG without a frame header");
}

bool webpInfo(std::span<const uint8_t> b, ImageInfo& info, std::string* error) {
  if (b.size() < 30) return fail(error, "WebP too short");
  // The container's own length must fit what arrived: a cut-short download is refused here.
  uint64_t riff = le32(b.data() + 4);
  // The least length, 22, plus the 8 bytes before it makes the 30 bytes the branches below rely
  // on. Bytes after the container are accepted, and the 64-bit sum cannot wrap.
  if (riff < 22 || riff + 8 > b.size()) return fail(error, "WebP cut short or with a broken length");
  const uint8_t* c = b.data() + 12;  // first chunk
  uint32_t w = 0, h = 0;
  if (std::memcmp(c, "VP8 ", 4) == 0) {
    const uint8_t* f = c + 8;
    if (f[3] != 0x9D || f[4] != 0x01 || f[5] != 0x2A) return fail(error, "WebP with a broken VP8 frame");
    // The low 14 bits are the size; the two above them are a scaling hint.
    w = le16(f + 6) & 0x3FFF, h = le16(f + 8) & 0x3FFF;
  } else if (std::memcmp(c, "VP8L", 4) == 0) {
    const uint8_t* f = c + 8;
    if (f[0] != 0x2F) return fail(error, "WebP with a broken lossless header");
    uint32_t bits = le32(f + 1);
    // Both sizes are stored less one in 14 bits each: 639 in the low bits means a width of 640.
    // VP8X does the same with 24 bits.
    w = (bits & 0x3FFF) + 1, h = ((bits >> 14) & 0x3FFF) + 1;
  } else if (std::memcmp(c, "VP8X", 4) == 0) {
    const uint8_t* f = c + 8;
    w = le24(f + 4) + 1, h = le24(f + 7) + 1;
  } else {
    return fail(error, "WebP of an unknown kind");
  }
  if (w == 0 || h == 0) return fail(error, "WebP with an invalid size");
  info.width = int(w), info.height = int(h);
  return true;
}

void initOnce() {
  static std::once_flag once;
  std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG | IMG_INIT_WEBP); });
}
}  // namespace

std::optional<ImageInfo> readImageInfo(std::span<const uint8_t> b, std::string* error) {
  static constexpr uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  ImageInfo info{};
  bool ok;
  if (b.size() >= 8 && std::memcmp(b.data(), kPng, 8) == 0) {
    info.format = ImageFormat::Png;
    ok = pngInfo(b, info, error);
  } else if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) {
    info.format = ImageFormat::Jpeg;
    ok = jpegInfo(b, info, error);
  } else if (b.size() >= 12 && std::memcmp(b.data(), "RIFF", 4) == 0 && std::memcmp(b.data() + 8, "WEBP", 4) == 0) {
    info.format = ImageFormat::WebP;
    ok = webpInfo(b, info, error);
  } else {
    ok = fail(error, b.empty() ? "no image data" : "not a PNG, JPEG or WebP image");
  }
  if (!ok) return std::nullopt;
  return info;
}

ImageResult decodeImage(std::span<const uint8_t> bytes, const ImageLimits& limits) {
  if (bytes.size() > limits.maxInputBytes)
    return {std::nullopt, fmt::format("image of {} bytes is over the limit of {}", bytes.size(), limits.maxInputBytes)};
  std::string why;
  auto info = readImageInfo(bytes, &why);
  if (!info) return {std::nullopt, why};
  // The sides are tested first, then the decoded size in 64 bits. With the default limits 4096 x
  // 4096 just passes, as it takes exactly 64 MiB.
  if (info->width > limits.maxWidth || info->height > limits.maxHeight ||
      uint64_t(info->width) * uint64_t(info->height) * 4 > limits.maxPixelBytes)
    return {std::nullopt, fmt::format("image of {} x {} is over the size limit", info->width, info->height)};

  // SDL takes the length as an int, so a raised input limit must not let a longer buffer through.
  if (bytes.size() > size_t(INT32_MAX)) return {std::nullopt, "image too large"};
  initOnce();
  // A WebP goes to the decoder as long as its container says, without anything after it.
  if (info->format == ImageFormat::WebP) bytes = bytes.first(size_t(le32(bytes.data() + 4)) + 8);
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  if (!rw) return {std::nullopt, std::string("cannot read image: ") + SDL_GetError()};
  // The format's own loader: SDL_image's sniffing would hand some bytes to other decoders (SVG,
  // TIFF...), which we never meant to expose.
  SDL_Surface* loaded = info->format == ImageFormat::Png    ? IMG_LoadPNG_RW(rw)
                        : info->format == ImageFormat::Jpeg ? IMG_LoadJPG_RW(rw)
                                                            : IMG_LoadWEBP_RW(rw);
  // The loaders leave the stream open, so it is closed here whether or not decoding worked. The
  // caller's bytes are untouched.
  SDL_RWclose(rw);
  if (!loaded) return {std::nullopt, std::string("cannot decode image: ") + IMG_GetError()};
  // The header promised a size; a decoder that disagrees is not trusted with the limits.
  if (loaded->w != info->width || loaded->h != info->height) {
    SDL_FreeSurface(loaded);
    return {std::nullopt, "image size differs from its header"};
  }
  // RGBA32 means the bytes R, G, B, A in memory order on any machine. The result is a new surface,
  // so the loaded one can go at once.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) return {std::nullopt, std::string("cannot convert image: ") + SDL_GetError()};
  Image img;
  img.width = rgba->w;
  img.height = rgba->h;
  img.rgba.resize(size_t(img.width) * size_t(img.height) * 4);
  size_t row = size_t(img.width) * 4;
  SDL_LockSurface(rgba);
  // SDL may pad its rows, so pitch can exceed width x 4; copying row by row leaves the padding
  // out.
  for (int y = 0; y < img.height; ++y)
    std::memcpy(img.rgba.data() + size_t(y) * row, static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch, row);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return {std::move(img), {}};
}

}  // namespace eng
