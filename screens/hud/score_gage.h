#pragma once
// The star gauge of a stage: the score against its three targets, a star per target that lights
// once the score reaches it, and a marker of the current score along the bar.
#include "engine/audio/audio_clip.h"
#include "engine/base/rect.h"
#include "engine/scene/component.h"
#include "engine/scene/types.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace bowl {

// A marker on the gauge: a target (its star) or the current score.
class ScoreGagePosition : public eng::Component {
 public:
  static void reflect(eng::TypeBuilder<ScoreGagePosition>& t);

  // Stands for `score` at its share of `width` (never past the end; at 0 when `maxScore` is not
  // above 0); the star goes unlit and the label shows the score.
  void setScoreTarget(int32_t score, int32_t maxScore, float width);
  // Lights the star once `score` reaches this marker's.
  void refreshScore(int32_t score);
  // Hides the label (the star without one) while it overlaps `rect`, in the gauge's space.
  void setHideText(const eng::Rect& rect);
  // The label's (or star's) rectangle moved by the marker's place, in the gauge's space.
  eng::Rect getRect() const;
  int32_t score() const { return _score; }

 private:
  eng::Ref<eng::ui::Text> _scoreLabel;
  eng::Ref<eng::ui::Image> _scoreStarImage;
  std::shared_ptr<eng::ui::Sprite> _scoreStar0, _scoreStar1;
  int32_t _score = 0;
};

class ScoreGage : public eng::Component {
 public:
  static void reflect(eng::TypeBuilder<ScoreGage>& t);

  // Places the targets of the stage and the current marker at 0.
  void init();
  void setCurrentScore(int32_t score);

 private:
  float length() const;

  std::vector<eng::Ref<ScoreGagePosition>> _scoreGageTarget;  // one, two and three stars
  eng::Ref<ScoreGagePosition> _currentScore;
  eng::Ref<eng::ui::RectTransform> _panel;  // its width is the gauge's length
  eng::Ref<eng::ui::Image> _scoreGage;      // the filled bar
  std::shared_ptr<eng::AudioClip> _soundGetStar;
  int32_t _applyScore = 0;
};

}  // namespace bowl
