#pragma once
// A screen-space canvas: its object's rect covers the screen, drawn after the 3D cameras, in
// ascending sort order (later canvases on top). The world of a canvas is the screen in pixels,
// origin lower left, y up; a canvas scaler makes the canvas units follow a reference resolution.
#include "engine/scene/component.h"
#include "engine/scene/types.h"
#include "engine/base/rect.h"

namespace eng::ui {

class CanvasScaler;
class RectTransform;

class Canvas : public Component {
 public:
  static void reflect(TypeBuilder<Canvas>& t);

  int sortOrder() const { return _sortOrder; }
  void setSortOrder(int order) { _sortOrder = order; }
  // Canvas units per screen pixel is 1 / scaleFactor.
  float scaleFactor() const { return _scaleFactor; }
  // Size of the canvas in canvas units.
  vec2 size() const { return _size; }
  // Fits the canvas to the current screen size and scaler settings (done every frame and when
  // created; call after changing a scaler by hand to see the new rects at once).
  void refresh();
  // A canvas below another canvas draws as part of it.
  bool isRootCanvas() const;

  void awake() override;
  void onEnable() override;
  void onDisable() override;

 private:
  int _sortOrder = 0;
  float _scaleFactor = 1;
  vec2 _size{0};
  vec2 _screen{0};
};

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class CanvasScaler : public Component {
 public:
  static void reflect(TypeBuilder<CanvasScaler>& t);

  ScaleMode scaleMode() const { return _mode; }
  void setScaleMode(ScaleMode m);
  vec2 referenceResolution() const { return _reference; }
  void setReferenceResolution(vec2 r);
  // 0 matches the width, 1 the height, between them a blend (in log space).
  float matchWidthOrHeight() const { return _match; }
  void setMatchWidthOrHeight(float m);
  float constantScale() const { return _constantScale; }

  // The scale factor this scaler gives on a screen of that size.
  float scaleFor(vec2 screen) const;

 private:
  void changed();
  ScaleMode _mode = ScaleMode::ScaleWithScreenSize;
  vec2 _reference{720, 1280};
  float _match = 0;
  float _constantScale = 1;
};

}  // namespace eng::ui
