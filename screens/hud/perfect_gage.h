#pragma once
// The strike gauge: one icon per strike of the match along a bar (two more than the frames), the
// latest lit one marked by a spinning ring.
#include "engine/scene/component.h"
#include "engine/scene/types.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bowl {

class PerfectGageManager : public eng::Component {
 public:
  static constexpr float SPIN_TIME = 1.0f;  // seconds per turn of the marker

  static void reflect(eng::TypeBuilder<PerfectGageManager>& t);

  // Lays the icons out for the match's frames and lights player 1's strikes so far.
  void init();
  // Lights the first `strikeCount` icons and puts the marker on the last of them.
  void setPerfectGage(int32_t strikeCount);

  const std::vector<eng::Ref<eng::ui::Image>>& icons() const { return _iconList; }

  void update() override;

 private:
  eng::Ref<eng::ui::Image> _imgTargetIcon;
  std::string _perfectIcon;  // template of one icon
  eng::Ref<eng::ui::RectTransform> _iconParents;
  eng::Ref<eng::ui::RectTransform> _perfectGageBG;
  std::shared_ptr<eng::ui::Sprite> _sprPerfectOn;
  std::vector<eng::Ref<eng::ui::Image>> _iconList;
  float _time = 0;
  float percent = 0;
  eng::vec3 rotate{0};
};

}  // namespace bowl
