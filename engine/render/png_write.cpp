// PNG writing for screenshots and tests. stb's writer is compiled privately here (static
// functions), so no other module's copy can clash with it.
#include "engine/render/texture.h"
#include "engine/base/log.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace eng {

bool writePng(const std::filesystem::path& file, const Image& image) {
  if (image.width <= 0 || image.height <= 0 || image.rgba.size() != size_t(image.width) * image.height * 4) {
    logError("screenshot: no picture to write to {}", file.string());
    return false;
  }
  if (!stbi_write_png(file.string().c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
    logError("cannot write {}", file.string());
    return false;
  }
  return true;
}

}  // namespace eng
