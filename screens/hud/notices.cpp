/*
 * Shows short banners and, for the ones that pace the match, calls the referee when they close. A
 * show method stops the routine of an earlier showing, switches its objects on, and in the timed
 * cases starts a coroutine that waits, hides them and makes the call. Control passes from the turn
 * notice to the referee's setFrameNotice, from the frame notice to setPlayableBall, and from the
 * bonus pin panel to setNextRound. The stage banner has no timer and makes no such call.
 */
#include "screens/hud/notices.h"

#include "core/def.h"
#include "core/game_manager.h"
#include "core/player_info.h"
#include "core/sound_manager.h"
#include "engine/base/log.h"
#include "play/referee/referee.h"

#include <algorithm>
#include <fmt/format.h>

namespace bowl {

namespace {

// An unset reference is skipped, so a layout without one of the banners still runs the rest of the
// sequence.
void setActive(eng::Ref<eng::GameObject>& go, bool on) {
  if (go) go->setActive(on);
}

// The stage's bonus flag is read in STAGE mode alone; PIN_100 counts as a bonus lane whatever that
// flag says.
bool isBonusLane() {
  GameManager& gm = GameManager::Instance();
  return (gm.gameMode() == GameModeType::STAGE && gm.isBonusStage()) || gm.gameMode() == GameModeType::PIN_100;
}

// Callers test the result: with no referee the notice still closes, and the log line tells why the
// match stands still.
Referee* referee(const eng::Component& notice) {
  Referee* r = Referee::Instance();
  if (!r) eng::logError("notice '{}': no referee to go on with the match", notice.gameObject().path());
  return r;
}

}  // namespace

// ---- frame notice

void FrameNoticeManager::reflect(eng::TypeBuilder<FrameNoticeManager>& t) {
  t.field("_normal", &FrameNoticeManager::_normal)
      .field("_bonus", &FrameNoticeManager::_bonus)
      .field("_numX0", &FrameNoticeManager::_numX0)
      .field("_num0X", &FrameNoticeManager::_num0X)
      .field("_numSprite", &FrameNoticeManager::_numSprite)
      .field("_lastFrame", &FrameNoticeManager::_lastFrame);
}
ENG_REGISTER(FrameNoticeManager);

void FrameNoticeManager::setFrameNotice(int32_t frame) {
  stopRoutine(_routine);
  // Stopping the old routine also drops its hiding step, so a banner it left up must be switched
  // off here.
  setActive(_normal, false);
  setActive(_bonus, false);
  setActive(_lastFrame, false);
  const Referee* r = Referee::Instance();
  auto digit = [&](eng::Ref<eng::ui::Image>& image, int32_t d) {
    if (!image) return;
    // The cast turns a negative digit into a huge index, so one comparison covers both ends of the
    // list.
    if (size_t(d) < _numSprite.size()) image->setSprite(_numSprite[size_t(d)]);
    else eng::logWarning("frame notice '{}': no digit sprite {}", gameObject().path(), d);
  };
  if (isBonusLane()) {
    setActive(_bonus, true);
  } else if (r && r->currentFrame() + 1 < r->defaultMaxFrame()) {
    // With five default frames, currentFrame 0 to 3 come here, while 4 and up, or a missing
    // referee, get the last-frame banner. The number itself comes from the argument: frame 8 shows
    // 9, frame 9 shows 1 and 0.
    const int32_t n = std::clamp(frame + 1, 0, 99);
    setActive(_normal, true);
    digit(_numX0, n / 10);
    // Hides the leading zero of a one-digit frame.
    if (_numX0) _numX0->setEnabled(n > 9);
    digit(_num0X, n % 10);
  } else {
    setActive(_lastFrame, true);
  }
  _routine = startRoutine(closing());
}

eng::Routine FrameNoticeManager::closing() {
  co_await eng::WaitSeconds{1.0f};
  setActive(_normal, false);
  setActive(_bonus, false);
  setActive(_lastFrame, false);
  // Cleared before the referee is called, so that a new showing started inside that call does not
  // stop the routine it is running in.
  _routine = 0;
  if (Referee* r = referee(*this)) r->setPlayableBall();
}

// ---- turn notice

void TurnNoticeManager::reflect(eng::TypeBuilder<TurnNoticeManager>& t) {
  t.field("_multi", &TurnNoticeManager::_multi)
      .field("_offline", &TurnNoticeManager::_offline)
      .field("_playerText", &TurnNoticeManager::_playerText)
      .field("_soundButton", &TurnNoticeManager::_soundButton)
      .handler("OnClick", &TurnNoticeManager::OnClick)
      .handler("closePopup", &TurnNoticeManager::closePopup);
}
ENG_REGISTER(TurnNoticeManager);

void TurnNoticeManager::setTurnNotice(int32_t player) {
  stopRoutine(_routine);
  switch (GameManager::Instance().gameMode()) {
    case GameModeType::MULTI: {
      // Must be set before closePopup, which returns at once when nothing shows; player 1's turn
      // would then never reach the frame notice.
      _showing = true;
      const Referee* r = Referee::Instance();
      if (r && r->currentPlayer() == Def::PLAYER_1) {
        closePopup();
      } else {
        setActive(_multi, true);
        _routine = startRoutine(closeLater());
      }
      break;
    }
    case GameModeType::OFFLINE:
      _showing = true;
      // No timer starts here: this notice stays until a tap or another caller of closePopup.
      setActive(_offline, true);
      if (_playerText) _playerText->setText(fmt::format("Player {} Start", player));
      break;
    default:
      // A one-player match changes turns through the intro camera; there is nothing to show.
      break;
  }
}

eng::Routine TurnNoticeManager::closeLater() {
  co_await eng::WaitSeconds{1.0f};
  _routine = 0;  // closing from inside: nothing left to stop
  closePopup();
}

void TurnNoticeManager::OnClick() {
  if (_soundButton) SoundManager::PlaySound(_soundButton, 1.0f);
  // In MULTI a tap plays the sound but leaves the closing to the timer.
  if (GameManager::Instance().gameMode() != GameModeType::MULTI) closePopup();
}

void TurnNoticeManager::closePopup() {
  // A second tap, or the back key after the tap, finds the notice closed already.
  if (!_showing) return;
  // Lowered before the referee is called, so a closePopup from inside that call does nothing and
  // each showing asks for one frame notice.
  _showing = false;
  stopRoutine(_routine);
  setActive(_multi, false);
  setActive(_offline, false);
  if (Referee* r = referee(*this)) r->setFrameNotice();
}

// ---- stage banner

void StageAlert::reflect(eng::TypeBuilder<StageAlert>& t) {
  t.field("_stageText", &StageAlert::_stageText)
      .field("_stageAlert", &StageAlert::_stageAlert)
      .field("_bonusAlert", &StageAlert::_bonusAlert)
      .field("_100PinAlert", &StageAlert::_100PinAlert);
}
ENG_REGISTER(StageAlert);

// Exactly one of the three flags is true, with PIN_100 taking precedence over the bonus flag, so
// the banners cannot overlap.
void StageAlert::setStageAlert() {
  GameManager& gm = GameManager::Instance();
  const bool pin100 = gm.gameMode() == GameModeType::PIN_100;
  const bool bonus = !pin100 && gm.isBonusStage();
  const bool stage = !pin100 && !bonus;
  setActive(_100PinAlert, pin100);
  setActive(_bonusAlert, bonus);
  setActive(_stageAlert, stage);
  if (_stageText) {
    _stageText->setEnabled(stage);
    if (stage) _stageText->setText(fmt::format("{} STAGE", PlayerInfo::Instance().level()));
  }
}

// ---- bonus lane's pins

void BonusPinStateNoticeManager::reflect(eng::TypeBuilder<BonusPinStateNoticeManager>& t) {
  t.field("_txtPinCount", &BonusPinStateNoticeManager::_txtPinCount)
      .field("_txtRewardChip", &BonusPinStateNoticeManager::_txtRewardChip)
      .field("_txtBallCount", &BonusPinStateNoticeManager::_txtBallCount)
      .field("_panel", &BonusPinStateNoticeManager::_panel);
}
ENG_REGISTER(BonusPinStateNoticeManager);

void BonusPinStateNoticeManager::setBonusPinstate(int32_t frame, int32_t defaultFrame) {
  stopRoutine(_routine);
  setActive(_panel, true);
  const Referee* r = Referee::Instance();
  // The panel still opens without a referee and reads zero pins and zero chips.
  const int32_t pins = r ? r->getBonusTotalPin() : 0;
  if (_txtPinCount) _txtPinCount->setText(std::to_string(pins));
  if (_txtRewardChip)
    _txtRewardChip->setText(std::to_string(int64_t(pins) * GameManager::Instance().bonusRewardChip()));
  // Frame 2 of 5 reads 3/5; frame 5 of 5 gives f = 6 and reads 6/5 followed by a coloured +1 for
  // the extra frame.
  const int32_t f = frame + 1;
  if (_txtBallCount)
    _txtBallCount->setText(f > defaultFrame ? fmt::format("{}/{}<color=#F8504C>+{}</color>", f, defaultFrame, f - defaultFrame)
                                            : fmt::format("{}/{}", f, defaultFrame));
  _routine = startRoutine(closing());
}

eng::Routine BonusPinStateNoticeManager::closing() {
  co_await eng::WaitSeconds{2.0f};
  setActive(_panel, false);
  // Cleared first for the same reason as in the frame notice: setNextRound may lead to another
  // showing.
  _routine = 0;
  if (Referee* r = referee(*this)) r->setNextRound();
}

}  // namespace bowl
