/*
 * Presents the result of a ball and then hands the match on. setPinState picks the pin count, the
 * sound and either a name sprite or a chain number, then starts closing, which hides everything
 * after a second and calls the referee's setNextRound. That call may come back into setPinState,
 * so _routine tells who owns the images: zero during the call, and non-zero afterwards if a new
 * notice has started. If no new one has, a qualifying strike goes on to bounceAndFly, which moves
 * the pin count to the gauge and has it light up.
 */
#include "screens/hud/pin_state_notice.h"

#include "core/game_manager.h"
#include "core/sound_manager.h"
#include "core/utils_bowl.h"
#include "engine/base/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"
#include "play/referee/referee.h"
#include "screens/hud/perfect_gage.h"

#include <algorithm>

namespace bowl {

using SPLIT_TYPE = Def::SPLIT_TYPE;

void PinStateNoticeManager::reflect(eng::TypeBuilder<PinStateNoticeManager>& t) {
  using M = PinStateNoticeManager;
  t.field("_bg", &M::_bg)
      .field("_noticeText", &M::_noticeText)
      .field("_strikeNumx0", &M::_strikeNumx0)
      .field("_strikeNum0x", &M::_strikeNum0x)
      .field("_noticeTextStrike", &M::_noticeTextStrike)
      .field("_pinCount", &M::_pinCount)
      .field("_pinCountSprite", &M::_pinCountSprite)
      .field("_strikeCountSprite", &M::_strikeCountSprite)
      .field("_perfectGage", &M::_perfectGage)
      .field("_spriteAllSpare", &M::_spriteAllSpare)
      .field("_spriteBabySplit", &M::_spriteBabySplit)
      .field("_spriteBeadPost", &M::_spriteBeadPost)
      .field("_spriteBigFive", &M::_spriteBigFive)
      .field("_spriteBigFour", &M::_spriteBigFour)
      .field("_spriteCharlty", &M::_spriteCharlty)
      .field("_spriteChristmasTree", &M::_spriteChristmasTree)
      .field("_spriteCinncinati", &M::_spriteCinncinati)
      .field("_spriteClothesLine", &M::_spriteClothesLine)
      .field("_spriteDimeStore", &M::_spriteDimeStore)
      .field("_spriteDouble", &M::_spriteDouble)
      .field("_spriteDoubleWood", &M::_spriteDoubleWood)
      .field("_spriteGreekChurch", &M::_spriteGreekChurch)
      .field("_spriteGutter", &M::_spriteGutter)
      .field("_spriteHeavySplit", &M::_spriteHeavySplit)
      .field("_spriteLily", &M::_spriteLily)
      .field("_spriteMiss", &M::_spriteMiss)
      .field("_spritePerfectGame", &M::_spritePerfectGame)
      .field("_spritePoisonIvy", &M::_spritePoisonIvy)
      .field("_spriteSpare", &M::_spriteSpare)
      .field("_spriteSplitMade", &M::_spriteSplitMade)
      .field("_spriteStrike", &M::_spriteStrike)
      .field("_spriteToadEye", &M::_spriteToadEye)
      .field("_spriteTurkey", &M::_spriteTurkey)
      .field("_soundMiss", &M::_soundMiss)
      .field("_soundSpare", &M::_soundSpare)
      .field("_soundStrike", &M::_soundStrike);
}
ENG_REGISTER(PinStateNoticeManager);

namespace {

// Depends on the order of the enumerators: a value inserted between STRIKE and OTHER_STRIKE would
// be treated as a strike, with its sound and its flight.
bool isStrikeState(SPLIT_TYPE s) { return s >= SPLIT_TYPE::STRIKE && s <= SPLIT_TYPE::OTHER_STRIKE; }

// Chains from four strikes on are shown by their number.
bool isChainNumber(SPLIT_TYPE s) {
  // OTHER_STRIKE is tested by itself because the range ends at eleven strikes.
  return (s >= SPLIT_TYPE::FOUR_BAGGER && s <= SPLIT_TYPE::ELEVEN_CONSECUTIVE_STRIKE) || s == SPLIT_TYPE::OTHER_STRIKE;
}

void setShown(eng::Ref<eng::ui::Image>& image, bool on) {
  if (image) image->setEnabled(on);
}

void play(const std::shared_ptr<eng::AudioClip>& clip) {
  if (clip) SoundManager::PlaySound(clip, 1.0f);
}

}  // namespace

// Returns the address of the member, so null means that the state has no name, while a name whose
// sprite was not set still gives a valid pointer. The pointer lives as long as this component.
const PinStateNoticeManager::SpritePtr* PinStateNoticeManager::nameSprite(SPLIT_TYPE state) const {
  switch (state) {
    case SPLIT_TYPE::GUTTER: return &_spriteGutter;
    case SPLIT_TYPE::MISS: return &_spriteMiss;
    case SPLIT_TYPE::BABY_SPLIT: return &_spriteBabySplit;
    case SPLIT_TYPE::BEAD_POST: return &_spriteBeadPost;
    case SPLIT_TYPE::BIG_FOUR: return &_spriteBigFour;
    case SPLIT_TYPE::LILY: return &_spriteLily;
    case SPLIT_TYPE::CHARLTY: return &_spriteCharlty;
    case SPLIT_TYPE::CINNCINNATI: return &_spriteCinncinati;
    case SPLIT_TYPE::CLOTHES_LINE: return &_spriteClothesLine;
    case SPLIT_TYPE::DIME_STORE: return &_spriteDimeStore;
    case SPLIT_TYPE::GREEK_CHURCH: return &_spriteGreekChurch;
    case SPLIT_TYPE::HEAVY_SPLIT: return &_spriteHeavySplit;
    case SPLIT_TYPE::POISON_IVY: return &_spritePoisonIvy;
    case SPLIT_TYPE::TOAD_EYE: return &_spriteToadEye;
    case SPLIT_TYPE::DOUBLE_WOOD: return &_spriteDoubleWood;
    case SPLIT_TYPE::BIG_FIVE: return &_spriteBigFive;
    case SPLIT_TYPE::CHRISTMAS_TREE: return &_spriteChristmasTree;
    case SPLIT_TYPE::SPLIT_MADE: return &_spriteSplitMade;
    case SPLIT_TYPE::SPARE: return &_spriteSpare;
    case SPLIT_TYPE::ALL_SPARE: return &_spriteAllSpare;
    case SPLIT_TYPE::STRIKE: return &_spriteStrike;
    case SPLIT_TYPE::DOUBLE: return &_spriteDouble;
    case SPLIT_TYPE::TURKEY: return &_spriteTurkey;
    case SPLIT_TYPE::PERFECT_GAME: return &_spritePerfectGame;
    default: return nullptr;
  }
}

// A template with fewer sprites than the notice needs keeps the image as it is.
void PinStateNoticeManager::setDigit(eng::Ref<eng::ui::Image>& image, const std::vector<SpritePtr>& sprites,
                                     int32_t index) {
  if (!image) return;
  // The sign is tested before the cast, which would otherwise make a huge index of a negative one.
  if (index < 0 || size_t(index) >= sprites.size()) {
    eng::logWarning("result notice '{}': no sprite {} of {}", gameObject().path(), index, sprites.size());
    return;
  }
  image->setSprite(sprites[size_t(index)]);
  // Resizes to the new sprite, so one of another size is not stretched into the old rectangle.
  image->setNativeSize();
}

void PinStateNoticeManager::setPinState(SPLIT_TYPE state, const Score& /*lastScore*/, const Score& score,
                                        int32_t pinbitmask, int32_t strikeCount) {
  // One showing at a time: a new ball's notice replaces the one still up.
  stopRoutine(_routine);
  // The branches below switch on just what they need, so the number images left by an interrupted
  // notice must go off here; a chain's digits would otherwise stay up beside a spare.
  setShown(_noticeTextStrike, false);
  setShown(_strikeNumx0, false);
  setShown(_strikeNum0x, false);

  if (_pinCount) {
    eng::GameObject& go = _pinCount->gameObject();
    // Undoes bounceAndFly, which ends with the pin count at scale zero, transparent and moved to
    // the gauge. Without this reset the count would stay invisible after the first strike that
    // flew.
    go.transform().setLocalScale(eng::vec3(1));
    eng::ui::ensureRect(go).setAnchoredPosition({0, 0});
    _pinCount->setColor(eng::Color(1, 1, 1, 1));
  }
  setShown(_bg, true);
  setShown(_noticeText, true);
  setShown(_pinCount, true);

  // Holds the index to the sprites for 0 to 10 pins, so a count cannot reach the special sprite at
  // 11.
  const int32_t pins = std::clamp(score.pinCount(), 0, 10);
  bool isStrike = false;
  // Tested before the mask: a strike leaves no pins standing either and would otherwise be shown
  // as a spare.
  if (isStrikeState(state)) {
    play(_soundStrike);
    setDigit(_pinCount, _pinCountSprite, pins);
    isStrike = true;
  } else if (pinbitmask != 0) {
    setDigit(_pinCount, _pinCountSprite, pins);
  } else {
    // No pins stand and it was no strike, so the rack was cleared over more than one ball: sprite
    // 11 replaces the plain count.
    play(_soundSpare);
    setDigit(_pinCount, _pinCountSprite, 11);
  }

  bool named = false;
  if (isChainNumber(state)) {
    setShown(_noticeText, false);
    // Limited to two digits. A chain of 12 shows 1 and 2; a chain of 7 leaves the tens image off
    // and shows 7 alone.
    const int32_t chain = std::clamp(strikeCount, 0, 99);
    if (chain >= 10) {
      setShown(_strikeNumx0, true);
      setDigit(_strikeNumx0, _strikeCountSprite, chain / 10);
    }
    setShown(_strikeNum0x, true);
    setDigit(_strikeNum0x, _strikeCountSprite, chain % 10);
    setShown(_noticeTextStrike, true);
  } else if (const SpritePtr* sprite = nameSprite(state); sprite && _noticeText) {
    if (state == SPLIT_TYPE::MISS) play(_soundMiss);
    _noticeText->setSprite(*sprite);
    _noticeText->setNativeSize();
    named = true;
  } else {
    // A state with neither a number nor a name leaves just the pin count on screen.
    setShown(_noticeText, false);
  }
  // The background stays only behind a name or a chain number; it was switched on above before
  // either was known.
  setShown(_bg, named || (_noticeTextStrike && _noticeTextStrike->enabled()));

  _routine = startRoutine(closing(isStrike));
}

// Uses the gauge set in the layout, or else searches the scene and keeps what it finds. While none
// is found each call searches again, but the log line is written once.
PerfectGageManager* PinStateNoticeManager::strikeGauge() {
  if (!_perfectGage) {
    _perfectGage = engine().findObjectOfType<PerfectGageManager>();
    if (!_perfectGage && !_toldNoGauge) {
      _toldNoGauge = true;
      eng::logInfo("result notice '{}': no strike gauge in the scene; a strike flies nowhere", gameObject().path());
    }
  }
  return _perfectGage.get();
}

eng::Routine PinStateNoticeManager::closing(bool isStrike) {
  co_await eng::WaitSeconds{1.0f};
  // Everything is hidden before the referee is called: a notice shown from inside setNextRound
  // uses the same images, and hiding them afterwards would blank it.
  setShown(_bg, false);
  setShown(_noticeText, false);
  setShown(_pinCount, false);
  setShown(_noticeTextStrike, false);
  setShown(_strikeNumx0, false);
  setShown(_strikeNum0x, false);
  Referee* referee = Referee::Instance();
  if (!referee) {
    eng::logError("result notice '{}': no referee to go on with the match", gameObject().path());
    co_return;
  }
  // The referee may show the next notice from inside: that one must not stop this routine while
  // it runs, and then this one ends.
  const eng::RoutineId self = _routine;
  _routine = 0;
  referee->setNextRound();
  if (_routine != 0) co_return;
  // No new notice took over, so the id goes back in place and a setPinState during the flight can
  // still stop this routine.
  _routine = self;

  GameManager& gm = GameManager::Instance();
  if (!isStrike || gm.gameMode() != GameModeType::STAGE || gm.isBonusStage()) co_return;
  // Read after setNextRound has returned, so the test sees the referee's state after that step and
  // not the one the ball was played in.
  if (referee->currentFrame() >= referee->currentMaxFrame()) co_return;
  co_await bounceAndFly();
}

eng::Routine PinStateNoticeManager::bounceAndFly() {
  PerfectGageManager* gauge = strikeGauge();
  if (!_pinCount) co_return;
  setShown(_pinCount, true);
  eng::Transform& tr = _pinCount->gameObject().transform();

  float t = 0;
  // Over a quarter of a second p runs from 0 to 1: the scale rises from 1 to 1.1 at p = 0.5 and
  // falls back to 1.
  while (t <= 0.25f) {
    const float p = 4 * t;
    tr.setLocalScale(eng::vec3(p < 0.5f ? 1 + 0.2f * p : 1.1f - 0.2f * (p - 0.5f)));
    co_await eng::WaitFrames{1};
    // The image may be destroyed during the wait, and tr refers to its transform, so the reference
    // is tested after every frame before tr is used again.
    if (!_pinCount) co_return;
    t += engine().time().deltaTime;
  }

  const eng::vec3 from = tr.position();
  // With no gauge the target is the start point, so the count shrinks and fades where it stands.
  const eng::vec3 to = gauge ? gauge->gameObject().transform().position() : from;
  auto fly = [&](float p) {
    // Takes x and y from the target but keeps the count's own depth.
    tr.setPosition(glm::mix(from, eng::vec3(to.x, to.y, from.z), p));
    tr.setLocalScale(eng::vec3(1 - p));
    _pinCount->setAlpha(1 - p);
  };
  t = 0;
  while (t <= 0.5f) {
    fly(UtilsBowl::EaseIn(2 * t));
    co_await eng::WaitFrames{1};
    if (!_pinCount) co_return;
    t += engine().time().deltaTime;
  }
  // The frame step seldom lands on exactly 0.5 seconds, so this last call puts the count at its
  // end state: at the target, scale zero, fully transparent.
  fly(1);
  if (gauge) {
    Referee* referee = Referee::Instance();
    // Lit only now, when the count has arrived. The number is read afresh from the referee, as
    // setNextRound has run since the ball was scored.
    gauge->setPerfectGage(referee ? referee->getStrikeCount(Def::PLAYER_1) : 0);
  }
}

}  // namespace bowl
