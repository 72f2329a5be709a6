#pragma once
// Small stateless helpers the screens and the play code share: wrapping an angle into one turn,
// the two ways the game writes large amounts, thousands separators, ease curves, and showing an
// image file of the data folder in a UI image.
#include <cstdint>
#include <string>
#include <string_view>

namespace eng::ui {
class Image;
}

namespace bowl {

class UtilsBowl {
 public:
  UtilsBowl() = delete;

  // One row of a unit table: numbers at or above `_number` are divided by `_divideNumber` and
  // written with `_unit`.
  struct NumberUnit {
    int64_t _number = 0;
    int64_t _divideNumber = 0;
    std::string _unit;

    NumberUnit(int64_t number, std::string unit) : _number(number), _divideNumber(number), _unit(std::move(unit)) {}
    NumberUnit(int64_t number, int64_t divideNumber, std::string unit)
        : _number(number), _divideNumber(divideNumber), _unit(std::move(unit)) {}
  };

  // `num` wrapped into [min, max): (0, 360, 370) is 10, (0, 360, -30) is 330. A value that is not
  // finite gives `min`; so does a range that is empty, reversed or not finite.
  static float CLAMP_NUM(float min, float max, float num);

  // Short form with up to two decimals: 1,500 is "1.5K", 1,234,567 is "1.23M", 999,999 is "1000K"
  // (the quotient rounds up; the unit is not promoted). Negative numbers are written in full.
  static std::string getNumberUnit(int64_t number);
  // Grouped digits with a unit from ten digits on: 1,000,000,000 is "1,000,000K", 10^14 is
  // "100,000B". A negative number gives the empty text.
  static std::string getLongNumberUnit(int64_t number);
  // 1234567 is "1,234,567"; a negative number keeps its sign ("-1,234").
  static std::string getCommaNum(int64_t number);

  // Shows the image file at `path` (in the app's data folder) in `image`, as a sprite covering the
  // whole picture with its pivot at the centre. False, leaving the image as it was, when the file
  // is missing, empty or not a PNG, JPEG or WebP picture. The sprite it replaces is let go.
  static bool loadTextureFromFile(eng::ui::Image* image, std::string_view path);

  // Eased fraction of an animation; `percent` is the elapsed fraction.
  static float EaseIn(float percent);     // clamped to [0, 1], then squared
  static float EaseOut(float percent);    // clamped to [0, 1], then (2 - p) p
  static float EaseInOut(float percent);  // not clamped: 2p^2 below 0.5, (4 - 2p) p - 1 from there
};

}  // namespace bowl
