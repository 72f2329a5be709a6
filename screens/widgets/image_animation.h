#pragma once
// A flip-book: shows a list of sprites one after the other in an image, `_deltaTime` seconds
// apart, once. The first picture comes after `_deltaTime`, at most one changes per frame, and
// after the last nothing more happens: it does not loop, nor restart when shown again.
#include "engine/scene/component.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"

#include <memory>
#include <vector>

namespace bowl {

class ImageAnimation : public eng::Component {
 public:
  static void reflect(eng::TypeBuilder<ImageAnimation>& t);
  void update() override;

 private:
  eng::Ref<eng::ui::Image> _targetImage;
  std::vector<std::shared_ptr<eng::ui::Sprite>> _imageList;
  float _deltaTime = 1;
  int _cnt = 0;
  float _time = 0;
};

// A component with no behaviour, kept because templates carry it.
class Test : public eng::Component {};

}  // namespace bowl
