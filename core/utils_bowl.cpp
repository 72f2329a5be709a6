#include "core/utils_bowl.h"

#include "core/number_format.h"
#include "engine/platform/files.h"
#include "engine/platform/image_decoder.h"
#include "engine/base/log.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"

#include <array>
#include <cmath>

namespace bowl {

float UtilsBowl::CLAMP_NUM(float min, float max, float num) {
  if (!std::isfinite(min) || !std::isfinite(max) || !(min < max)) return std::isfinite(min) ? min : 0.0f;
  if (!std::isfinite(num)) return min;
  if (num >= min && num < max) return num;
  const float range = max - min;
  // The usual case, an angle a turn or two away, steps by whole turns as the callers expect;
  // anything farther is reduced in one go, since stepping a huge float by a turn changes nothing.
  const double turns = std::fabs((double(num) - double(min)) / double(range));
  if (std::isfinite(range) && turns < 64) {
    while (num >= max) num -= range;
    while (num < min) num += range;
  } else {
    double r = std::fmod(double(num) - double(min), double(max) - double(min));
    if (r < 0) r += double(max) - double(min);
    num = float(double(min) + r);
  }
  // A value just below `min` plus one turn can round up onto `max` itself, which belongs to the
  // next turn.
  if (num >= max || num < min) num = min;
  return num;
}

std::string UtilsBowl::getNumberUnit(int64_t number) {
  static const std::array<NumberUnit, 4> units = {NumberUnit(1000000000, "B"), NumberUnit(1000000, "M"),
                                                 NumberUnit(1000, "K"), NumberUnit(0, "")};
  for (const NumberUnit& u : units) {
    if (number < u._number) continue;
    float value = float(number);
    if (u._number > 0) value /= float(u._divideNumber);
    return formatString("{0:0.##}{1}", value, u._unit);
  }
  return formatNumber(number);
}

std::string UtilsBowl::getLongNumberUnit(int64_t number) {
  static const std::array<NumberUnit, 4> units = {
      NumberUnit(100000000000000, 1000000000, "B"), NumberUnit(100000000000, 1000000, "M"),
      NumberUnit(1000000000, 1000, "K"), NumberUnit(0, "")};
  for (const NumberUnit& u : units) {
    if (number < u._number) continue;
    int64_t value = u._number > 0 ? number / u._divideNumber : number;
    return formatString("{0}{1}", getCommaNum(value), u._unit);
  }
  return {};
}

std::string UtilsBowl::getCommaNum(int64_t number) { return formatNumber(number, "#,##0"); }

bool UtilsBowl::loadTextureFromFile(eng::ui::Image* image, std::string_view path) {
  if (!image) return false;
  eng::Engine& engine = image->engine();
  eng::Files& files = engine.service<eng::Files>();
  if (!files.exists(path)) return false;
  auto bytes = files.read(path);
  if (!bytes) return false;
  eng::logInfo("loadTexturefromFile length : {}", bytes->size());
  if (bytes->empty()) return false;
  eng::ImageResult decoded = engine.service<eng::ImageDecoder>().decode(*bytes);
  if (!decoded) {
    eng::logWarning("loadTexturefromFile: '{}' is not a picture we can show: {}", path, decoded.error);
    return false;
  }
  // The texture exists only once the bytes have decoded, so a bad file leaves nothing behind.
  eng::Image& picture = *decoded.image;
  auto texture = std::make_shared<eng::ui::UiTexture>(picture.width, picture.height, std::move(picture.rgba),
                                                      std::string(path));
  texture->linearFilter = true;
  image->setSprite(eng::ui::Sprite::fromTexture(std::move(texture), std::string(path)));
  return true;
}

float UtilsBowl::EaseIn(float percent) {
  if (percent < 0) return 0;
  if (percent > 1) return 1;
  return percent * percent;
}

float UtilsBowl::EaseOut(float percent) {
  if (percent < 0) return 0;
  if (percent > 1) return 1;
  return (2 - percent) * percent;
}

float UtilsBowl::EaseInOut(float percent) {
  if (percent < 0.5f) return 2 * percent * percent;
  return (4 - 2 * percent) * percent - 1;
}

}  // namespace bowl
