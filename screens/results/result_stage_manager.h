#pragma once
// The result panel of an ordinary stage, on the game-over popup. Its first showing in a match
// grades the total against the stage's three targets (a perfect game is its own grade), plays the
// grade's sound, records best score, grade and cleared stage, pays the grade's gold and, the first
// time ever at stages 5 and 10, a bonus counted up on a panel of its own, decides whether the next
// stage may be played, and sets its stars going.
//
// Shown again in the same match (a popup above it closed) it repeats none of that: the stars and
// the count are put where they end.
#include "engine/audio/audio_clip.h"
#include "engine/base/math.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/types.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "screens/results/result_star_controller.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bowl {

class ResultStageManager : public eng::Component {
 public:
  // The one-time bonus of the stages that have one, else 0.
  static int64_t bonusReward(int32_t stage);
  // "+ 500", "+ 1.5<size=30>K</size>": the unit letter of a short form is drawn smaller.
  static std::string rewardText(int64_t reward);
  // "+ 6667" of the bonus count at t (0..1; 0 shows no digits).
  static std::string bonusCountText(int64_t reward, float t);

  static void reflect(eng::TypeBuilder<ResultStageManager>& t);

  // The bonus panel's button: back to the ordinary panel, whose stars then play.
  void closeBonusPanel();

  int32_t grade() const { return _grade; }

  void onEnable() override;

 private:
  // The whole result, once per match.
  void showResult();
  // A later showing: the stars and the count where they end.
  void showAgain();
  void setStarAnimation();
  eng::Routine setBonusRewardAnimation(int32_t rewardValue);
  // The stars the grade lights, with a log line for each empty slot.
  template <class F> void forEachStar(F&& f);
  void show(eng::Component* c, bool on);
  void show(eng::GameObject* go, bool on);

  eng::Ref<eng::ui::Image> _highGame;
  eng::Ref<eng::GameObject> _panel;
  eng::Ref<eng::GameObject> _bonusPanel;
  eng::Ref<eng::ui::Text> _bonusReward;
  eng::Ref<eng::ui::Text> _stageResult;
  eng::Color _clearColor{1, 0.7843f, 0.2705f, 1};
  eng::Color _failColor{0.7333f, 0.2862f, 0.3137f, 1};
  std::vector<eng::Ref<ResultStarController>> _starImage;
  eng::Ref<ResultStarController> _perfectImage;
  eng::Ref<eng::ui::Text> _totalScore;
  eng::Color _clearTotalScoreColor{1, 0.396f, 0.345f, 1};
  eng::Color _failTotalScoreColor{0.3686f, 0.3686f, 0.3686f, 1};
  eng::Ref<eng::ui::Text> _bestScore;
  eng::Ref<eng::ui::Image> _rewardIcon;
  eng::Ref<eng::ui::Text> _rewardText;
  eng::Ref<eng::ui::Text> _requireScore;
  eng::Ref<eng::ui::Button> _nextButton;
  eng::Ref<eng::GameObject> _btnShare;
  eng::Ref<eng::ui::Button> _btnRewardAd;
  std::shared_ptr<eng::AudioClip> _soundPerfect, _soundClear, _soundFail;
  int32_t _grade = 0;

  bool _shown = false;   // the result of this match is done
  int64_t _bonus = 0;    // the bonus being counted, for a later showing
};

}  // namespace bowl
