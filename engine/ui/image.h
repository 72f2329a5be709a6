#pragma once
// Images: a sprite drawn simple, nine-sliced or filled (horizontal, vertical, radial) in its rect,
// tinted by the colour; a raw image of a whole texture; and the modal blocker that sits behind a
// popup and takes every pointer event on the screen.
#include "engine/ui/graphic.h"

#include <memory>

namespace eng::ui {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
// Fill origins: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top; Radial90 0 lower left,
// 1 upper left, 2 upper right, 3 lower right; Radial180 and Radial360 0 bottom, then 1 left /
// right, 2 top, 3 right / left (as the radial fills turn).

class Image : public Graphic {
 public:
  static void reflect(TypeBuilder<Image>& t);

  const std::shared_ptr<Sprite>& sprite() const { return _sprite; }
  void setSprite(std::shared_ptr<Sprite> s);
  ImageType type() const { return _type; }
  void setType(ImageType t);
  FillMethod fillMethod() const { return _fillMethod; }
  void setFillMethod(FillMethod m);
  int fillOrigin() const { return _fillOrigin; }
  void setFillOrigin(int o);
  float fillAmount() const { return _fillAmount; }
  void setFillAmount(float a);  // clamped to 0..1
  bool fillClockwise() const { return _fillClockwise; }
  void setFillClockwise(bool cw);
  bool preserveAspect() const { return _preserveAspect; }
  void setPreserveAspect(bool on);
  bool fillCenter() const { return _fillCenter; }
  void setFillCenter(bool on);

  // Sizes the rect to the sprite's own size (nothing without a sprite).
  void setNativeSize();

  float preferredWidth() override { return _sprite ? _sprite->nativeSize().x : 0; }
  float preferredHeight() override { return _sprite ? _sprite->nativeSize().y : 0; }

 protected:
  void populateMesh(MeshBuilder& mb) override;

 private:
  void simple(MeshBuilder& mb, const Rect& r);
  void sliced(MeshBuilder& mb, const Rect& r);
  void filled(MeshBuilder& mb, const Rect& r);
  Rect drawRect() const;

  std::shared_ptr<Sprite> _sprite;
  ImageType _type = ImageType::Simple;
  FillMethod _fillMethod = FillMethod::Radial360;
  int _fillOrigin = 0;
  float _fillAmount = 1;
  bool _fillClockwise = true;
  bool _preserveAspect = false;
  bool _fillCenter = true;
};

class RawImage : public Graphic {
 public:
  static void reflect(TypeBuilder<RawImage>& t);
  const std::shared_ptr<UiTexture>& texture() const { return _texture; }
  void setTexture(std::shared_ptr<UiTexture> t);
  // Part of the texture shown, in 0..1 texture coordinates.
  const Rect& uvRect() const { return _uvRect; }
  void setUvRect(const Rect& r);
  void setNativeSize();
  float preferredWidth() override { return _texture ? float(_texture->width()) : 0; }
  float preferredHeight() override { return _texture ? float(_texture->height()) : 0; }

 protected:
  void populateMesh(MeshBuilder& mb) override;

 private:
  std::shared_ptr<UiTexture> _texture;
  Rect _uvRect{0, 0, 1, 1};
};

// Covers its whole canvas, whatever its rect: behind a popup it dims the screen (its colour) and
// keeps pointer events from reaching anything beneath.
class ModalBlocker : public Graphic {
 public:
  static void reflect(TypeBuilder<ModalBlocker>& t);
  ModalBlocker() { setColor(Color(0, 0, 0, 0.6f)); }
  bool hitTest(vec2 screen) const override;

 protected:
  void populateMesh(MeshBuilder& mb) override;
  bool meshStale() const override { return true; }  // follows the canvas, not its own rect
};

// Adds a blocker as the first child of a popup (drawn beneath its contents); returns the one that
// is already there.
ModalBlocker& addModalBlocker(GameObject& popup, const Color& dim = Color(0, 0, 0, 0.6f));

}  // namespace eng::ui
