/*
 * Closes a match by showing the panels of its mode, counting the match once and perhaps asking for
 * a review. Retry, next and leave run as routines that mostly wait a moment before changing the
 * scene, and _leaving lets only one of them run per showing. An online retry is the exception: it
 * stays on the popup. The rewarded video works apart from all this and touches only the player's
 * diamonds.
 */
#include "screens/popups/gameover_popup.h"

#include "core/def.h"
#include "core/game_manager.h"
#include "core/player_info.h"
#include "core/publisher.h"
#include "core/sound_manager.h"
#include "core/xml_localization.h"
#include "engine/platform/files.h"
#include "engine/scene/engine.h"
#include "engine/scene/game_object.h"
#include "play/lane/map_tools.h"
#include "play/referee/match_services.h"
#include "play/referee/referee.h"

namespace bowl {

namespace {

constexpr int32_t kReviewTextId = 27;

std::string str(std::string_view v) { return std::string(v); }

// An unassigned reference is skipped, so a popup lacking one of the panels still shows the others.
void setShown(const eng::Ref<eng::GameObject>& go, bool on) {
  if (go) go->setActive(on);
}

}  // namespace

void GameoverPopup::reflect(eng::TypeBuilder<GameoverPopup>& t) {
  t.base("UIScreen")
      .field("_multi", &GameoverPopup::_multi)
      .field("_multiKor", &GameoverPopup::_multiKor)
      .field("_offline", &GameoverPopup::_offline)
      .field("_stage", &GameoverPopup::_stage)
      .field("_bonus", &GameoverPopup::_bonus)
      .field("_100Pin", &GameoverPopup::_100Pin)
      .field("_bottomWithNext", &GameoverPopup::_bottomWithNext)
      .field("_bottomWithoutNext", &GameoverPopup::_bottomWithoutNext)
      .field("_retryBtn", &GameoverPopup::_retryBtn)
      .field("_multiRetry", &GameoverPopup::_multiRetry)
      .field("_sprSearch", &GameoverPopup::_sprSearch)
      .field("_sprRetry", &GameoverPopup::_sprRetry)
      .field("_reviewPopup", &GameoverPopup::_reviewPopup)
      .field("_txtReview", &GameoverPopup::_txtReview)
      .handler("retry", &GameoverPopup::retry)
      .handler("next", &GameoverPopup::next)
      .handler("gotoMain", &GameoverPopup::gotoMain)
      .handler("review", &GameoverPopup::review)
      .handler("closeReview", &GameoverPopup::closeReview)
      .handler("share", &GameoverPopup::share)
      .handler("showRewardAd", &GameoverPopup::showRewardAd);
}
ENG_REGISTER(GameoverPopup);

void GameoverPopup::onEnable() {
  // Hiding stopped any sequence of the last showing, so a way out may start again.
  _leaving = false;
  showPanels();
  // A popup above this one that closes shows it again: the match is counted once.
  if (_matchCounted) return;
  _matchCounted = true;
  PlayerInfo& player = PlayerInfo::Instance();
  // Raised before decideReview reads it, so the match just ended is included: a stored 2 becomes 3
  // and can make the prompt due at once.
  player.setReviewGamePlayCount(player.reviewGamePlayCount() + 1);
  decideReview();
}

void GameoverPopup::showPanels() {
  GameManager& gm = GameManager::Instance();
  const GameModeType mode = gm.gameMode();
  const bool bonus = gm.isBonusStage();
  const bool multi = mode == GameModeType::MULTI;
  // At most one of the two online panels shows, picked by isKorVer.
  setShown(_multi, multi && !gm.isKorVer());
  setShown(_multiKor, multi && gm.isKorVer());
  setShown(_offline, mode == GameModeType::OFFLINE);
  setShown(_stage, mode == GameModeType::STAGE && !bonus);
  // A bonus stage keeps the STAGE mode, so the flag decides between this panel and the plain stage
  // one, while the row with the next button below goes by mode alone.
  setShown(_bonus, bonus);
  setShown(_100Pin, mode == GameModeType::PIN_100);

  setShown(_bottomWithNext, mode == GameModeType::STAGE);
  setShown(_bottomWithoutNext, mode != GameModeType::STAGE);
  // A bonus stage is played once.
  if (_retryBtn) _retryBtn->setInteractable(!bonus);

  // Puts the retry picture back on each showing, because refreshRetryButton may have replaced it
  // with the search one.
  if (mode != GameModeType::STAGE && _multiRetry) _multiRetry->setSprite(_sprRetry);
  if (multi) startRoutine(refreshRetryButton());
}

bool GameoverPopup::isReviewDue(int32_t visibleCount, int32_t gamePlayCount) {
  // The fewer prompts remain, the more matches are needed: counters (2, 3) and (1, 10) are due,
  // (1, 3) is not, and a visible count of 0 or less never is.
  return (visibleCount >= 2 && gamePlayCount >= 3) || (visibleCount >= 1 && gamePlayCount >= 10);
}

bool GameoverPopup::isWonForReview() {
  GameManager& gm = GameManager::Instance();
  switch (gm.gameMode()) {
    case GameModeType::MULTI: return gm.isWin() == Def::WIN;
    case GameModeType::OFFLINE: return true;
    case GameModeType::STAGE:
    case GameModeType::PIN_100: {
      if (gm.isBonusStage()) return false;
      const Referee* referee = Referee::Instance();
      // Reaching the first target exactly counts as won. Without a referee there is no score to
      // compare, so the answer is no.
      return referee && referee->getTotalScore(Def::PLAYER_1) >= gm.stageScore1();
    }
  }
  return false;
}

void GameoverPopup::decideReview() {
  PlayerInfo& player = PlayerInfo::Instance();
  if (!isWonForReview() || !isReviewDue(player.reviewVisibleCount(), player.reviewGamePlayCount())) return;
  if (_txtReview) _txtReview->setText(XmlLocalization::GetValue(kReviewTextId));
  setShown(_reviewPopup, true);
}

void GameoverPopup::closeReview() {
  SoundManager::PlaySound(_soundButton, 1.0f);
  PlayerInfo& player = PlayerInfo::Instance();
  // Each dismissal uses up one prompt: going from 2 to 1 raises the matches needed from 3 to 10.
  player.setReviewVisibleCount(player.reviewVisibleCount() - 1);
  setShown(_reviewPopup, false);
}

void GameoverPopup::review() {
  // closeReview then lowers this to -1, still under the minimum of 1 in isReviewDue, so accepting
  // ends the prompts for as long as the count stays there.
  PlayerInfo::Instance().setReviewVisibleCount(0);
  closeReview();
}

void GameoverPopup::share() { SoundManager::PlaySound(_soundButton, 1.0f); }

// ---- ways out

void GameoverPopup::startLeaving(eng::Routine sequence) {
  // From here retry, next, gotoMain and the back key do nothing more until onEnable clears the
  // flag, so two scene changes cannot compete.
  _leaving = true;
  startRoutine(std::move(sequence));
}

void GameoverPopup::retry() {
  if (_leaving) return;
  SoundManager::PlaySound(_soundButton, 1.0f);
  GameManager& gm = GameManager::Instance();
  switch (gm.gameMode()) {
    case GameModeType::MULTI:
      if (gm.isComputer()) return;
      // No rematch is asked for here: the stake is only kept affordable.
      if (PlayerInfo::Instance().Gold() < gm.bettingPrice()) gm.setBettingPrice(0);
      if (_multiRetry)
        if (auto* button = _multiRetry->gameObject().getComponent<eng::ui::Button>()) button->setInteractable(false);
      // _leaving is not set on this path, so the player can still leave for the main menu.
      return;
    case GameModeType::PIN_100: startLeaving(retryWithAdmob()); return;
    case GameModeType::STAGE:
    case GameModeType::OFFLINE:
      // Before the wait: a retry never resumes the match it replaces.
      deleteModeFile();
      startLeaving(retryWithAdmob50());
      return;
  }
}

void GameoverPopup::deleteModeFile() {
  const std::string_view path = UnfinishedMatchFile::pathFor(GameManager::Instance().gameMode());
  // An empty path means the mode keeps no unfinished match, so there is nothing to remove.
  if (!path.empty()) engine().service<eng::Files>().remove(path);
}

void GameoverPopup::next() {
  if (_leaving) return;
  SoundManager::PlaySound(_soundButton, 1.0f);
  startLeaving(nextWithAdmob());
}

void GameoverPopup::gotoMain() {
  if (_leaving) return;
  SoundManager::PlaySound(_soundButton, 1.0f);
  startLeaving(gotoMainWithAdmob());
}

bool GameoverPopup::backkey() {
  // The key is still reported as taken during the wait, so it does not pass on to anything else.
  if (_leaving) return true;
  if (_reviewPopup && _reviewPopup->activeSelf()) closeReview();
  else gotoMain();
  return true;
}

eng::Routine GameoverPopup::retryWithAdmob() {
  co_await eng::WaitSeconds{Def::INTERSTIAL_DELAY};
  // The 100-pin mode is played in the bonus scene, so its retry reloads that one and has no match
  // file to delete first.
  changeScene(str(Def::SCENE_BONUS));
}

eng::Routine GameoverPopup::retryWithAdmob50() {
  co_await eng::WaitSeconds{Def::INTERSTIAL_DELAY};
  changeScene(str(Def::SCENE_GAME));
}

eng::Routine GameoverPopup::nextWithAdmob() {
  co_await eng::WaitSeconds{Def::INTERSTIAL_DELAY};
  PlayerInfo& player = PlayerInfo::Instance();
  GameManager& gm = GameManager::Instance();
  // After a bonus stage the ordinary stage of the same number follows.
  if (!gm.isBonusStage()) player.setLevel(player.level() + 1);
  const int32_t n = player.level();
  // The bonus stage comes before the ordinary one of the same number. Leaving stage 7 sets the
  // level to 8; if bonus data exists for 8 and clearBonusLevel is 5, bonus 8 is next. Once
  // clearBonusLevel is 8, this is false and ordinary stage 8 follows.
  const bool bonusNext =
      MapTools::stageDataExists(engine().resources(), n, true) && player.clearBonusLevel() < n;
  // Written in both cases, so a true left from a bonus stage does not carry over into the ordinary
  // one.
  gm.setIsBonusStage(bonusNext);
  changeScene(str(bonusNext ? Def::SCENE_BONUS : Def::SCENE_GAME));
}

eng::Routine GameoverPopup::gotoMainWithAdmob() {
  // A stage, bonus included, returns to the stage select without the wait.
  if (GameManager::Instance().gameMode() == GameModeType::STAGE) {
    changeScene(str(Def::SCENE_STAGE));
    co_return;
  }
  co_await eng::WaitSeconds{Def::INTERSTIAL_DELAY};
  changeScene(str(Def::SCENE_MAIN));
}

eng::Routine GameoverPopup::refreshRetryButton() {
  // Holds until the opponent is marked as a computer, then offers a search in place of a rematch
  // and enables the button that retry may have disabled. If that never happens, the routine waits
  // until the popup is hidden.
  co_await eng::WaitUntil{[] { return GameManager::Instance().isComputer(); }};
  if (!_multiRetry) co_return;
  _multiRetry->setSprite(_sprSearch);
  if (auto* button = _multiRetry->gameObject().getComponent<eng::ui::Button>()) button->setInteractable(true);
}

// ---- the rewarded video

void GameoverPopup::showRewardAd() { PalvuPlayVedioAddDiamond(); }

// A static function is passed, so the completion carries no pointer to this popup.
void GameoverPopup::PalvuPlayVedioAddDiamond() { PalvuSdk::Instance().PlayVideo(&GameoverPopup::AddDiamond); }

void GameoverPopup::AddDiamond() {
  PlayerInfo& player = PlayerInfo::Instance();
  // The balance is read when the video completes, not when it is requested, so diamonds gained or
  // spent in between are kept: 10 becomes 12.
  player.setDiamond(player.Diamond() + kVideoDiamonds);
}

}  // namespace bowl
