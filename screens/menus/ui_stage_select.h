#pragma once
// The stage select of "StageScene" ("StageSelectUI"): the map of the 1000 stages, the star total,
// and the way back to the main menu and to the shops and settings.
#include "core/ui/ui_screen.h"
#include "engine/ui/text.h"

namespace bowl {

class ScrollController;

class UIStageSelect : public UIScreen {
 public:
  static void reflect(eng::TypeBuilder<UIStageSelect>& t);
  static constexpr int kMaxStars = 3000;
  // The back button's click is heard before the scene goes.
  static constexpr float kGotoMainDelay = 0.4f;

  void awake() override;
  void onEnable() override;
  bool backkey() override;

  // ---- button handlers
  void gotoMain();
  void showItemShop();
  void showBallShop();
  void showOption();

  int rowCount() const { return _rowCount; }
  ScrollController* scroll() const { return _scroll.get(); }

 private:
  eng::Routine gotoMainLater();

  int _maxStage = 0;
  int _rowCount = 4;
  eng::Ref<ScrollController> _scroll;
  eng::Ref<eng::ui::Text> _totalStarCount;
};

}  // namespace bowl
