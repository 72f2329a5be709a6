#pragma once
// The stage map's rows and buttons. A row object numbers and places its buttons for a row index
// and mirrors every second row, so the path snakes; a button shows its stage as locked, open with
// its grade, or as the bonus stage that takes its place, and starts it when tapped.
#include "engine/audio/audio_clip.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/scene/types.h"

#include <array>
#include <memory>
#include <vector>

namespace bowl {

class ButtonManager : public eng::Component {
 public:
  static void reflect(eng::TypeBuilder<ButtonManager>& t);
  static constexpr int kGrades = 5;  // 0..3 stars, 4 a perfect game

  // Whether stage `number` is a place a bonus stage may take for a player who cleared
  // `clearLevel` stages (the bonus layout decides whether one does).
  static bool isBonusPlace(int number, int clearLevel);

  void setButton(int number, int maxStage);
  // Places the connector to the button before, when there is one.
  void setGuideLine(float x, float y);
  void startGame();

  int number() const { return _number; }
  bool isBonus() const { return _isBonus; }
  bool locked() const;
  eng::ui::RectTransform* rect() const;

 private:
  eng::Ref<eng::ui::Image> _buttonImage;
  eng::Ref<eng::ui::Text> _stageNumber;
  eng::Ref<eng::ui::RectTransform> _guideLine;
  std::shared_ptr<eng::ui::Sprite> _spriteBonus, _spriteBonusLock, _spriteLock;
  std::vector<std::shared_ptr<eng::ui::Sprite>> _spriteOpen = std::vector<std::shared_ptr<eng::ui::Sprite>>(kGrades);
  std::shared_ptr<eng::AudioClip> _soundButton;
  int _number = 0;
  bool _isBonus = false;
};

class ButtonIndexManager : public eng::Component {
 public:
  static void reflect(eng::TypeBuilder<ButtonIndexManager>& t);

  void setIndex(int index, int maxStage);
  // Slots, empty ones included.
  int getButtonCount() const { return int(_buttons.size()); }

  int index() const { return _index; }
  const std::vector<eng::Ref<ButtonManager>>& buttons() const { return _buttons; }
  eng::ui::RectTransform* rect() const;

 private:
  int _index = 0;
  bool _isRequireReverse = true;
  std::vector<eng::Ref<ButtonManager>> _buttons;
  std::vector<eng::vec2> _buttonPositions;
  std::vector<eng::vec2> _guideLinePositions;
  eng::Ref<eng::ui::RectTransform> _guideLine;
};

}  // namespace bowl
