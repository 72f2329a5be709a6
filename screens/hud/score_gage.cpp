/*
 * Turns a running score into places along a bar as long as the panel is wide. ScoreGage reads the
 * three stage targets from GameManager and puts a ScoreGagePosition at each; every new total then
 * moves the current marker, lights the stars reached and fills the bar. init() has to run before
 * the first setCurrentScore(), since it places the targets and clears the last applied score that
 * the star sound is judged by.
 */
#include "screens/hud/score_gage.h"

#include "core/game_manager.h"
#include "core/sound_manager.h"
#include "engine/base/log.h"
#include "engine/scene/game_object.h"

#include <algorithm>

namespace bowl {

void ScoreGagePosition::reflect(eng::TypeBuilder<ScoreGagePosition>& t) {
  t.field("_scoreLabel", &ScoreGagePosition::_scoreLabel)
      .field("_scoreStarImage", &ScoreGagePosition::_scoreStarImage)
      .field("_scoreStar0", &ScoreGagePosition::_scoreStar0)
      .field("_scoreStar1", &ScoreGagePosition::_scoreStar1)
      .field("_score", &ScoreGagePosition::_score);
}
ENG_REGISTER(ScoreGagePosition);

// With a width of 400 and a top of 200, a score of 50 stands at 100, while 250 works out at 500
// and is held at 400. This is also the one place where a lit star goes back to unlit.
void ScoreGagePosition::setScoreTarget(int32_t score, int32_t maxScore, float width) {
  _score = score;
  // Targets come from the stage's table: a stage without a top target has no bar to share.
  const float share = maxScore > 0 ? float(score) / float(maxScore) * width : 0.0f;
  eng::ui::ensureRect(gameObject()).setAnchoredPosition({std::min(share, width), 0});
  if (_scoreStarImage && _scoreStar0) _scoreStarImage->setSprite(_scoreStar0);
  if (_scoreLabel) _scoreLabel->setText(std::to_string(score));
}

void ScoreGagePosition::refreshScore(int32_t score) {
  if (score >= _score && _scoreStarImage && _scoreStar0 && _scoreStar1) _scoreStarImage->setSprite(_scoreStar1);
}

eng::Rect ScoreGagePosition::getRect() const {
  const eng::Component* shown = _scoreLabel ? static_cast<const eng::Component*>(_scoreLabel.get())
                                            : static_cast<const eng::Component*>(_scoreStarImage.get());
  if (!shown) return {};
  eng::Rect r = eng::ui::ensureRect(shown->gameObject()).rect();
  const eng::vec3 at = gameObject().transform().localPosition();
  r.x += at.x;
  r.y += at.y;
  return r;
}

// getRect() measures the object whether or not the label is enabled, so a hidden label can come
// back once the overlap ends.
void ScoreGagePosition::setHideText(const eng::Rect& rect) {
  const bool hide = getRect().overlaps(rect);
  if (_scoreLabel) _scoreLabel->setEnabled(!hide);
  else if (_scoreStarImage) _scoreStarImage->setEnabled(!hide);
}

void ScoreGage::reflect(eng::TypeBuilder<ScoreGage>& t) {
  t.field("_scoreGageTarget", &ScoreGage::_scoreGageTarget)
      .field("_currentScore", &ScoreGage::_currentScore)
      .field("_panel", &ScoreGage::_panel)
      .field("_scoreGage", &ScoreGage::_scoreGage)
      .field("_soundGetStar", &ScoreGage::_soundGetStar);
}
ENG_REGISTER(ScoreGage);

float ScoreGage::length() const { return _panel ? _panel->size().x : 0; }

void ScoreGage::init() {
  GameManager& gm = GameManager::Instance();
  const int32_t targets[3] = {gm.stageScore1(), gm.stageScore2(), gm.stageScore3()};
  const float L = length();
  // The list comes from the layout and may be shorter or longer than three; entries past the third
  // are left as they are.
  for (size_t i = 0; i < _scoreGageTarget.size() && i < 3; ++i)
    if (_scoreGageTarget[i]) _scoreGageTarget[i]->setScoreTarget(targets[i], gm.stageScore3(), L);
  if (_currentScore) _currentScore->setScoreTarget(0, gm.stageScore3(), L);
  _applyScore = 0;
}

// With targets 100, 200 and 300, going from 90 to 210 passes two and sounds once; going from 100
// to 150 is silent, as 100 was already reached.
void ScoreGage::setCurrentScore(int32_t score) {
  GameManager& gm = GameManager::Instance();
  const int32_t targets[3] = {gm.stageScore1(), gm.stageScore2(), gm.stageScore3()};
  // One star sound however many targets one ball passes.
  const bool reached = std::any_of(std::begin(targets), std::end(targets),
                                   [&](int32_t t) { return _applyScore < t && t <= score; });
  if (reached && _soundGetStar) SoundManager::PlaySound(_soundGetStar, 0.3f);
  _applyScore = score;
  const int32_t top = gm.stageScore3();
  if (_currentScore) _currentScore->setScoreTarget(score, top, length());
  for (auto& target : _scoreGageTarget)
    if (target) target->refreshScore(score);
  // The casts keep the fraction: 150 of 300 fills 0.5, where integer division would give 0.
  if (_scoreGage) _scoreGage->setFillAmount(top > 0 ? float(score) / float(top) : 0.0f);
}

}  // namespace bowl
