#pragma once
// PNG, JPEG and WebP from memory into RGBA (SDL2_image). Sizes are read from the file's header
// and checked against the limits before anything is decoded, so a hostile download cannot make
// us allocate gigabytes. The same decoder serves display and the check of a download.
#include "engine/scene/engine.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace eng {

enum class ImageFormat { Png, Jpeg, WebP };

struct ImageLimits {
  int maxWidth = 4096;
  int maxHeight = 4096;
  size_t maxInputBytes = 16u << 20;
  size_t maxPixelBytes = 64u << 20;  // width x height x 4
};

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // rows top to bottom, 4 bytes a pixel, no padding
};

struct ImageInfo {
  ImageFormat format;
  int width = 0;
  int height = 0;
};

struct ImageResult {
  std::optional<Image> image;
  std::string error;
  explicit operator bool() const { return image.has_value(); }
};

// Format and size from the header alone; an error text when the bytes are not one of ours.
std::optional<ImageInfo> readImageInfo(std::span<const uint8_t> bytes, std::string* error = nullptr);
ImageResult decodeImage(std::span<const uint8_t> bytes, const ImageLimits& limits = {});

class ImageDecoder : public Service {
 public:
  explicit ImageDecoder(Engine& engine) : Service(engine) {}

  ImageResult decode(std::span<const uint8_t> bytes) const { return decodeImage(bytes, _limits); }
  // Whether the bytes decode whole (a download is kept only when they do).
  bool canDecode(std::span<const uint8_t> bytes) const { return decode(bytes).image.has_value(); }

  const ImageLimits& limits() const { return _limits; }
  void setLimits(const ImageLimits& limits) { _limits = limits; }

 private:
  ImageLimits _limits;
};

}  // namespace eng
