#pragma once
// The main menu of "MainScene" ("MainMenuUI"): the mode buttons, the shop, profile, settings,
// side menu and more-games entries, the rewarded video for diamonds, and the splash that covers
// the menu until it is tapped once in a run. Each showing checks the daily attendance and may
// offer the cross-promotion popup.
#include "core/ui/ui_screen.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

#include <memory>

namespace bowl {

class UIMain : public UIScreen {
 public:
  static void reflect(eng::TypeBuilder<UIMain>& t);

  // The splash was dismissed once in this run of the app (one engine); never reset.
  static bool isClickNext();
  static void setClickNext();

  // The attendance key of a local date: Year x 365 + DayOfYear. Its collision (31 December of a
  // leap year equals the next 1 January) is kept: stored keys rely on it.
  static int32_t dayKey(int year, int dayOfYear) { return year * 365 + dayOfYear; }

  void awake() override;
  void onEnable() override;
  void update() override;
  bool backkey() override;

  // ---- button handlers
  void setStage();
  void setOffline();
  void set100Pin();
  void setMulti();
  void startMulti();
  void showShop();
  void showSetting();
  void showQuit();
  void showSlide();
  void showProfile();
  void showMoregames();
  void showRewardAd();
  void showNextMainUI();
  void showAchievements();
  void showLeaderboards();
  void showShare();
  void showFacebook();
  void showYoutube();
  void showReview();
  void purchaseSpecial1() {}
  void purchaseSpecial2() {}
  void purchaseSpecial3() {}

  // Asks for a rewarded video; only its completion grants diamonds.
  void PalvuPlayVedioAddDiamond();
  static void AddDiamond();
  static constexpr int32_t kVideoDiamonds = 2;

  // "1,234,567"; nothing in the game calls it.
  static std::string getNumberWithComma(int64_t num);

  static constexpr float kBlinkSeconds = 0.2f;
  static constexpr int kBlinks = 3;

 private:
  void clickSound();
  eng::Routine multiLockEffect();

  eng::Ref<eng::GameObject> _mainmenu;
  eng::Ref<eng::GameObject> _mainmeni_tizen;
  eng::Ref<eng::ui::RectTransform> _btnFacebook, _btnYoutube, _btnShare, _btnReview;
  std::shared_ptr<eng::AudioClip> _bgm;
  eng::Ref<eng::ui::Image> _imgTitle;
  std::shared_ptr<eng::ui::Sprite> _sprTitleEn, _sprTitleKo, _sprTitleJa;
  eng::Ref<eng::ui::Image> _btnMulti;
  std::shared_ptr<eng::ui::Sprite> _sprMultiLock, _sprMultiUnlock;
  eng::Ref<eng::ui::Image> _labelMultiLock;
  eng::Ref<eng::GameObject> splash;
  eng::RoutineId _lockEffect = 0;
};

}  // namespace bowl
