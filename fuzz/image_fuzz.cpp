// The image decoder entry on arbitrary bytes, with limits small enough to keep runs fast.
#include "engine/platform/image_decoder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  eng::ImageLimits limits;
  limits.maxWidth = 512;
  limits.maxHeight = 512;
  auto r = eng::decodeImage(std::span<const uint8_t>(data, size), limits);
  if (r && (r.image->width > limits.maxWidth || r.image->height > limits.maxHeight ||
            r.image->rgba.size() != size_t(r.image->width) * size_t(r.image->height) * 4))
    __builtin_trap();
  return 0;
}
