#pragma once
// The banners that pace a match besides the result notice: the frame notice (closes into the
// referee's playable ball), the turn notice (closes into its frame notice), the stage banner the
// intro shows, and the bonus lane's pin notice. Each lives on an object that stays active, its
// banners are children it switches on and off, and each fires its next step once per showing.
#include "engine/audio/audio_clip.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/types.h"
#include "engine/time/routine.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace bowl {

class FrameNoticeManager : public eng::Component {
 public:
  static void reflect(eng::TypeBuilder<FrameNoticeManager>& t);
  // `frame`: 0-based; shown up to 99.
  void setFrameNotice(int32_t frame);

 private:
  eng::Routine closing();
  eng::Ref<eng::GameObject> _normal, _bonus, _lastFrame;
  eng::Ref<eng::ui::Image> _numX0, _num0X;
  std::vector<std::shared_ptr<eng::ui::Sprite>> _numSprite;  // digits 0 to 9
  eng::RoutineId _routine = 0;
};

class TurnNoticeManager : public eng::Component {
 public:
  static void reflect(eng::TypeBuilder<TurnNoticeManager>& t);
  void setTurnNotice(int32_t player);
  // The notice's button, and the HUD's pause while the notice shows.
  void OnClick();
  // Closes and asks the referee for the frame notice; nothing unless the notice shows.
  void closePopup();
  bool isShowing() const { return _showing; }

 private:
  eng::Routine closeLater();
  eng::Ref<eng::GameObject> _multi, _offline;
  eng::Ref<eng::ui::Text> _playerText;
  std::shared_ptr<eng::AudioClip> _soundButton;
  eng::RoutineId _routine = 0;
  bool _showing = false;
};

class StageAlert : public eng::Component {
 public:
  static void reflect(eng::TypeBuilder<StageAlert>& t);
  void setStageAlert();

 private:
  eng::Ref<eng::ui::Text> _stageText;
  eng::Ref<eng::GameObject> _stageAlert, _bonusAlert, _100PinAlert;
};

// The pins and chips of a bonus lane's ball. Nothing in the match shows it.
class BonusPinStateNoticeManager : public eng::Component {
 public:
  static void reflect(eng::TypeBuilder<BonusPinStateNoticeManager>& t);
  void setBonusPinstate(int32_t frame, int32_t defaultFrame);

 private:
  eng::Routine closing();
  eng::Ref<eng::ui::Text> _txtPinCount, _txtRewardChip, _txtBallCount;
  eng::Ref<eng::GameObject> _panel;
  eng::RoutineId _routine = 0;
};

}  // namespace bowl
