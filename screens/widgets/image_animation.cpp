/*
 * Adds up frame time in update() and steps _cnt, the index of the next sprite, once per full
 * interval.
 */
#include "screens/widgets/image_animation.h"

#include "engine/scene/engine.h"
#include "engine/scene/types.h"

namespace bowl {

void ImageAnimation::reflect(eng::TypeBuilder<ImageAnimation>& t) {
  t.field("_targetImage", &ImageAnimation::_targetImage)
      .field("_imageList", &ImageAnimation::_imageList)
      .field("_deltaTime", &ImageAnimation::_deltaTime);
}

void ImageAnimation::update() {
  if (_cnt >= int(_imageList.size())) return;
  _time += engine().time().deltaTime;
  if (_time < _deltaTime) return;
  if (auto* image = _targetImage.get()) image->setSprite(_imageList[size_t(_cnt)]);
  // Keeps the remainder: a change at 1.02 s with a 1 s interval leaves 0.02 s towards the next.
  _time -= _deltaTime;
  _cnt += 1;
}

ENG_REGISTER(ImageAnimation);
ENG_REGISTER(Test);

}  // namespace bowl
