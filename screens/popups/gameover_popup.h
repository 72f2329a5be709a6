#pragma once
// The popup that closes every match ("GameOverPopup"): the one result panel of the mode, a row
// of ways out (retry, next stage on a stage, leave), the review prompt after a won match when its
// counters allow, and a rewarded video for diamonds. The panels do their own work when shown;
// this popup only chooses which one.
#include "core/ui/ui_screen.h"
#include "engine/time/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

#include <cstdint>
#include <memory>

namespace bowl {

class GameoverPopup : public UIScreen {
 public:
  static void reflect(eng::TypeBuilder<GameoverPopup>& t);

  void onEnable() override;
  // On the review prompt it dismisses the prompt, else it leaves; always taken.
  bool backkey() override;

  // ---- button handlers
  void retry();
  void next();
  void gotoMain();
  void review();
  void closeReview();
  void share();
  void showRewardAd();

  // The rewarded video with AddDiamond as its completion.
  void PalvuPlayVedioAddDiamond();
  // Holds nothing of the popup: a video may end after its scene is gone.
  static void AddDiamond();
  static constexpr int32_t kVideoDiamonds = 2;

  // The review prompt is due for these counters (before a won match is asked about).
  static bool isReviewDue(int32_t visibleCount, int32_t gamePlayCount);
  // The match just ended counts as won for the review prompt.
  static bool isWonForReview();

 private:
  void showPanels();
  void decideReview();
  // True when a way out that changes the scene has started in this showing.
  bool leaving() const { return _leaving; }
  void startLeaving(eng::Routine sequence);
  void deleteModeFile();

  eng::Routine retryWithAdmob();
  eng::Routine retryWithAdmob50();
  eng::Routine nextWithAdmob();
  eng::Routine gotoMainWithAdmob();
  eng::Routine refreshRetryButton();

  eng::Ref<eng::GameObject> _multi, _multiKor, _offline, _stage, _bonus, _100Pin;
  eng::Ref<eng::GameObject> _bottomWithNext, _bottomWithoutNext;
  eng::Ref<eng::ui::Button> _retryBtn;
  eng::Ref<eng::ui::Image> _multiRetry;
  std::shared_ptr<eng::ui::Sprite> _sprSearch, _sprRetry;
  eng::Ref<eng::GameObject> _reviewPopup;
  eng::Ref<eng::ui::Text> _txtReview;

  bool _matchCounted = false;  // the showing work of this match is done
  bool _leaving = false;
};

}  // namespace bowl
