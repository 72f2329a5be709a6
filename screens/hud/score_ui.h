#pragma once
// A mode's score panel in the HUD: the local player's board and the other side's (the second
// player's or the opponent's), their flags, and where the layout has them the star gauge, the
// strike gauge and the pin diagram. Every part is optional; what a layout lacks is skipped.
#include "core/score.h"
#include "engine/scene/component.h"
#include "engine/scene/types.h"
#include "engine/ui/image.h"
#include "screens/hud/perfect_gage.h"
#include "screens/hud/pin_visualizer.h"
#include "screens/hud/score_board.h"
#include "screens/hud/score_gage.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bowl {

class ScoreUI : public eng::Component {
 public:
  static void reflect(eng::TypeBuilder<ScoreUI>& t);

  // Once per match: flags, empty boards, both gauges.
  void reset();
  // `score`: the player's balls so far, in order.
  void setScore(int32_t player, const std::vector<Score>& score);
  void addFrameBox();
  void setVisibleFrame(int32_t frame);
  void resetPinVisualizer();
  void setPinvisualizer(int32_t pinBitmask);
  void setPinVisualizerBonusPin(int32_t pinBitmask);

  // The flag sprite of a nation's code ("Flag/{code}" is the atlas entry "flag_{code}"): the
  // "none" flag for anything but "none" or two or three ASCII letters, since the opponent's code
  // comes from its peer.
  static std::string flagSprite(std::string_view nation);

  PerfectGageManager* perfectGage() const { return _perfectGage.get(); }

 private:
  void setFlag(eng::Ref<eng::ui::Image>& flag, std::string_view nation);

  eng::Ref<ScoreBoardManager> _myScoreManager, _enemyScoreManager;
  eng::Ref<ScoreGage> _scoreGage;
  eng::Ref<PerfectGageManager> _perfectGage;
  eng::Ref<PinVisualizer> _pinvisualizer;
  eng::Ref<eng::ui::Image> _myFlag, _enemyFlag;
};

}  // namespace bowl
