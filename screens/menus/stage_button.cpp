/*
 * Draws the stage ladder one row at a time and starts the stage behind a button.
 * ButtonIndexManager::setIndex turns a row index into stage numbers and passes each to
 * ButtonManager::setButton, which works out from PlayerInfo whether the stage is bonus, locked or
 * open. Each call computes the look anew, so the same objects can be renumbered again and again as
 * the map scrolls. startGame uses the number and bonus flag left by the last setButton, so that
 * call has to come first.
 */
#include "screens/menus/stage_button.h"

#include "core/def.h"
#include "core/game_manager.h"
#include "core/player_info.h"
#include "core/sound_manager.h"
#include "core/stage_layout.h"
#include "core/ui/ui_manager.h"
#include "play/lane/map_tools.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"

#include <algorithm>
#include <cmath>

namespace bowl {

// ---- ButtonManager ---------------------------------------------------------------------------

void ButtonManager::reflect(eng::TypeBuilder<ButtonManager>& t) {
  t.field("_buttonImage", &ButtonManager::_buttonImage)
      .field("_stageNumber", &ButtonManager::_stageNumber)
      .field("_guideLine", &ButtonManager::_guideLine)
      .field("_spriteBonus", &ButtonManager::_spriteBonus)
      .field("_spriteBonusLock", &ButtonManager::_spriteBonusLock)
      .field("_spriteLock", &ButtonManager::_spriteLock)
      .field("_spriteOpen", &ButtonManager::_spriteOpen)
      .field("_soundButton", &ButtonManager::_soundButton)
      .handler("startGame", &ButtonManager::startGame);
}
ENG_REGISTER(ButtonManager);

eng::ui::RectTransform* ButtonManager::rect() const { return getComponent<eng::ui::RectTransform>(); }

bool ButtonManager::isBonusPlace(int number, int clearLevel) {
  // A place opens a little ahead of the player: 6 and 10 early, the later ones ten stages ahead.
  if (!layout::isBonusPlace(number)) return false;
  // Place 6 opens from 2 cleared stages and place 10 from 6; a later place numbered 30 would open
  // from 20.
  if (number == 6) return clearLevel > 1;
  if (number == 10) return clearLevel > 5;
  return clearLevel >= number - 10;
}

// The stage right after the last cleared one is open: with 7 cleared, 8 can be played and 9 is
// locked.
bool ButtonManager::locked() const { return PlayerInfo::Instance().clearLevel() + 1 < _number; }

void ButtonManager::setButton(int number, int maxStage) {
  PlayerInfo& player = PlayerInfo::Instance();
  const int clearLevel = player.clearLevel();
  _number = number;
  if (_stageNumber) _stageNumber->setText(std::to_string(number));

  // The layout is looked for only where the cheap tests pass.
  _isBonus = isBonusPlace(number, clearLevel) && player.clearBonusLevel() < number &&
             MapTools::stageDataExists(engine().resources(), number, true);
  const bool isLocked = clearLevel + 1 < number;
  auto showNumber = [&](bool on) {
    if (_stageNumber) _stageNumber->gameObject().setActive(on);
  };
  // A bonus can show before it can be played, hence its two sprites: at place 30 it may appear
  // from 20 cleared stages but stays locked until 29 are cleared.
  if (_isBonus) {
    showNumber(false);
    if (_buttonImage) _buttonImage->setSprite(isLocked ? _spriteBonusLock : _spriteBonus);
  } else {
    showNumber(true);
  }

  // Hides the slots past the end of the ladder: with 42 stages and 5 slots, the last row hides 43
  // to 45.
  gameObject().setActive(number >= 1 && number <= maxStage);
  // Stage 1 has no button before it, so it gets no connector.
  if (_guideLine) _guideLine->gameObject().setActive(number >= 2 && number <= maxStage);

  if (auto* button = getComponent<eng::ui::Button>()) button->setInteractable(!isLocked);
  if (!_isBonus) {
    if (isLocked) {
      if (_buttonImage) _buttonImage->setSprite(_spriteLock);
      showNumber(false);
    } else {
      // The store keeps grades in 0..4; anything else would read past the sprites.
      int grade = std::clamp(player.getClearGrade(number), 0, kGrades - 1);
      // The sprite list is a registered field and may hold fewer than kGrades entries, so its size
      // is checked as well; a grade without an entry leaves the sprite as it was.
      if (_buttonImage && size_t(grade) < _spriteOpen.size()) _buttonImage->setSprite(_spriteOpen[size_t(grade)]);
      showNumber(true);
    }
  }
  // Comes last, because the size has to match the sprite chosen above.
  if (_buttonImage) _buttonImage->setNativeSize();
}

void ButtonManager::setGuideLine(float x, float y) {
  if (_guideLine) _guideLine->setAnchoredPosition({x, y});
}

void ButtonManager::startGame() {
  SoundManager::PlaySound(_soundButton, 1.0f);
  // Level and bonus flag are stored before the scene change, so they are in place when the new
  // scene starts.
  PlayerInfo::Instance().setLevel(_number);
  GameManager::Instance().setIsBonusStage(_isBonus);
  UIManager::Instance().changeScene(std::string(_isBonus ? Def::SCENE_BONUS : Def::SCENE_GAME));
}

// ---- ButtonIndexManager ----------------------------------------------------------------------

void ButtonIndexManager::reflect(eng::TypeBuilder<ButtonIndexManager>& t) {
  t.field("_isRequireReverse", &ButtonIndexManager::_isRequireReverse)
      .field("_buttons", &ButtonIndexManager::_buttons)
      .field("_buttonPositions", &ButtonIndexManager::_buttonPositions)
      .field("_guideLinePositions", &ButtonIndexManager::_guideLinePositions)
      .field("_guideLine", &ButtonIndexManager::_guideLine);
}
ENG_REGISTER(ButtonIndexManager);

eng::ui::RectTransform* ButtonIndexManager::rect() const { return getComponent<eng::ui::RectTransform>(); }

void ButtonIndexManager::setIndex(int index, int maxStage) {
  _index = index;
  const bool mirrored = _isRequireReverse && index % 2 != 0;
  if (_guideLine) {
    eng::vec2 p = _guideLine->anchoredPosition();
    // The sign is set from the row alone. Negating the current x instead would flip it back on a
    // repeated call. An x of 120 becomes 120 on a mirrored row and -120 on the others.
    _guideLine->setAnchoredPosition({mirrored ? std::abs(p.x) : -std::abs(p.x), p.y});
    // Row 0 has no row before it to connect to.
    _guideLine->gameObject().setActive(index != 0);
  }
  const int slots = getButtonCount();
  for (int i = 0; i < slots; ++i) {
    ButtonManager* b = _buttons[size_t(i)].get();
    if (!b) continue;
    // Stage numbers start at 1: row 2 with 5 slots holds 11 to 15. An empty slot is skipped but
    // still uses up its number.
    b->setButton(index * slots + i + 1, maxStage);
    const float flip = mirrored ? -1.0f : 1.0f;
    if (size_t(i) < _buttonPositions.size()) {
      // Taken from the stored table, not from where the button is now, so mirroring does not add
      // up over repeated calls.
      eng::vec2 p = _buttonPositions[size_t(i)];
      if (auto* r = b->rect()) r->setAnchoredPosition({p.x * flip, p.y});
    }
    if (size_t(i) < _guideLinePositions.size()) {
      eng::vec2 p = _guideLinePositions[size_t(i)];
      b->setGuideLine(p.x * flip, p.y);
    }
  }
}

}  // namespace bowl
