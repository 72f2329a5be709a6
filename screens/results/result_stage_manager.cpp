/*
 * On the first enable showResult() turns the referee's total into _grade, from 0 for a failure to
 * 4 for a perfect game, and the sound, gold, texts and stars follow from that number. Player data
 * is stored in between the label updates, so the order of the lines matters where a later one
 * reads back what an earlier one stored. The stars run in their own components, while the bonus
 * count is a routine here. Later enables go to showAgain(), which relies on the _grade and _bonus
 * left by the first.
 */
#include "screens/results/result_stage_manager.h"

#include "core/def.h"
#include "core/game_manager.h"
#include "core/number_format.h"
#include "core/player_info.h"
#include "core/sound_manager.h"
#include "core/ui/ui_screen.h"
#include "core/utils_bowl.h"
#include "engine/base/log.h"
#include "engine/platform/files.h"
#include "engine/scene/engine.h"
#include "play/referee/referee.h"

#include <algorithm>

namespace bowl {

void ResultStageManager::reflect(eng::TypeBuilder<ResultStageManager>& t) {
  t.field("_highGame", &ResultStageManager::_highGame)
      .field("_panel", &ResultStageManager::_panel)
      .field("_bonusPanel", &ResultStageManager::_bonusPanel)
      .field("_bonusReward", &ResultStageManager::_bonusReward)
      .field("_stageResult", &ResultStageManager::_stageResult)
      .field("_clearColor", &ResultStageManager::_clearColor)
      .field("_failColor", &ResultStageManager::_failColor)
      .field("_starImage", &ResultStageManager::_starImage)
      .field("_perfectImage", &ResultStageManager::_perfectImage)
      .field("_totalScore", &ResultStageManager::_totalScore)
      .field("_clearTotalScoreColor", &ResultStageManager::_clearTotalScoreColor)
      .field("_failTotalScoreColor", &ResultStageManager::_failTotalScoreColor)
      .field("_bestScore", &ResultStageManager::_bestScore)
      .field("_rewardIcon", &ResultStageManager::_rewardIcon)
      .field("_rewardText", &ResultStageManager::_rewardText)
      .field("_requireScore", &ResultStageManager::_requireScore)
      .field("_nextButton", &ResultStageManager::_nextButton)
      .field("_btnShare", &ResultStageManager::_btnShare)
      .field("_btnRewardAd", &ResultStageManager::_btnRewardAd)
      .field("_soundPerfect", &ResultStageManager::_soundPerfect)
      .field("_soundClear", &ResultStageManager::_soundClear)
      .field("_soundFail", &ResultStageManager::_soundFail)
      .handler("closeBonusPanel", &ResultStageManager::closeBonusPanel);
}
ENG_REGISTER(ResultStageManager);

// Stages without a bonus give 0, which showResult() takes as nothing to pay.
int64_t ResultStageManager::bonusReward(int32_t stage) {
  return stage == 5 ? 10000 : stage == 10 ? 20000 : 0;
}

// The last character of the short form is split off as the unit: "1.5K" becomes "1.5" and a
// smaller "K". Below 1000 there is no letter to split, and an empty string must leave early
// because u.size() - 1 would wrap round and make substr throw.
std::string ResultStageManager::rewardText(int64_t reward) {
  const std::string u = UtilsBowl::getNumberUnit(reward);
  if (reward < 1000 || u.empty()) return "+ " + u;
  return formatString("+ {0}<size=30>{1}</size>", u.substr(0, u.size() - 1), u.substr(u.size() - 1));
}

// A plain share of the reward: 20000 at t = 0.25 gives "+ 5000". The clamp keeps the count between
// nothing and the full reward.
std::string ResultStageManager::bonusCountText(int64_t reward, float t) {
  return formatString("+ {0:#}", float(reward) * std::clamp(t, 0.0f, 1.0f));
}

void ResultStageManager::show(eng::Component* c, bool on) {
  if (c) c->gameObject().setActive(on);
}

void ResultStageManager::show(eng::GameObject* go, bool on) {
  if (go) go->setActive(on);
}

namespace {

void setText(eng::ui::Text* label, const std::string& text) {
  if (label) label->setText(text);
}

void setText(eng::ui::Text* label, const std::string& text, const eng::Color& color) {
  if (!label) return;
  label->setText(text);
  label->setColor(color);
}

}  // namespace

void ResultStageManager::onEnable() {
  if (_shown) showAgain();
  else showResult();
}

void ResultStageManager::showResult() {
  // Set before any work, so that an enable arriving from here on goes to showAgain() and cannot
  // pay or record a second time.
  _shown = true;
  PlayerInfo& player = PlayerInfo::Instance();
  const GameManager& run = GameManager::Instance();
  const Referee* referee = Referee::Instance();
  if (!referee)
    eng::logWarning("stage result '{}': no referee in the loaded scenes, the total counts 0", gameObject().path());
  const int32_t s = referee ? referee->getTotalScore(Def::PLAYER_1) : 0;
  const bool perfect = referee && referee->isPerfectGame(Def::PLAYER_1);
  const int32_t n = player.level();
  // A stage the ladder does not have (a developer switch) is shown but never stored or paid.
  const bool records = n >= 1 && n <= Def::MAX_STAGE;
  if (!records)
    eng::logWarning("stage result: stage {} is outside 1..{}, nothing is recorded or paid", n, Def::MAX_STAGE);

  eng::Files& files = engine().service<eng::Files>();
  if (files.exists(Def::TEMP_DATA_STAGE)) files.remove(Def::TEMP_DATA_STAGE);

  // setBestScore() has to run before the best score label below is filled, as that label reads the
  // value back. Its result decides whether the new-record mark shows.
  show(_highGame.get(), records && player.setBestScore(n, s));

  if (perfect) {
    _grade = 4;
    if (records) player.setStagePerfectCount(player.stagePerfectCount() + 1);
  } else {
    // Tested from the highest target down, and reaching a target exactly counts: with targets 100,
    // 150 and 200 a total of 150 is grade 2.
    _grade = s >= run.stageScore3() ? 3 : s >= run.stageScore2() ? 2 : s >= run.stageScore1() ? 1 : 0;
  }

  const int64_t bonus = bonusReward(n);
  // The mark is compared by stage number: with 5 stored, stage 10 still pays, while a repeat of
  // stage 5 does not since 5 < 5 is false.
  if (_grade > 0 && records && bonus > 0 && player.bonusRewardLevel() < n) {
    // The mark goes first: no player file may hold the bonus without it, or a crash between the
    // two saves would pay it again.
    player.setBonusRewardLevel(n);
    player.setGold(player.Gold() + bonus);
    _bonus = bonus;
    if (_bonusPanel) {
      show(_panel.get(), false);
      show(_bonusPanel.get(), true);
    } else {
      eng::logWarning("stage result '{}': no bonus panel, the bonus of stage {} is paid uncounted",
                      gameObject().path(), n);
    }
    setText(_bonusReward.get(), "+ 0");
    startRoutine(setBonusRewardAnimation(int32_t(bonus)));
  }

  SoundManager::PlaySound(_grade == 4 ? _soundPerfect : _grade == 0 ? _soundFail : _soundClear, 1.0f);

  // The last stage has no next one; the one before it keeps the button off too.
  if (_nextButton) _nextButton->setInteractable(n < 999 && (_grade > 0 || player.clearLevel() >= n));

  if (records) player.setClearGrade(n, _grade);

  if (_grade == 0) {
    setText(_stageResult.get(), "FAILURE", _failColor);
  } else {
    // Comes after the next button was set, so that button went by the clear level from before this
    // match: failing a stage cleared earlier leaves it on, and a first clear is covered by the
    // grade.
    if (records) player.setClearLevel(n);
    setText(_stageResult.get(), "CLEAR !", _clearColor);
  }

  // Has to follow the switch to the bonus panel: a star hidden with the ordinary panel keeps its
  // sequence until closeBonusPanel() shows it, instead of playing unseen.
  setStarAnimation();

  setText(_totalScore.get(), std::to_string(s), _grade > 0 ? _clearTotalScoreColor : _failTotalScoreColor);
  setText(_bestScore.get(), formatString("BEST {0}", player.getBestScore(n)));

  const bool paid = _grade > 0 && records;
  if (_grade == 0) setText(_requireScore.get(), formatString("CLEAR {0}", run.stageScore1()));
  show(_requireScore.get(), _grade == 0);
  show(_rewardIcon.get(), paid);
  show(_rewardText.get(), paid);
  if (paid) {
    const int32_t rewards[] = {run.stageReward1(), run.stageReward2(), run.stageReward3(), run.stageRewardPerfect()};
    // Grades 1 to 4 map to slots 0 to 3, so grade 2 pays stageReward2() and a perfect game the
    // last entry. Gold is read afresh in the next line and so includes a bonus paid above.
    const int64_t r = rewards[std::clamp(_grade, 1, 4) - 1];
    player.setGold(player.Gold() + r);
    setText(_rewardText.get(), rewardText(r));
  }
}

// In a perfect game the three stars end hidden and just the perfect mark stays; otherwise the lit
// stars stay. A failed stage lights none. A bonus count cut short by hiding gets its final value
// here.
void ResultStageManager::showAgain() {
  forEachStar([&](ResultStarController& star, int32_t) { star.finishAction(_grade == 4); });
  if (_grade == 4 && _perfectImage) _perfectImage->finishAction(false);
  if (_bonus > 0) setText(_bonusReward.get(), formatString("+ {0}", _bonus));
}

template <class F> void ResultStageManager::forEachStar(F&& f) {
  // Grade 4 lights three stars like grade 3, the perfect mark being separate. An empty slot is
  // skipped without shifting the others, so each star keeps its own turn.
  const int32_t lit = std::min(_grade, 3);
  for (int32_t i = 0; i < lit; ++i) {
    ResultStarController* star = size_t(i) < _starImage.size() ? _starImage[size_t(i)].get() : nullptr;
    if (!star) {
      eng::logWarning("stage result '{}': no star {} to show", gameObject().path(), i + 1);
      continue;
    }
    f(*star, i);
  }
}

void ResultStageManager::setStarAnimation() {
  if (_grade == 0) return;
  forEachStar([&](ResultStarController& star, int32_t i) { star.startAction(i, _grade == 4); });
  if (_grade != 4) return;
  // Index 3 puts the mark one turn after the last star: it shows at 1 + 3 × 0.5 = 2.5 s, and false
  // keeps it on screen.
  if (_perfectImage) _perfectImage->startAction(3, false);
  else eng::logWarning("stage result '{}': no perfect mark to show", gameObject().path());
}

// After 0.8 s the number climbs for about one second of game time. With frames of 0.3 s a reward
// of 10000 reads 3000, 6000, 9000; the next step passes 1 and leaves the loop, so the exact reward
// is written after it.
eng::Routine ResultStageManager::setBonusRewardAnimation(int32_t rewardValue) {
  float t = 0;
  co_await eng::WaitSeconds{0.8f};
  for (;;) {
    t += engine().time().deltaTime;
    if (t > 1) break;
    setText(_bonusReward.get(), bonusCountText(rewardValue, t));
    co_await eng::NextFrame;
  }
  setText(_bonusReward.get(), formatString("+ {0}", rewardValue));
}

void ResultStageManager::closeBonusPanel() {
  // The click sound is that of the enclosing screen; without one the panel closes silently.
  if (UIScreen* screen = gameObject().getComponentInParent<UIScreen>())
    SoundManager::PlaySound(screen->soundButton(), 1.0f);
  show(_bonusPanel.get(), false);
  show(_panel.get(), true);
}

}  // namespace bowl
