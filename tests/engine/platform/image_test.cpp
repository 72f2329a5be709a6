#include "engine/platform/image_decoder.h"

#include "tests/support/harness.h"

#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#include <webp/encode.h>

#include <cstdlib>

using eng::decodeImage;
using eng::ImageLimits;

namespace {
using Bytes = std::vector<uint8_t>;

void append(void* ctx, void* data, int size) {
  auto* out = static_cast<Bytes*>(ctx);
  out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

// A test pattern: each pixel's colour comes from its position, alpha from its row.
Bytes pattern(int w, int h) {
  Bytes px(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[(size_t(y) * w + x) * 4];
      p[0] = uint8_t(x * 40), p[1] = uint8_t(y * 60), p[2] = uint8_t(200 - x * 10), p[3] = uint8_t(255 - y * 50);
    }
  return px;
}

Bytes png(int w, int h, int comp = 4) {
  Bytes rgba = pattern(w, h), src;
  for (size_t i = 0; i < rgba.size(); i += 4) src.insert(src.end(), rgba.begin() + i, rgba.begin() + i + comp);
  Bytes out;
  stbi_write_png_to_func(append, &out, w, h, comp, src.data(), w * comp);
  return out;
}

Bytes solid(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  Bytes px;
  for (int i = 0; i < w * h; ++i) px.insert(px.end(), {r, g, b, 255});
  return px;
}

Bytes jpeg(int w, int h) {
  Bytes out, px = solid(w, h, 200, 40, 90);
  stbi_write_jpg_to_func(append, &out, w, h, 4, px.data(), 95);
  return out;
}

Bytes webp(const Bytes& rgba, int w, int h, bool lossless) {
  uint8_t* data = nullptr;
  size_t n = lossless ? WebPEncodeLosslessRGBA(rgba.data(), w, h, w * 4, &data)
                      : WebPEncodeRGBA(rgba.data(), w, h, w * 4, 90, &data);
  Bytes out(data, data + n);
  WebPFree(data);
  return out;
}

void expectNear(const eng::Image& img, uint8_t r, uint8_t g, uint8_t b, int tolerance) {
  for (size_t i = 0; i < img.rgba.size(); i += 4) {
    ASSERT_NEAR(img.rgba[i], r, tolerance) << i;
    ASSERT_NEAR(img.rgba[i + 1], g, tolerance) << i;
    ASSERT_NEAR(img.rgba[i + 2], b, tolerance) << i;
    ASSERT_EQ(img.rgba[i + 3], 255);
  }
}
}  // namespace

TEST(Image, PngDecodesToExactRgbaRows) {
  auto r = decodeImage(png(5, 3));
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(r.image->width, 5);
  EXPECT_EQ(r.image->height, 3);
  EXPECT_EQ(r.image->rgba, pattern(5, 3));
}

TEST(Image, GreyAndOpaquePngBecomeRgba) {
  auto grey = decodeImage(png(4, 2, 1));
  ASSERT_TRUE(grey) << grey.error;
  Bytes want = pattern(4, 2);
  for (size_t i = 0; i < want.size(); i += 4) {
    EXPECT_EQ(grey.image->rgba[i], want[i]);
    EXPECT_EQ(grey.image->rgba[i + 1], want[i]);
    EXPECT_EQ(grey.image->rgba[i + 2], want[i]);
    EXPECT_EQ(grey.image->rgba[i + 3], 255);
  }
  auto rgb = decodeImage(png(4, 2, 3));
  ASSERT_TRUE(rgb) << rgb.error;
  EXPECT_EQ(rgb.image->rgba[3], 255);
}

TEST(Image, JpegAndWebPDecode) {
  auto j = decodeImage(jpeg(16, 8));
  ASSERT_TRUE(j) << j.error;
  EXPECT_EQ(j.image->width, 16);
  expectNear(*j.image, 200, 40, 90, 6);

  auto lossless = decodeImage(webp(pattern(6, 4), 6, 4, true));
  ASSERT_TRUE(lossless) << lossless.error;
  EXPECT_EQ(lossless.image->rgba, pattern(6, 4));

  auto lossy = decodeImage(webp(solid(32, 16, 30, 160, 220), 32, 16, false));
  ASSERT_TRUE(lossy) << lossy.error;
  EXPECT_EQ(lossy.image->width, 32);
  EXPECT_EQ(lossy.image->height, 16);
  expectNear(*lossy.image, 30, 160, 220, 12);
}

TEST(Image, HeaderSizesAreReadWithoutDecoding) {
  struct Case {
    const char* name;
    Bytes bytes;
    eng::ImageFormat format;
    int w, h;
  };
  const Case cases[] = {
      {"png", png(7, 3), eng::ImageFormat::Png, 7, 3},
      {"jpeg", jpeg(9, 5), eng::ImageFormat::Jpeg, 9, 5},
      {"webp lossless", webp(pattern(6, 4), 6, 4, true), eng::ImageFormat::WebP, 6, 4},
      {"webp lossy", webp(solid(10, 12, 1, 2, 3), 10, 12, false), eng::ImageFormat::WebP, 10, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto info = eng::readImageInfo(c.bytes);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->format, c.format);
    EXPECT_EQ(info->width, c.w);
    EXPECT_EQ(info->height, c.h);
  }
}

// The caps hold before any pixel is decoded: a header that claims a huge image is refused even
// when the rest of the file is missing.
TEST(Image, LimitsAreCheckedBeforeDecoding) {
  Bytes huge = png(2, 2);
  huge.resize(33);  // signature and header chunk only
  huge[16] = 0x00, huge[17] = 0x01, huge[18] = 0x86, huge[19] = 0xA0;  // width 100000
  huge[20] = 0x00, huge[21] = 0x01, huge[22] = 0x86, huge[23] = 0xA0;  // height 100000
  auto r = decodeImage(huge);
  EXPECT_FALSE(r);
  EXPECT_EQ(r.error, "image of 100000 x 100000 is over the size limit");

  ImageLimits small;
  small.maxWidth = 32;
  small.maxHeight = 16;
  EXPECT_EQ(decodeImage(png(33, 4), small).error, "image of 33 x 4 is over the size limit");
  EXPECT_EQ(decodeImage(png(4, 17), small).error, "image of 4 x 17 is over the size limit");
  EXPECT_TRUE(decodeImage(png(32, 16), small));

  ImageLimits pixels;
  pixels.maxPixelBytes = 16 * 16 * 4 - 1;
  EXPECT_FALSE(decodeImage(png(16, 16), pixels));

  ImageLimits input;
  Bytes file = png(16, 16);
  input.maxInputBytes = file.size() - 1;
  EXPECT_NE(decodeImage(file, input).error.find("over the limit"), std::string::npos);
}

TEST(Image, BrokenOrForeignBytesAreErrors) {
  Bytes cutPng = png(20, 20);
  cutPng.resize(cutPng.size() / 2);
  Bytes cutJpeg = jpeg(20, 20);
  cutJpeg.resize(cutJpeg.size() / 3);
  Bytes cutWebp = webp(solid(32, 16, 30, 160, 220), 32, 16, false);
  cutWebp.resize(cutWebp.size() - 10);
  Bytes badWebp = webp(pattern(6, 4), 6, 4, true);
  for (size_t i = 30; i < badWebp.size(); ++i) badWebp[i] ^= 0x5A;
  struct Case {
    const char* name;
    Bytes bytes;
    const char* error;
  };
  const Case cases[] = {
      {"empty", {}, "no image data"},
      {"text", Bytes{'h', 'e', 'l', 'l', 'o'}, "not a PNG, JPEG or WebP image"},
      {"gif", Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}, "not a PNG, JPEG or WebP image"},
      {"bmp", Bytes{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "not a PNG, JPEG or WebP image"},
      {"png signature only", Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, "PNG without a header chunk"},
      {"jpeg without frame", Bytes{0xFF, 0xD8, 0xFF, 0xD9}, "JPEG without a frame header"},
      {"half a png", cutPng, "cannot decode image"},
      {"a third of a jpeg", cutJpeg, "cannot decode image"},
      {"scrambled webp", badWebp, "cannot decode image"},
      {"cut webp", cutWebp, "WebP cut short"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = decodeImage(c.bytes);
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
  }
}

TEST(Image, TheEngineDecoderChecksDownloads) {
  test::Harness h;
  auto& dec = h.engine().service<eng::ImageDecoder>();
  EXPECT_TRUE(dec.canDecode(png(3, 3)));
  EXPECT_FALSE(dec.canDecode(Bytes{'<', 'h', 't', 'm', 'l', '>'}));
  ImageLimits tiny;
  tiny.maxWidth = tiny.maxHeight = 2;
  dec.setLimits(tiny);
  EXPECT_FALSE(dec.canDecode(png(3, 3)));
}
