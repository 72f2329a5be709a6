#pragma once
// Fits the user interface to the screen when a canvas is made: the canvas scaler's reference
// resolution is widened or heightened to the screen's aspect ratio, a panel can be inset and
// background images outset by a safe-area margin. The values are worked out once per run (once
// per engine) from the first canvas scaler found and shared by every canvas; each component
// applies them once, when it is created. The screen scale is the fixed text "1.0|1.0": the game
// asks the platform for no safe area, so the margin is zero.
#include "engine/scene/component.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

#include <string>
#include <vector>

namespace bowl {

class UISafearea : public eng::Component {
 public:
  static void reflect(eng::TypeBuilder<UISafearea>& t);

  void awake() override;

  // Class-wide values (of the current engine).
  static eng::vec2 scaledResolution();
  static eng::vec2 screenScale();
  // Ignored, with a log line, unless both parts are finite and above 0.
  static void setScreenScale(eng::vec2 scale);
  static eng::vec2 shiftValue();
  static eng::vec2 defaultReferenceResolution();
  static std::string getScreenScale() { return "1.0|1.0"; }

 private:
  eng::Ref<eng::ui::CanvasScaler> _canvasScaler;
  eng::Ref<eng::ui::RectTransform> _panel;
  std::vector<eng::Ref<eng::ui::RectTransform>> _bg;
};

}  // namespace bowl
