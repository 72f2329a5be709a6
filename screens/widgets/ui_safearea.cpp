/*
 * Fits the canvas and its panels to a screen scale through a chain of shared values: screenScale()
 * feeds scaledResolution(), both feed shiftValue(), and awake() applies the results to its own
 * scaler, panel and backgrounds. Each value is worked out once and then kept in a service common
 * to all instances, so a scale set later does not change what is already stored.
 */
#include "screens/widgets/ui_safearea.h"

#include "engine/ui/ui_system.h"
#include "engine/scene/engine.h"
#include "engine/scene/types.h"
#include "engine/base/log.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace bowl {

using eng::vec2;

namespace {

// The class-wide values: one set per engine, so every run (and every test) starts fresh.
struct SafeAreaValues : eng::Service {
  using Service::Service;
  vec2 defaultResolution{0, 0};
  vec2 scaledResolution{0, 0};  // (0, 0): not worked out yet
  // (0, 0) cannot mark this one as missing, being the real answer for a scale of 1.
  vec2 shiftValue{-1, -1};      // (-1, -1): not worked out yet
  vec2 screenScale{0, 0};       // (0, 0): not set yet
};

SafeAreaValues& values() { return eng::engine().service<SafeAreaValues>(); }

// Gives 0 unless the whole part is one finite number, so "0.9x" and an empty part both give 0,
// which screenScale() takes as keeping 1.
float parsePart(std::string_view s) {
  float v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && end == s.data() + s.size() && std::isfinite(v) ? v : 0;
}

eng::ui::CanvasScaler* sceneScaler() { return eng::engine().findObjectOfType<eng::ui::CanvasScaler>(); }

}  // namespace

void UISafearea::reflect(eng::TypeBuilder<UISafearea>& t) {
  t.field("_canvasScaler", &UISafearea::_canvasScaler).field("_panel", &UISafearea::_panel).field("_bg", &UISafearea::_bg);
}

vec2 UISafearea::screenScale() {
  SafeAreaValues& v = values();
  if (v.screenScale == vec2(0, 0)) {
    const std::string text = getScreenScale();
    const size_t bar = text.find('|');
    // "0.9|1" gives (0.9, 1); text without a bar leaves both parts at 1.
    vec2 s{1, 1};
    if (bar != std::string::npos) {
      float x = parsePart(std::string_view(text).substr(0, bar));
      float y = parsePart(std::string_view(text).substr(bar + 1));
      if (x != 0) s.x = x;
      if (y != 0) s.y = y;
    }
    v.screenScale = s;
  }
  return v.screenScale == vec2(0, 0) ? vec2(1, 1) : v.screenScale;
}

void UISafearea::setScreenScale(vec2 scale) {
  if (!(std::isfinite(scale.x) && std::isfinite(scale.y) && scale.x > 0 && scale.y > 0)) {
    eng::logWarning("UISafearea: screen scale ({}, {}) ignored; each part must be above 0", scale.x, scale.y);
    return;
  }
  values().screenScale = scale;
}

vec2 UISafearea::scaledResolution() {
  SafeAreaValues& v = values();
  eng::ui::CanvasScaler* scaler = sceneScaler();
  if (!scaler) return v.scaledResolution;
  // Worked out once because awake() writes the result into the scaler: a second pass would start
  // from an already enlarged reference. Returns before the assignment leave (0, 0), so a later
  // call tries again.
  if (v.scaledResolution == vec2(0, 0)) {
    const vec2 screen = eng::engine().service<eng::ui::UiSystem>().screenSize();
    const vec2 r = scaler->referenceResolution();
    if (screen.x <= 0 || screen.y <= 0 || r.x <= 0 || r.y <= 0) return v.scaledResolution;
    const vec2 scale = screenScale();
    const float s = std::max(1 / scale.x, 1 / scale.y);
    if (v.defaultResolution == vec2(0, 0)) v.defaultResolution = r;
    v.scaledResolution = r;
    const float c = r.y / r.x;
    const float d = screen.y / screen.x;
    // The side the screen has more of is stretched, the other kept: a 1080 × 1920 reference on a
    // 1080 × 2400 screen becomes 1080 × 2400 at scale 1. With scale (0.9, 1), s is 1.11 and the
    // height about 2667.
    if (c < d) v.scaledResolution.y = s * r.y * (d / c);
    else v.scaledResolution.x = s * r.x * (c / d);
  }
  return v.scaledResolution;
}

vec2 UISafearea::shiftValue() {
  SafeAreaValues& v = values();
  if (v.shiftValue == vec2(-1, -1)) {
    const vec2 s = screenScale();
    const vec2 r = scaledResolution();
    // Half of the part cut off, for each side: scale 0.9 on a width of 1080 gives 54.
    v.shiftValue = {(1 - s.x) * r.x * 0.5f, (1 - s.y) * r.y * 0.5f};
  }
  return v.shiftValue;
}

vec2 UISafearea::defaultReferenceResolution() { return values().defaultResolution; }

void UISafearea::awake() {
  if (!_canvasScaler) _canvasScaler = sceneScaler();
  eng::ui::CanvasScaler* scaler = _canvasScaler.get();
  if (!scaler) return;
  const vec2 scaled = scaledResolution();
  if (scaled != scaler->referenceResolution() && scaled != vec2(0, 0)) scaler->setReferenceResolution(scaled);
  const vec2 shift = shiftValue();
  if (shift == vec2(-1, -1)) return;
  // Min and max offsets move in opposite directions, so the panel shrinks by the shift on each
  // side while the backgrounds grow by it. The shift is added to the template's own offsets, so
  // running this twice would add it twice.
  if (auto* panel = _panel.get()) {
    panel->setOffsetMin(panel->offsetMin() + shift);
    panel->setOffsetMax(panel->offsetMax() - shift);
  }
  for (auto& bg : _bg)
    if (auto* r = bg.get()) {
      r->setOffsetMin(r->offsetMin() - shift);
      r->setOffsetMax(r->offsetMax() + shift);
    }
}

ENG_REGISTER(UISafearea);

}  // namespace bowl
