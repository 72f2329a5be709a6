#pragma once
// The result notice: names the ball just played (a split's name, spare, strike, a chain of
// strikes by its number), shows the pins it knocked down and plays its sound; after a second it
// closes into the referee's next round. After a stage strike that does not end the match the pin
// count bounces and flies into the strike gauge, which then lights the strike.
#include "core/def.h"
#include "core/score.h"
#include "engine/audio/audio_clip.h"
#include "engine/scene/component.h"
#include "engine/scene/types.h"
#include "engine/time/routine.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace bowl {

class PerfectGageManager;

class PinStateNoticeManager : public eng::Component {
 public:
  using SPLIT_TYPE = Def::SPLIT_TYPE;
  using SpritePtr = std::shared_ptr<eng::ui::Sprite>;

  static void reflect(eng::TypeBuilder<PinStateNoticeManager>& t);

  // `state`: the ball's result; `lastScore` the ball before (not shown); `pinbitmask` the pins
  // standing after it; `strikeCount` the player's current chain. A call while the notice shows
  // starts it again.
  void setPinState(SPLIT_TYPE state, const Score& lastScore, const Score& score, int32_t pinbitmask,
                   int32_t strikeCount);

  // The name's sprite of a result; null for one shown by its number or with no name.
  const SpritePtr* nameSprite(SPLIT_TYPE state) const;

 private:
  eng::Routine closing(bool isStrike);
  eng::Routine bounceAndFly();
  PerfectGageManager* strikeGauge();
  void setDigit(eng::Ref<eng::ui::Image>& image, const std::vector<SpritePtr>& sprites, int32_t index);

  eng::Ref<eng::ui::Image> _bg, _noticeText, _strikeNumx0, _strikeNum0x, _noticeTextStrike, _pinCount;
  std::vector<SpritePtr> _pinCountSprite;     // 0 to 10 pins, 11 a rack cleared without a strike
  std::vector<SpritePtr> _strikeCountSprite;  // digits 0 to 9
  eng::Ref<PerfectGageManager> _perfectGage;
  SpritePtr _spriteAllSpare, _spriteBabySplit, _spriteBeadPost, _spriteBigFive, _spriteBigFour, _spriteCharlty,
      _spriteChristmasTree, _spriteCinncinati, _spriteClothesLine, _spriteDimeStore, _spriteDouble, _spriteDoubleWood,
      _spriteGreekChurch, _spriteGutter, _spriteHeavySplit, _spriteLily, _spriteMiss, _spritePerfectGame,
      _spritePoisonIvy, _spriteSpare, _spriteSplitMade, _spriteStrike, _spriteToadEye, _spriteTurkey;
  std::shared_ptr<eng::AudioClip> _soundMiss, _soundSpare, _soundStrike;

  eng::RoutineId _routine = 0;
  bool _toldNoGauge = false;
};

}  // namespace bowl
